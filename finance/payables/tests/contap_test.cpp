// Payables on the private server: the edit page's arithmetic; the save with its cash
// entry posted again on alteration; the settlement with the amount paid, its date rules
// and its cash debit; settling every listed payable once; the write-off and its undo;
// discount and interest rates; and nothing written when the cash desk's cycle is closed.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "access/Logado.h"
#include "finance/payables/ContaP.h"
#include "finance/payables/FContaP.h"
#include "sales/tests/BaseDocumento.h"
#include "screens/Listagem.h"

namespace {

using rtl::Decimal;
// The optional result is dereferenced unchecked, so only well-formed literals in display form may
// be passed.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Fixture with one supplier, an open cash cycle and three payment types that differ in their debit
// account. The helpers save payables through GravaContaP and read the payable and the cash book
// back as text, so a test can compare whole rows at once.
class ContasPagar : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D'), (2, 'VELHA', 'D')");
    c().execute("UPDATE tcaixaconta SET Ativo = 'N' WHERE Controle = 2");
    // Type 4 debits the active account 1, type 5 has no debit account, and type 6 points to
    // account 2, made inactive just above. Only type 4 leads to a cash entry.
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, ContaDebito) VALUES (4, 'BOLETO', 1), (5, 'CHEQUE', NULL), "
                "(6, 'ANTIGO', 2)");
    // Posting to the cash book needs an open cycle; its key 9 is the last field of the entries
    // that caixa() returns.
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
  }
  // An open payable issued on 2 March and due on 2 April. The total equals the value, as there is
  // no credit, interest or discount.
  pagar::ContaP conta(const char* valor, std::int64_t tipo = 4) {
    pagar::ContaP p;
    p.fornecedor = 3;
    p.tipoConta = tipo;
    p.emissao = {2026, 3, 2};
    p.vencimento = {2026, 4, 2};
    p.valor = p.total = d(valor);
    return p;
  }
  // Key 0 makes GravaContaP insert a new row. The check is an EXPECT because ASSERT cannot be used
  // in a function that returns a value.
  std::int64_t grava(const char* valor, std::int64_t tipo = 4) {
    const auto r = pagar::GravaContaP(c(), conta(valor, tipo), 0, caixa_, hora_);
    EXPECT_TRUE(r.recusa.empty()) << r.recusa;
    return r.controle;
  }
  // An open payable shows "-" as its settlement date, so a saved 100,00 reads
  // "-|0.00|0.00|100.00".
  std::string linha(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', IFNULL(Quitacao, '-'), Juros, ValorJuros, Total) FROM tcontasp WHERE Controle = "
                 ":pC",
                 {{"pC", k}});
  }
  // Joins the whole cash book in key order, so an unexpected extra entry fails the comparison too.
  // GROUP_CONCAT over no rows is NULL, which the outer IFNULL turns into an empty string.
  std::string caixa() {
    return campo("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', Conta, DocOrigem, NumOrigem, Data, Debito, IFNULL(Historico, "
                 "'NULL'), CaixaAbertFecham) ORDER BY Controle SEPARATOR ';'), '') FROM tcaixa");
  }
  // The payables screen as an administrator sees it today; the role goes with the test.
  TF_ContaP* abreTela() {
    // The role and user are set before the screen is built, and both clocks are replaced before it
    // is shown, so its first listing already works with the fixed date. The role has a fixed key,
    // so a test can call this once.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    auto* t = new TF_ContaP(c());
    t->hoje = [this] { return hoje_; };
    t->agora = [this] { return rtl::DateTime{hoje_, hora_}; };
    t->show();
    return t;
  }
  // These globals outlive the test. Resetting them here also covers a test that an ASSERT ended
  // early.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
    BaseDocumento::TearDown();
  }
  // The first flag posts the settlement to the cash book, the second gives that entry a history
  // text.
  pagar::OpcoesCaixa caixa_{true, true};
  const rtl::Time hora_{14, 0, 0, 0};
  // The today passed to the settlement calls, which makes 10 March the latest date accepted.
  const rtl::Date hoje_{2026, 3, 10};
};

// Interest is computed on the value less the credit: 10 % of 100,00 - 10,00 is 9,00, and 90,00 +
// 9,00 makes 99,00. The way back divides 9,00 by 90,00; when value and credit are equal that base
// is zero and no percentage is returned.
TEST_F(ContasPagar, TheEntryArithmetic) {
  EXPECT_EQ(pagar::TotalContaP(d("100,00"), d("10,00"), Decimal{}), d("90,00"));
  const Decimal juros = pagar::JurosDoPercentual(d("10"), d("100,00"), d("10,00"));
  EXPECT_EQ(juros, d("9,00"));
  EXPECT_EQ(pagar::TotalContaP(d("100,00"), d("10,00"), juros), d("99,00"));
  EXPECT_EQ(pagar::PercentualDosJuros(d("9,00"), d("100,00"), d("10,00")), d("10,00"));
  EXPECT_FALSE(pagar::PercentualDosJuros(d("5,00"), d("50,00"), d("50,00"))) << "value equal to the credit";
}

TEST_F(ContasPagar, ASettledSaveIsBookedAndAnAlterationBooksItAgainWithTheCurrentValues) {
  auto p = conta("100,00");
  p.quitacao = rtl::Date{2026, 3, 5};
  const auto r = pagar::GravaContaP(c(), p, 0, caixa_, hora_);
  ASSERT_TRUE(r.recusa.empty()) << r.recusa;
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(caixa(), "1|CP|000001|2026-03-05|100.00|PNEUS SUL BOLETO|9");
  // Saving again under the same key leaves one entry with the new amount, not a second one beside
  // the first.
  p.valor = p.total = d("120,00");
  ASSERT_TRUE(pagar::GravaContaP(c(), p, r.controle, caixa_, hora_).recusa.empty());
  EXPECT_EQ(caixa(), "1|CP|000001|2026-03-05|120.00|PNEUS SUL BOLETO|9");
  // Unticked: open again, no cash entry; the number stays.
  p.quitacao.reset();
  // Removing the settlement date takes the entry out of the cash book, while the payable keeps its
  // total of 120,00.
  const auto aberta = pagar::GravaContaP(c(), p, r.controle, caixa_, hora_);
  EXPECT_EQ(aberta.numero, "000001");
  EXPECT_EQ(caixa(), "");
  EXPECT_EQ(linha(r.controle), "-|0.00|0.00|120.00");
  // Without the history setting, the entry has none.
  p.quitacao = rtl::Date{2026, 3, 5};
  pagar::GravaContaP(c(), p, r.controle, {true, false}, hora_);
  EXPECT_EQ(caixa(), "1|CP|000001|2026-03-05|120.00|NULL|9");
}

// The two payables start alike, so the difference between their rows at the end comes only from
// the date and amount paid.
TEST_F(ContasPagar, SettlingTakesThePaidAmountAndItsDateRulesAndBooksTheDebit) {
  const auto a = grava("100,00"), b = grava("100,00");
  struct Caso {
    std::int64_t controle;
    rtl::Date data;
    const char* pago;
    const char* recusa;
  };
  // The cases run in order on the same rows. The refusals must leave a open, because the fifth
  // case settles it and the sixth expects to find it settled. The accepted dates run from the
  // issue date, 2 March, to today, 10 March, both included.
  const Caso casos[] = {
      {a, {2026, 3, 11}, "100,00", "Não é permitido quitar informando uma data maior que a data atual."},
      {a, {2026, 3, 1}, "100,00", "Não é permitido quitar informando uma data menor que a data de lancamento."},
      {a, {2026, 3, 10}, "0,00", "O Total Pago tem que ser maior que 0."},
      {a, {2026, 3, 10}, "-50,00", "O Total Pago tem que ser maior que 0."},
      {a, {2026, 3, 2}, "105,00", ""},  // the issue date itself
      {a, {2026, 3, 2}, "105,00", "Este Lacamento de Contas a Pagar ja consta como quitado."},
      {b, {2026, 3, 10}, "95,00", ""},
  };
  for (const auto& k : casos)
    EXPECT_EQ(pagar::QuitaContaP(c(), k.controle, k.data, d(k.pago), hoje_, caixa_, hora_), k.recusa)
        << rtl::toIsoText(k.data) << " " << k.pago;
  // The difference from the value is booked as interest: 105,00 on 100,00 gives 5,00 and 5 %,
  // while 95,00 gives -5,00 and -5 %. The cash book takes the amount paid, not the value.
  EXPECT_EQ(linha(a), "2026-03-02|5.00|5.00|105.00");
  EXPECT_EQ(linha(b), "2026-03-10|-5.00|-5.00|95.00");
  EXPECT_EQ(caixa(), "1|CP|000001|2026-03-02|105.00|PNEUS SUL BOLETO|9;1|CP|000002|2026-03-10|95.00|PNEUS SUL BOLETO|9");
  // A value of zero has no rate to compute: refused, still open.
  const auto zero = grava("0,00");
  EXPECT_FALSE(pagar::QuitaContaP(c(), zero, {2026, 3, 10}, d("10,00"), hoje_, caixa_, hora_).empty());
  EXPECT_EQ(linha(zero), "-|0.00|0.00|0.00");
  // No debit account, or an inactive one: settled without a cash entry.
  const auto semConta = grava("10,00", 5), inativa = grava("10,00", 6);
  EXPECT_EQ(pagar::QuitaContaP(c(), semConta, hoje_, d("10,00"), hoje_, caixa_, hora_), "");
  EXPECT_EQ(pagar::QuitaContaP(c(), inativa, hoje_, d("10,00"), hoje_, caixa_, hora_), "");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "2");
}

// The payables are saved while the cycle is still open and it is closed afterwards, so the
// refusals come from the settlement alone.
TEST_F(ContasPagar, NothingIsSettledWhileTheCashDeskCycleIsClosed) {
  const auto a = grava("100,00"), b = grava("50,00");
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  EXPECT_EQ(pagar::QuitaContaP(c(), a, hoje_, d("100,00"), hoje_, caixa_, hora_), pagar::kCaixaFechado);
  // The whole list is refused with the same message, and the counts below show that neither
  // payable was settled.
  const auto tudo = pagar::QuitaTudoContaP(c(), {a, b}, hoje_, hoje_, caixa_, hora_);
  EXPECT_EQ(tudo.recusa, pagar::kCaixaFechado);
  auto p = conta("30,00");
  p.quitacao = hoje_;
  // A new payable saved as already settled is refused too, and its row is not kept: the table
  // still holds the first two.
  EXPECT_EQ(pagar::GravaContaP(c(), p, 0, caixa_, hora_).recusa, pagar::kCaixaFechado);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE Quitacao IS NOT NULL"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp"), "2");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
  // Posting off: nothing to book, the settlement stands.
  EXPECT_EQ(pagar::QuitaContaP(c(), a, hoje_, d("100,00"), hoje_, {false, false}, hora_), "");
}

// The list mixes two open payables with one settled and one written off, to show that the last two
// are passed over without stopping the rest.
TEST_F(ContasPagar, SettleAllSettlesEachOpenListedPayableOnceWithOneEntryEach) {
  const auto a = grava("10,00"), b = grava("20,00"), quitada = grava("30,00"), baixada = grava("40,00");
  ASSERT_EQ(pagar::QuitaContaP(c(), quitada, {2026, 3, 3}, d("30,00"), hoje_, caixa_, hora_), "");
  ASSERT_EQ(pagar::BaixaContaP(c(), baixada, "PERDIDO", {2026, 3, 3}), "");
  // The date rule applies to the whole list, and the empty result leaves a and b open for the next
  // call.
  EXPECT_TRUE(pagar::QuitaTudoContaP(c(), {a, b}, {2026, 3, 11}, hoje_, caixa_, hora_).quitados.empty())
      << "a date after today settles nothing";
  const auto r = pagar::QuitaTudoContaP(c(), {a, b, quitada, baixada}, {2026, 3, 9}, hoje_, caixa_, hora_);
  EXPECT_EQ(r.quitados, (std::vector<std::int64_t>{a, b}));
  EXPECT_EQ(linha(quitada), "2026-03-03|0.00|0.00|30.00") << "keeps its first settlement";
  // 000003 comes first because it was settled on its own before the others, and the entries are
  // read in the order they were booked.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumOrigem, '=', Debito) ORDER BY Controle) FROM tcaixa"),
            "000003=30.00,000001=10.00,000002=20.00");
}

TEST_F(ContasPagar, WriteOffNotesItsReasonAndTheRatesKeepToOpenPayables) {
  const auto a = grava("100,00");
  // The return is empty although the date precedes the issue on 2 March, so only reading the row
  // shows that nothing was written.
  EXPECT_EQ(pagar::BaixaContaP(c(), a, "PERDIDO", {2026, 3, 1}), "");
  EXPECT_EQ(campo("SELECT IFNULL(Baixada, '-') FROM tcontasp WHERE Controle = :pC", {{"pC", a}}), "-")
      << "before the issue: nothing changes";
  EXPECT_EQ(pagar::BaixaContaP(c(), a, "PERDIDO", {2026, 3, 4}), "");
  EXPECT_EQ(campo("SELECT CONCAT(Baixada, Historico) FROM tcontasp WHERE Controle = :pC", {{"pC", a}}),
            "2026-03-04[Motivo da Baixa: PERDIDO]");
  // A rate is refused on a payable that is written off; undoing the write-off makes the same
  // payable open to a rate again further down.
  EXPECT_FALSE(pagar::AplicaTaxaContaP(c(), a, true, d("10")).empty()) << "written off";
  EXPECT_EQ(pagar::DesfazBaixaContaP(c(), a), "");
  EXPECT_EQ(campo("SELECT IFNULL(Baixada, '-') FROM tcontasp WHERE Controle = :pC", {{"pC", a}}), "-");
  // 10 % interest on 200,00 carrying a credit of 50,00: 15,00 and 165,00, as the edit page
  // computes it; a discount of 5 %: 95,00.
  auto p = conta("200,00");
  p.credito = d("50,00");
  const auto b = pagar::GravaContaP(c(), p, 0, caixa_, hora_).controle;
  EXPECT_EQ(pagar::AplicaTaxaContaP(c(), b, true, d("10")), "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Juros, ValorJuros, Total) FROM tcontasp WHERE Controle = :pC", {{"pC", b}}),
            "10.00|15.00|165.00");
  // With the flag false the rate is a discount: 5 % of 100,00 takes off 5,00. The settlement below
  // then pays exactly the 95,00 left.
  EXPECT_EQ(pagar::AplicaTaxaContaP(c(), a, false, d("5")), "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Desconto, ValorDesconto, Total) FROM tcontasp WHERE Controle = :pC", {{"pC", a}}),
            "5.00|5.00|95.00");
  ASSERT_EQ(pagar::QuitaContaP(c(), a, hoje_, d("95,00"), hoje_, caixa_, hora_), "");
  EXPECT_FALSE(pagar::AplicaTaxaContaP(c(), a, false, d("10")).empty()) << "settled";
  EXPECT_FALSE(pagar::BaixaContaP(c(), a, "", hoje_).empty()) << "settled";
}

TEST_F(ContasPagar, TheSettlementBoxProposesTheAmountDueAndRefusesAPaymentOfNothing) {
  // These two settings are what the screen reads in place of the flags in caixa_; with the history
  // off, the entry expected below has NULL there.
  setConfig("CaixaLancaAutoContaP", "SIM");
  setConfig("CaixaLancaAutoContaPComHistorico", "NAO");
  const auto a = grava("1.250,00");
  auto* t = abreTela();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  // The answers are queued before the click, in the order the screen asks: the confirmation, the
  // date, then the amount paid.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("10/03/2026"));
  s_.queueInput(std::string("0,00"));
  t->BotaoQuitar->click();
  ASSERT_FALSE(s_.inputs().empty());
  EXPECT_EQ(s_.inputs().back().label, "Informe o total Pago");
  // The proposal has a decimal comma but no thousands point, unlike the 1.250,00 the payable was
  // entered with.
  EXPECT_EQ(s_.inputs().back().preset, "1250,00");
  EXPECT_EQ(s_.lastText(), "O Total Pago tem que ser maior que 0.");
  // The refused amount left the payable open, so the same row can be settled in the second round.
  EXPECT_EQ(linha(a), "-|0.00|0.00|1250.00");
  // The box left as proposed (a cancelled box gives its default) pays the amount due.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("10/03/2026"));
  s_.queueInput(std::nullopt);
  t->BotaoQuitar->click();
  EXPECT_EQ(linha(a), "2026-03-10|0.00|0.00|1250.00");
  EXPECT_EQ(caixa(), "1|CP|000001|2026-03-10|1250.00|NULL|9");
  t->close();
}

TEST_F(ContasPagar, TheRateBoxesProposeTheRowsRates) {
  const auto a = grava("100,00");
  // 2,5 % on 100,00 gives 2,50 of interest and a total of 102,50, the figures that must still be
  // there after the box is left as proposed.
  ASSERT_EQ(pagar::AplicaTaxaContaP(c(), a, true, d("2,5")), "");
  auto* t = abreTela();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  // Left as proposed (a cancelled box gives its default) the rate changes nothing.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::nullopt);
  t->BotaoAlteraTaxa->click();
  ASSERT_FALSE(s_.inputs().empty());
  EXPECT_EQ(s_.inputs().back().preset, "2,50");
  EXPECT_EQ(linha(a), "-|2.50|2.50|102.50");
  t->close();
}

// Walks through the screen as a user would, so the later steps depend on the earlier ones: the
// filter must be back on open payables before the new one is entered, and the report at the end
// adds up what the previous steps left open.
TEST_F(ContasPagar, TheScreenEntersSettlesAndPaintsPayables) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  PapelLogado = 1;
  UsuarioLogado = 1;
  setConfig("CaixaLancaAutoContaP", "SIM");
  setConfig("CaixaLancaAutoContaPComHistorico", "NAO");
  // One overdue, one due today, one written off.
  const auto atrasada = grava("10,00"), hojeVence = grava("20,00"), baixada = grava("30,00");
  // The due dates are set around the fixed today of 10 March: one day before it, and on the day
  // itself.
  c().execute("UPDATE tcontasp SET Vencimento = '2026-03-09' WHERE Controle = :pC", {{"pC", atrasada}});
  c().execute("UPDATE tcontasp SET Vencimento = '2026-03-10' WHERE Controle IN (:pA, :pB)",
              {{"pA", hojeVence}, {"pB", baixada}});
  // The written-off payable is also due today, so its own colour under status B shows that the
  // write-off decides, not the due date.
  ASSERT_EQ(pagar::BaixaContaP(c(), baixada, "", {2026, 3, 3}), "");
  auto* t = new TF_ContaP(c());
  t->hoje = [this] { return hoje_; };
  t->agora = [this] { return rtl::DateTime{hoje_, hora_}; };
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2) << "status A: open payables only";
  // The overdue payable comes first and has a different colour from the one due today.
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(255, 204, 153));
  EXPECT_EQ(t->DBGrid1->item(1, 0)->background().color(), QColor(255, 255, 153));
  t->RGStatusB->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(205, 92, 92));
  t->RGStatusA->click();
  // A new payable: credit 10,00 on 100,00 gives 90,00; 10 % then 9,00 and 99,00.
  t->BotaoInserir->click();
  t->DbFornecedor->setCurrentIndex(t->DbFornecedor->findText("PNEUS SUL"));
  t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findText("BOLETO"));
  // setText does not emit editingFinished, so it is emitted by hand to make the page recalculate.
  // The value and the credit come before the rate, as the interest is taken on their difference.
  for (const auto& [campo, texto] : {std::pair{t->EditValor, "100"}, {t->EditCredito, "10"}, {t->EditJurosP, "10"}}) {
    campo->setText(texto);
    emit campo->editingFinished();
  }
  EXPECT_EQ(t->EditJurosV->text(), "9,00");
  EXPECT_EQ(t->EditTotal->text(), "99,00");
  // Messages recorded earlier are dropped, so the text checked next can only come from this save.
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Valor, Credito, Juros, ValorJuros, Total) FROM tcontasp ORDER BY "
                  "Controle DESC LIMIT 1"),
            "000004|100.00|10.00|10.00|9.00|99.00");
  // Settled from the list with 105,00 paid, on today's date: its debit in the cash book.
  for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
    if (t->DBGrid1->item(i, 3)->text() == "000001") t->DBGrid1->selectRow(i);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("10/03/2026"));
  s_.queueInput(std::string("105,00"));
  t->BotaoQuitar->click();
  // 105,00 paid on a value of 10,00 leaves 95,00 of interest, which is 950 % of that value.
  EXPECT_EQ(linha(atrasada), "2026-03-10|950.00|95.00|105.00");
  EXPECT_EQ(caixa(), "1|CP|000001|2026-03-10|105.00|NULL|9");
  // A report model that does not exist prints nothing.
  setConfig("ContaPagarModeloRelatorio", "2");
  std::vector<acesso::Listagem> impressos;
  // The hook collects the listings instead of printing them. It refers to the local vector, so it
  // is cleared again before the test ends.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  t->BotaoImprimir->click();
  EXPECT_TRUE(impressos.empty());
  setConfig("ContaPagarModeloRelatorio", "0");
  t->BotaoImprimir->click();
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].relatorio, "TF_RContaP");
  // Only the open payables are in the list: 20,00 due today and 99,00 just entered make 119,00.
  EXPECT_EQ(impressos[0].linhas.back()[10], "Total: R$ 119,00");
  t->close();
  PapelLogado = 0;
  UsuarioLogado = 0;
}

}  // namespace
