// Card receivables on the private server: the entry page's save with its cash credit
// (and none when posting is off, the payment type has no credit account or the account
// is inactive), crediting one row with its date rules, anticipation crediting each open
// listed row once with one entry each, nothing written while the cash-desk cycle is
// closed, the check of a whole transaction, the cost rate ("2,5" stored 2.50, a text that
// is not a number refused), the forecast change skipping a reconciled first instalment,
// and the screen's list, save, actions and print.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "access/Logado.h"
#include "finance/cartoes/CartaoR.h"
#include "finance/cartoes/FCartaoR.h"
#include "sales/tests/BaseDocumento.h"
#include "registry/customers/FConCliente.h"
#include "screens/Listagem.h"

namespace {

using rtl::Decimal;
// For literals known to parse: the result is dereferenced without a check.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Shared data for the receivable tests: one customer, one seller, three payment types that differ
// only in their credit account, and open cycle 9. Sales are dated 2026-03-02 and "today" is fixed
// at 2026-03-10, so the date rules give the same result on any day.
class CartoesReceber : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    cli_ = cliente("MARIA SOUZA");
    c().execute("INSERT INTO tvend (Controle, Nome) VALUES (2, 'PEDRO')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'CARTOES', 'C'), (2, 'VELHA', 'C')");
    c().execute("UPDATE tcaixaconta SET Ativo = 'N' WHERE Controle = 2");
    // Type 4 credits the active account 1, type 5 has no account and type 6 points to the
    // deactivated account 2. Only type 4 should lead to a cash entry.
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, ContaCredito) VALUES (4, 'CREDITO VISA', 1), "
                "(5, 'DEBITO', NULL), (6, 'ANTIGO', 2)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
  }
  // Builds an open receivable without saving it. The defaults make instalment 01 of 03; calls that
  // vary only `parcela` give instalments of one transaction, while another `numAut` starts a
  // separate one.
  cartoes::CartaoR cartao(const char* bruto, std::int64_t tipo = 4, const char* numAut = "123456",
                          const char* parcela = "01") {
    cartoes::CartaoR p;
    p.cliente = cli_;
    p.vendedor = 2;
    p.tipoPagamento = tipo;
    p.data = {2026, 3, 2};
    p.previsao = {2026, 4, 2};
    p.numDoc = "000777";
    p.numAut = numAut;
    p.numParcela = parcela;
    p.qtdParcela = "03";
    p.valorBruto = d(bruto);
    p.taxaCusto = d("2,00");
    // The net is worked out here, with the cost rounded to two places: 100,00 at 2,00 % costs 2,00
    // and leaves 98,00.
    p.valorLiquido = p.valorBruto - p.valorBruto.percent(p.taxaCusto, 2);
    return p;
  }
  // Saves a new, still uncredited row (key 0 means insert) and returns its key. No cash entry
  // arises here, so tests can credit the row later by the path they check.
  std::int64_t grava(const char* bruto, std::int64_t tipo = 4, const char* numAut = "123456",
                     const char* parcela = "01") {
    const auto r = cartoes::GravaCartaoR(c(), cartao(bruto, tipo, numAut, parcela), 0, caixa_, hora_);
    // EXPECT and not ASSERT: GoogleTest's fatal assertions return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(r.recusa.empty()) << r.recusa;
    return r.controle;
  }
  std::string linha(std::int64_t k) {
    // CONCAT_WS skips NULL arguments, so the "-" placeholders keep each field in its position;
    // tests rely on this when they take the first 10 characters as the credit date.
    return campo("SELECT CONCAT_WS('|', IFNULL(Concretizado, '-'), IFNULL(Conferido, '-'), TaxaCusto, ValorLiquido, "
                 "Previsao) FROM tcartaor WHERE Controle = :pC",
                 {{"pC", k}});
  }
  // All cash entries in the order they were written, separated by ";". GROUP_CONCAT gives NULL
  // over no rows, which IFNULL turns into the empty text that tests compare with.
  std::string caixa() {
    return campo("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', Conta, DocOrigem, NumOrigem, Data, Credito, "
                 "IFNULL(Historico, 'NULL'), CaixaAbertFecham) ORDER BY Controle SEPARATOR ';'), '') FROM tcaixa");
  }
  std::int64_t cli_ = 0;
  // Cash posting on, and entries carry the history text.
  cartoes::OpcoesCaixa caixa_{true, true};
  const rtl::Time hora_{14, 0, 0, 0};
  const rtl::Date hoje_{2026, 3, 10};
};

// Takes one receivable through its whole life: inserted as credited, altered, reopened, credited
// again without a document number, and deleted. The full cash table is compared after each step,
// so a leftover or doubled entry would show.
TEST_F(CartoesReceber, ACreditedSaveIsBookedForTheGrossAndAnAlterationBooksItAgain) {
  auto p = cartao("100,00");
  p.concretizado = rtl::Date{2026, 3, 5};
  const auto r = cartoes::GravaCartaoR(c(), p, 0, caixa_, hora_);
  ASSERT_TRUE(r.recusa.empty()) << r.recusa;
  EXPECT_EQ(r.numero, "000001");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, ValorBruto, TaxaCusto, ValorLiquido) FROM tcartaor"),
            "CAR|000001|100.00|2.00|98.00");
  // The entry credits the gross of 100.00, not the net of 98.00, on the credit date and in open
  // cycle 9.
  EXPECT_EQ(caixa(), "1|CAR|000001|2026-03-05|100.00|MARIA SOUZA CREDITO VISA Num. Doc. 000777 Num. Aut. 123456|9");
  p.valorBruto = d("120,00");
  ASSERT_TRUE(cartoes::GravaCartaoR(c(), p, r.controle, caixa_, hora_).recusa.empty());
  // Still one entry: within the same open cycle the alteration leaves only the new amount, without
  // a reversal beside it.
  EXPECT_EQ(caixa(), "1|CAR|000001|2026-03-05|120.00|MARIA SOUZA CREDITO VISA Num. Doc. 000777 Num. Aut. 123456|9");
  // Unticked: open again and without an entry.
  p.concretizado.reset();
  ASSERT_TRUE(cartoes::GravaCartaoR(c(), p, r.controle, caixa_, hora_).recusa.empty());
  EXPECT_EQ(caixa(), "");
  // The net stays at 98.00 although the gross is now 120,00: the save stores the net it is given
  // and does not work it out again.
  EXPECT_EQ(linha(r.controle), "-|-|2.00|98.00|2026-04-02");
  // The history without a document number holds the two names only.
  p.numDoc.clear();
  p.concretizado = rtl::Date{2026, 3, 5};
  ASSERT_TRUE(cartoes::GravaCartaoR(c(), p, r.controle, caixa_, hora_).recusa.empty());
  EXPECT_EQ(caixa(), "1|CAR|000001|2026-03-05|120.00|MARIA SOUZA CREDITO VISA|9");
  // Deleting takes the entry with it.
  EXPECT_EQ(cartoes::ExcluiCartaoR(c(), r.controle), "");
  EXPECT_EQ(caixa(), "");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "0");
}

TEST_F(CartoesReceber, CreditingOneRowKeepsItsDateRulesAndBooksItWhenThereIsAnAccount) {
  const auto a = grava("100,00"), b = grava("50,00", 4, "654321"), nada = grava("0,00", 4, "111111");
  struct Caso {
    std::int64_t controle;
    rtl::Date data;
    const char* recusa;
  };
  // The cases run in order on the same rows. Row `a` is refused for a date after today (the 11th)
  // and for one before its sale (the 1st), is accepted on the 2nd, and only then can the 3rd meet
  // the "already received" refusal. `nada` gets a valid date, so its zero gross is the sole reason
  // for refusal.
  const Caso casos[] = {
      {nada, {2026, 3, 10}, cartoes::kBrutoNaoPositivo},
      {a, {2026, 3, 11}, cartoes::kDataMaior},
      {a, {2026, 3, 1}, cartoes::kDataMenor},
      {a, {2026, 3, 2}, ""},  // the sale date itself
      {a, {2026, 3, 3}, cartoes::kJaRecebido},
      {b, {2026, 3, 10}, ""},
  };
  for (const auto& k : casos)
    EXPECT_EQ(cartoes::RecebeCartaoR(c(), k.controle, k.data, hoje_, caixa_, hora_), k.recusa) << rtl::toIsoText(k.data);
  EXPECT_EQ(linha(a), "2026-03-02|-|2.00|98.00|2026-04-02");
  // One entry for each accepted case; the four refusals left nothing in the cash table.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumOrigem, '=', Credito, '@', Data) ORDER BY Controle) FROM tcaixa"),
            "000001=100.00@2026-03-02,000002=50.00@2026-03-10");
  // Posting off, no credit account, an inactive account: credited, no entry.
  const auto semConta = grava("10,00", 5), inativa = grava("10,00", 6), desligado = grava("10,00");
  EXPECT_EQ(cartoes::RecebeCartaoR(c(), semConta, hoje_, hoje_, caixa_, hora_), "");
  EXPECT_EQ(cartoes::RecebeCartaoR(c(), inativa, hoje_, hoje_, caixa_, hora_), "");
  EXPECT_EQ(cartoes::RecebeCartaoR(c(), desligado, hoje_, hoje_, {false, false}, hora_), "");
  // The three later credits added no entry, so the count stays at the two from the cases above.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "2");
  // Five credited rows: `a`, `b` and the three without an entry. The row of 0,00 stays open.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor WHERE Concretizado IS NOT NULL"), "5");
}

// Covers the three ways to credit a row: receiving one, anticipating several and saving with a
// credit date. The rows are saved before the cycle closes and have no credit date, so they exist
// as open receivables.
TEST_F(CartoesReceber, NothingIsCreditedWhileTheCashDeskCycleIsClosed) {
  const auto a = grava("100,00"), b = grava("50,00");
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  EXPECT_EQ(cartoes::RecebeCartaoR(c(), a, hoje_, hoje_, caixa_, hora_), cartoes::kCaixaFechado);
  const auto antec = cartoes::AntecipaCartaoR(c(), {a, b}, hoje_, hoje_, caixa_, hora_);
  EXPECT_EQ(antec.recusa, cartoes::kCaixaFechado);
  EXPECT_TRUE(antec.creditados.empty());
  auto p = cartao("30,00");
  p.concretizado = hoje_;
  EXPECT_EQ(cartoes::GravaCartaoR(c(), p, 0, caixa_, hora_).recusa, cartoes::kCaixaFechado);
  auto zero = cartao("0,00");
  zero.concretizado = hoje_;
  // The gross is checked before the cycle: with both rules broken, the zero gross is the refusal
  // reported.
  EXPECT_EQ(cartoes::GravaCartaoR(c(), zero, 0, caixa_, hora_).recusa, cartoes::kBrutoNaoPositivo);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor WHERE Concretizado IS NOT NULL"), "0");
  // Only the two rows from the start remain, so the refused saves inserted nothing.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "2");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
}

TEST_F(CartoesReceber, AnticipationCreditsEachOpenListedRowOnceWithOneEntryEach) {
  // Three instalments of one transaction; the third is credited beforehand, so that anticipation
  // meets a row it must leave alone.
  const auto a = grava("10,00"), b = grava("20,00", 4, "123456", "02"), recebido = grava("30,00", 4, "123456", "03");
  const auto depois = grava("40,00", 4, "999999");
  // Moves this sale to the 9th, one day after the anticipation date of the 8th used below, so the
  // row is not yet eligible.
  c().execute("UPDATE tcartaor SET Data = '2026-03-09' WHERE Controle = :pC", {{"pC", depois}});
  ASSERT_EQ(cartoes::RecebeCartaoR(c(), recebido, {2026, 3, 3}, hoje_, caixa_, hora_), "");
  EXPECT_TRUE(cartoes::AntecipaCartaoR(c(), {a, b}, {2026, 3, 11}, hoje_, caixa_, hora_).creditados.empty())
      << "a date after today credits nothing";
  const auto nada = grava("0,00", 4, "111111");
  const auto r = cartoes::AntecipaCartaoR(c(), {a, b, recebido, depois, nada}, {2026, 3, 8}, hoje_, caixa_, hora_);
  EXPECT_EQ(r.creditados, (std::vector<std::int64_t>{a, b}))
      << "the credited row, the later sale and the row of no value are left";
  // The row credited earlier keeps its own date, the 3rd, and does not take the anticipation date.
  EXPECT_EQ(linha(recebido).substr(0, 10), "2026-03-03");
  EXPECT_EQ(linha(depois).substr(0, 1), "-");
  // Entries come in the order of booking: the single receipt of 000003 first, then the two
  // anticipated rows, each with its own entry.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumOrigem, '=', Credito) ORDER BY Controle) FROM tcaixa"),
            "000003=30.00,000001=10.00,000002=20.00");
}

// `p1` to `p3` are instalments of one transaction and `outra` belongs to another, so each update
// shows both its reach and its limit.
TEST_F(CartoesReceber, CheckRateAndForecastWorkOnTheWholeTransaction) {
  const auto p1 = grava("100,00"), p2 = grava("100,00", 4, "123456", "02"), p3 = grava("100,00", 4, "123456", "03");
  const auto outra = grava("100,00", 4, "111111");
  // Called on the middle instalment, yet all three are marked: any instalment stands for its
  // transaction.
  EXPECT_EQ(cartoes::ConfereCartaoR(c(), p2), 3);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(IFNULL(Conferido, '-') ORDER BY Controle) FROM tcartaor"), "S,S,S,-");
  // Rates as typed: "2,5" is 2.50; a text that is not a number is refused, not taken as 4.
  struct Taxa {
    const char* texto;
    const char* lida;  // empty: refused
  };
  // An empty expected text means refusal. A negative rate and a trailing "%" are refused as well
  // as plain text.
  for (const auto& t : {Taxa{"2,5", "2,50"}, {"4", "4,00"}, {"0,75", "0,75"}, {"abc", ""}, {"", ""}, {"-1", ""},
                        {"2,5%", ""}}) {
    const auto v = cartoes::LeTaxaCusto(t.texto);
    EXPECT_EQ(v ? v->edit(2) : "", t.lida) << t.texto;
  }
  EXPECT_TRUE(cartoes::AlteraTaxaCartaoR(c(), p1, *cartoes::LeTaxaCusto("2,5")));
  // The new rate also renews the net of each instalment: 100,00 less 2,50 is 97,50. The other
  // transaction keeps 2.00 and 98.00.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(TaxaCusto, '/', ValorLiquido) ORDER BY Controle) FROM tcartaor"),
            "2.50/97.50,2.50/97.50,2.50/97.50,2.00/98.00");
  EXPECT_FALSE(cartoes::AlteraTaxaCartaoR(c(), p1, d("2,5"))) << "the current rate changes nothing";
  EXPECT_FALSE(cartoes::AlteraTaxaCartaoR(c(), p1, d("0"))) << "a rate of 0 changes nothing";
  // 3,33 % of 99,99 is 3,33 (3,329667 rounded once): net 96,66.
  c().execute("UPDATE tcartaor SET ValorBruto = 99.99 WHERE Controle = :pC", {{"pC", outra}});
  EXPECT_TRUE(cartoes::AlteraTaxaCartaoR(c(), outra, d("3,33")));
  EXPECT_EQ(linha(outra), "-|-|3.33|96.66|2026-04-02");
  // The forecast: a reconciled first open instalment is skipped; a date on or before the
  // sale date is ignored.
  c().execute("UPDATE tcartaor SET Conferido = 'A' WHERE Controle = :pC", {{"pC", p1}});
  // Asked through the last instalment, the list still starts at the transaction's first eligible
  // one: `p1` is reconciled, so `p2` and `p3` remain.
  const auto parcelas = cartoes::ParcelasPrevisao(c(), p3);
  ASSERT_EQ(parcelas.size(), 2u);
  EXPECT_EQ(parcelas[0].controle, p2);
  EXPECT_EQ(parcelas[0].numParcela + " de " + parcelas[0].qtdParcela, "02 de 03");
  EXPECT_TRUE(cartoes::AlteraPrevisaoCartaoR(c(), parcelas[0], {2026, 5, 2}));
  // 2026-03-02 is the sale date itself, so this marks the boundary: the forecast must be later
  // than the sale.
  EXPECT_FALSE(cartoes::AlteraPrevisaoCartaoR(c(), parcelas[1], {2026, 3, 2}));
  // Only `p2` moved to May; a forecast change applies to the one instalment, unlike the check and
  // the rate.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Previsao ORDER BY Controle) FROM tcartaor"),
            "2026-04-02,2026-05-02,2026-04-02,2026-04-02");
  // A credited instalment is not offered.
  ASSERT_EQ(cartoes::RecebeCartaoR(c(), p2, hoje_, hoje_, caixa_, hora_), "");
  EXPECT_EQ(cartoes::ParcelasPrevisao(c(), p3).size(), 1u);
}

// Runs the same data through the screen, with a full-access role logged in and the cash options
// read from configuration instead of passed by the test.
class TelaCartoes : public CartoesReceber {
 protected:
  void SetUp() override {
    CartoesReceber::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    setConfig("CaixaLancaAutoContaR", "SIM");
    // Posting stays on but without history, so entries made through the screen show NULL where
    // `caixa_` would give the names.
    setConfig("CaixaLancaAutoContaRComHistorico", "NAO");
  }
  // The logged role and user are globals that outlive the fixture; clearing them keeps the login
  // out of later tests.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
    CartoesReceber::TearDown();
  }
  // Date and time are replaced before the screen is shown, so that its first list already works
  // with the fixed day.
  TF_CartaoR* abre() {
    auto* t = new TF_CartaoR(c());
    t->hoje = [this] { return hoje_; };
    t->agora = [this] { return rtl::DateTime{hoje_, hora_}; };
    t->show();
    return t;
  }
  // Finds the row by the key in column 0. A key that is not listed leaves the selection as it was,
  // so the list must already show the row.
  void seleciona(TF_CartaoR* t, std::int64_t k) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 0)->text().toLongLong() == k) t->DBGrid1->selectRow(i);
  }
};

// Four rows, each for one rule: a forecast of yesterday, a forecast of today, a credited row and a
// sale in February.
TEST_F(TelaCartoes, TheListFiltersAndPaintsByForecast) {
  const auto vencido = grava("10,00"), hojePrev = grava("20,00", 4, "222222"), recebido = grava("30,00", 4, "O'NEIL");
  const auto antigo = grava("40,00", 4, "444444");
  c().execute("UPDATE tcartaor SET Previsao = '2026-03-09' WHERE Controle = :pC", {{"pC", vencido}});
  c().execute("UPDATE tcartaor SET Previsao = '2026-03-10' WHERE Controle = :pC", {{"pC", hojePrev}});
  c().execute("UPDATE tcartaor SET Data = '2026-02-20' WHERE Controle = :pC", {{"pC", antigo}});
  ASSERT_EQ(cartoes::RecebeCartaoR(c(), recebido, hoje_, hoje_, caixa_, hora_), "");
  auto* t = abre();
  // Status A, this month from day 1: the February sale and the credited row are out.
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->LabelRegistros->text(), "2 Registros encontrados.");
  seleciona(t, vencido);
  // The forecast of the 9th lies before today, the 10th, and has its own colour; a forecast of
  // today gets another one below.
  EXPECT_EQ(t->DBGrid1->item(t->DBGrid1->currentRow(), 1)->background().color(), QColor(255, 204, 153));
  seleciona(t, hojePrev);
  EXPECT_EQ(t->DBGrid1->item(t->DBGrid1->currentRow(), 1)->background().color(), QColor(255, 255, 153));
  // A day later than today starts later in the month.
  t->EditDia->setText("11");
  // setText does not emit returnPressed, so the test emits it to make the list run again. From the
  // 11th on there is no sale, as the March ones are dated the 2nd.
  emit t->EditDia->returnPressed();
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  t->EditDia->setText("1");
  t->ComboBoxPeriodo->setCurrentIndex(2);
  // setCurrentIndex alone does not emit activated, which Qt keeps for a choice by the user.
  emit t->ComboBoxPeriodo->activated(2);
  // This period lets the February sale in, so three open rows are listed; the credited one is
  // still held back by the status.
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  // The quick filter: status A hides the credited row although the text matches it; a
  // quote is searched for literally.
  t->EditCriterioRapido->setText("O'NEI");
  t->BotaoConsultar->click();
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  // Choosing T lifts the status restriction, so the same text now finds the credited row.
  t->RGConcretizadoT->click();
  t->EditCriterioRapido->setText("O'NEI");
  t->BotaoConsultar->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), recebido);
  t->close();
}

// Follows one receivable through the screen: insertion with its checks, receipt, rate change,
// refused alteration and deletion. The steps depend on each other, since each starts from the row
// the last one left.
TEST_F(TelaCartoes, TheEntryPageSavesAndTheActionsCreditAndAdjust) {
  auto* t = abre();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // F1 on the customer box: the lookup picks the customer in it.
  t->mostraConsultaCliente = [](QDialog& d) {
    // Stands in for the user at the lookup dialog: filters by name and confirms the choice, so no
    // window waits for input.
    auto& consulta = static_cast<TF_ConCliente&>(d);
    consulta.EditCriterioRapido->setText("MARIA");
    consulta.AtualizaConsulta();
    consulta.Bt2Click();
  };
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the customer is already chosen at the next
  // check.
  QApplication::sendEvent(t->DbCliente, &f1);
  EXPECT_EQ(t->DbCliente->currentText(), "MARIA SOUZA");
  t->DbVendedor->setCurrentIndex(t->DbVendedor->findText("PEDRO"));
  // Checks in order: the payment type missing comes first.
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Tipo de Pagamento tem que ser preenchido.");
  t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findText("CREDITO VISA"));
  t->EditNumDoc->setText("12345");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Numero do Documento tem que ser preenchido com 6 digitos.");
  t->EditNumDoc->setText("123456");
  t->EditNumAut->setText("654321");
  t->EditNumParcela->setText("01");
  t->EditQtdParcela->setText("01");
  t->EditValorBruto->setText("1");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Valor Bruto tem que ser preenchido.");
  for (const auto& [e, v] : {std::pair{t->EditValorBruto, "1.250,00"}, {t->EditTaxa, "2,5"}, {t->EditValorLiquido, "1218,75"}}) {
    e->setText(v);
    // The fields reformat when editing ends, which setText does not signal: "1.250,00" loses its
    // thousands point and "2,5" gains a second decimal.
    emit e->editingFinished();
  }
  EXPECT_EQ(t->EditValorBruto->text(), "1250,00");
  EXPECT_EQ(t->EditTaxa->text(), "2,50");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // The cost is 2,5 % of 1250,00, that is 31,25, which gives the net of 1218.75. The row is saved
  // open, without a credit date.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, ValorBruto, TaxaCusto, ValorLiquido, IFNULL(Concretizado, '-')) FROM "
                  "tcartaor"),
            "000001|1250.00|2.50|1218.75|-");
  const auto k = std::stoll(campo("SELECT Controle FROM tcartaor"));
  // "Recebido" on the offered date (the box dismissed): today, one cash credit.
  t->ComboBoxPeriodo->setCurrentIndex(2);
  emit t->ComboBoxPeriodo->activated(2);
  seleciona(t, k);
  // The answers are queued before the click, because the handler asks for them while it runs:
  // first the confirmation, then the date.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::nullopt);
  t->BotaoRecebido->click();
  EXPECT_EQ(linha(k).substr(0, 10), "2026-03-10");
  // The gross is credited once, and the history is NULL as the configuration sets it.
  EXPECT_EQ(caixa(), "1|CAR|000001|2026-03-10|1250.00|NULL|9");
  // "Altera Taxa" with a text that is not a number: refused, nothing changes.
  t->RGConcretizadoT->click();
  // Crediting took the row out of status A; under T it is listed again and can be selected.
  seleciona(t, k);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("x"));
  t->BotaoAlteraTaxa->click();
  EXPECT_EQ(s_.lastText(), "'x' não é uma taxa de custo válida.");
  EXPECT_EQ(s_.inputs().back().preset, "2,50") << "the box proposes the row's rate";
  EXPECT_EQ(linha(k), "2026-03-10|-|2.50|1218.75|2026-03-10");
  seleciona(t, k);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("3"));
  t->BotaoAlteraTaxa->click();
  // The cost is 3 % of 1250,00, that is 37,50, so the net becomes 1212.50. The credit date and the
  // forecast are untouched.
  EXPECT_EQ(linha(k), "2026-03-10|-|3.00|1212.50|2026-03-10");
  // A row reconciled through a statement may not be altered, but may be deleted.
  c().execute("UPDATE tcartaor SET Conferido = 'A'");
  seleciona(t, k);
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este Lacamento de Cartão Recebido ja foi conciliado via arquivo da adquirência.");
  // The refusal comes before the entry page opens for editing, so the screen stays in its browsing
  // state.
  EXPECT_EQ(t->Estado(), "Navegando");
  seleciona(t, k);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "0");
  // Deleting through the screen also removes the cash entry booked on receipt.
  EXPECT_EQ(caixa(), "");
  t->close();
}

// Two rows of very different size go through the print, whose output is caught as data instead of
// reaching a printer.
TEST_F(TelaCartoes, ThePrintSumsGrossNetAndRate) {
  grava("100,00");
  grava("0,50", 4, "222222");
  auto* t = abre();
  std::vector<acesso::Listagem> impressos;
  // The hook is shared by the whole program and this lambda refers to a local vector, so it is
  // reset right after the click.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  t->BotaoImprimir->click();
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  const auto& l = impressos[0];
  EXPECT_EQ(l.relatorio, "TF_RCartaoR");
  EXPECT_EQ(l.titulo, "Listagem da Relação das Vendas com Cartão");
  // Two receivables and a closing line of totals; the totals share the columns of the detail
  // lines, which is why they are read at scattered positions.
  ASSERT_EQ(l.linhas.size(), 3u);
  EXPECT_EQ(l.linhas[0][11], "01 de 03");
  const auto& soma = l.linhas.back();
  // Net of 0,50 at 2 %: 0,49; gross 100,50, net 98,49, cost 2,01, 2,00 %.
  EXPECT_EQ(soma[0], "Total Bruto: R$ 100,50");
  EXPECT_EQ(soma[2], "Total Liquido: R$ 98,49");
  EXPECT_EQ(soma[4], "Total Custo Taxa: R$ 2,01");
  EXPECT_EQ(soma[8], "Quantidade de Registros: 2");
  // The rate comes out as the total cost over the total gross: 2,01 of 100,50 is 2,00 %.
  EXPECT_EQ(soma[11], "Percentual Medio Taxa: 2,00(%)");
  t->close();
}

}  // namespace
