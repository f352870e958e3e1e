/*
 * Records card receivables in tcartaor, credits them and keeps the matching cash entries in step.
 * Most operations open a transaction, lock the row through travada, check it against what was
 * asked, write, and commit as the last step, so a refusal on the way leaves nothing committed.
 * Crediting also posts to the cash through LancaCaixaCartaoR, which reads the row back and
 * therefore has to run after the write. Refusals travel as message texts, with an empty text for
 * success, or as false or 0 in the simpler operations.
 */
#include "finance/cartoes/CartaoR.h"

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"
#include "sales/LancamentoCaixa.h"

namespace cartoes {

using rtl::Decimal;

const char* const kJaRecebido = "Este Lacamento de Cartão Recebido ja consta como recebido.";
const char* const kDataMaior = "Não é permitido quitar informando uma data maior que a data atual.";
const char* const kDataMenor = "Não é permitido quitar informando uma data menor que a data de lancamento.";
const char* const kBrutoNaoPositivo = "O Valor Bruto tem que ser maior que 0.";

namespace {

using contas::ChaveOuNula;
using contas::TextoOuNulo;

struct Linha {
  std::string documento, numero, numDoc, numAut;
  rtl::Date data;
  bool creditado = false;
  Decimal bruto, taxa;
};
// FOR UPDATE holds the row until the transaction ends, so the caller must have one open; otherwise
// the checks made on the result could be stale by the time of the write. No value means that the
// row is gone.
std::optional<Linha> travada(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Documento, Numero, NumDoc, NumAut, Data, Concretizado, ValorBruto, TaxaCusto FROM "
                         "tcartaor WHERE Controle = :pC FOR UPDATE",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  // The values are matched to Linha by position, so a new field has to be added at the same place
  // in both. A row counts as credited as soon as Concretizado is not null.
  return Linha{l["Documento"].asString(), l["Numero"].asString(),     l["NumDoc"].asString(),
               l["NumAut"].asString(),    l["Data"].isNull() ? rtl::Date{} : l["Data"].asDate(),
               !l["Concretizado"].isNull(), l["ValorBruto"].asDecimal(), l["TaxaCusto"].asDecimal()};
}

}  // namespace

OpcoesCaixa LeOpcoesCaixa(db::Connection& c) { return contas::LeOpcoesCaixa(c, "CaixaLancaAutoContaR"); }

// True also covers the cases with nothing to post: posting switched off, no such row, or a row not
// yet credited. False comes only from the posting itself, and the callers turn it into
// kCaixaFechado.
bool LancaCaixaCartaoR(db::Connection& c, const std::string& documento, const std::string& numero,
                       const OpcoesCaixa& caixa, const rtl::Time& hora) {
  if (!caixa.lanca) return true;
  // The left joins keep the receivable even when its customer, payment type or cash account is
  // missing.
  const auto r = c.query(
      "SELECT tcartaor.Concretizado, tcartaor.ValorBruto, tcartaor.NumDoc, tcartaor.NumAut, tcli.Nome AS NomeCliente, "
      "ttipopagamento.Nome AS NomeTipo, ttipopagamento.ContaCredito, tcaixaconta.Ativo FROM tcartaor LEFT JOIN tcli ON "
      "tcli.Controle = tcartaor.Cliente LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcartaor.TipoPagamento "
      "LEFT JOIN tcaixaconta ON tcaixaconta.Controle = ttipopagamento.ContaCredito WHERE tcartaor.Documento = :pD AND "
      "tcartaor.Numero = :pN",
      {{"pD", documento}, {"pN", numero}});
  if (r.empty() || r[0]["Concretizado"].isNull()) return true;
  const auto& l = r[0];
  // The entry is dated on the day of the credit and carries the gross value, not the net one.
  contas::EntradaCaixa e{documento, numero, l["Concretizado"].asDate(), l["ValorBruto"].asDecimal(), true, {}};
  if (caixa.comHistorico) {
    e.historico = l["NomeCliente"].asString() + " " + l["NomeTipo"].asString();
    // The authorisation number is added only together with a document number, for instance "ANA
    // CREDITO Num. Doc. 123 Num. Aut. 456".
    if (!l["NumDoc"].asString().empty())
      e.historico += " Num. Doc. " + l["NumDoc"].asString() + " Num. Aut. " + l["NumAut"].asString();
    e.historico = e.historico.substr(0, 255);
  }
  return contas::LancaCaixaDaLinha(c, l, "ContaCredito", e, hora);
}

// An alterado of 0 inserts a new receivable; any other value is the key of the row to rewrite. The
// result carries either a refusal or the key and number of the saved row.
Resultado GravaCartaoR(db::Connection& c, const CartaoR& p, std::int64_t alterado, const OpcoesCaixa& caixa,
                       const rtl::Time& hora) {
  Resultado res;
  // A credit is of a positive amount.
  if (p.concretizado && !p.valorBruto.isPositive()) {
    res.recusa = kBrutoNaoPositivo;
    return res;
  }
  db::Transaction t(c);
  // Two sources are offered for the number: the altered row, which is locked as it is read and
  // yields nothing if it is gone, or the next one of the CAR sequence.
  const auto n = contas::NumeroParaGravar(
      c, "CAR", alterado,
      [&c](std::int64_t k) -> std::optional<std::string> {
        if (const auto l = travada(c, k)) return l->numero;
        return std::nullopt;
      },
      [&c] { return lib::RetornaNumeroSequencialCAR(c); }, "numeração do cartão a receber indisponível");
  if (!n.recusa.empty()) {
    res.recusa = n.recusa;
    return res;
  }
  const std::string& numero = n.numero;
  // Both statements below bind this same set, and pC joins it only for the update. A column added
  // to one statement needs its parameter here and its place in the other.
  db::Params v{{"pCliente", ChaveOuNula(p.cliente)},
               {"pData", p.data},
               {"pPrevisao", p.previsao},
               {"pConcretizado", p.concretizado ? db::Param(*p.concretizado) : db::Param(nullptr)},
               {"pNumDoc", p.numDoc},
               {"pNumAut", p.numAut},
               {"pNumParcela", p.numParcela},
               {"pQtdParcela", p.qtdParcela},
               {"pValorBruto", p.valorBruto.sql()},
               {"pValorLiquido", p.valorLiquido.sql()},
               {"pTipoPagamento", ChaveOuNula(p.tipoPagamento)},
               {"pHistorico", TextoOuNulo(p.historico.substr(0, 150))},
               {"pNumero", numero},
               {"pTaxaCusto", p.taxaCusto.sql()},
               {"pVendedor", ChaveOuNula(p.vendedor)}};
  if (alterado != 0) {
    v.set("pC", alterado);
    c.execute("UPDATE tcartaor SET Cliente = :pCliente, Data = :pData, Previsao = :pPrevisao, Concretizado = "
              ":pConcretizado, NumDoc = :pNumDoc, NumAut = :pNumAut, NumParcela = :pNumParcela, QtdParcela = "
              ":pQtdParcela, ValorBruto = :pValorBruto, ValorLiquido = :pValorLiquido, TipoPagamento = "
              ":pTipoPagamento, Historico = :pHistorico, Documento = 'CAR', Numero = :pNumero, TaxaCusto = "
              ":pTaxaCusto, Vendedor = :pVendedor WHERE Controle = :pC",
              v);
    res.controle = alterado;
  } else {
    const auto r = c.execute(
        "INSERT INTO tcartaor (Cliente, Data, Previsao, Concretizado, NumDoc, NumAut, NumParcela, QtdParcela, "
        "ValorBruto, ValorLiquido, TipoPagamento, Historico, Documento, Numero, TaxaCusto, Vendedor) VALUES "
        "(:pCliente, :pData, :pPrevisao, :pConcretizado, :pNumDoc, :pNumAut, :pNumParcela, :pQtdParcela, "
        ":pValorBruto, :pValorLiquido, :pTipoPagamento, :pHistorico, 'CAR', :pNumero, :pTaxaCusto, :pVendedor)",
        v);
    res.controle = static_cast<std::int64_t>(r.lastInsertId);
  }
  if (p.concretizado && !LancaCaixaCartaoR(c, "CAR", numero, caixa, hora)) {
    // The key was already set above, but the row will not be committed, so the whole result is
    // emptied before the refusal goes in.
    res = {};
    res.recusa = kCaixaFechado;
    return res;
  }
  t.commit();
  // Filled in only after the commit, so a number in the result means that the row was really
  // saved.
  res.numero = numero;
  return res;
}

std::string ExcluiCartaoR(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  // The cash entries go first; if they cannot be removed, the receivable stays as well.
  if (!vendas::ExcluiLancamentosDocumento(c, "CAR", l->numero)) return kCaixaFechado;
  c.execute("DELETE FROM tcartaor WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
  return {};
}

// The first check that fails decides the message. With a sale on 10/03 and today 15/03, any date
// from 10/03 to 15/03 passes, 16/03 gives kDataMaior and 09/03 gives kDataMenor.
std::string RecebeCartaoR(db::Connection& c, std::int64_t controle, const rtl::Date& data, const rtl::Date& hoje,
                          const OpcoesCaixa& caixa, const rtl::Time& hora) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (l->creditado) return kJaRecebido;
  if (data > hoje) return kDataMaior;
  if (data < l->data) return kDataMenor;
  if (!l->bruto.isPositive()) return kBrutoNaoPositivo;
  c.execute("UPDATE tcartaor SET Concretizado = :pConcretizado WHERE Controle = :pC",
            {{"pConcretizado", data}, {"pC", controle}});
  if (!LancaCaixaCartaoR(c, l->documento, l->numero, caixa, hora)) return kCaixaFechado;
  t.commit();
  return {};
}

// Credits several receivables on one date. Rows that do not qualify are skipped one by one, but a
// refusal by the cash undoes the whole batch.
ResultadoAntecipacao AntecipaCartaoR(db::Connection& c, const std::vector<std::int64_t>& controles,
                                     const rtl::Date& data, const rtl::Date& hoje, const OpcoesCaixa& caixa,
                                     const rtl::Time& hora) {
  ResultadoAntecipacao res;
  // A future date yields an empty result with no refusal text, so the caller sees only that
  // nothing was credited.
  if (data > hoje) return res;
  db::Transaction t(c);
  std::vector<Linha> tomadas;
  for (const auto k : controles) {
    // A key listed twice is credited once: the second read sees the update already made in this
    // transaction and skips the row.
    const auto l = travada(c, k);
    // Credited meanwhile (or gone), sold after the date, or of no gross value: left as
    // it is.
    if (!l || l->creditado || data < l->data || !l->bruto.isPositive()) continue;
    const auto u = c.execute("UPDATE tcartaor SET Concretizado = :pConcretizado WHERE Controle = :pC AND Concretizado "
                             "IS NULL",
                             {{"pConcretizado", data}, {"pC", k}});
    if (u.affectedRows == 0) continue;
    res.creditados.push_back(k);
    // Copied so that the second pass can post each row by document and number after all of them
    // have been marked.
    tomadas.push_back(*l);
  }
  for (const auto& l : tomadas)
    if (!LancaCaixaCartaoR(c, l.documento, l.numero, caixa, hora)) {
      // The keys gathered so far are dropped because their updates are not committed.
      res.creditados.clear();
      res.recusa = kCaixaFechado;
      return res;
    }
  t.commit();
  return res;
}

// Marks every row that shares the document and authorisation numbers of the chosen one, so the
// instalments of one card sale are checked together. Returns the number of rows affected, 0 when
// the chosen row is gone.
int ConfereCartaoR(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return 0;
  const auto r = c.execute("UPDATE tcartaor SET Conferido = :pConferido WHERE NumDoc = :pND AND NumAut = :pNA",
                           {{"pConferido", "S"}, {"pND", l->numDoc}, {"pNA", l->numAut}});
  t.commit();
  return static_cast<int>(r.affectedRows);
}

// Unreadable or negative text gives no value. Zero passes here but is turned down by
// AlteraTaxaCartaoR.
std::optional<Decimal> LeTaxaCusto(const std::string& texto) {
  const auto v = Decimal::parseDisplay(texto);
  if (!v || v->isNegative()) return std::nullopt;
  return v->round(2);
}

// False means nothing was written: the row is gone, the rate is the one it already has, or the
// rate is not above zero.
bool AlteraTaxaCartaoR(db::Connection& c, std::int64_t controle, Decimal taxa) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l || taxa == l->taxa || !taxa.isPositive()) return false;
  // A gross of 100.00 at a rate of 2.50 loses 2.50 and leaves 97.50 net.
  const Decimal liquido = l->bruto - l->bruto.percent(taxa, 2);
  c.execute("UPDATE tcartaor SET TaxaCusto = :pTaxaCusto, ValorLiquido = :pValorLiquido WHERE NumDoc = :pND AND "
            "NumAut = :pNA",
            {{"pTaxaCusto", taxa.sql()}, {"pValorLiquido", liquido.sql()}, {"pND", l->numDoc}, {"pNA", l->numAut}});
  t.commit();
  return true;
}

// Lists the instalments of the same card sale that are still to be credited, in key order. It
// takes no lock, so the list is a snapshot.
std::vector<Parcela> ParcelasPrevisao(db::Connection& c, std::int64_t controle) {
  std::vector<Parcela> r;
  const auto sel = c.query("SELECT NumDoc, NumAut FROM tcartaor WHERE Controle = :pC", {{"pC", controle}});
  if (sel.empty()) return r;
  const auto q = c.query("SELECT Controle, Data, NumParcela, QtdParcela, Previsao, Conferido FROM tcartaor WHERE "
                         "NumDoc = :pND AND NumAut = :pNA AND Concretizado IS NULL ORDER BY Controle",
                         {{"pND", sel[0]["NumDoc"].asString()}, {"pNA", sel[0]["NumAut"].asString()}});
  for (std::size_t i = 0; i < q.size(); ++i) {
    // Only the first row of the list is tested for the mark A; later rows carrying it are still
    // returned.
    if (i == 0 && q[i]["Conferido"].asString() == "A") continue;
    r.push_back({q[i]["Controle"].asInt(), q[i]["Data"].isNull() ? rtl::Date{} : q[i]["Data"].asDate(),
                 q[i]["Previsao"].isNull() ? rtl::Date{} : q[i]["Previsao"].asDate(), q[i]["NumParcela"].asString(),
                 q[i]["QtdParcela"].asString()});
  }
  return r;
}

// The new date is compared with the sale date held in the Parcela, not read again from the table.
// It must be strictly later: for a sale on 10/03, 10/03 is refused and 11/03 accepted.
bool AlteraPrevisaoCartaoR(db::Connection& c, const Parcela& p, const rtl::Date& previsao) {
  if (!(previsao > p.data)) return false;
  c.execute("UPDATE tcartaor SET Previsao = :pPrevisao WHERE Controle = :pC", {{"pPrevisao", previsao}, {"pC", p.controle}});
  return true;
}

}  // namespace cartoes
