/*
 * Settles supplier credits against an account payable and answers the lookups around it.
 * LeContaPagar and CreditosEmAberto read without locking, for display; UtilizaCreditos reads the
 * account and the chosen credits again under lock, since either may have changed meanwhile, and
 * then updates both sides in one transaction. It answers an empty string on success and otherwise
 * the message for the user. The last two functions look up a purchased item and the total of an
 * item on a complementary note.
 */
#include "sales/credits/UtilizaCredito.h"

#include "lib/RotinasVenda.h"
#include "lib/text_helpers.h"

namespace creditos {

namespace {

// Ends in its WHERE clause so that UtilizaCreditos can append FOR UPDATE. The columns have to
// match those deLinha reads by name, as both readers of an account share them.
const char* kCamposConta =
    "SELECT tcontasp.Controle, tcontasp.Fornecedor, tforn.Nome, tcontasp.Documento, tcontasp.Numero, "
    "tcontasp.Historico, tcontasp.Valor, tcontasp.ValorJuros, tcontasp.Credito, tcontasp.Total FROM tcontasp LEFT "
    "JOIN tforn ON tforn.Controle = tcontasp.Fornecedor WHERE tcontasp.Controle = :pC";

ContaPagar deLinha(const db::Row& l) {
  ContaPagar k;
  k.controle = l["Controle"].asInt();
  k.fornecedor = l["Fornecedor"].asInt();
  k.nome = l["Nome"].asString();
  k.documento = l["Documento"].asString();
  k.numero = l["Numero"].asString();
  k.historico = l["Historico"].asString();
  k.valor = l["Valor"].asDecimal();
  k.juros = l["ValorJuros"].asDecimal();
  k.credito = l["Credito"].asDecimal();
  k.total = l["Total"].asDecimal();
  return k;
}

}  // namespace

std::optional<ContaPagar> LeContaPagar(db::Connection& c, std::int64_t controle) {
  const auto r = c.query(kCamposConta, {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return deLinha(r[0]);
}

db::Result CreditosEmAberto(db::Connection& c, std::int64_t fornecedor) {
  // The join to tcompl needs both number and document type to match, and being a LEFT JOIN it
  // keeps credits of another origin, with the fiscal columns NULL. The oldest credit comes first.
  return c.query(
      "SELECT tcreditor.Controle, tforn.Nome, tcreditor.Documento, tcreditor.Numero, tcreditor.Emissao, "
      "tcreditor.Total, tcreditor.Vencimento, tcreditor.Quitacao, tcreditor.DocOrigem, tcreditor.NumOrigem, "
      "tcompl.DocFiscal, tcompl.NumFiscal, tcreditor.Historico FROM tcreditor LEFT JOIN tforn ON tcreditor.Fornecedor "
      "= tforn.Controle LEFT JOIN tcompl ON tcreditor.NumOrigem = tcompl.Numero AND tcreditor.DocOrigem = "
      "tcompl.Documento WHERE tcreditor.Fornecedor = :pF AND tcreditor.Quitacao IS NULL ORDER BY tcreditor.Emissao, "
      "tcreditor.Controle",
      {{"pF", fornecedor}});
}

std::string MarcaContaPagar(const std::string& historico, const std::vector<std::string>& numeros) {
  // Numbers 12 and 15 after the history "Compra" give "Compra [Credito(s) utilizado(s) CRF
  // 12,15]".
  std::string lista;
  for (const auto& n : numeros) lista += (lista.empty() ? "" : ",") + n;
  const std::string marca = "[Credito(s) utilizado(s) CRF " + lista + "]";
  return historico.empty() ? marca : historico + " " + marca;
}

std::string UtilizaCreditos(db::Connection& c, std::int64_t controle, const std::vector<std::string>& numeros,
                            const rtl::Date& data) {
  if (numeros.empty()) return "Nenhuma utilização de credito foi realizada no contas a pagar.";
  db::Transaction t(c);
  // The account is locked before the credits, and its values are taken from this read, so two
  // workstations working on the same account add to Credito one after the other. Each refusal from
  // here on returns before the first UPDATE.
  const auto r = c.query(std::string(kCamposConta) + " FOR UPDATE", {{"pC", controle}});
  if (r.empty()) return "O Registro que você selecionou não existe no Banco de Dados.";
  const ContaPagar conta = deLinha(r[0]);
  db::Params p{{"pF", conta.fornecedor}};
  std::string em;
  for (std::size_t i = 0; i < numeros.size(); ++i) {
    const std::string n = "pN" + std::to_string(i);
    em += (em.empty() ? ":" : ", :") + n;
    p.set(n, numeros[i]);
  }
  // Credits of other suppliers or with another Documento do not match and show up as a shortfall
  // in the count below. Settled ones are fetched on purpose, so that they get their own message.
  const auto creditos = c.query("SELECT Controle, Numero, Total, Quitacao FROM tcreditor WHERE Documento = 'CRF' AND "
                                "Fornecedor = :pF AND Numero IN (" + em + ") ORDER BY Controle FOR UPDATE",
                                p);
  rtl::Decimal soma;
  for (const auto& k : creditos) {
    if (!k["Quitacao"].isNull())
      return "O credito " + k["Numero"].asString() +
             " ja foi utilizado ou quitado por outro usuario, consulte os creditos novamente.";
    soma += k["Total"].asDecimal();
  }
  // The numbers must be distinct: IN yields a row once however often its number is listed, so a
  // repeated number fails here as if a credit were gone.
  if (creditos.size() != numeros.size())
    return "Um dos creditos selecionados não existe mais no Banco de Dados, consulte os creditos novamente.";
  // A sum equal to the total is accepted and can bring the account down to zero.
  if (soma > conta.total) return "Total de credito selecionado não pode ser maior que o total do contas a pagar.";
  // New credits add to those used earlier, and the total is worked out afresh from the original
  // value. With value 1000, interest 20 and earlier credit 100, the total is 920; using 500 more
  // gives credit 600 and total 1000 - 600 + 20 = 420.
  const rtl::Decimal credito = conta.credito + soma;
  c.execute("UPDATE tcontasp SET Credito = :pCr, Total = :pT, Historico = :pH WHERE Controle = :pC",
            {{"pCr", credito.sql()},
             {"pT", (conta.valor - credito + conta.juros).sql()},
             {"pH", MarcaContaPagar(conta.historico, numeros).substr(0, 255)},
             {"pC", controle}});
  // Reuses the supplier, the numbers and the placeholder list of the locking SELECT, so the UPDATE
  // reaches the rows just checked. Their Historico is replaced by the mark, whereas the account's
  // is kept and extended.
  p.set("pQ", data).set("pH", lib::MarcaCreditoUtilizado(conta.documento, conta.numero));
  c.execute("UPDATE tcreditor SET Quitacao = :pQ, Historico = :pH WHERE Documento = 'CRF' AND Fornecedor = :pF AND "
            "Numero IN (" + em + ")",
            p);
  t.commit();
  return {};
}

bool ExisteItemCompra(db::Connection& c, std::int64_t fornecedor, const std::string& notaFiscal, const rtl::Date& data,
                      std::int64_t produto) {
  // A purchase is matched by number, document and supplier together. The invoice number is passed
  // through CompletaZeros9 before the comparison, and `data` is compared with the item's own date,
  // not the purchase's.
  return !c.query("SELECT 1 FROM titemcompra JOIN tcompras ON tcompras.Numero = titemcompra.Numero AND "
                  "tcompras.Documento = titemcompra.Documento AND tcompras.Fornecedor = titemcompra.Fornecedor WHERE "
                  "titemcompra.Fornecedor = :pF AND tcompras.NumFiscal = :pN AND titemcompra.Data = :pD AND "
                  "titemcompra.Produto = :pP LIMIT 1",
                  {{"pF", fornecedor}, {"pN", lib::CompletaZeros9(notaFiscal)}, {"pD", data}, {"pP", produto}})
              .empty();
}

std::optional<rtl::Decimal> TotalItemComplementar(db::Connection& c, std::int64_t fornecedor,
                                                  const std::string& numFiscal, std::int64_t produto) {
  // Unlike in ExisteItemCompra, the fiscal number is compared as given, so the caller must pass it
  // in the form tcompl stores. If the product appears more than once, the item with the lowest
  // Controle is taken.
  const auto r = c.query("SELECT titemcompl.Total FROM titemcompl JOIN tcompl ON tcompl.Numero = titemcompl.Numero "
                         "WHERE tcompl.Destinatario = :pF AND tcompl.NumFiscal = :pN AND titemcompl.NumMaterial = :pP "
                         "ORDER BY titemcompl.Controle LIMIT 1",
                         {{"pF", fornecedor}, {"pN", numFiscal}, {"pP", produto}});
  // No value means that no such item was found, which a caller can tell from an item whose total
  // is zero.
  if (r.empty()) return std::nullopt;
  return r[0]["Total"].asDecimal();
}

}  // namespace creditos
