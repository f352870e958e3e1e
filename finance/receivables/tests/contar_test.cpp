// Receivables on the private server: the entry arithmetic and the origin checks; the
// save with its cash entry; settling one with the amount received, its date rules, its
// cash credit and the monthly contract advance; settling every listed receivable once
// with one entry each; nothing written while the cash-desk cycle is closed; interest,
// write-off and its undo with the bank instruction asked after the commit; the date
// changes; the list query, its colours and the prints' texts.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "finance/payables/ContaP.h"
#include "finance/receivables/ContaR.h"
#include "finance/receivables/FContaR.h"
#include "finance/receivables/ImpressaoContaR.h"
#include "finance/receivables/ListaContaR.h"
#include "finance/receivables/tests/TextoPdf.h"
#include "finance/boletos/TelasBoletos.h"
#include "platform/testing/modais.h"
#include "platform/ui/screens.h"
#include "registry/customers/TelasCliente.h"
#include "sales/FTipoPagamento.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
// Reads amounts as displayed, 1.250,00 or 40,01; malformed text has no value to dereference, so
// keep the literals well formed.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Tests name rows by fixed keys (customer 3, types 4 to 6, cycle 9) and expect the first
// receivable saved to be number 000001, so rows added to SetUp can shift what they check.
class ContasReceber : public BaseDocumento {
 protected:
  // Three payment types cover the booking cases: type 4 credits the active account 1, type 5 has
  // no credit account and type 6 points to account 2, which is inactive. The customer's name holds
  // an apostrophe so that texts and searches meet a quote.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tcli (Controle, Nome) VALUES (3, 'AUTO PECAS D''ORO')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'RECEBIMENTOS', 'C'), (2, 'VELHA', 'C')");
    c().execute("UPDATE tcaixaconta SET Ativo = 'N' WHERE Controle = 2");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, ContaCredito) VALUES (4, 'BOLETO', 1), (5, 'CHEQUE', "
                "NULL), (6, 'ANTIGO', 2)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
  }
  // An unsaved receivable launched on 2 March and due on 2 April 2026, with its total equal to its
  // value; a test that adds a credit must set the total itself. Type 0 is stored as NULL.
  receber::ContaR conta(const char* valor, std::int64_t tipo = 4) {
    receber::ContaR p;
    p.cliente = 3;
    p.tipoConta = tipo;
    p.emissao = {2026, 3, 2};
    p.vencimento = {2026, 4, 2};
    p.valor = p.total = d(valor);
    return p;
  }
  // Key 0 asks GravaContaR for a new row. The check is EXPECT because ASSERT returns without a
  // value and cannot be used in a function that gives back the key.
  std::int64_t grava(const char* valor, std::int64_t tipo = 4) {
    const auto r = receber::GravaContaR(c(), conta(valor, tipo), 0, caixa_, hora_);
    EXPECT_TRUE(r.recusa.empty()) << r.recusa;
    return r.controle;
  }
  // Settlement date, interest rate, interest amount and total, as in
  // 2026-03-10|10.00|10.00|110.00. CONCAT_WS drops NULL arguments, so an open row's date is turned
  // into '-' to keep four fields.
  std::string linha(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', IFNULL(Quitacao, '-'), Juros, ValorJuros, Total) FROM tcontasr WHERE Controle = "
                 ":pC",
                 {{"pC", k}});
  }
  // One text for the whole cash table in booking order: account, origin, date, credit, history and
  // cycle. A NULL history is spelled out, or CONCAT_WS would drop the field, and the outer IFNULL
  // turns GROUP_CONCAT's NULL over no rows into an empty string.
  std::string caixa() {
    return campo("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', Conta, DocOrigem, NumOrigem, Data, Credito, "
                 "IFNULL(Historico, 'NULL'), CaixaAbertFecham) ORDER BY Controle SEPARATOR ';'), '') FROM tcaixa");
  }
  // A contract of customer 3 worth 150. It has no receivable until a test writes the returned key
  // into one's Recorrente.
  std::int64_t contrato(const char* proxima, const char* frequencia = "Mensal") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontrato (Cliente, Frequencia, Valor, DataProxRec) VALUES (3, :pF, 150, :pP)",
                    {{"pF", frequencia}, {"pP", proxima}})
            .lastInsertId);
  }
  // With both flags on, a settlement books an entry whose history is the customer's name and the
  // payment type's; {false, false} books none.
  receber::OpcoesCaixa caixa_{true, true};
  const rtl::Time hora_{14, 0, 0, 0};
  // Handed in as today's date, so the date rules are checked against 10 March 2026 and not the
  // machine's clock.
  const rtl::Date hoje_{2026, 3, 10};
};

TEST_F(ContasReceber, TheEntryArithmeticGoesBothWays) {
  // 10 % on 200,00 less a credit of 20,00, and the amount back to its rate.
  const Decimal juros = pagar::JurosDoPercentual(d("10"), d("200,00"), d("20,00"));
  // The rate applies to 180,00, the value less the credit; on the full 200,00 it would give 20,00.
  EXPECT_EQ(juros, d("18,00"));
  // 200,00 - 20,00 + 18,00 = 198,00.
  EXPECT_EQ(pagar::TotalContaP(d("200,00"), d("20,00"), juros), d("198,00"));
  // 18,00 over the 180,00 left after the credit is 10 %; dividing by the full 200,00 would give 9.
  EXPECT_EQ(pagar::PercentualDosJuros(d("18,00"), d("200,00"), d("20,00")), d("10,00"));
}

// VerificaOrigemContaR adds the new amount to what is already on the origin: with 60,00 on a sale
// of 100,00, 40,00 just fits and 40,01 goes over. A receivable being altered is left out of that
// sum, which is why 100,00 passes for the one holding the 60,00.
TEST_F(ContasReceber, TheOriginMustExistAndItsTotalCoverEveryReceivableOnIt) {
  c().execute("INSERT INTO tvenda (Documento, Numero, Total) VALUES ('NC', '000777', 100)");
  auto p = conta("60,00");
  p.docOrigem = "NC";
  p.numOrigem = "000777";
  const auto sessenta = receber::GravaContaR(c(), p, 0, caixa_, hora_).controle;
  // The last two rows draw messages about filling in, not about finding: an empty document, and
  // 777 without its leading zeros, which is treated like a number not filled in.
  struct Caso {
    const char *doc, *num, *valor;
    std::int64_t alterado;
    const char* recusa;  // empty: passes
  } casos[] = {
      {"NC", "000777", "40,00", 0, ""},
      {"NC", "000777", "40,01", 0, "O Valor total do documento de origem não pode ser menor"},
      {"NC", "000777", "60,00", sessenta, ""},
      {"NC", "000777", "100,00", sessenta, ""},
      {"NC", "000778", "1,00", 0, "Documento e ou Numero de origem não localizado."},
      {"CRR", "000001", "1,00", 0, "Documento e ou Numero de origem não localizado."},
      {"", "", "1,00", 0, "O Documento de Origem tem que ser preenchido."},
      {"NC", "777", "1,00", 0, "O Numero de Origem tem que ser preenchido."},
  };
  for (const auto& k : casos) {
    const auto r = receber::VerificaOrigemContaR(c(), k.doc, k.num, d(k.valor), k.alterado, k.valor);
    if (*k.recusa == 0) {
      EXPECT_FALSE(r) << k.valor << " " << r->mensagem;
    } else {
      ASSERT_TRUE(r) << k.doc << k.num << " " << k.valor;
      // rfind at position 0 tests the beginning alone, because the refusal over the total goes on
      // with amounts after its first sentence.
      EXPECT_EQ(r->mensagem.rfind(k.recusa, 0), 0u) << r->mensagem;
    }
  }
  // The same refusal again, now for the figures it reports: the sale's total, the 60,00 already on
  // it and the amount being entered.
  const auto r = receber::VerificaOrigemContaR(c(), "NC", "000777", d("40,01"), 0, "40,01");
  EXPECT_NE(r->mensagem.find("Total do documento de origem: 100,00\r\rTotal ja existente lancado: 60,00\r\rValor que "
                             "voce esta tentando lancar: 40,01"),
            std::string::npos);
}

// Saving a settled receivable again replaces its cash entry while the cycle is open: 120.00 takes
// the place of 100.00 and is not added to it. Clearing the date removes the entry altogether, with
// no reversing one.
TEST_F(ContasReceber, ASettledSaveIsBookedAgainWithItsNewValuesAndUntickingLeavesNoEntry) {
  auto p = conta("100,00");
  p.quitacao = rtl::Date{2026, 3, 5};
  const auto r = receber::GravaContaR(c(), p, 0, caixa_, hora_);
  ASSERT_TRUE(r.recusa.empty()) << r.recusa;
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(caixa(), "1|CR|000001|2026-03-05|100.00|AUTO PECAS D'ORO BOLETO|9");
  p.valor = p.total = d("120,00");
  ASSERT_TRUE(receber::GravaContaR(c(), p, r.controle, caixa_, hora_).recusa.empty());
  EXPECT_EQ(caixa(), "1|CR|000001|2026-03-05|120.00|AUTO PECAS D'ORO BOLETO|9");
  p.quitacao.reset();
  ASSERT_TRUE(receber::GravaContaR(c(), p, r.controle, caixa_, hora_).recusa.empty());
  EXPECT_EQ(caixa(), "");
  // Unticking takes off the settlement date and leaves the altered total of 120.00.
  EXPECT_EQ(linha(r.controle), "-|0.00|0.00|120.00");
  // Without a payment type or agreement the columns stay NULL.
  auto s = conta("5,00", 0);
  const auto sem = receber::GravaContaR(c(), s, 0, caixa_, hora_).controle;
  EXPECT_EQ(campo("SELECT CONCAT(IFNULL(TipoConta, 'NULL'), IFNULL(ConvenioBancario, 'NULL')) FROM tcontasr WHERE "
                  "Controle = :pC",
                  {{"pC", sem}}),
            "NULLNULL");
}

// The difference between the amount received and the value becomes the interest: 110,00 on 100,00
// is 10.00 at 10 %, and 95,00 is -5.00 at -5 %, so a discount is kept as negative interest and the
// total equals what came in.
TEST_F(ContasReceber, SettlingTakesTheAmountReceivedAsItsInterestAndBooksTheCredit) {
  struct Caso {
    const char* recebido;
    const char* linha;
  } casos[] = {{"110,00", "2026-03-10|10.00|10.00|110.00"}, {"95,00", "2026-03-10|-5.00|-5.00|95.00"},
               {"100,00", "2026-03-10|0.00|0.00|100.00"}};
  for (const auto& k : casos) {
    const auto a = grava("100,00");
    // After the reason come the settlement date, the amount received and today's date; an empty
    // string back means the settlement was done.
    EXPECT_EQ(receber::QuitaContaR(c(), a, "PAGO NO BALCAO", hoje_, d(k.recebido), hoje_, caixa_, hora_), "");
    EXPECT_EQ(linha(a), k.linha);
  }
  EXPECT_EQ(caixa(), "1|CR|000001|2026-03-10|110.00|AUTO PECAS D'ORO BOLETO|9;"
                     "1|CR|000002|2026-03-10|95.00|AUTO PECAS D'ORO BOLETO|9;"
                     "1|CR|000003|2026-03-10|100.00|AUTO PECAS D'ORO BOLETO|9");
  // With no earlier history the bracketed reason stands alone, without a leading space.
  EXPECT_EQ(campo("SELECT Historico FROM tcontasr WHERE Numero = '000001'"), "[Motivo da Quitação: PAGO NO BALCAO]");

  // One receivable goes through the date limits in turn: the day after today and the day before
  // its launch on 2 March are refused and leave it open, the launch day itself settles it, and a
  // fourth try meets a settled row.
  const auto b = grava("100,00");
  EXPECT_EQ(receber::QuitaContaR(c(), b, "", hoje_.addDays(1), d("100,00"), hoje_, caixa_, hora_),
            "Não é permitido quitar informando uma data maior que a data atual.");
  EXPECT_EQ(receber::QuitaContaR(c(), b, "", {2026, 3, 1}, d("100,00"), hoje_, caixa_, hora_),
            "Não é permitido quitar informando uma data menor que a data de lancamento.");
  EXPECT_EQ(receber::QuitaContaR(c(), b, "", {2026, 3, 2}, d("100,00"), hoje_, caixa_, hora_), "") << "launch date";
  EXPECT_EQ(receber::QuitaContaR(c(), b, "", hoje_, d("100,00"), hoje_, caixa_, hora_),
            "Este Lacamento de Contas a Receber ja consta como quitado.");

  // Value 0: refused before anything is written.
  const auto zero = grava("0,00");
  // The wording is left open; what counts is that a refusal came and that the row is unchanged
  // after it.
  EXPECT_NE(receber::QuitaContaR(c(), zero, "", hoje_, d("10,00"), hoje_, caixa_, hora_), "");
  EXPECT_EQ(linha(zero), "-|0.00|0.00|0.00");
  // A payment type without credit account, or an inactive one: settled without entry.
  const auto semConta = grava("10,00", 5), inativa = grava("10,00", 6);
  // The cash text before both settlements. Each would add an entry if it were booked, so the same
  // text afterwards shows that neither was.
  const std::string antes = caixa();
  EXPECT_EQ(receber::QuitaContaR(c(), semConta, "", hoje_, d("10,00"), hoje_, caixa_, hora_), "");
  EXPECT_EQ(receber::QuitaContaR(c(), inativa, "", hoje_, d("10,00"), hoje_, caixa_, hora_), "");
  EXPECT_EQ(caixa(), antes);
  // Another workstation altering the row: refused.
  const auto travada = grava("10,00");
  c().execute("UPDATE tcontasr SET Edit = 'A' WHERE Controle = :pC", {{"pC", travada}});
  EXPECT_EQ(receber::QuitaContaR(c(), travada, "", hoje_, d("10,00"), hoje_, caixa_, hora_),
            "Este Lacamento de Contas a Receber esta sendo alterado por outro usuario.");
}

// The amount check refuses 0,00 and negatives alike, although a positive amount below the value,
// such as 95,00 on 100,00, is accepted as a discount.
TEST_F(ContasReceber, ANothingOrNegativeAmountReceivedSettlesNothing) {
  for (const char* recebido : {"0,00", "-50,00"}) {
    SCOPED_TRACE(recebido);
    const auto a = grava("100,00");
    EXPECT_EQ(receber::QuitaContaR(c(), a, "", hoje_, d(recebido), hoje_, caixa_, hora_),
              "O Total Recebido tem que ser maior que 0.");
    EXPECT_EQ(linha(a), "-|0.00|0.00|100.00");
  }
  // Checked after both amounts: neither refusal left an entry in the cash table.
  EXPECT_EQ(caixa(), "");
}

// The advance counts from the contract's own next date, not from the payment day: paying on 10
// March moves 2025-12-15 to 2026-01-05, over the year's end, and 2026-01-31 to 2026-02-05. The old
// next date becomes the last one settled. The yearly contract keeps its dates as they were.
TEST_F(ContasReceber, SettlingAMonthlyContractsReceivableMovesItToDayFiveOfTheNextMonth) {
  struct Caso {
    const char *proxima, *frequencia, *esperado;
  } casos[] = {{"2026-03-20", "Mensal", "2026-03-20|2026-04-05"},
               {"2026-01-31", "Mensal", "2026-01-31|2026-02-05"},
               {"2025-12-15", "Mensal", "2025-12-15|2026-01-05"},
               {"2026-03-20", "Anual", "-|2026-03-20"}};
  for (const auto& k : casos) {
    // A new contract for each case, so an earlier advance does not show in the next result.
    const auto ct = contrato(k.proxima, k.frequencia);
    const auto a = grava("150,00");
    // conta() sets no contract, so the link is written straight into the row; the settlement
    // reaches the contract through Recorrente.
    c().execute("UPDATE tcontasr SET Recorrente = :pR, DocOrigem = 'CRR' WHERE Controle = :pC", {{"pR", ct}, {"pC", a}});
    EXPECT_EQ(receber::QuitaContaR(c(), a, "", hoje_, d("150,00"), hoje_, caixa_, hora_), "");
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(DataUltRec, '-'), DataProxRec) FROM tcontrato WHERE Controle = :pC",
                    {{"pC", ct}}),
              k.esperado)
        << k.proxima;
  }
}

// Settling one, settling a list and saving an already settled receivable all run against a closed
// cycle; each has to give kCaixaFechado and leave receivable and contract as before.
TEST_F(ContasReceber, NothingIsWrittenWhileTheCashDeskCycleIsClosed) {
  const auto a = grava("100,00");
  const auto ct = contrato("2026-03-20");
  c().execute("UPDATE tcontasr SET Recorrente = :pR WHERE Controle = :pC", {{"pR", ct}, {"pC", a}});
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  std::vector<std::int64_t> instrucoes;
  // Records the keys the bank would be told about, so a refused settlement can be shown to send
  // nothing.
  const receber::InstrucaoBanco anota = [&](std::int64_t k, receber::Instrucao) { instrucoes.push_back(k); };
  // The row carries a slip number from here on. The last settlement below does ask for its
  // instruction, so the empty list after the refusal is not for want of a number.
  c().execute("UPDATE tcontasr SET NossoNumero = '0000000001' WHERE Controle = :pC", {{"pC", a}});
  EXPECT_EQ(receber::QuitaContaR(c(), a, "", hoje_, d("100,00"), hoje_, caixa_, hora_, anota), receber::kCaixaFechado);
  EXPECT_EQ(linha(a), "-|0.00|0.00|100.00");
  // The contract has not moved either: its advance stands or falls with the settlement.
  EXPECT_EQ(campo("SELECT IFNULL(DataUltRec, '-') FROM tcontrato"), "-");
  EXPECT_TRUE(instrucoes.empty()) << "no write-off file for a settlement that did not happen";
  // The list version reports the closed cycle in `recusa`, and its row stays open.
  const auto tudo = receber::QuitaTudoContaR(c(), {a}, hoje_, hoje_, caixa_, hora_);
  EXPECT_EQ(tudo.recusa, receber::kCaixaFechado);
  EXPECT_EQ(linha(a), "-|0.00|0.00|100.00");
  auto p = conta("5,00");
  p.quitacao = hoje_;
  EXPECT_EQ(receber::GravaContaR(c(), p, 0, caixa_, hora_).recusa, receber::kCaixaFechado);
  // Still the one receivable saved before the cycle closed: the refused save left no row behind.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "1");
  // Posting off: the settlement needs no cycle.
  EXPECT_EQ(receber::QuitaContaR(c(), a, "", hoje_, d("100,00"), hoje_, {false, false}, hora_, anota), "");
  EXPECT_EQ(caixa(), "");
  // One instruction in all, from the settlement that went through.
  EXPECT_EQ(instrucoes, std::vector<std::int64_t>{a});
}

// Four receivables, two of them to be left alone: `ja` is settled beforehand and `depois` gets a
// launch date of 20 March, later than the settlement date of 10 March.
TEST_F(ContasReceber, SettleAllSettlesEachOpenListedReceivableOnceWithOneEntryEach) {
  const auto a = grava("10,00"), b = grava("20,00"), ja = grava("30,00"), depois = grava("40,00");
  ASSERT_EQ(receber::QuitaContaR(c(), ja, "", hoje_, d("30,00"), hoje_, caixa_, hora_), "");
  c().execute("UPDATE tcontasr SET Emissao = '2026-03-20' WHERE Controle = :pC", {{"pC", depois}});
  // A settlement date after today settles none of the list, the two open receivables included.
  EXPECT_TRUE(receber::QuitaTudoContaR(c(), {a, b, ja, depois}, hoje_.addDays(1), hoje_, caixa_, hora_).quitados.empty());
  const auto r = receber::QuitaTudoContaR(c(), {a, b, ja, depois}, hoje_, hoje_, caixa_, hora_);
  EXPECT_EQ(r.quitados, (std::vector<std::int64_t>{a, b}));
  // Entries come in booking order, so number 000003, settled first and by itself, leads; the run
  // then follows the order of the keys given.
  EXPECT_EQ(caixa(), "1|CR|000003|2026-03-10|30.00|AUTO PECAS D'ORO BOLETO|9;"
                     "1|CR|000001|2026-03-10|10.00|AUTO PECAS D'ORO BOLETO|9;"
                     "1|CR|000002|2026-03-10|20.00|AUTO PECAS D'ORO BOLETO|9");
  // Running the list again finds these receivables settled and adds no entry; the count below
  // stays at one from before the run plus two from it.
  EXPECT_TRUE(receber::QuitaTudoContaR(c(), {a, b, ja}, hoje_, hoje_, caixa_, hora_).quitados.empty()) << "again";
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "3");
}

TEST_F(ContasReceber, InterestWriteOffAndDateChangesKeepToTheirRules) {
  const auto a = grava("200,00");
  // 2,5 % of 200,00 is 5,00. Settling with 205,00, the amount already due, keeps that rate and
  // interest as they stand.
  EXPECT_EQ(receber::AplicaJurosContaR(c(), a, d("2,5")), "");
  EXPECT_EQ(linha(a), "-|2.50|5.00|205.00");
  ASSERT_EQ(receber::QuitaContaR(c(), a, "", hoje_, d("205,00"), hoje_, caixa_, hora_), "");
  // Refused with a message, unlike the date rules further down, which return an empty string and
  // change nothing.
  EXPECT_NE(receber::AplicaJurosContaR(c(), a, d("4")), "") << "interest on a settled receivable";
  EXPECT_EQ(linha(a), "2026-03-10|2.50|5.00|205.00");

  // Pairs of key and instruction in the order asked, since the write-off and its undo ask for
  // different ones.
  std::vector<std::pair<std::int64_t, receber::Instrucao>> instrucoes;
  const receber::InstrucaoBanco anota = [&](std::int64_t k, receber::Instrucao i) {
    // Asked after the commit: another connection sees the write-off already.
    instrucoes.emplace_back(k, i);
  };
  const auto b = grava("50,00");
  c().execute("UPDATE tcontasr SET NossoNumero = '0000000007', Historico = 'VISITA' WHERE Controle = :pC", {{"pC", b}});
  // 1 March precedes the launch on 2 March. The return is empty as on success, so a caller cannot
  // tell from it that nothing was written; the column has to be read.
  EXPECT_EQ(receber::BaixaContaR(c(), b, "PERDIDO", {2026, 3, 1}, anota), "");
  EXPECT_EQ(campo("SELECT IFNULL(Baixada, '-') FROM tcontasr WHERE Controle = :pC", {{"pC", b}}), "-")
      << "a date before the launch changes nothing";
  EXPECT_TRUE(instrucoes.empty());
  // The reason is added in brackets after the existing history and stays there when the write-off
  // is undone, as the last check of this test shows.
  EXPECT_EQ(receber::BaixaContaR(c(), b, "PERDIDO", {2026, 3, 4}, anota), "");
  EXPECT_EQ(campo("SELECT CONCAT(Baixada, Historico) FROM tcontasr WHERE Controle = :pC", {{"pC", b}}),
            "2026-03-04VISITA [Motivo da Baixa: PERDIDO]");
  EXPECT_EQ(receber::DesfazBaixaContaR(c(), b, anota), "");
  EXPECT_EQ(campo("SELECT IFNULL(Baixada, '-') FROM tcontasr WHERE Controle = :pC", {{"pC", b}}), "-");
  // The write-off asks for Baixar and its undo for Registrar; the ignored attempt before them
  // asked for nothing.
  EXPECT_EQ(instrucoes, (std::vector<std::pair<std::int64_t, receber::Instrucao>>{
                            {b, receber::Instrucao::Baixar}, {b, receber::Instrucao::Registrar}}));

  // A due date before the launch is passed over in silence too; 1 May, after it, is accepted.
  EXPECT_EQ(receber::AlteraVencimentoContaR(c(), b, {2026, 3, 1}), "");
  EXPECT_EQ(campo("SELECT Vencimento FROM tcontasr WHERE Controle = :pC", {{"pC", b}}), "2026-04-02");
  EXPECT_EQ(receber::AlteraVencimentoContaR(c(), b, {2026, 5, 1}), "");
  EXPECT_EQ(campo("SELECT Vencimento FROM tcontasr WHERE Controle = :pC", {{"pC", b}}), "2026-05-01");
  // Starts at -1 so that the 0 expected next has to come from the call.
  int n = -1;
  receber::AlteraVencimentoTudoContaR(c(), {a, b}, {2026, 3, 1}, &n);
  EXPECT_EQ(n, 0) << "every launch date after the new date";
  // Two rows are given, but `a` is settled and keeps 2 April; `b` alone moves to 1 June.
  receber::AlteraVencimentoTudoContaR(c(), {a, b}, {2026, 6, 1}, &n);
  EXPECT_EQ(n, 1) << "the settled one keeps its date";
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY Controle) FROM tcontasr"), "2026-04-02,2026-06-01");
  // The launch may not pass the due date, now 1 June, so 1 July changes nothing; 3 March is taken,
  // and its reason joins the one already in the history.
  EXPECT_EQ(receber::AlteraDataContaR(c(), b, "ERRO", {2026, 7, 1}), "");
  EXPECT_EQ(campo("SELECT Emissao FROM tcontasr WHERE Controle = :pC", {{"pC", b}}), "2026-03-02")
      << "a launch after the due date changes nothing";
  EXPECT_EQ(receber::AlteraDataContaR(c(), b, "ERRO", {2026, 3, 3}), "");
  EXPECT_EQ(campo("SELECT CONCAT(Emissao, Historico) FROM tcontasr WHERE Controle = :pC", {{"pC", b}}),
            "2026-03-03VISITA [Motivo da Baixa: PERDIDO] [Motivo da Alteração de Data: ERRO]");
}

// 10 % on 200,00 with 20,00 of credit is 18,00 and 198,00 on the entry page (the screen
// test below); the list's interest gives the same row the same total.
TEST_F(ContasReceber, TheListsInterestTakesTheCreditOffAsTheEntryPageDoes) {
  auto p = conta("200,00");
  p.credito = d("20,00");
  // conta() made the total equal to the value; with the credit taken off it is 200,00 - 20,00.
  p.total = d("180,00");
  const auto k = receber::GravaContaR(c(), p, 0, caixa_, hora_).controle;
  EXPECT_EQ(receber::AplicaJurosContaR(c(), k, d("10")), "");
  // Interest is 10 % of 180,00, and the total is 180,00 + 18,00.
  EXPECT_EQ(linha(k), "-|10.00|18.00|198.00");
}

TEST_F(ContasReceber, TheReasonRuleAndTheSubtitleOfThePrintedList) {
  // History, reason and expected text. nullptr marks a result without a value, given when both are
  // empty; an empty reason alone leaves the history untouched.
  struct Motivo {
    const char *h, *r, *esperado;
  } motivos[] = {{"NOTA", "PAGO", "NOTA [L: PAGO]"}, {"", "PAGO", "[L: PAGO]"}, {"NOTA", "", "NOTA"}, {"", "", nullptr}};
  for (const auto& m : motivos) {
    const auto h = receber::HistoricoComMotivo(m.h, "L", m.r);
    if (m.esperado) EXPECT_EQ(h, std::optional<std::string>(m.esperado));
    else EXPECT_FALSE(h);
  }
  // Single letters choose the wording: T for received and open together, Q for received, V for the
  // due date, L for the launch date. As for `periodo`, 0 runs from a day of the current month, 1
  // lies between two dates and 2 takes all.
  receber::FiltroContaR f;
  f.status = 'T';
  f.periodo = 2;
  f.data = 'V';
  EXPECT_EQ(receber::SubtituloContaR(f), "Periodo: Todos lancamentos por data de Vencimento sendo todas Recebidas e em Aberto");
  // Starting again from the defaults keeps the earlier choices out of this subtitle.
  f = {};
  f.periodo = 0;
  f.dia = "5";
  f.data = 'L';
  f.status = 'Q';
  f.texto = "PNEU";
  EXPECT_EQ(receber::SubtituloContaR(f), "Periodo: Mes atual a partir do dia 5 por data de Lancamento com Quitação "
                                         "Recebida Texto digitado: PNEU");
  // No date kind is set here, so the due date wording expected comes from the default, and status
  // B adds no words of its own.
  f = {};
  f.periodo = 1;
  f.inicio = {2026, 3, 1};
  f.fim = {2026, 3, 31};
  f.status = 'B';
  EXPECT_EQ(receber::SubtituloContaR(f), "Periodo: Periodo entre datas de 01/03/2026 a 31/03/2026 por data de Vencimento");
}

TEST_F(ContasReceber, TheListFiltersAndPaintsByTheFirstMatchingRule) {
  // The dates set below put the rows in due-date order as overdue, slip, due today and loose. The
  // first two share 9 March, and the loose one keeps 2 April.
  const auto vencida = grava("10,00"), hojeVence = grava("20,00"), boleto = grava("30,00"), avulsa = grava("40,00");
  c().execute("UPDATE tcontasr SET Vencimento = '2026-03-09' WHERE Controle IN (:pA, :pB)",
              {{"pA", vencida}, {"pB", boleto}});
  c().execute("UPDATE tcontasr SET Vencimento = '2026-03-10' WHERE Controle = :pC", {{"pC", hojeVence}});
  c().execute("UPDATE tcontasr SET NossoNumero = '0000000001' WHERE Controle = :pC", {{"pC", boleto}});
  c().execute("UPDATE tcontasr SET DocOrigem = 'CRA', NumOrigem = '000001', Recorrente = 1 WHERE Controle = :pC",
              {{"pC", avulsa}});
  receber::FiltroContaR f;
  auto q = receber::SqlContaR(f, hoje_);
  auto r = c().query(q.sql, q.params);
  ASSERT_EQ(r.size(), 4u);
  using C = std::optional<receber::Rgb>;
  EXPECT_EQ(receber::CorContaR(r[0], true, hoje_), (C{{255, 204, 153}}));
  EXPECT_EQ(receber::CorContaR(r[1], true, hoje_), (C{{255, 204, 51}})) << "slip number without slip, even overdue";
  EXPECT_EQ(receber::CorContaR(r[2], true, hoje_), (C{{255, 255, 153}}));
  EXPECT_EQ(receber::CorContaR(r[3], true, hoje_), (C{{0, 191, 255}}));
  // With the flag off, the loose row, which had a colour one line above, gets none.
  EXPECT_EQ(receber::CorContaR(r[3], false, hoje_), C{});
  f.texto = "D'ORO";
  f.campo = 1;
  q = receber::SqlContaR(f, hoje_);
  EXPECT_EQ(c().query(q.sql, q.params).size(), 4u) << "a quote in the text is a bound value";
  // Field 0 searches across columns, so D'ORO still matches the customer's name; the recurrence
  // condition then leaves the one row with Recorrente filled in.
  f.campo = 0;
  // This is a piece of SQL and not a bound value, so it carries its own leading And.
  f.recorrente = " And Recorrente IS NOT NULL";
  q = receber::SqlContaR(f, hoje_);
  EXPECT_EQ(c().query(q.sql, q.params).size(), 1u);
  f.recorrente = " And Recorrente IS NULL";
  // The slip row has no contract, so it passes the IS NULL condition and is found by its number.
  f.texto = "0000000001";
  q = receber::SqlContaR(f, hoje_);
  EXPECT_EQ(c().query(q.sql, q.params).size(), 1u) << "by nosso número among all searchable columns";
}

// An empty search lists the rows whose searched column has a value, in each status, by
// due date: a receivable without customer is not among the customer's.
TEST_F(ContasReceber, TheEmptySearchListsTheRowsWhoseColumnHasAValue) {
  c().execute("INSERT INTO tconveniobancario (Controle, Convenio) VALUES (1, '123456')");
  c().execute("INSERT INTO tvenda (Documento, Numero, NumFiscal) VALUES ('NC', '000777', '123')");
  // Row 1 has its searchable columns filled, row 2 just its document and number, row 3 is settled
  // and has a customer, and row 4 is written off with a history text. Due dates run 2, 3, 4, 1, so
  // the results also show that the order is not that of the keys.
  c().execute("INSERT INTO tcontasr (Controle, Documento, Numero, Vencimento, Cliente, DocOrigem, NumOrigem, NossoNumero, "
              "TipoConta, Historico, ConvenioBancario, Quitacao, Baixada) VALUES "
              "(1, 'CR', '000001', '2026-04-04', 3, 'NC', '000777', '0000000001', 4, 'PARCELA', 1, NULL, NULL), "
              "(2, 'CR', '000002', '2026-04-01', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
              "(3, 'CR', '000003', '2026-04-02', 3, NULL, NULL, NULL, NULL, NULL, NULL, '2026-03-05', NULL), "
              "(4, 'CR', '000004', '2026-04-03', NULL, NULL, NULL, NULL, NULL, 'BAIXA', NULL, NULL, '2026-03-06')");
  struct Caso {
    int campo;
    char status;
    const char* esperado;
  };
  // Status A leaves out settled and written-off rows alike, giving 2,1. Field 1 drops rows 2 and
  // 4, which have no customer, and field 7, the history, keeps 4 and 1.
  const std::vector<Caso> casos{
      {0, 'T', "2,3,4,1"}, {0, 'A', "2,1"}, {0, 'Q', "3"}, {0, 'B', "4"}, {1, 'T', "3,1"}, {1, 'A', "1"},
      {2, 'T', "2,3,4,1"}, {3, 'T', "1"},   {4, 'T', "1"},  {5, 'T', "1"}, {6, 'T', "1"},   {7, 'T', "4,1"},
      {8, 'T', "1"},       {7, 'B', "4"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.campo) + " " + k.status);
    receber::FiltroContaR f;
    f.campo = k.campo;
    f.status = k.status;
    const auto q = receber::SqlContaR(f, hoje_);
    std::string r;
    // Joins the keys as the query returned them, so the order is compared along with the
    // selection.
    for (const auto& l : c().query(q.sql, q.params)) r += (r.empty() ? "" : ",") + l["Controle"].asString();
    EXPECT_EQ(r, k.esperado);
  }
}

TEST_F(ContasReceber, ThePrintedListAndTheBookletCarryTheirTexts) {
  c().execute("INSERT INTO tempresa (Empresa, Rua, Bairro, Cidade, Estado, Telefone) VALUES ('PNEUS CENTRAL', 'RUA A', "
              "'CENTRO', 'LONDRINA', 'PR', '4333334444')");
  c().execute("INSERT INTO tvenda (Documento, Numero, Total, DocFiscal, NumFiscal) VALUES ('NC', '000777', 90, 'NF-E', "
              "'123')");
  // Three instalments of 30,00 fill the sale's total of 90,00 exactly.
  for (const char* parcela : {"01", "02", "03"}) {
    auto p = conta("30,00");
    p.docOrigem = "NC";
    p.numOrigem = "000777";
    p.numParcela = parcela;
    p.qtdParcela = "03";
    receber::GravaContaR(c(), p, 0, caixa_, hora_);
  }
  // Key 2 is the second instalment, the one that must drop out of the booklet.
  ASSERT_EQ(receber::QuitaContaR(c(), 2, "", hoje_, d("30,00"), hoje_, caixa_, hora_), "");
  const auto carne = receber::MontaCarne(c(), "NC", "000777");
  // The booklet takes the open instalments and keeps their own numbering: the last one is 03 de
  // 03, not 02 de 02.
  ASSERT_EQ(carne.parcelas.size(), 2u);
  EXPECT_EQ(carne.parcelas[0].prestacao, "01 de 03");
  EXPECT_EQ(carne.parcelas[1].prestacao, "03 de 03");
  // The origin is followed by the fiscal document and number of its sale in tvenda.
  EXPECT_EQ(carne.parcelas[1].origem, "NC 000777 NF-E 123");
  // The PDF is read back as text, so a piece missing from the print shows even when the data
  // checked above is right.
  const std::string t = TextoPdf(receber::TF_Carne(carne));
  EXPECT_NE(t.find("Autenticação da empresa"), std::string::npos) << t;
  EXPECT_NE(t.find("03 de 03"), std::string::npos) << t;
  EXPECT_EQ(t.find("02 de 03"), std::string::npos) << "the settled instalment is not in the booklet";

  receber::FiltroContaR f;
  // T includes the settled instalment, so the list counts three records and 90,00 where the
  // booklet had two, and 02 de 03 is expected in it.
  f.status = 'T';
  const auto q = receber::SqlContaR(f, hoje_);
  // The printed stamp, 02/03/2026 10:30:00, comes from agora_, a different moment from hoje_.
  const auto lista = receber::MontaListaContaR(c(), c().query(q.sql, q.params), receber::SubtituloContaR(f), agora_);
  const std::string l = TextoPdf(receber::TF_RContaR(lista));
  for (const char* texto : {"Listagem da Relação das Contas a Receber", "PNEUS CENTRAL", "RUA A - CENTRO",
                            "LONDRINA - PR Tel: 4333334444", "Imp: 02/03/2026 10:30:00",
                            "Periodo: Todos lancamentos por data de Vencimento sendo todas Recebidas e em Aberto",
                            "Quantidade de Registros: 3", "Valor: R$ 90,00", "Total: R$ 90,00", "02 de 03"})
    EXPECT_NE(l.find(texto), std::string::npos) << texto << "\n" << l;
}

TEST_F(ContasReceber, TheSettlementBoxProposesTheAmountDueAndRefusesNothingReceived) {
  // Role 1 with AcessoCompleto 'S' lets the logged-in user through the screen's rights.
  // PapelLogado and UsuarioLogado are global, so they go back to 0 at the end and a later test
  // starts with nobody logged in.
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  PapelLogado = 1;
  UsuarioLogado = 1;
  const auto a = grava("1.250,00");
  auto* t = new TF_ContaR(c());
  // The screen's clock is replaced before show(), so today's date matches the one typed in the box
  // and the date rules do not depend on the day the test runs.
  t->hoje = [this] { return hoje_; };
  t->agora = [this] { return rtl::DateTime{hoje_, hora_}; };
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  // Answers are queued before the click because the boxes open while it is being handled. They are
  // taken in order: confirmation, reason, date, amount.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("PIX"));
  s_.queueInput(std::string("10/03/2026"));
  s_.queueInput(std::string("-50,00"));
  t->BotaoQuitar->click();
  ASSERT_FALSE(s_.inputs().empty());
  EXPECT_EQ(s_.inputs().back().label, "Informe o total Recebido");
  // The proposed amount is written without the thousands point, 1250,00, although the value was
  // entered as 1.250,00.
  EXPECT_EQ(s_.inputs().back().preset, "1250,00");
  EXPECT_EQ(s_.lastText(), "O Total Recebido tem que ser maior que 0.");
  EXPECT_EQ(linha(a), "-|0.00|0.00|1250.00");
  // The box left as proposed (a cancelled box gives its default) settles the amount due.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("PIX"));
  s_.queueInput(std::string("10/03/2026"));
  s_.queueInput(std::nullopt);
  t->BotaoQuitar->click();
  // The cancelled amount box gave its preset, so the total equals the value and no interest
  // arises.
  EXPECT_EQ(linha(a), "2026-03-10|0.00|0.00|1250.00");
  t->close();
  PapelLogado = 0;
  UsuarioLogado = 0;
}

TEST_F(ContasReceber, TheScreenEntersLooseReceivablesWithTheirNumberAndSettlesFromTheList) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  PapelLogado = 1;
  UsuarioLogado = 1;
  // Here the posting options come from the configuration and not from caixa_: entries are made,
  // but without history text.
  setConfig("CaixaLancaAutoContaR", "SIM");
  setConfig("CaixaLancaAutoContaRComHistorico", "NAO");
  auto* t = new TF_ContaR(c());
  t->hoje = [this] { return hoje_; };
  t->agora = [this] { return rtl::DateTime{hoje_, hora_}; };
  t->show();
  EXPECT_EQ(t->RecorrenteTodos->text(), QString::fromUtf8("◙    Todos"));
  EXPECT_EQ(t->RecorrenteSim->text(), "        Somente recorrentes");
  // Two loose receivables: their origin numbers drawn one after the other; 10 % on 200,00
  // less 20,00 is 18,00 and 198,00.
  for (const char* esperado : {"000001", "000002"}) {
    t->BotaoInserir->click();
    // The box holds the customers whose name starts as typed.
    QTest::keyClicks(t->DbCliente->lineEdit(), "AUTO");
    // findText can succeed because the typing has filled the box; with no items in it the search
    // would return -1.
    t->DbCliente->setCurrentIndex(t->DbCliente->findText("AUTO PECAS D'ORO"));
    t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findText("BOLETO"));
    t->EditDocOrigem->setCurrentIndex(t->EditDocOrigem->findText("CRA"));
    // Qt emits activated for a user's choice and not for setCurrentIndex, so it is emitted by hand
    // to make the screen draw the origin number.
    emit t->EditDocOrigem->activated(t->EditDocOrigem->currentIndex());
    // The number is drawn by the screen and locked against typing; the second pass gets 000002
    // because the first receivable was saved.
    EXPECT_EQ(t->EditNumOrigem->text(), esperado);
    EXPECT_FALSE(t->EditNumOrigem->isEnabled());
    // setText does not emit editingFinished, hence the manual emit that makes the screen
    // recalculate; by the last field it has value, credit and rate.
    for (const auto& [campo, texto] : {std::pair{t->EditValor, "200"}, {t->EditCredito, "20"}, {t->EditJurosP, "10"}}) {
      campo->setText(texto);
      emit campo->editingFinished();
    }
    EXPECT_EQ(t->EditJurosV->text(), "18,00");
    EXPECT_EQ(t->EditTotal->text(), "198,00");
    // Drops earlier messages, so the text checked after the save is the save's own.
    s_.clear();
    t->BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  }
  // Each receivable has two numbers, its own under CR and the loose origin's under CRA; the two
  // series happen to advance together here.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Documento, Numero, DocOrigem, NumOrigem, Valor, Credito, Juros, "
                  "ValorJuros, Total) ORDER BY Controle) FROM tcontasr"),
            "CR|000001|CRA|000001|200.00|20.00|10.00|18.00|198.00,CR|000002|CRA|000002|200.00|20.00|10.00|18.00|198.00");
  // Choosing a unification's kind is refused.
  t->BotaoInserir->click();
  t->EditDocOrigem->setCurrentIndex(t->EditDocOrigem->findText("CRU"));
  emit t->EditDocOrigem->activated(t->EditDocOrigem->currentIndex());
  EXPECT_EQ(s_.lastText(), "Este documento de origem não pode ser utilizado.");
  // The refused choice is taken back, leaving no kind selected.
  EXPECT_EQ(t->EditDocOrigem->currentIndex(), -1);
  t->BotaoCancelar->click();
  // A loose receivable cannot be altered.
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  t->DBGrid1->selectRow(0);
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este Lacamento de Contas a Receber avulsa não pode ser alterada.");
  // Settled from the list: 110,00 received on today's date, with its reason.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("PIX"));
  s_.queueInput(std::string("10/03/2026"));
  s_.queueInput(std::string("210,00"));
  t->BotaoQuitar->click();
  EXPECT_EQ(linha(1), "2026-03-10|5.00|10.00|210.00");
  // The history setting is NAO, so the entry is booked with a NULL history, which caixa() spells
  // out.
  EXPECT_EQ(caixa(), "1|CR|000001|2026-03-10|210.00|NULL|9");
  // A rate that is not a number is refused, not taken as 4 %.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("abc"));
  t->BotaoAplicaJuros->click();
  EXPECT_EQ(s_.lastText(), "Taxa invalida.");
  // The settled receivable has left the list, so row 0 is now the second one, whose rate is still
  // 10,00.
  EXPECT_EQ(s_.inputs().back().preset, "10,00") << "the box proposes the row's rate";
  EXPECT_EQ(linha(2), "-|10.00|18.00|198.00");
  // The booklet of the selected origin.
  std::vector<report::Document> impressos;
  // The preview is replaced to collect the documents that would be shown. It refers to the local
  // vector, so it is exchanged below for one that ignores its document before the vector goes
  // away.
  receber::PreviewContaR() = [&](report::Document d) { impressos.push_back(std::move(d)); };
  t->DBGrid1->selectRow(0);
  t->BotaoGerarCarne->click();
  EXPECT_EQ(impressos.size(), 1u);
  t->BotaoImprimir->click();
  // The printed list joins the booklet already collected.
  EXPECT_EQ(impressos.size(), 2u);
  receber::PreviewContaR() = [](report::Document) {};
  // Viewing a row shows the customer's sales and counter sales, newest first.
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Total) VALUES ('NC', '000010', 3, '2026-03-01', "
              "50), ('NC', '000011', 4, '2026-03-09', 70)");
  c().execute("INSERT INTO tbalc (Documento, Numero, Cliente, Data, Total) VALUES ('BC', '000020', 3, '2026-03-05', 30)");
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->GridHistorico->rowCount(), 2) << "another customer's sale is not listed";
  // The counter sale of 5 March comes before the sale of 1 March, so rows from the two tables are
  // ordered together by date.
  EXPECT_EQ(t->GridHistorico->item(0, 0)->text(), "BALCAO");
  EXPECT_EQ(t->GridHistorico->item(1, 7)->text(), "10");
  EXPECT_EQ(t->GridHistorico->item(1, 9)->text(), "50,00");
  t->BotaoVisualizar->click();
  t->close();
  PapelLogado = 0;
  UsuarioLogado = 0;
}

// The customer box holds the active customers whose name starts as typed, the first 50 by
// name, not the whole registry, and keeps the text as typed; a receivable opened shows its
// own customer.
TEST_F(ContasReceber, TheCustomerBoxCompletesFromWhatIsTyped) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  PapelLogado = 1;
  UsuarioLogado = 1;
  // MAR ANTIGA begins with the letters typed below but is inactive, and JOSE does not begin with
  // them, so neither may be offered.
  c().execute("INSERT INTO tcli (Nome, Ativo) VALUES ('MAR ANTIGA', 'N'), ('JOSE', NULL)");
  // seq_1_to_60 is a sequence table of MariaDB. Padding to two digits makes the order by name
  // equal the order by number, and sixty matches go past the limit of 50.
  c().execute("INSERT INTO tcli (Nome) SELECT CONCAT('MARIA ', LPAD(seq, 2, '0')) FROM seq_1_to_60");
  // One receivable of customer 3, to be opened at the end of the test.
  grava("100");
  auto t = std::make_unique<TF_ContaR>(c());
  t->hoje = [this] { return hoje_; };
  t->show();
  const auto itens = [&] {
    std::vector<std::string> r;
    for (int i = 0; i < t->DbCliente->count(); ++i) r.push_back(t->DbCliente->itemText(i).toStdString());
    return r;
  };
  t->BotaoInserir->click();
  EXPECT_TRUE(itens().empty());
  QTest::keyClicks(t->DbCliente->lineEdit(), "mar");
  std::vector<std::string> primeiros;
  // MARIA 01 to MARIA 50; numbers below ten need the zero added to match the padded names.
  for (int i = 1; i <= 50; ++i) primeiros.push_back((i < 10 ? "MARIA 0" : "MARIA ") + std::to_string(i));
  EXPECT_EQ(itens(), primeiros);
  // Lower-case typing finds upper-case names, and the box neither completes the text nor selects a
  // row.
  EXPECT_EQ(t->DbCliente->currentText(), "mar");
  EXPECT_EQ(t->DbCliente->currentIndex(), -1);
  // These keys are appended, giving "maria 57"; the new search reaches a customer that the first
  // fifty had cut off.
  QTest::keyClicks(t->DbCliente->lineEdit(), "ia 57");
  EXPECT_EQ(itens(), std::vector<std::string>{"MARIA 57"});
  t->BotaoCancelar->click();

  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->DbCliente->currentText(), "AUTO PECAS D'ORO");
  // Each item carries the customer's key as its data, so the box identifies customer 3 and does
  // not merely show a name.
  EXPECT_EQ(t->DbCliente->currentData().toLongLong(), 3);
}

// The customer lookup (F1 in the customer) and the registries of the Cadastros menu, in
// the program's own composition, shown modally and left as the user leaves them: each
// frees itself when it closes, once, and the receivables screen goes on with the customer
// picked.
TEST_F(ContasReceber, TheLookupAndTheRegistriesItOpensAreFreedOnce) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  PapelLogado = 1;
  UsuarioLogado = 1;
  // These factories have to be in place before F1 and the menu items below ask for their screens.
  clientes::registraTelasCliente(c(), [] { return OpcoesCliente{}; }, [] { return OpcoesConCliente{}; });
  boletos::registraTelasBoletos(c(), [] { return boletos::ContextoBoletos{}; });
  ui::registerScreen("TF_TipoPagamento", [this](QWidget* p) { return new TF_TipoPagamento(c(), p); });
  // The lookup: its criterion typed, then Enter on the one row found; a registry: Esc.
  testing_support::RespondeModais responde([](QWidget* m) {
    // A modal other than the lookup is one of the registries and is closed with Esc; true tells
    // the responder that the modal has been dealt with.
    if (m->objectName() != "F_ConCliente") {
      QTest::keyClick(m, Qt::Key_Escape);
      return true;
    }
    auto* criterio = m->findChild<QLineEdit*>("EditCriterioRapido");
    auto* grade = m->findChild<QTableView*>("DBGrid1");
    // The lookup needs more than one pass: the first types the criterion and returns false, and a
    // later one presses Enter once the grid is down to a single row.
    if (criterio->text() != "AUTO PECAS") {
      criterio->setText("AUTO PECAS");
      return false;
    }
    if (grade->model()->rowCount() != 1) return false;
    QTest::keyClick(grade, Qt::Key_Return);
    return true;
  });
  auto t = std::make_unique<TF_ContaR>(c());
  t->show();
  t->BotaoInserir->click();
  // Empties the customer, so the name checked after F1 has to come from the lookup.
  t->DbCliente->setCurrentIndex(-1);
  t->DbCliente->setFocus();
  // The lookup runs as a modal inside this key press, so the responder above must already exist to
  // close it.
  QTest::keyClick(t->DbCliente, Qt::Key_F1);
  EXPECT_EQ(t->DbCliente->currentText(), "AUTO PECAS D'ORO");
  t->BotaoCancelar->click();
  for (const char* texto : {"Cadastro de Cliente", "Cadastro de Convenio Bancario", "Cadastro de Tipo de Pagamento"}) {
    QAction* a = nullptr;
    // The item is found by its text in whichever menu holds it; no match leaves the null pointer
    // that the next check reports.
    for (auto* m : t->findChildren<QMenu*>())
      for (auto* x : m->actions())
        if (x->text() == texto) a = x;
    ASSERT_NE(a, nullptr) << texto;
    a->trigger();
  }
  // One name for each modal in opening order; a registry that failed to open, or opened twice,
  // would change the list.
  EXPECT_EQ(responde.vistos,
            (std::vector<std::string>{"F_ConCliente", "F_Cli", "F_ConvenioBancario", "F_TipoPagamento"}));
  // The screens it opened have closed by now, and the receivables screen must not have gone with
  // them.
  EXPECT_TRUE(t->isVisible());
}

// Reading a return file and the online return query settle receivables: each asks the
// right of its own menu item; the slip button's right neither opens nor closes them.
TEST_F(ContasReceber, TheBanksReturnsAskTheRightsOfTheirOwnMenuItems) {
  // Role 2 has no full access, so what it may do depends on its rows in tpapelfuncao.
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'COBRANCA', NULL)");
  // concede() copies functions from tfuncao, so the catalogue has to be there first; with no
  // functions to select it would grant nothing.
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  // Rewrites the role's rights on this form, 'S' for the function named and 'N' for the others, so
  // that one right is held at a time.
  const auto concede = [&](const std::string& permitida) {
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = :pN, 'S', 'N') "
                "FROM tfuncao WHERE Formulario = 'TF_ContaR'",
                {{"pN", permitida}});
  };
  PapelLogado = 2;
  auto* t = new TF_ContaR(c());
  t->show();
  // The path need not exist: with no row selected the menu stops at its message before the file
  // matters.
  const struct {
    const char* funcao;
    std::function<void()> abre;
    const char* semLinha;  // shown once the right let it through: the list is empty
  } menus[] = {
      {"Menu Ler Arquivo de retorno", [t] { t->LerRetorno("/nao/existe/retorno.ret"); },
       "Selecione o registro cujo convenio bancario deseja ler o arquivo de retorno."},
      {"Menu Consultar Retorno OnLine", [t] { t->ConsultarOnLine(); },
       "Selecione o registro cujo convenio bancario deseja consultar."},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.funcao);
    concede("Botao Boleto");
    // Cleared before each opening, or the message left by the previous step could satisfy the
    // check.
    s_.clear();
    m.abre();
    EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
    concede(m.funcao);
    s_.clear();
    m.abre();
    EXPECT_EQ(s_.lastText(), m.semLinha);
  }
  t->close();
  PapelLogado = 0;
}

}  // namespace
