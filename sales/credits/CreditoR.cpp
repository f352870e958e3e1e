/*
 * Checks and writes one supplier credit or warranty claim, and reads the supplier's history. Both
 * kinds share the same code; the TipoLancamento passed in supplies the table and the document
 * code. GravaLancamento is the only writer here: it repeats the origin checks inside the
 * transaction, then inserts or updates. A broken rule comes back as a Recusa, while database
 * trouble is thrown.
 */
#include "sales/credits/CreditoR.h"

#include "lib/Numeracao.h"

namespace creditos {

namespace {

// Integer division drops the last two digits of the raw value, so raw 123456 becomes 123400. It
// cuts and does not round, and both sides of the sum comparison go through it.
rtl::Decimal corta2(rtl::Decimal d) { return rtl::Decimal::fromRaw(d.raw() / 100 * 100); }

db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

// The checks run from cheap to costly, and the first failure is the one reported. With `trava` the
// origin row stays locked until the transaction ends, so a second save on the same document waits
// here.
std::optional<Recusa> checa(db::Connection& c, const TipoLancamento& tipo, const Lancamento& l, std::int64_t controle,
                            bool trava) {
  if (l.docOrigem.empty()) return Recusa{"O Documento de Origem tem que ser preenchido.", "EditDocOrigem"};
  if (l.numOrigem.size() != 6) return Recusa{"O Numero de Origem tem que ser preenchido.", "EditNumOrigem"};
  // Any other kind leaves the pointer null, skips the query and ends in the "não localizado"
  // refusal through the empty result.
  const char* origem = l.docOrigem == "COM" ? "tcompras" : l.docOrigem == "CPT" ? "tcompl" : nullptr;
  db::Result o;
  if (origem)
    o = c.query(std::string("SELECT Total FROM ") + origem + " WHERE Numero = :pN ORDER BY Controle LIMIT 1" +
                    (trava ? " FOR UPDATE" : ""),
                {{"pN", l.numOrigem}});
  if (o.empty()) return Recusa{"Documento e ou Numero de origem não localizado.", "EditNumOrigem"};
  // The row being altered is left out, or its old amount would count twice: on a document of
  // 100,00, raising a row from 60,00 to 80,00 compares 80,00, not 140,00.
  const auto s = c.query(std::string("SELECT COALESCE(SUM(Total), 0) AS s FROM ") + tipo.tabela +
                             " WHERE DocOrigem = :pD AND NumOrigem = :pN AND Controle <> :pC",
                         {{"pD", l.docOrigem}, {"pN", l.numOrigem}, {"pC", controle}});
  const rtl::Decimal total = o[0]["Total"].asDecimal(), existente = s[0]["s"].asDecimal();
  // Reaching the total exactly is accepted: with 70,00 already raised on 100,00, another 30,00
  // passes and 30,01 is refused.
  if (corta2(existente + l.total) <= corta2(total)) return std::nullopt;
  return Recusa{"O Valor total do documento de origem não pode ser menor que que a soma de todos os lancamentos "
                "existentes nesta janela, exceto o valor de juros, quando for caso.\r\rTotal do documento de origem: " +
                    total.display(2) + "\r\r" + "Total ja existente lancado: " + existente.display(2) + "\r\r" +
                    "Valor que voce esta tentando lancar: " + l.totalDigitado,
                "EditTotal"};
}

}  // namespace

std::optional<Recusa> ChecaOrigem(db::Connection& c, const TipoLancamento& tipo, const Lancamento& l,
                                  std::int64_t controle) {
  return checa(c, tipo, l, controle, false);
}

std::optional<Recusa> GravaLancamento(db::Connection& c, const TipoLancamento& tipo, const Lancamento& l,
                                      std::int64_t controle, bool checaOrigem, std::string* numero) {
  std::optional<db::Transaction> t;
  // When the caller already has a transaction open, `t` stays empty and the commit is left to the
  // caller.
  if (!c.inTransaction()) t.emplace(c);
  if (checaOrigem)
    if (auto r = checa(c, tipo, l, controle, true)) return r;
  db::Params p{{"pF", l.fornecedor},
               {"pE", l.emissao},
               {"pV", l.vencimento},
               {"pH", textoOuNulo(l.historico)},
               {"pT", l.total.sql()},
               {"pDO", l.docOrigem},
               {"pNO", l.numOrigem}};
  if (controle == 0) {
    // The std::string makes this a comparison of text, not of two char pointers.
    const std::string n = tipo.documento == std::string("CRF") ? lib::RetornaNumeroSequencialCRF(c)
                                                               : lib::RetornaNumeroSequencialGRF(c);
    if (n.empty()) throw db::Error("numeração indisponível");
    p.set("pDoc", tipo.documento).set("pN", n);
    // The fiscal columns enter the statement only when at least one of them is filled; the other
    // is then stored NULL.
    const bool fiscal = !l.docFiscal.empty() || !l.numFiscal.empty();
    if (fiscal) p.set("pDF", textoOuNulo(l.docFiscal)).set("pNF", textoOuNulo(l.numFiscal));
    c.execute(std::string("INSERT INTO ") + tipo.tabela +
                  " (Fornecedor, Emissao, Vencimento, Historico, Documento, Numero, Total, DocOrigem, NumOrigem" +
                  (fiscal ? ", DocFiscal, NumFiscal" : "") + ") VALUES (:pF, :pE, :pV, :pH, :pDoc, :pN, :pT, :pDO, :pNO" +
                  (fiscal ? ", :pDF, :pNF" : "") + ")",
              p);
    if (numero) *numero = n;
  } else {
    // An alteration keeps the number drawn at insertion and the fiscal document, as neither is in
    // the SET list.
    p.set("pC", controle);
    if (c.execute(std::string("UPDATE ") + tipo.tabela +
                      " SET Fornecedor = :pF, Emissao = :pE, Vencimento = :pV, Historico = :pH, Total = :pT, "
                      "DocOrigem = :pDO, NumOrigem = :pNO WHERE Controle = :pC",
                  p)
            .affectedRows == 0)
      throw db::Error("O Registro que você selecionou não existe no Banco de Dados.");
  }
  if (t) t->commit();
  return std::nullopt;
}

db::Result HistoricoFornecedor(db::Connection& c, std::int64_t fornecedor) {
  // Each half has its own ORDER BY and LIMIT, so many purchases cannot push out the notes; the
  // result holds up to 100 rows. Column names come from the first SELECT, so the second must keep
  // the same order.
  return c.query(
      "(SELECT 'COMPRA' AS Origem, tcomp.Nome AS Pessoa, ttipopagamento.Nome AS Tipo, CAST(tcompras.Parcela AS CHAR) "
      "AS Parcela, tcompras.Data, tcompras.Documento, tcompras.Numero, tcompras.Total, tcompras.DocFiscal, "
      "tcompras.NumFiscal FROM tcompras LEFT JOIN tcomp ON tcomp.Controle = tcompras.Comprador LEFT JOIN "
      "ttipopagamento ON ttipopagamento.Controle = tcompras.TipoCompra WHERE tcompras.Fornecedor = :pF ORDER BY "
      "tcompras.Data DESC, tcompras.Numero DESC LIMIT 50) UNION ALL (SELECT CONCAT('CPT. ', COALESCE(tcompl.Tipo, "
      "'')), tvend.Nome, tnaturezaoperacao.NaturezaOperacao, '-', tcompl.Data, tcompl.Documento, tcompl.Numero, tcompl.Total, "
      "tcompl.DocFiscal, tcompl.NumFiscal FROM tcompl LEFT JOIN tvend ON tvend.Controle = tcompl.Vendedor LEFT JOIN "
      "tnaturezaoperacao ON tnaturezaoperacao.Controle = tcompl.NaturezaOperacao WHERE tcompl.Destinatario = :pF "
      "ORDER BY tcompl.Data DESC, tcompl.Numero DESC LIMIT 50) ORDER BY Data DESC",
      {{"pF", fornecedor}});
}

}  // namespace creditos
