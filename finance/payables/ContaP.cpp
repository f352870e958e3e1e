/*
 * Saves, settles, writes off, rates and deletes payables in `tcontasp`, and keeps the cash book in
 * step. The writing functions share one pattern: open a transaction, lock and read the row through
 * `travada`, test the refusals, write, and commit last, so that an early return or a throw leaves
 * nothing committed. Where a settlement must reach the cash book, `LancaCaixaContaP` runs after
 * the row is written and before the commit, because it reads the settled row back from the table.
 * The number draw, origin check and booking rules come from `contas` and `lib`.
 */
#include "finance/payables/ContaP.h"

#include "finance/contas/LancamentoConta.h"
#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"
#include "lib/RotinasVenda.h"
#include "sales/LancamentoCaixa.h"

namespace pagar {

using rtl::Decimal;

namespace {

const Decimal kCem = Decimal::fromInt(100);

using contas::kSumiu;
using contas::TextoOuNulo;

// What the refusals and calculations need from a locked row. The two dates are reduced to flags,
// since only their presence matters: a `Quitacao` means settled, a `Baixada` means written off.
struct Linha {
  std::string numero;
  rtl::Date emissao;
  bool quitado = false, baixado = false;
  Decimal valor;
  std::string historico;
  Decimal credito;
};
// The lock lasts until the caller's transaction ends, so call it after opening one. Nothing is
// answered when the row is gone. A NULL credit is read as zero, which lets the interest arithmetic
// use it directly.
std::optional<Linha> travada(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Numero, Emissao, Quitacao, Baixada, Valor, Historico, IFNULL(Credito, 0) AS Credito "
                         "FROM tcontasp WHERE Controle = :pC FOR UPDATE",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return Linha{r[0]["Numero"].asString(), r[0]["Emissao"].asDate(),  !r[0]["Quitacao"].isNull(),
               !r[0]["Baixada"].isNull(), r[0]["Valor"].asDecimal(), r[0]["Historico"].asString(),
               r[0]["Credito"].asDecimal()};
}
}  // namespace

OpcoesCaixa LeOpcoesCaixa(db::Connection& c) { return contas::LeOpcoesCaixa(c, "CaixaLancaAutoContaP"); }

std::optional<RecusaOrigem> VerificaOrigemContaP(db::Connection& c, const std::string& doc, const std::string& num,
                                                 Decimal valor, std::int64_t alterado) {
  // Other kinds have no origin table here; the null pointer passes that case on to the shared
  // check.
  const char* tabela = doc == "COM" ? "tcompras" : doc == "CPT" ? "tcompl" : nullptr;
  return contas::VerificaOrigem(
      c, "tcontasp", tabela, doc, num, alterado,
      [&](Decimal lancado, Decimal total) {
        // Both sides are compared at two decimals and equality passes: on an origin of 1000.00
        // with 700.00 already entered, 300.00 fits and 300.01 does not.
        return (lancado + valor).round(2, rtl::Rounding::HalfAwayFromZero) <= total.round(2);
      },
      valor.display(2));
}

bool LancaCaixaContaP(db::Connection& c, const std::string& numero, const OpcoesCaixa& caixa, const rtl::Time& hora) {
  if (!caixa.lanca) return true;
  // Reads through the caller's connection, so it sees the `Quitacao` and `Total` just written but
  // not yet committed. The left joins keep the payable even when its supplier, payment type or
  // account is missing.
  const auto r = c.query(
      "SELECT tcontasp.Numero, tcontasp.Quitacao, tcontasp.Total, tforn.Nome AS NomeFornecedor, ttipopagamento.Nome AS "
      "NomeTipo, ttipopagamento.ContaDebito, tcaixaconta.Ativo FROM tcontasp LEFT JOIN tforn ON tforn.Controle = "
      "tcontasp.Fornecedor LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcontasp.TipoConta LEFT JOIN "
      "tcaixaconta ON tcaixaconta.Controle = ttipopagamento.ContaDebito WHERE tcontasp.Documento = 'CP' AND "
      "tcontasp.Numero = :pN",
      {{"pN", numero}});
  if (r.empty()) return true;
  // `Quitacao` is taken as a date without a null test, so the row must be settled before this is
  // called.
  contas::EntradaCaixa e{"CP", numero, r[0]["Quitacao"].asDate(), r[0]["Total"].asDecimal(), false, {}};
  if (caixa.comHistorico) e.historico = r[0]["NomeFornecedor"].asString() + " " + r[0]["NomeTipo"].asString();
  return contas::LancaCaixaDaLinha(c, r[0], "ContaDebito", e, hora);
}

Resultado GravaContaP(db::Connection& c, const ContaP& p, std::int64_t alterado, const OpcoesCaixa& caixa,
                      const rtl::Time& hora) {
  Resultado res;
  db::Transaction t(c);
  // Hands over two ways to get a number: the first locks the payable being altered and reads the
  // number it has, the second draws the next one in the "CP" sequence. A refusal ends the save
  // before the table is written.
  const auto n = contas::NumeroParaGravar(
      c, "CP", alterado,
      [&c](std::int64_t k) -> std::optional<std::string> {
        if (const auto l = travada(c, k)) return l->numero;
        return std::nullopt;
      },
      [&c] { return lib::RetornaNumeroSequencial(c, "tcontasp", "Documento", "CP"); }, "numeração CP indisponível");
  if (!n.recusa.empty()) {
    res.recusa = n.recusa;
    return res;
  }
  const std::string& numero = n.numero;
  db::Params v{{"pFornecedor", p.fornecedor},
               {"pEmissao", p.emissao},
               {"pDocOrigem", TextoOuNulo(p.docOrigem)},
               {"pNumOrigem", TextoOuNulo(p.numOrigem)},
               {"pTipoConta", p.tipoConta},
               {"pNumParcela", p.numParcela},
               {"pQtdParcela", p.qtdParcela},
               {"pValor", p.valor.sql()},
               {"pCredito", p.credito.sql()},
               {"pJuros", p.juros.sql()},
               {"pValorJuros", p.valorJuros.sql()},
               {"pTotal", p.total.sql()},
               {"pVencimento", p.vencimento},
               {"pQuitacao", p.quitacao ? db::Param(*p.quitacao) : db::Param(nullptr)},
               {"pHistorico", TextoOuNulo(p.historico)}};
  // Zero stands for a new payable. The UPDATE leaves `Documento` and `Numero` alone, so cash
  // entries and other references by number still match.
  if (alterado != 0) {
    v.set("pC", alterado);
    c.execute("UPDATE tcontasp SET Fornecedor = :pFornecedor, Emissao = :pEmissao, DocOrigem = :pDocOrigem, NumOrigem = "
              ":pNumOrigem, TipoConta = :pTipoConta, NumParcela = :pNumParcela, QtdParcela = :pQtdParcela, Valor = "
              ":pValor, Credito = :pCredito, Juros = :pJuros, ValorJuros = :pValorJuros, Total = :pTotal, Vencimento = "
              ":pVencimento, Quitacao = :pQuitacao, Historico = :pHistorico WHERE Controle = :pC",
              v);
    res.controle = alterado;
  } else {
    v.set("pNumero", numero);
    const auto r = c.execute(
        "INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, DocOrigem, NumOrigem, TipoConta, NumParcela, "
        "QtdParcela, Valor, Credito, Juros, ValorJuros, Total, Vencimento, Quitacao, Historico) VALUES (:pFornecedor, "
        "'CP', :pNumero, :pEmissao, :pDocOrigem, :pNumOrigem, :pTipoConta, :pNumParcela, :pQtdParcela, :pValor, "
        ":pCredito, :pJuros, :pValorJuros, :pTotal, :pVencimento, :pQuitacao, :pHistorico)",
        v);
    res.controle = static_cast<std::int64_t>(r.lastInsertId);
  }
  // Comes after the write because the booking looks the payable up by number and takes its date
  // and total from the table.
  if (p.quitacao && !LancaCaixaContaP(c, numero, caixa, hora)) {
    // Drops the `controle` set above, which would otherwise name a row whose insert is not
    // committed.
    res = {};
    res.recusa = kCaixaFechado;
    return res;
  }
  t.commit();
  res.numero = numero;
  return res;
}

std::string QuitaContaP(db::Connection& c, std::int64_t controle, const rtl::Date& data, Decimal pago,
                        const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (l->quitado) return "Este Lacamento de Contas a Pagar ja consta como quitado.";
  if (data > hoje) return "Não é permitido quitar informando uma data maior que a data atual.";
  if (data < l->emissao) return "Não é permitido quitar informando uma data menor que a data de lancamento.";
  if (!pago.isPositive()) return "O Total Pago tem que ser maior que 0.";
  // `Valor` is the divisor of the rate below, so a zero has to be refused first.
  if (l->valor.isZero())
    return "O Valor deste Lancamento de Contas a Pagar é zero, não é possivel calcular os juros da quitação.";
  // The rate is what the payment is over the value, in percent, less 100. Paying 210.00 on 200.00
  // gives 105.00 - 100 = 5.00, with 10.00 as interest amount; paying 190.00 gives -5.00 and
  // -10.00.
  const Decimal juros = pago.times(kCem, 4).dividedBy(l->valor, 2) - kCem;
  c.execute("UPDATE tcontasp SET Quitacao = :pQ, Juros = :pJ, ValorJuros = :pVJ, Total = :pT WHERE Controle = :pC",
            {{"pQ", data}, {"pJ", juros.sql()}, {"pVJ", (pago - l->valor).sql()}, {"pT", pago.sql()}, {"pC", controle}});
  if (!LancaCaixaContaP(c, l->numero, caixa, hora)) return kCaixaFechado;
  t.commit();
  return {};
}

ResultadoQuitaTudo QuitaTudoContaP(db::Connection& c, const std::vector<std::int64_t>& controles, const rtl::Date& data,
                                   const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora) {
  ResultadoQuitaTudo res;
  // Answers with no settled payables and no refusal text, so the caller sees this case only by the
  // empty list.
  if (data > hoje) return res;
  db::Transaction t(c);
  // Numbers are gathered first and booked in a second pass, once every row has its settlement
  // date.
  std::vector<std::string> numeros;
  for (const auto k : controles) {
    const auto l = travada(c, k);
    // Settled meanwhile (or written off, or gone): left as it is.
    if (!l || l->quitado || l->baixado || data < l->emissao) continue;
    // Only the date is written: interest and total stay as stored, and the booking uses that
    // `Total`.
    c.execute("UPDATE tcontasp SET Quitacao = :pQ WHERE Controle = :pC AND Quitacao IS NULL", {{"pQ", data}, {"pC", k}});
    res.quitados.push_back(k);
    numeros.push_back(l->numero);
  }
  for (const auto& n : numeros)
    if (!LancaCaixaContaP(c, n, caixa, hora)) {
      // One closed cash book undoes the whole run: the list is emptied to agree with the updates
      // that are not committed.
      res.quitados.clear();
      res.recusa = kCaixaFechado;
      return res;
    }
  t.commit();
  return res;
}

std::string BaixaContaP(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (l->quitado) return "Este Lacamento de Contas a Pagar ja consta como recebido.";
  if (data < l->emissao) return {};
  std::string historico = l->historico;
  // The reason goes after the existing history, and the joined text is cut to 255 bytes at the
  // UPDATE. Without a reason the history is written back unchanged up to that length.
  if (!motivo.empty())
    historico = historico.empty() ? "[Motivo da Baixa: " + motivo + "]" : historico + " [Motivo da Baixa: " + motivo + "]";
  c.execute("UPDATE tcontasp SET Baixada = :pB, Historico = :pH WHERE Controle = :pC",
            {{"pB", data}, {"pH", TextoOuNulo(historico.substr(0, 255))}, {"pC", controle}});
  t.commit();
  return {};
}

std::string DesfazBaixaContaP(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (l->quitado) return "Este Lacamento de Contas a Pagar ja consta como recebido.";
  // Clears the date alone; a reason noted by the write-off stays in the history.
  c.execute("UPDATE tcontasp SET Baixada = NULL WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
  return {};
}

std::string AplicaTaxaContaP(db::Connection& c, std::int64_t controle, bool juros, Decimal taxa) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (l->quitado || l->baixado)
    return "Este Lacamento de Contas a Pagar ja consta como quitado ou baixado, a taxa não pode ser aplicada.";
  if (juros) {
    // The same arithmetic as the edit page: the rate over the value less the credit used.
    const Decimal v = JurosDoPercentual(taxa, l->valor, l->credito);
    c.execute("UPDATE tcontasp SET Juros = :pR, ValorJuros = :pV, Total = :pT WHERE Controle = :pC",
              {{"pR", taxa.sql()},
               {"pV", v.sql()},
               {"pT", TotalContaP(l->valor, l->credito, v).sql()},
               {"pC", controle}});
  } else {
    // A discount of 10 on 250.00 is 25.00 and leaves a total of 225.00. Both branches start from
    // `Valor` and not from `Total`, so applying a rate again replaces the earlier result instead
    // of compounding it.
    const Decimal v = l->valor.percent(taxa, 2);
    c.execute("UPDATE tcontasp SET Desconto = :pR, ValorDesconto = :pV, Total = :pT WHERE Controle = :pC",
              {{"pR", taxa.sql()}, {"pV", v.sql()}, {"pT", (l->valor - v).sql()}, {"pC", controle}});
  }
  t.commit();
  return {};
}

// Has no refusal text to answer, so a missing row or a closed cash book is thrown as `db::Error`
// for the caller to catch. The credits and cash entries are released by the payable's number,
// which is read from the locked row before the delete; all of it commits together.
void ExcluiContaP(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) throw db::Error(kSumiu);
  lib::DesfazQuitacaoCreditoFornecedor(c, "CP ", l->numero, true);
  if (!vendas::ExcluiLancamentosDocumento(c, "CP", l->numero)) throw db::Error(kCaixaFechado);
  c.execute("DELETE FROM tcontasp WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
}

}  // namespace pagar
