// The cash book on the private server: the list's status, search and period choices
// (an empty day box reading as day 1); the origin check of every looked-up kind; a
// hand-made entry on its account's side in the open cycle with its employee voucher,
// altered and deleted with it; no entry without an open cycle; entries of a closed cycle
// or of a payment line kept as they are; the reopening of the previous cycle in one
// transaction; the closing's reprint by the cycle's own entries; the screen worked as a
// cashier would, its print and export, and its unlock guarded by the right to alter.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <set>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "lib/RotinasVenda.h"
#include "sales/CicloCaixa.h"
#include "sales/FCaixa.h"
#include "sales/LancamentoCaixa.h"
#include "screens/Listagem.h"

namespace {

using rtl::Decimal;
// Takes amounts as they are shown on screen: in "1.234,50" the dot groups thousands and the comma
// starts the decimals, giving 1234.50. The result is dereferenced unchecked, so the text must
// parse.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// The tests run on 10/03/2026 at 15:45, with cycle 4 closed, cycle 5 open and user 1 logged in
// under a full-access role. Entries are not part of the set-up; each test books the ones it needs.
class LivroCaixa : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'CAIXA', "
                "'N')");
    c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (1, 'ANA'), (2, 'BIA')");
    // Only user 1 is tied to an employee. User 2 has none, which is the case where a voucher
    // cannot be made.
    c().execute("INSERT INTO tfunc (Controle, Nome, Usuario) VALUES (7, 'ANA SOUZA', 1)");
    // Account 2 is the only one that generates vouchers. Account 4 has a type that is neither C
    // nor D, for the entry that belongs to neither side.
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo, GeraVale) VALUES (1, 'DINHEIRO', 'C', 'N'), (2, "
                "'ADIANTAMENTO', 'D', 'S'), (3, 'DESPESAS', 'D', 'N'), (4, 'OUTROS', 'X', 'N')");
    // Cycle 4 closed on 27/02 with its totals, cycle 5 open since 02/03.
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, "
                "UsuarioFechamento, DataFechamento, HoraFechamento, Status, Obs) VALUES (4, 1, '2026-02-27', "
                "'08:00:00', 2, '2026-02-27', '18:00:00', 'Fechado', 'DEPOSITO 9'), (5, 1, '2026-03-02', "
                "'08:00:00', NULL, NULL, NULL, 'Aberto', NULL)");
    // A stored total without any entry behind it and without a row for account 3. A report that
    // shows account 3 must therefore have added up the entries.
    c().execute("INSERT INTO tcaixatotalizadores (CaixaAbertFecham, Conta, Credito) VALUES (4, 1, 700)");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  // Runs after each test, even one stopped by a failed ASSERT, so the logged-in role and user do
  // not carry over into the next.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Writes an entry directly and returns its key. Because it passes by the rules of the cash book,
  // it can place entries in a closed cycle, in one that does not exist, or, with no cycle given,
  // in none.
  std::int64_t lanca(const char* data, std::optional<std::int64_t> ciclo, int conta, const char* credito,
                     const char* debito, const char* historico = nullptr, const char* hora = "10:00:00") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcaixa (Conta, Documento, Numero, Data, Hora, Credito, Debito, Historico, "
                    "CaixaAbertFecham) VALUES (:pC, 'CX', LPAD((SELECT COUNT(*) + 1 FROM tcaixa AS x), 6, '0'), :pD, "
                    ":pH, :pCr, :pDb, :pHist, :pK)",
                    {{"pC", std::int64_t{conta}},
                     {"pD", std::string(data)},
                     {"pH", std::string(hora)},
                     {"pCr", credito ? db::Param(std::string(credito)) : db::Param(nullptr)},
                     {"pDb", debito ? db::Param(std::string(debito)) : db::Param(nullptr)},
                     {"pHist", historico ? db::Param(std::string(historico)) : db::Param(nullptr)},
                     {"pK", ciclo ? db::Param(*ciclo) : db::Param(nullptr)}})
            .lastInsertId);
  }
  // Runs the list's generated query and keeps only the keys. As a set, the result is compared
  // without regard to the order of the rows.
  std::set<std::int64_t> lista(const vendas::FiltroCaixa& f, const rtl::Date& hoje) {
    const auto q = vendas::SqlLancamentosCaixa(f, hoje);
    std::set<std::int64_t> r;
    for (const auto& l : c().query(q.sql, q.params)) r.insert(l["Controle"].asInt());
    return r;
  }
  // A new entry dated on the test's day, with the amount in display form. The side is not given
  // here: whether it becomes a credit or a debit follows from the account.
  vendas::LancamentoCaixa entrada(std::int64_t conta, const char* valor, const char* historico = "") {
    vendas::LancamentoCaixa l;
    l.conta = conta;
    l.data = {2026, 3, 10};
    l.valor = d(valor);
    l.historico = historico;
    return l;
  }
  // Finds the row by the key in the first column. If no row has it, the selection stays as it was,
  // so the filters must already show the entry.
  static void seleciona(QTableWidget* g, std::int64_t controle) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text().toLongLong() == controle) g->selectRow(i);
  }
  // Fixes both clocks before the screen is shown; showing it and closing it are left to the test.
  TF_Caixa* tela() {
    auto* t = new TF_Caixa(c());
    t->hoje = [] { return rtl::Date{2026, 3, 10}; };
    t->agora = [] { return rtl::DateTime{{2026, 3, 10}, {15, 45, 0, 0}}; };
    return t;
  }
  // The same moment as the screen's clock, for the tests that call the functions without a screen.
  const rtl::DateTime agora{{2026, 3, 10}, {15, 45, 0, 0}};
};

// Five entries, each different in cycle, date or text, are listed under one filter after another,
// and the whole set of keys is compared, so an entry too many fails as surely as one missing.
TEST_F(LivroCaixa, TheListFiltersByCycleStatusQuickSearchAndPeriod) {
  const auto aberto = lanca("2026-03-09", 5, 1, "50.00", nullptr, "TROCO");
  const auto fechado = lanca("2026-02-27", 4, 1, "700.00", nullptr);
  const auto semCiclo = lanca("2026-03-01", std::nullopt, 3, nullptr, "15.00", "CAFE");
  // Cycle 99 does not exist. Such an entry is neither in an open nor in a closed cycle, and only
  // the status T, which asks for no cycle, may list it.
  const auto cicloApagado = lanca("2026-03-03", 99, 3, nullptr, "9.00");
  const auto cedo = lanca("2026-03-02", 5, 1, "20.00", nullptr);
  const rtl::Date hoje{2026, 3, 10};
  struct Caso {
    const char* nome;
    char status;
    int campo;
    const char* texto;
    int periodo;
    const char* dia;
    std::set<std::int64_t> esperado;
  };
  // Period 0 runs from the given day of the current month, 2 has no limit. With today at 10/03,
  // day 3 starts on 03/03 and drops the entries of 01/03 and 02/03; day 0 starts on 28/02, still
  // one day too late for the entry of 27/02.
  const Caso casos[] = {
      {"open cycles, this month from day 1", 'A', 0, "", 0, "1", {aberto, cedo}},
      {"an empty day box reads as day 1", 'A', 0, "", 0, "", {aberto, cedo}},
      {"a day after today starts after today", 'T', 0, "", 0, "11", {}},
      {"day 0 starts on the last day of the month before", 'T', 0, "", 0, "0", {aberto, semCiclo, cicloApagado, cedo}},
      {"day 3 leaves the earlier entries out", 'T', 0, "", 0, "3", {aberto, cicloApagado}},
      {"closed cycles only", 'F', 0, "", 2, "", {fechado}},
      {"every entry, with or without a cycle", 'T', 0, "", 2, "", {aberto, fechado, semCiclo, cicloApagado, cedo}},
      {"account name", 'T', 1, "DESP", 2, "", {semCiclo, cicloApagado}},
      {"observation, empty text: only entries with one", 'T', 4, "", 2, "", {aberto, semCiclo}},
      {"observation text", 'T', 4, "CAF", 2, "", {semCiclo}},
      {"any searchable column", 'T', 0, "TROCO", 2, "", {aberto}},
  };
  for (const auto& k : casos) {
    // A new filter for each case, so no field keeps a value from the one before.
    vendas::FiltroCaixa f;
    f.status = k.status;
    f.campo = k.campo;
    f.texto = k.texto;
    f.periodo = k.periodo;
    f.dia = k.dia;
    EXPECT_EQ(lista(f, hoje), k.esperado) << k.nome;
  }
  // Period 1 takes both of its dates from the filter. The entries of 27/02 and 01/03 lie exactly
  // on the ends and are listed; the one of 02/03 is the first left out.
  vendas::FiltroCaixa entre;
  entre.status = 'T';
  entre.periodo = 1;
  entre.inicio = {2026, 2, 27};
  entre.fim = {2026, 3, 1};
  EXPECT_EQ(lista(entre, hoje), (std::set<std::int64_t>{fechado, semCiclo})) << "between dates, both inclusive";
  // Day 0 of March counts back to the last day of February, which in 2026 is the 28th.
  EXPECT_EQ(vendas::InicioPeriodoCaixa("0", hoje), (rtl::Date{2026, 2, 28}));
  EXPECT_EQ(vendas::InicioPeriodoCaixa("", hoje), (rtl::Date{2026, 3, 1}));
}

TEST_F(LivroCaixa, TheOriginCheckLooksUpEveryKindByItsNumber) {
  // Each number from 000012 to 000017 exists in one place only, so finding it proves that the
  // right table was searched.
  c().execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', '000012')");
  c().execute("INSERT INTO tbalc (Documento, Numero) VALUES ('BC', '000013')");
  c().execute("INSERT INTO tcontasr (Documento, Numero) VALUES ('CR', '000014'), ('CRA', '000015')");
  c().execute("INSERT INTO tvale (Documento, Numero) VALUES ('VL', '000016')");
  c().execute("INSERT INTO tcompras (Numero) VALUES ('000017')");
  struct Caso {
    const char *doc, *num, *mensagem;
  };
  // 000012 is a sale in tvenda, so BC with that number is not found although the number exists. In
  // the same way CPT does not find the purchase that COM finds. The number "12" is refused as not
  // filled in; it is not padded to 000012 and searched.
  const Caso casos[] = {
      {"NC", "000012", nullptr},
      {"NC", "000099", "Documento e ou Numero de origem não localizado."},
      {"BC", "000013", nullptr},
      {"BC", "000012", "Documento e ou Numero de origem não localizado."},
      {"CR", "000014", nullptr},
      {"CR", "000015", "Documento e ou Numero de origem não localizado."},  // another kind of the same table
      {"VL", "000016", nullptr},
      {"COM", "000017", nullptr},
      {"CPT", "000017", "Documento e ou Numero de origem não localizado."},
      {"", "000012", "O Documento de Origem tem que ser preenchido."},
      {"NC", "12", "O Numero de Origem tem que ser preenchido."},
  };
  for (const auto& k : casos) {
    // The check returns a value only when it objects, so both sides are turned into text before
    // comparing.
    const auto r = vendas::VerificaDocumentoOrigemCaixa(c(), k.doc, k.num);
    EXPECT_EQ(r ? r->mensagem : std::string(), k.mensagem ? std::string(k.mensagem) : std::string())
        << k.doc << " " << k.num;
  }
}

// One chain of entries: a credit, an entry on an account of neither side, a debit with its
// voucher, the same debit altered, a debit by a user without an employee, and the deletion. The
// later counts depend on the earlier steps.
TEST_F(LivroCaixa, AnEntryTakesItsAccountsSideAndTheOpenCycleAndADebitOfAVoucherAccountItsVoucher) {
  // The key 0 asks for a new entry; an existing key, as further down, alters that one. The 1 after
  // it is the user, through whom the voucher finds its employee.
  const auto credito = vendas::GravaLancamentoCaixa(c(), entrada(1, "1.234,50"), 0, 1, agora);
  ASSERT_GT(credito.controle, 0);
  // CONCAT_WS leaves out NULL values together with their separator, so the columns that may be
  // NULL are given a visible mark; otherwise the rest would move up unnoticed.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Credito, IFNULL(Debito, '-'), CaixaAbertFecham, Hora, "
                  "IFNULL(Historico, 'NULL')) FROM tcaixa WHERE Controle = :pC",
                  {{"pC", credito.controle}}),
            "000001|1234.50|-|5|15:45:00|NULL");
  // An account of another type keeps both sides empty.
  const auto outro = vendas::GravaLancamentoCaixa(c(), entrada(4, "5,00"), 0, 1, agora);
  EXPECT_EQ(campo("SELECT CONCAT(IFNULL(Credito, '-'), IFNULL(Debito, '-')) FROM tcaixa WHERE Controle = :pC",
                  {{"pC", outro.controle}}),
            "--");
  // A debit on the voucher account: one voucher for the user's employee, due at the month's end.
  const auto vale = vendas::GravaLancamentoCaixa(c(), entrada(2, "80,00", "ALMOCO"), 0, 1, agora);
  // Account 2 is a debit account that generates vouchers and user 1 is employee 7, so both
  // conditions for a voucher are met.
  EXPECT_TRUE(vale.vale);
  // The voucher points back to the entry through CX and the entry's number. It is one single
  // instalment, not settled, and its due date for an issue on 10/03 is 31/03.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Funcionario, Documento, Numero, Emissao, DocOrigem, NumOrigem, Descricao, "
                  "NumParcela, QtdParcela, Total, Vencimento, IFNULL(Quitacao, 'aberto'), Historico) FROM tvale"),
            "7|VL|000001|2026-03-10|CX|" + vale.numero +
                "|ADIANTAMENTO|01|01|80.00|2026-03-31|aberto|[Vale gerado automaticamente a partir de um lancamento "
                "de caixa] [ALMOCO]");
  // Altered: the same number and cycle, a new hour, the old voucher replaced by a new one.
  auto alterada = entrada(2, "90,00");
  alterada.data = {2026, 3, 11};
  // The key of the existing entry is passed, with a later stamp. The entry keeps its identity,
  // while date, hour and amount are taken anew.
  const auto r = vendas::GravaLancamentoCaixa(c(), alterada, vale.controle, 1, {{2026, 3, 11}, {9, 0, 0, 0}});
  EXPECT_EQ(r.numero, vale.numero);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Debito, Data, Hora, CaixaAbertFecham) FROM tcaixa WHERE Controle = :pC",
                  {{"pC", vale.controle}}),
            vale.numero + "|90.00|2026-03-11|09:00:00|5");
  // The voucher is not edited: number 000001 with 80.00 is gone and 000002 with 90.00 stands in
  // its place. One row only, so no voucher is left for the old amount.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Numero, '=', Total)) FROM tvale"), "000002=90.00");
  // A user who is no employee: the entry without a voucher.
  const auto sem = vendas::GravaLancamentoCaixa(c(), entrada(2, "10,00"), 0, 2, agora);
  // A missing employee does not stop the entry; it is saved, and the flag lets the caller report
  // that no voucher was made.
  EXPECT_TRUE(sem.semFuncionario);
  EXPECT_GT(sem.controle, 0);
  // The one left is the voucher of the altered entry.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "1");
  // Deleted with its voucher.
  EXPECT_EQ(vendas::ExcluiLancamentoLivro(c(), vale.controle), "");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE Controle = :pC", {{"pC", vale.controle}}), "0");
  // The voucher went with its entry, so no voucher points to an entry that no longer exists.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "0");
}

// The refusal is tried first on the function and then through the screen, which must keep what the
// cashier typed.
TEST_F(LivroCaixa, NoEntryIsWrittenWithoutAnOpenCycleAndTheScreenSaysWhyAndStaysOpen) {
  // With cycle 5 closed too, no cycle is left that could take an entry.
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado' WHERE Controle = 5");
  const auto r = vendas::GravaLancamentoCaixa(c(), entrada(1, "10,00"), 0, 1, agora);
  EXPECT_TRUE(r.cicloFechado);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
  auto* t = tela();
  t->show();
  t->BotaoInserir->click();
  t->DBLookupComboBoxConta->hidePopup();
  t->DBLookupComboBoxConta->setCurrentIndex(t->DBLookupComboBoxConta->findText("DINHEIRO"));
  t->EditValor->setText("10,00");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Ação: Tentativa de retornar ciclo do caixa.\n\nErro: Ciclo do caixa retornou com o status "
                           "Fechado portanto não pode ser utilizado.\n\nSolução: Entre em contato com o suporte e "
                           "informe a mensagem de erro completa.");
  EXPECT_EQ(s_.boxes().size(), 1u) << "refused before any other check";
  // The screen stays in insertion with the amount in place, so the cashier can try again without
  // typing it anew.
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(t->EditValor->text(), "10,00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
  // No number was drawn either: the cycle is checked before the numbering, so a refused entry does
  // not use one up.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
  t->close();
}

// Two fixed entries and one free entry go through the reason lookup, the functions and the screen.
// All three must agree on the reason.
TEST_F(LivroCaixa, EntriesOfAClosedCycleOrOfAPaymentLineAreNeitherAlteredNorDeleted) {
  const auto fechado = lanca("2026-02-27", 4, 1, "700.00", nullptr);
  const auto pagamento = lanca("2026-03-09", 5, 1, "50.00", nullptr);
  // A filled Recebimento ties the entry to a payment line. Its cycle is open, so only this tie can
  // be the cause of the refusal.
  c().execute("UPDATE tcaixa SET Recebimento = 31 WHERE Controle = :pC", {{"pC", pagamento}});
  const auto livre = lanca("2026-03-09", 5, 3, nullptr, "12.00");
  struct Caso {
    std::int64_t controle;
    const char* motivo;
  };
  for (const auto& k : {Caso{fechado, vendas::kLancamentoCicloFechado}, Caso{pagamento, vendas::kLancamentoDoPagamento},
                        Caso{livre, ""}})
    EXPECT_EQ(vendas::MotivoLancamentoFixo(c(), k.controle), k.motivo);
  for (const auto k : {fechado, pagamento}) {
    // Saving reports the reason in its result and deleting returns it directly; both must give the
    // text of the common lookup.
    EXPECT_EQ(vendas::GravaLancamentoCaixa(c(), entrada(1, "1,00"), k, 1, agora).recusa,
              vendas::MotivoLancamentoFixo(c(), k));
    EXPECT_EQ(vendas::ExcluiLancamentoLivro(c(), k), vendas::MotivoLancamentoFixo(c(), k));
  }
  // The amounts are as first booked, which shows that the refused saving of 1,00 wrote nothing.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(IFNULL(Credito, ''), IFNULL(Debito, '')) ORDER BY Controle) FROM tcaixa"),
            "700.00,50.00,12.00");
  // The screen shows the reason and takes no lock; a free entry opens.
  auto* t = tela();
  t->show();
  // All statuses and the unlimited period are chosen; otherwise the entry of 27/02 in a closed
  // cycle would not be in the grid to be selected.
  t->RGStatusT->click();
  t->ComboBoxPeriodo->setCurrentIndex(2);
  // Choosing the index from code does not emit activated, so the signal that a cashier's choice
  // would send is raised here.
  t->ComboBoxPeriodo->activated(2);
  for (const auto k : {fechado, pagamento}) {
    seleciona(t->DBGrid1, k);
    s_.clear();
    t->BotaoAlterar->click();
    EXPECT_EQ(s_.lastText(), vendas::MotivoLancamentoFixo(c(), k));
    EXPECT_EQ(t->Estado(), "Navegando");
    s_.clear();
    t->BotaoExcluir->click();
    EXPECT_EQ(s_.lastText(), vendas::MotivoLancamentoFixo(c(), k));
    EXPECT_EQ(t->Estado(), "Navegando");
  }
  // Edit holds the mark of an entry being altered. Neither refused attempt may leave one behind,
  // or the entry would stay locked.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE Edit IS NOT NULL"), "0");
  seleciona(t->DBGrid1, livre);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->EditValor->text(), "12,00");
  // When an entry is altered its account stays fixed, and with it the side the amount is on.
  EXPECT_FALSE(t->DBLookupComboBoxConta->isEnabled());
  t->close();
}

// Cycle 5 is merged back into cycle 4. A first call with outdated cycle numbers must change
// nothing; the second, with the right ones, does the whole move.
TEST_F(LivroCaixa, ReopeningMovesTheEntriesBackAndDropsBothCyclesTotalsInOneGo) {
  lanca("2026-02-27", 4, 1, "700.00", nullptr);
  const auto e5 = lanca("2026-03-02", 5, 1, "30.00", nullptr);
  // Cycle 5 closed too, with its totals: both cycles' totals go.
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado', DataFechamento = '2026-03-02' WHERE Controle = 5");
  c().execute("INSERT INTO tcaixatotalizadores (CaixaAbertFecham, Conta, Credito) VALUES (5, 1, 30)");
  // Stale numbers (another workstation opened a cycle meanwhile) change nothing.
  EXPECT_FALSE(vendas::ReabreCicloAnterior(c(), 4, 3).empty());
  // One stored total from the set-up and one for cycle 5, both still there after the refused call.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixatotalizadores"), "2");
  // The first number is the current cycle and the second the one to reopen; both must still match
  // the table when the call is made.
  EXPECT_EQ(vendas::ReabreCicloAnterior(c(), 5, 4), "");
  // The row of cycle 5 is removed, not just marked, so cycle 4 is the latest again.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Controle) FROM tcaixaabertfecham"), "4");
  // Everything the closing had written is cleared, the observation "DEPOSITO 9" included, so the
  // next closing starts from empty fields.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Status, IFNULL(UsuarioFechamento, '-'), IFNULL(DataFechamento, '-'), "
                  "IFNULL(HoraFechamento, '-'), IFNULL(Obs, '-')) FROM tcaixaabertfecham"),
            "Aberto|-|-|-|-");
  // The entry has to be moved along with the cycle, or it would keep the key of a cycle that was
  // deleted.
  EXPECT_EQ(campo("SELECT CaixaAbertFecham FROM tcaixa WHERE Controle = :pC", {{"pC", e5}}), "4");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixatotalizadores"), "0");
}

// The menu item is used three times: declined, accepted, and once more when only cycle 4 is left
// and there is no earlier one to reopen.
TEST_F(LivroCaixa, TheScreensReopeningIsConfirmedAndNeedsAPreviousCycle) {
  lanca("2026-03-02", 5, 1, "30.00", nullptr);
  auto* t = tela();
  t->show();
  s_.queueAnswer(ui::Answer::No);
  t->ReabrirCaixaAnterior->trigger();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Controle) FROM tcaixaabertfecham"), "4,5") << "not confirmed";
  s_.queueAnswer(ui::Answer::Yes);
  t->ReabrirCaixaAnterior->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens reabertura do caixa anterior realizada com sucesso.");
  // The status is read together with the key: cycle 5 is gone and cycle 4 is open again.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Controle, Status)) FROM tcaixaabertfecham"), "4Aberto");
  // One cycle left: the lookup's message, nothing changed, the screen goes on.
  s_.clear();
  t->ReabrirCaixaAnterior->trigger();
  EXPECT_EQ(s_.lastText(), "Ação: Tentativa de retornar ciclo do caixa anterior.\n\nErro: Ciclo do caixa anterior "
                           "inexistente.\n\nSolução: Entre em contato com o suporte e informe a mensagem de erro "
                           "completa.");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Controle, Status)) FROM tcaixaabertfecham"), "4Aberto");
  EXPECT_TRUE(t->isVisible());
  t->close();
}

// The report is first checked by direct call, line by line, and then printed from the screen with
// each row of the list selected in turn.
TEST_F(LivroCaixa, TheReprintTotalsTheCyclesOwnEntriesAndRefusesAnOpenCycle) {
  lanca("2026-02-27", 4, 1, "700.00", nullptr);
  lanca("2026-02-27", 4, 3, nullptr, "40.00");
  // Stamped inside cycle 4's hours but booked in cycle 5: not cycle 4's.
  lanca("2026-02-27", 5, 1, "1000.00", nullptr, nullptr, "11:00:00");
  // Both accounts used in cycle 4 count as cash here, so the cash line repeats the general totals:
  // 700,00 less 40,00 is 660,00.
  setConfig("DefiniContaCaixaMovIntegralDinheiro", "1,3");
  const auto l = vendas::RelatorioFechamento(c(), 4);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->titulo, "Relatorio de Fechamento do Caixa - Ciclo do caixa numero: 4");
  // The rows are the accounts alone, so the report's record count is theirs; the sums, the
  // cash-money box and the stamps are summary lines.
  const std::vector<std::vector<std::string>> esperado{{"3", "DESPESAS", "0,00", "40,00"},
                                                       {"1", "DINHEIRO", "700,00", "0,00"}};
  // The accounts are ordered by name, DESPESAS before DINHEIRO. The 40,00 is not among the stored
  // totals, so the rows come from the entries, and the 1.000,00 booked in cycle 5 is missing as it
  // should be.
  EXPECT_EQ(l->linhas, esperado);
  // The users appear by name and not by key: cycle 4 was opened by user 1, ANA, and closed by user
  // 2, BIA.
  EXPECT_EQ(l->totais, (std::vector<std::string>{
                           "Totais =====> R$ 700,00  R$ 40,00", "Diferença =====> R$ 660,00",
                           "Totais de dinheiro em especie: Totais =====> R$ 700,00  R$ 40,00  Diferença =====> R$ 660,00",
                           "Abertura: 27/02/2026 08:00:00 ANA", "Fechamento: 27/02/2026 18:00:00 BIA",
                           "Observação: DEPOSITO 9"}));
  // A cycle that does not exist gives no report at all, not an empty one.
  EXPECT_FALSE(vendas::RelatorioFechamento(c(), 77));
  // From the screen: a closed cycle's entry reprints, an open one's is refused.
  std::vector<acesso::Listagem> impressos;
  // Collects what would be printed. The hook refers to a vector of this test, so it is cleared
  // once the loop is over.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& x) { impressos.push_back(x); };
  auto* t = tela();
  t->show();
  t->RGStatusT->click();
  t->ComboBoxPeriodo->setCurrentIndex(2);
  t->ComboBoxPeriodo->activated(2);
  // Two entries of cycle 4 and one of cycle 5; the loop relies on both kinds being listed.
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);
  for (int i = 0; i < t->DBGrid1->rowCount(); ++i) {
    t->DBGrid1->selectRow(i);
    s_.clear();
    t->ReimprimirFechamento->trigger();
    // This column shows the status of the entry's cycle. Only the entry of cycle 5 reads as open
    // and must be refused.
    if (t->DBGrid1->item(i, 7)->text() == "Aberto") {
      EXPECT_EQ(s_.lastText(), "Não pode reimprimir um fechamento de caixa com o status do ciclo ainda em aberto.");
    }
  }
  acesso::ImprimeListagem() = nullptr;
  // One report for each of the two entries of cycle 4. Whichever of them is selected, the report
  // covers the whole cycle.
  ASSERT_EQ(impressos.size(), 2u);
  EXPECT_EQ(impressos[0].linhas, esperado);
  t->close();
}

// The screen is worked with real key presses, because the point is where the focus goes and
// whether a list opens by itself. The amount is typed before the account, so the first attempt to
// save is refused.
TEST_F(LivroCaixa, NoListOpensOverTheFieldsAndTheTypedAmountStaysThroughARefusal) {
  auto* t = tela();
  t->show();
  t->activateWindow();
  // Focus and key presses reach a widget reliably only when its window is active, so the test
  // waits for that before the first key.
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  QTest::keyClick(t, Qt::Key_F2);
  ASSERT_EQ(t->Estado(), "Inserindo");
  auto* conta = t->DBLookupComboBoxConta;
  EXPECT_TRUE(conta->hasFocus());
  EXPECT_FALSE(conta->view()->isVisible()) << "the account list opened by itself";
  // The account is passed over on purpose, leaving the amount as the only field filled.
  t->EditValor->setFocus();
  t->EditValor->selectAll();
  QTest::keyClicks(t->EditValor, "100,00");
  const std::string antes = campo("SELECT COUNT(*) FROM tcaixa");
  s_.clear();
  // F12 saves. The account is missing, so the focus must return to it with its list still closed.
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "A Conta tem que ser preenchida.");
  EXPECT_FALSE(conta->view()->isVisible()) << "the refusal opened the account list";
  EXPECT_TRUE(conta->hasFocus());
  EXPECT_EQ(t->EditValor->text(), "100,00");
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), antes);
  // The account chosen by its first letters, as typed into the closed list.
  QTest::keyClicks(conta, "DIN");
  EXPECT_EQ(conta->currentText(), "DINHEIRO");
  EXPECT_EQ(t->EditValor->text(), "100,00");
  s_.clear();
  // The second attempt saves the amount typed before the refusal, with no need to enter it again.
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Conta, Credito) FROM tcaixa ORDER BY Controle DESC LIMIT 1"), "1|100.00");
  t->close();
}

// A whole turn at the desk: the default period, an entry made by keyboard, the print, the export
// and a refused amount. The counts and sums further down rest on the two entries of 12,00 and
// 1.234,50.
TEST_F(LivroCaixa, ACashierEntersAnEntryByKeyboardAndPrintsAndExportsTheList) {
  lanca("2026-03-09", 5, 3, nullptr, "12.00", "CAFE");
  // Makes the list open on the current day, 10/03, instead of on the month.
  setConfig("CaixaPeriodoPadraoDiaCorrente", "SIM");
  auto* t = tela();
  t->show();
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  ASSERT_EQ(t->DBGrid1->rowCount(), 0) << "today by default: the entry of 09/03 is not listed";
  // Index 0 is the current month from a given day. From day 1 it takes in the entry of 09/03.
  t->ComboBoxPeriodo->setCurrentIndex(0);
  t->ComboBoxPeriodo->activated(0);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  QTest::keyClick(t, Qt::Key_F2);
  ASSERT_EQ(t->Estado(), "Inserindo");
  t->DBLookupComboBoxConta->setCurrentIndex(t->DBLookupComboBoxConta->findText("DINHEIRO"));
  t->EditValor->setFocus();
  t->EditValor->clear();
  QTest::keyClicks(t->EditValor, "1234,5");
  // Leaving the field with Return completes the amount to two decimals but adds no thousands dot,
  // unlike the grid further down, which shows 1.234,50.
  QTest::keyClick(t->EditValor, Qt::Key_Return);
  EXPECT_EQ(t->EditValor->text(), "1234,50");
  t->ComboBoxDocOrigem->setCurrentIndex(t->ComboBoxDocOrigem->findText("CXA"));
  // The signal is sent by hand, since the screen reacts to a choice by the user and not to a
  // changed index.
  t->ComboBoxDocOrigem->activated(t->ComboBoxDocOrigem->currentIndex());
  // For the origin CXA the screen fills in the number itself and locks the field, so the cashier
  // cannot enter another one.
  EXPECT_EQ(t->EditNumOrigem->text(), "000001");
  EXPECT_FALSE(t->EditNumOrigem->isEnabled());
  QTest::keyClicks(t->EditHistorico, "troco inicial");
  s_.clear();
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  // The history was typed in small letters and is stored in capitals. The number 000002 follows
  // the 000001 of the entry booked at the start.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Conta, Documento, Numero, DocOrigem, NumOrigem, Data, Credito, Historico, "
                  "CaixaAbertFecham) FROM tcaixa ORDER BY Controle DESC LIMIT 1"),
            "1|CX|000002|CXA|000001|2026-03-10|1234.50|TROCO INICIAL|5");
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  // The entry just made is in the first row, above the older one of 09/03.
  EXPECT_EQ(t->DBGrid1->item(0, 8)->text(), "1.234,50");
  // The print lists exactly the rows shown, with their totals; the export the grid's columns.
  std::vector<acesso::Listagem> impressos, exportados;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& x) { impressos.push_back(x); };
  acesso::ExportaListagem() = [&](const acesso::Listagem& x) { exportados.push_back(x); };
  t->BotaoImprimir->click();
  t->BotaoExportar->click();
  acesso::ImprimeListagem() = nullptr;
  acesso::ExportaListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].titulo, "Relatorio de Movimento Diario do Caixa - Periodo: Mes atual a partir do dia 1");
  // Two entries, then a row of totals and a row with the difference.
  ASSERT_EQ(impressos[0].linhas.size(), 4u);
  EXPECT_EQ(impressos[0].linhas[2],
            (std::vector<std::string>{"", "", "", "", "", "Totais =====>", "R$ 1.234,50", "R$ 12,00", "", ""}));
  // 1.234,50 of credit less 12,00 of debit.
  EXPECT_EQ(impressos[0].linhas[3][6], "R$ 1.222,50");
  ASSERT_EQ(exportados.size(), 1u);
  EXPECT_EQ(exportados[0].colunas.front(), "Conta");
  // The export holds the entries alone; the two summary rows belong to the print.
  EXPECT_EQ(exportados[0].linhas.size(), 2u);
  EXPECT_EQ(exportados[0].linhas[0][0], "DINHEIRO");
  // Only the date column goes to the spreadsheet as dates, "dd/mmm/yy".
  ASSERT_EQ(exportados[0].formatosData.size(), exportados[0].colunas.size());
  for (std::size_t j = 0; j < exportados[0].colunas.size(); ++j)
    EXPECT_EQ(exportados[0].formatosData[j], exportados[0].colunas[j] == "Data" ? "dd/mmm/yy" : "")
        << exportados[0].colunas[j];
  // The date is found by the column's name, not by a fixed position, so the check does not depend
  // on the order of the columns.
  EXPECT_EQ(exportados[0].linhas[0][std::find(exportados[0].colunas.begin(), exportados[0].colunas.end(), "Data") -
                                   exportados[0].colunas.begin()],
            "10/03/2026");
  // An amount of one character is refused; nothing written.
  QTest::keyClick(t, Qt::Key_F2);
  t->DBLookupComboBoxConta->hidePopup();
  // An account is chosen so that the refusal can only be about the amount.
  t->DBLookupComboBoxConta->setCurrentIndex(0);
  t->EditValor->setText("5");
  s_.clear();
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(s_.lastText(), "O Valor tem que ser preenchido.");
  // Still the two entries from before.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "2");
  t->close();
}

// The list page with every filter shown (status, period between dates, the count) is no
// wider than the shop's 1366-pixel screen.
TEST_F(LivroCaixa, TheListPageFitsTheWidthOfTheShopsScreen) {
  auto* t = tela();
  t->show();
  // Index 1 is the period between two dates, which brings out the date boxes and makes the row of
  // filters longer.
  t->ComboBoxPeriodo->setCurrentIndex(1);
  t->ComboBoxPeriodo->activated(1);
  ASSERT_TRUE(t->DataInicial->isVisibleTo(t));
  EXPECT_FALSE(t->LabelRegistros->text().isEmpty());
  // The minimum is checked as well as the preferred width: a window cannot be made narrower than
  // its minimum, so anything above 1366 would run off the screen.
  EXPECT_LE(t->minimumSizeHint().width(), 1366);
  EXPECT_LE(t->sizeHint().width(), 1366);
  t->close();
}

// The same entry is unlocked twice, first without the right to alter and then with it, without
// opening the screen again.
TEST_F(LivroCaixa, TheUnlockNeedsTheRightToAlter) {
  const auto k = lanca("2026-03-10", 5, 1, "10.00", nullptr);
  // Leaves the entry marked as being altered, as though a workstation had stopped halfway through.
  c().execute("UPDATE tcaixa SET Edit = 'A' WHERE Controle = :pC", {{"pC", k}});
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES (60, 'Botao Alterar', 'TF_Caixa', "
              "'x')");
  // The right is written down as refused for role 2.
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 60, 'N')");
  // Replaces the full-access role of the set-up, under which the missing right would not show.
  PapelLogado = 2;
  auto* t = tela();
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(campo("SELECT Edit FROM tcaixa WHERE Controle = :pC", {{"pC", k}}), "A");
  // The screen is already open when the right is granted, and the next attempt succeeds. The right
  // is therefore looked up when the command is used, not once when the screen opens.
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'S' WHERE Funcao = 60");
  s_.queueAnswer(ui::Answer::Yes);
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  // Unlocking sets the mark back to NULL, which is what an entry free to be altered holds.
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'livre') FROM tcaixa WHERE Controle = :pC", {{"pC", k}}), "livre");
  t->close();
}

}  // namespace
