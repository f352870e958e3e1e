/*
 * Writes the receivables table `tcontasr`: entry, settlement, write-off, interest, date changes
 * and deletion. Each operation that changes a title opens a transaction, reads the row under a
 * lock, checks it, updates it and commits; leaving before the commit is how a refusal discards its
 * changes. Refusals come back as text, and an empty text means there was none. Cash entries and
 * contract dates are changed inside the caller's transaction, while the bank is instructed after
 * the commit.
 */
#include "finance/receivables/ContaR.h"

#include "lib/ConsultaCampo.h"
#include "lib/Numeracao.h"
#include "platform/db/db.h"
#include "sales/LancamentoCaixa.h"

namespace receber {

using rtl::Decimal;


namespace {

const Decimal kCem = Decimal::fromInt(100);

using contas::ChaveOuNula;
using contas::TextoOuNulo;

// Snapshot of a title as read under the lock. `juros` is the rate in percent, not the amount,
// which the table keeps in ValorJuros.
struct Linha {
  std::int64_t controle = 0;
  std::string numero, nossoNumero, historico, edit;
  rtl::Date emissao, vencimento;
  bool quitado = false, baixado = false;
  Decimal valor, juros;
  std::int64_t recorrente = 0;
  Decimal credito;
};
// FOR UPDATE holds the row until the transaction ends, so what the caller checks is still true
// when it updates. It therefore has to run inside an open transaction. No value means that the row
// no longer exists.
std::optional<Linha> travada(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Controle, Numero, NossoNumero, Historico, Edit, Emissao, Vencimento, Quitacao, "
                         "Baixada, Valor, Juros, Recorrente, IFNULL(Credito, 0) AS Credito FROM tcontasr WHERE "
                         "Controle = :pC FOR UPDATE",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  return Linha{l["Controle"].asInt(),       l["Numero"].asString(),    l["NossoNumero"].asString(),
               l["Historico"].asString(),   l["Edit"].asString(),      l["Emissao"].asDate(),
               l["Vencimento"].asDate(),    !l["Quitacao"].isNull(),   !l["Baixada"].isNull(),
               l["Valor"].asDecimal(),      l["Juros"].asDecimal(),
               l["Recorrente"].isNull() ? 0 : l["Recorrente"].asInt(),   l["Credito"].asDecimal()};
}
// The lock another workstation holds on the row, as its refusal; empty when free.
std::string travaDeOutro(const Linha& l) {
  // The Edit column is a mark stored in the row, apart from the database lock taken by `travada`.
  // Values other than "A" and "E" count as free.
  if (l.edit == "A") return "Este Lacamento de Contas a Receber esta sendo alterado por outro usuario.";
  if (l.edit == "E") return "Este Lacamento de Contas a Receber esta sendo excluido por outro usuario.";
  return {};
}
const char* kRecebido = "Este Lacamento de Contas a Receber ja consta como recebido.";

}  // namespace

OpcoesCaixa LeOpcoesCaixa(db::Connection& c) { return contas::LeOpcoesCaixa(c, "CaixaLancaAutoContaR"); }

// Drops the last two digits of the raw value without rounding: raw 123456 becomes 123400. Negative
// values are cut toward zero, -123456 becoming -123400.
Decimal Corta2(Decimal v) { return Decimal::fromRaw(v.raw() - v.raw() % 100); }

// Appends the reason in brackets: "Venda" with the label "Motivo da Baixa" and the reason "acordo"
// gives "Venda [Motivo da Baixa: acordo]". With neither history nor reason there is no value,
// which the callers store as NULL. The cut at 255 bytes falls on the end, so a long history can
// lose part of the reason.
std::optional<std::string> HistoricoComMotivo(const std::string& historico, const std::string& rotulo,
                                              const std::string& motivo) {
  std::string h = historico;
  if (!motivo.empty()) h = (h.empty() ? "[" : h + " [") + rotulo + ": " + motivo + "]";
  if (h.empty()) return std::nullopt;
  return h.substr(0, 255);
}

// The result is the 5th of the following month, whatever the day given: 20 December 2026 gives 5
// January 2027, and 31 January gives 5 February. Since every month has a 5th, no month-length
// correction is needed.
rtl::Date ProximaRecorrencia(const rtl::Date& proxima) {
  return proxima.month == 12 ? rtl::Date{proxima.year + 1, 1, 5} : rtl::Date{proxima.year, proxima.month + 1, 5};
}

std::optional<RecusaOrigem> VerificaOrigemContaR(db::Connection& c, const std::string& doc, const std::string& num,
                                                 Decimal valor, std::int64_t alterado, const std::string& valorTexto) {
  // Picks the table of the origin document. Any other document code passes a null table on to
  // VerificaOrigem.
  const char* tabela = doc == "NC"    ? "tvenda"
                       : doc == "BC"  ? "tbalc"
                       : doc == "CPT" ? "tcompl"
                       : doc == "ORC" ? "torc"
                                      : nullptr;
  // Both sides are cut to two decimals before comparing, so digits beyond the cents cannot cause a
  // refusal. Against a total of 100.00, 66.66 already entered accepts 33.34 but not 33.35.
  return contas::VerificaOrigem(
      c, "tcontasr", tabela, doc, num, alterado,
      [&](Decimal lancado, Decimal total) { return Corta2(lancado + valor) <= Corta2(total); }, valorTexto);
}

// Reads the settlement date and total back from the table, so the title has to be written first,
// on the same connection. True also covers the cases with nothing to enter: automatic entries
// switched off, or no title with this number. The callers take false as a closed cash register and
// leave without committing.
bool LancaCaixaContaR(db::Connection& c, const std::string& numero, const OpcoesCaixa& caixa, const rtl::Time& hora) {
  if (!caixa.lanca) return true;
  const auto r = c.query(
      "SELECT tcontasr.Quitacao, tcontasr.Total, tcli.Nome AS NomeCliente, ttipopagamento.Nome AS NomeTipo, "
      "ttipopagamento.ContaCredito, tcaixaconta.Ativo FROM tcontasr LEFT JOIN tcli ON tcli.Controle = tcontasr.Cliente "
      "LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcontasr.TipoConta LEFT JOIN tcaixaconta ON "
      "tcaixaconta.Controle = ttipopagamento.ContaCredito WHERE tcontasr.Documento = 'CR' AND tcontasr.Numero = :pN",
      {{"pN", numero}});
  if (r.empty()) return true;
  contas::EntradaCaixa e{"CR", numero, r[0]["Quitacao"].asDate(), r[0]["Total"].asDecimal(), true, {}};
  if (caixa.comHistorico) e.historico = r[0]["NomeCliente"].asString() + " " + r[0]["NomeTipo"].asString();
  return contas::LancaCaixaDaLinha(c, r[0], "ContaCredito", e, hora);
}

// Moves a monthly contract on by one recurrence: with a next date of 5 March, that becomes the
// last date and 5 April the next. Other frequencies, or a missing next date, leave the row alone
// but still report the contract as found, with its value. There is no commit here; the change
// belongs to the caller's transaction.
Avanco AvancaContrato(db::Connection& c, std::int64_t contrato) {
  Avanco a;
  const auto r = c.query("SELECT Frequencia, Valor, DataProxRec FROM tcontrato WHERE Controle = :pC FOR UPDATE",
                         {{"pC", contrato}});
  if (r.empty()) return a;
  a.encontrado = true;
  a.valor = r[0]["Valor"].asDecimal();
  if (r[0]["Frequencia"].asString() != "Mensal" || r[0]["DataProxRec"].isNull()) return a;
  a.mensal = true;
  const rtl::Date proxima = r[0]["DataProxRec"].asDate();
  c.execute("UPDATE tcontrato SET DataUltRec = :pU, DataProxRec = :pP WHERE Controle = :pC",
            {{"pU", proxima}, {"pP", ProximaRecorrencia(proxima)}, {"pC", contrato}});
  return a;
}

Resultado GravaContaR(db::Connection& c, const ContaR& p, std::int64_t alterado, const OpcoesCaixa& caixa,
                      const rtl::Time& hora) {
  Resultado res;
  db::Transaction t(c);
  // Two sources for the number are handed over: the first locks an existing title and returns the
  // number it has, the second draws a new one from the CR sequence.
  const auto n = contas::NumeroParaGravar(
      c, "CR", alterado,
      [&c](std::int64_t k) -> std::optional<std::string> {
        if (const auto l = travada(c, k)) return l->numero;
        return std::nullopt;
      },
      [&c] { return lib::RetornaNumeroSequencialCR(c); }, "numeração CR indisponível");
  if (!n.recusa.empty()) {
    res.recusa = n.recusa;
    return res;
  }
  const std::string& numero = n.numero;
  db::Params v{{"pEmissao", p.emissao},
               {"pDocOrigem", TextoOuNulo(p.docOrigem)},
               {"pNumOrigem", TextoOuNulo(p.numOrigem)},
               {"pTipoConta", ChaveOuNula(p.tipoConta)},
               {"pConvenio", ChaveOuNula(p.convenioBancario)},
               {"pNumParcela", p.numParcela},
               {"pQtdParcela", p.qtdParcela},
               {"pValor", p.valor.sql()},
               {"pCredito", p.credito.sql()},
               {"pJuros", p.juros.sql()},
               {"pValorJuros", p.valorJuros.sql()},
               {"pTotal", p.total.sql()},
               {"pVencimento", p.vencimento},
               {"pQuitacao", p.quitacao ? db::Param(*p.quitacao) : db::Param(nullptr)},
               {"pHistorico", TextoOuNulo(p.historico.substr(0, 255))}};
  // A key of 0 means a new title. Customer, document and number are written only by the insert, so
  // editing a title cannot move it to another customer or renumber it.
  if (alterado != 0) {
    v.set("pC", alterado);
    c.execute("UPDATE tcontasr SET Emissao = :pEmissao, DocOrigem = :pDocOrigem, NumOrigem = :pNumOrigem, TipoConta = "
              ":pTipoConta, ConvenioBancario = :pConvenio, NumParcela = :pNumParcela, QtdParcela = :pQtdParcela, "
              "Valor = :pValor, Credito = :pCredito, Juros = :pJuros, ValorJuros = :pValorJuros, Total = :pTotal, "
              "Vencimento = :pVencimento, Quitacao = :pQuitacao, Historico = :pHistorico WHERE Controle = :pC",
              v);
    res.controle = alterado;
  } else {
    v.set("pCliente", p.cliente);
    v.set("pNumero", numero);
    const auto r = c.execute(
        "INSERT INTO tcontasr (Cliente, Documento, Numero, Emissao, DocOrigem, NumOrigem, TipoConta, ConvenioBancario, "
        "NumParcela, QtdParcela, Valor, Credito, Juros, ValorJuros, Total, Vencimento, Quitacao, Historico) VALUES "
        "(:pCliente, 'CR', :pNumero, :pEmissao, :pDocOrigem, :pNumOrigem, :pTipoConta, :pConvenio, :pNumParcela, "
        ":pQtdParcela, :pValor, :pCredito, :pJuros, :pValorJuros, :pTotal, :pVencimento, :pQuitacao, :pHistorico)",
        v);
    res.controle = static_cast<std::int64_t>(r.lastInsertId);
  }
  // Comes after the insert or update because LancaCaixaContaR looks the title up by its number.
  if (p.quitacao && !LancaCaixaContaR(c, numero, caixa, hora)) {
    // Clears the key set above, since the row behind it is not committed.
    res = {};
    res.recusa = kCaixaFechado;
    return res;
  }
  t.commit();
  res.numero = numero;
  return res;
}

// Settles one title with the amount received, which replaces the total and from which the interest
// is worked out. The checks need the locked row, and the one for a zero value has to come before
// the division below.
std::string QuitaContaR(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data,
                        Decimal recebido, const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora,
                        const InstrucaoBanco& instrucao) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (auto trava = travaDeOutro(*l); !trava.empty()) return trava;
  if (l->quitado) return "Este Lacamento de Contas a Receber ja consta como quitado.";
  if (data > hoje) return "Não é permitido quitar informando uma data maior que a data atual.";
  if (data < l->emissao) return "Não é permitido quitar informando uma data menor que a data de lancamento.";
  if (!recebido.isPositive()) return "O Total Recebido tem que ser maior que 0.";
  if (l->valor.isZero())
    return "O Valor deste Lancamento de Contas a Receber é zero, não é possivel calcular os juros da quitação.";
  // The rate is what was received as a percentage of the value, less 100. 210.00 received on
  // 200.00 gives 105.00 - 100 = 5.00; 190.00 gives -5.00, a discount.
  const Decimal juros = recebido.times(kCem, 4).dividedBy(l->valor, 2) - kCem;
  const auto h = HistoricoComMotivo(l->historico, "Motivo da Quitação", motivo);
  c.execute("UPDATE tcontasr SET Quitacao = :pQ, Historico = :pH, Juros = :pJ, ValorJuros = :pVJ, Total = :pT WHERE "
            "Controle = :pC",
            {{"pQ", data},
             {"pH", h ? db::Param(*h) : db::Param(nullptr)},
             {"pJ", juros.sql()},
             {"pVJ", (recebido - l->valor).sql()},
             {"pT", recebido.sql()},
             {"pC", controle}});
  if (!LancaCaixaContaR(c, l->numero, caixa, hora)) return kCaixaFechado;
  // The result is ignored: a contract that is missing or not monthly does not stop the settlement.
  if (l->recorrente > 0) AvancaContrato(c, l->recorrente);
  t.commit();
  // Sent after the commit, so the bank is not told of a settlement that failed to be saved. Titles
  // without a bank number are not at the bank's side of this call and send nothing.
  if (!l->nossoNumero.empty() && instrucao) instrucao(controle, Instrucao::Baixar);
  return {};
}

// Settles many titles as one unit. Unlike QuitaContaR it writes only the settlement date:
// interest, total and history stay as they are, no contract is advanced and no bank instruction is
// sent. A future date returns an empty result without a refusal text.
ResultadoQuitaTudo QuitaTudoContaR(db::Connection& c, const std::vector<std::int64_t>& controles, const rtl::Date& data,
                                   const rtl::Date& hoje, const OpcoesCaixa& caixa, const rtl::Time& hora) {
  ResultadoQuitaTudo res;
  if (data > hoje) return res;
  db::Transaction t(c);
  std::vector<std::string> numeros;
  for (const auto k : controles) {
    const auto l = travada(c, k);
    // Settled meanwhile, gone or held by another workstation: left as it is.
    if (!l || l->quitado || data < l->emissao || !travaDeOutro(*l).empty()) continue;
    // A key listed twice is settled once, as the second read already sees the date written here.
    c.execute("UPDATE tcontasr SET Quitacao = :pQ WHERE Controle = :pC AND Quitacao IS NULL", {{"pQ", data}, {"pC", k}});
    res.quitados.push_back(k);
    numeros.push_back(l->numero);
  }
  // One refused cash entry gives up the whole batch: if the third of three fails, none is settled,
  // and the list of keys is emptied to match.
  for (const auto& n : numeros)
    if (!LancaCaixaContaR(c, n, caixa, hora)) {
      res.quitados.clear();
      res.recusa = kCaixaFechado;
      return res;
    }
  t.commit();
  return res;
}

// Marks the title as written off without settling it, so no cash entry is made. A date before the
// issue date writes nothing and returns an empty text.
std::string BaixaContaR(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data,
                        const InstrucaoBanco& instrucao) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (auto trava = travaDeOutro(*l); !trava.empty()) return trava;
  if (l->quitado) return kRecebido;
  if (data < l->emissao) return {};
  const auto h = HistoricoComMotivo(l->historico, "Motivo da Baixa", motivo);
  c.execute("UPDATE tcontasr SET Baixada = :pB, Historico = :pH WHERE Controle = :pC",
            {{"pB", data}, {"pH", h ? db::Param(*h) : db::Param(nullptr)}, {"pC", controle}});
  t.commit();
  if (!l->nossoNumero.empty() && instrucao) instrucao(controle, Instrucao::Baixar);
  return {};
}

// Clears the write-off date and, after the commit, asks for the title to be registered again. The
// reason that BaixaContaR added to the history stays there.
std::string DesfazBaixaContaR(db::Connection& c, std::int64_t controle, const InstrucaoBanco& instrucao) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (auto trava = travaDeOutro(*l); !trava.empty()) return trava;
  if (l->quitado) return kRecebido;
  c.execute("UPDATE tcontasr SET Baixada = NULL WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
  if (!l->nossoNumero.empty() && instrucao) instrucao(controle, Instrucao::Registrar);
  return {};
}

std::string AplicaJurosContaR(db::Connection& c, std::int64_t controle, Decimal taxa) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (auto trava = travaDeOutro(*l); !trava.empty()) return trava;
  if (l->quitado)
    return "Este Lacamento de Contas a Receber ja consta como quitado, os juros não podem ser aplicados.";
  // An unchanged rate ends here, so the amount and the total are not recomputed.
  if (taxa == l->juros) return {};
  // The same arithmetic as the entry page: the rate over the value less the credit.
  const Decimal v = contas::JurosDoPercentual(taxa, l->valor, l->credito);
  // Rate, amount and total are written together, as the last two derive from the first. With a
  // value of 1000.00, a credit of 200.00 and 2 percent, the base is 800.00 and the interest 16.00.
  c.execute("UPDATE tcontasr SET Juros = :pR, ValorJuros = :pV, Total = :pT WHERE Controle = :pC",
            {{"pR", taxa.sql()}, {"pV", v.sql()}, {"pT", contas::TotalContaP(l->valor, l->credito, v).sql()},
             {"pC", controle}});
  t.commit();
  return {};
}

// The due date may equal the issue date but not precede it; an earlier one writes nothing and
// returns an empty text. No bank instruction is sent.
std::string AlteraVencimentoContaR(db::Connection& c, std::int64_t controle, const rtl::Date& data) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (auto trava = travaDeOutro(*l); !trava.empty()) return trava;
  if (l->quitado) return kRecebido;
  if (data < l->emissao) return {};
  c.execute("UPDATE tcontasr SET Vencimento = :pV WHERE Controle = :pC", {{"pV", data}, {"pC", controle}});
  t.commit();
  return {};
}

std::string AlteraVencimentoTudoContaR(db::Connection& c, const std::vector<std::int64_t>& controles,
                                       const rtl::Date& data, int* alterados) {
  db::Transaction t(c);
  int n = 0;
  for (const auto k : controles) {
    const auto l = travada(c, k);
    // Titles that cannot be changed are passed over without a message; the count is how the caller
    // learns that some were left out.
    if (!l || l->quitado || data < l->emissao || !travaDeOutro(*l).empty()) continue;
    c.execute("UPDATE tcontasr SET Vencimento = :pV WHERE Controle = :pC AND Quitacao IS NULL", {{"pV", data}, {"pC", k}});
    ++n;
  }
  t.commit();
  // Filled in after the commit, so the caller's counter keeps its old value if an exception
  // interrupts the batch.
  if (alterados) *alterados = n;
  return {};
}

// Changes the issue date, with the mirror of the check in AlteraVencimentoContaR: a date after the
// due date writes nothing and returns an empty text.
std::string AlteraDataContaR(db::Connection& c, std::int64_t controle, const std::string& motivo, const rtl::Date& data) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (auto trava = travaDeOutro(*l); !trava.empty()) return trava;
  if (l->quitado) return kRecebido;
  if (data > l->vencimento) return {};
  const auto h = HistoricoComMotivo(l->historico, "Motivo da Alteração de Data", motivo);
  c.execute("UPDATE tcontasr SET Emissao = :pE, Historico = :pH WHERE Controle = :pC",
            {{"pE", data}, {"pH", h ? db::Param(*h) : db::Param(nullptr)}, {"pC", controle}});
  t.commit();
  return {};
}

// Accepts settled titles too, which is why their cash entries are removed first, found by the
// number read under the lock. If that is refused, the title stays; both deletions share one
// transaction, so neither remains without the other.
std::string ExcluiContaR(db::Connection& c, std::int64_t controle) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (!vendas::ExcluiLancamentosDocumento(c, "CR", l->numero)) return kCaixaFechado;
  c.execute("DELETE FROM tcontasr WHERE Controle = :pC", {{"pC", controle}});
  t.commit();
  return {};
}

}  // namespace receber
