// The cash-desk cycle on the private server: totals of a cycle's own entries; the bleed,
// the closed status and the stored totals of one closing; two workstations closing the
// same cycle and opening the next; a closing whose connection is killed halfway leaving
// nothing behind; the unpaid-sale gates of both sale tables; the float carried from the
// last bleed; the daily rule's stamps and leaving.
#include <atomic>
#include <memory>
#include <thread>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "sales/CicloCaixa.h"
#include "sales/FCaixaAbertura.h"
#include "sales/FCaixaFechamento.h"
#include "sales/SaidaCaixa.h"
#include "platform/ui/screens.h"
#include <QDialog>
#include <QTimer>
#include "screens/Listagem.h"

namespace {

using rtl::Decimal;

// The parsed value is dereferenced without a check, so the helper is only for literals known to
// parse.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Every test starts from the same two cycles: 4, closed on 27/02, and 5, open since 02/03 at
// 08:00. Cycle 5 is the one the closings act on; cycle 4 is there to show that its entries stay
// out.
class CicloCaixaTest : public BaseDocumento {
 protected:
  // The base set-up comes first because the inserts and the setting below go through helpers
  // inherited from it.
  void SetUp() override {
    BaseDocumento::SetUp();
    // Cash money: the till, the petty expenses and the bleed's own account.
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'DINHEIRO', 'C'), (2, 'DESPESAS', 'D'), "
                "(3, 'CARTAO', 'C'), (4, 'SANGRIA', 'D')");
    // The accounts counted as cash money. Account 3, the card, is left out, so its credits never
    // reach the cash balance. The uneven blank matters: if " 2" were not recognised, the 120,00 of
    // petty expenses would be missed and the balance would be 500,00 instead of 380,00.
    setConfig("DefiniContaCaixaMovIntegralDinheiro", "1, 2,4");
    // Cycle 5 has no closing stamps yet; a closing must fill them in, and a refused or killed one
    // must leave its status at Aberto.
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, "
                "DataFechamento, HoraFechamento, Status) VALUES (4, 1, '2026-02-27', '08:00:00', '2026-02-27', "
                "'18:00:00', 'Fechado'), (5, 1, '2026-03-02', '08:00:00', NULL, NULL, 'Aberto')");
  }
  // Books an entry straight into the table, past the rules of the sales code, under whichever
  // cycle the caller names. A null credit or debit is stored as NULL, not as zero. The date is
  // 02/03 even for an entry of cycle 4; only the hour can be chosen.
  void lanca(std::int64_t ciclo, int conta, const char* credito, const char* debito, const char* hora = "10:00:00") {
    // The number is the count of rows plus one, padded to six digits: the first entry gets 000001,
    // the fifth 000005. It therefore depends on the rows present at that moment.
    c().execute("INSERT INTO tcaixa (Conta, Documento, Numero, Data, Hora, Credito, Debito, CaixaAbertFecham) VALUES "
                "(:pC, 'CX', LPAD((SELECT COUNT(*) + 1 FROM tcaixa AS x), 6, '0'), '2026-03-02', :pH, :pCr, :pDb, "
                ":pK)",
                {{"pC", std::int64_t{conta}},
                 {"pH", std::string(hora)},
                 {"pCr", credito ? db::Param(std::string(credito)) : db::Param(nullptr)},
                 {"pDb", debito ? db::Param(std::string(debito)) : db::Param(nullptr)},
                 {"pK", ciclo}});
  }
  // 500,00 in cash and 120,00 out of it; 90,00 by card; and an entry of the closed cycle
  // stamped inside this cycle's hours, which is not this cycle's.
  void movimento() {
    lanca(5, 1, "300.00", nullptr);
    lanca(5, 1, "200.00", nullptr);
    lanca(5, 2, nullptr, "120.00");
    lanca(5, 3, "90.00", nullptr);
    // If totals were taken by date and hour instead of by the cycle's key, this entry would raise
    // the cash balance from 380,00 to 1.380,00.
    lanca(4, 1, "1000.00", nullptr, "11:00:00");
  }
  // The one closing request shared by the tests: cycle 5, by user 1, on 02/03 at 18:00. It only
  // builds a value and touches no table, so several threads may call it at once.
  vendas::Fechamento fechamento() {
    vendas::Fechamento f;
    f.ciclo = 5;
    f.usuario = 1;
    f.quando = {{2026, 3, 2}, {18, 0, 0, 0}};
    // Account 4 is itself in the list of cash accounts, so the debit of the bleed brings the cash
    // balance down to zero instead of leaving it at its old amount.
    f.contaSangria = 4;
    f.obs = "DEPOSITO 123";
    return f;
  }
  // Opens a further session on the same database, owned by the caller. Separate sessions are what
  // let two closings compete in the server, and what lets one be killed while the test's own
  // session goes on.
  std::unique_ptr<db::Connection> outra() {
    auto k = std::make_unique<db::Connection>();
    k->connect(db_.params());
    return k;
  }
};

// The totals are read before the closing, then compared with what the closing returns, with the
// entry it books, with the cycle's row and with the stored totals.
TEST_F(CicloCaixaTest, TheCycleIsItsOwnEntriesAndOneClosingBleedsClosesAndStoresItsTotals) {
  movimento();
  const auto t = vendas::TotaisDoCiclo(c(), 5);
  // Only accounts with entries in the cycle are listed. Account 4 has none before the bleed, so
  // there are three and not four.
  ASSERT_EQ(t.contas.size(), 3u);
  // CARTAO has the highest key of the three accounts and still comes first, as an order by name
  // gives.
  EXPECT_EQ(t.contas[0].nome, "CARTAO");
  // 300,00 + 200,00 + 90,00. The credit counts every account, card included; the cash balance
  // below is narrower.
  EXPECT_EQ(t.credito, d("590"));
  EXPECT_EQ(t.debito, d("120"));
  // 500,00 in account 1 less 120,00 in account 2. The 90,00 by card is not cash and stays out.
  EXPECT_EQ(t.saldoDinheiro(), d("380"));
  const auto r = vendas::FechaCaixa(c(), fechamento());
  ASSERT_TRUE(r.fechado) << r.recusa;
  EXPECT_TRUE(r.sangria);
  EXPECT_EQ(r.valorSangria, d("380"));
  // The returned totals are those after the bleed: 380,00 less the 380,00 just booked as a debit.
  EXPECT_EQ(r.totais.saldoDinheiro(), Decimal{});
  // Read the expected text as 4, CX, CXA, 000001, 380.00, 5 and the history. CONCAT gives NULL as
  // soon as one part is NULL, so a match also proves that each of these columns was filled.
  EXPECT_EQ(campo("SELECT CONCAT(Conta, Documento, DocOrigem, NumOrigem, Debito, CaixaAbertFecham, Historico) FROM "
                  "tcaixa WHERE Conta = 4"),
            "4CXCXA000001380.005[Lancamento gerado automaticamente a partir do fechamento de caixa]");
  EXPECT_EQ(campo("SELECT CONCAT(Status, UsuarioFechamento, DataFechamento, HoraFechamento, Obs) FROM "
                  "tcaixaabertfecham WHERE Controle = 5"),
            "Fechado12026-03-0218:00:00DEPOSITO 123");
  // One stored row for each account with entries, the unused side left NULL and shown as a dash.
  // The row of account 4 is there because the bleed is booked before the totals are stored.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Conta, ':', IFNULL(Credito, '-'), '/', IFNULL(Debito, '-')) ORDER BY "
                  "Conta) FROM tcaixatotalizadores WHERE CaixaAbertFecham = 5"),
            "1:500.00/-,2:-/120.00,3:90.00/-,4:-/380.00");
  EXPECT_EQ(vendas::StatusDoCaixa(c()), "Fechado");
  // Closed once: a second closing of it is refused and writes nothing.
  const auto de_novo = vendas::FechaCaixa(c(), fechamento());
  EXPECT_FALSE(de_novo.fechado);
  EXPECT_EQ(de_novo.recusa, "O Caixa ja esta fechado.");
  // Still the four rows of the first closing; a second pass that got as far as the totals would
  // have added to them.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixatotalizadores"), "4");
}

// The bleed's accounts by the setting; a new database holds "0", which names no account.
TEST_F(CicloCaixaTest, TheBleedGoesToTheListedAccountsOrElseToEveryActiveDebitAccount) {
  // An inactive debit account, to show that Ativo is honoured. The accounts of the set-up do not
  // name that column and still count as active below.
  c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo, Ativo) VALUES (5, 'COFRE ANTIGO', 'D', 'N')");
  struct Caso {
    const char* definicao;  // nullptr: the setting is missing
    const char* oferecidas;
  };
  // Without a usable list, the debit accounts 2 and 4 are offered. With one, the list decides
  // whatever the account's type: " 3, 4" offers CARTAO, a credit account, and the blanks around
  // the numbers do not matter.
  const Caso casos[] = {
      {nullptr, "DESPESAS,SANGRIA"}, {"", "DESPESAS,SANGRIA"}, {"0", "DESPESAS,SANGRIA"},
      {"4", "SANGRIA"},              {" 3, 4", "CARTAO,SANGRIA"}, {"5", ""},
  };
  for (const auto& k : casos) {
    // The setting is removed before each case, so the case that wants it missing does not inherit
    // a value written earlier.
    c().execute("DELETE FROM tconfiguracao WHERE Configuracao = 'DefiniContaCaixaSangriaDinheiro'");
    if (k.definicao) setConfig("DefiniContaCaixaSangriaDinheiro", k.definicao);
    std::string nomes;
    for (const auto& [conta, nome] : vendas::ContasSangria(c())) nomes += (nomes.empty() ? "" : ",") + nome;
    EXPECT_EQ(nomes, k.oferecidas) << (k.definicao ? k.definicao : "(ausente)");
  }
}

// Two races, one after the other: both threads close cycle 5, then both open the next cycle. Which
// thread wins is left open; the test fixes only that one succeeds and the database holds the
// result of one.
TEST_F(CicloCaixaTest, TwoWorkstationsCloseTheCycleOnceAndOpenTheNextOnce) {
  movimento();
  // Both threads add to these counters, hence atomic.
  std::atomic<int> fechados{0}, recusados{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 2; ++i)
    ts.emplace_back([&] {
      // Each thread has its own connection, so the two requests meet in the database and not in a
      // shared session.
      auto k = outra();
      const auto r = vendas::FechaCaixa(*k, fechamento());
      (r.fechado ? fechados : recusados)++;
    });
  // Joined before the counters are read and before the vector is cleared: destroying a thread that
  // can still be joined ends the whole program.
  for (auto& t : ts) t.join();
  EXPECT_EQ(fechados, 1);
  EXPECT_EQ(recusados, 1);
  // CXA as the document of origin marks the entry booked by a closing, so this counts bleeds.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'CXA'"), "1");
  // Accounts 1 to 4, once each. Had both closings gone through, there would be more rows than
  // these.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixatotalizadores"), "4");
  std::atomic<int> abertos{0};
  ts.clear();
  for (int i = 0; i < 2; ++i)
    ts.emplace_back([&] {
      auto k = outra();
      vendas::Abertura a;
      a.usuario = 1;
      a.quando = {{2026, 3, 3}, {8, 0, 0, 0}};
      // A refused opening returns no positive cycle number, so only the winner is counted.
      if (vendas::AbreCaixa(*k, a).ciclo > 0) abertos++;
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(abertos, 1);
  // Cycle 5 was closed by the first race, so the one open cycle is the new one.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixaabertfecham WHERE Status = 'Aberto'"), "1");
  // A later, unhurried opening is refused as well. Its date and hour are left unset because the
  // refusal rests on the status of the current cycle.
  vendas::Abertura a;
  a.usuario = 1;
  EXPECT_EQ(vendas::AbreCaixa(c(), a).recusa, "O Caixa ja esta aberto.");
}

// A slow trigger stretches the closing, the test's own session watches for the moment the totals
// are being written, and then kills the other session. The checks afterwards look for anything
// left of the unfinished closing.
TEST_F(CicloCaixaTest, AClosingKilledHalfwayLeavesNothingAndTheNextClosesOnce) {
  movimento();
  // The totals' insert holds the closing inside its transaction long enough to kill it.
  c().execute("CREATE TRIGGER demora_totais BEFORE INSERT ON tcaixatotalizadores FOR EACH ROW DO SLEEP(20)");
  auto k = outra();
  // The server's number for this session, read before the thread starts using the connection. It
  // is the key both for finding the closing in the process list and for killing it.
  const auto id = k->query("SELECT CONNECTION_ID() AS id")[0]["id"].asInt();
  // Written by the thread and read only after the join, so it needs no lock of its own.
  std::string erro;
  std::atomic<bool> acabou{false};
  std::thread t([&] {
    try {
      vendas::FechaCaixa(*k, fechamento());
    } catch (const std::exception& e) {
      // The exception must be caught here: one that leaves a thread's function ends the program
      // instead of failing the test.
      erro = e.what();
    }
    // Set whether the closing succeeded or threw, so that the polling below stops early if there
    // is nothing left to wait for.
    acabou = true;
  });
  bool noMeio = false;
  // 200 rounds with pauses of 50 ms give about 10 seconds of pauses, half of the 20 seconds that
  // the first row of the totals sleeps.
  for (int i = 0; i < 200 && !noMeio && !acabou; ++i) {
    // The server may show either the insert or the trigger's own statement, so both texts are
    // looked for. AND binds tighter than OR, which is why the session number is repeated in each
    // half; without it this query, whose text contains both patterns, would find itself.
    noMeio = !c().query("SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = :pI AND INFO LIKE "
                        "'%tcaixatotalizadores%' OR ID = :pI AND INFO LIKE '%SLEEP(20)%'",
                        {{"pI", id}})
                  .empty();
    if (!noMeio) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // KILL ends the session, and the server rolls back the transaction it had open. It is sent only
  // once the closing was seen in the middle of its work.
  if (noMeio) c().execute("KILL " + std::to_string(id));
  // The join has to come before the ASSERT: a failed ASSERT returns from the test, and a thread
  // not yet joined would then end the program.
  t.join();
  ASSERT_TRUE(noMeio) << erro;
  EXPECT_FALSE(erro.empty());
  // The bleed is booked before the totals are written, so a count of zero means it was undone and
  // not merely never reached.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'CXA'"), "0");
  EXPECT_EQ(campo("SELECT Status FROM tcaixaabertfecham WHERE Controle = 5"), "Aberto");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixatotalizadores"), "0");
  // Dropped before the retry, which would otherwise sleep 20 seconds for each row of the totals.
  c().execute("DROP TRIGGER demora_totais");
  ASSERT_TRUE(vendas::FechaCaixa(c(), fechamento()).fechado);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'CXA'"), "1");
}

// Each case switches one gate on with NAO, fills the tables with what that gate objects to, and
// expects its message and an open cycle. The last part keeps both sale gates on and makes the
// sales harmless.
TEST_F(CicloCaixaTest, GatesKeepTheCycleOpen) {
  struct Caso {
    const char* chave;
    const char* valor;
    const char* sql;  // what the cycle holds
    const char* recusa;
    const char* doc;
  };
  const Caso casos[] = {
      {"LancamentoCaixaFechaSemLancamento", "NAO", nullptr,
       "Não existe nenhum lançamento neste clico do caixa para ser fechado, entre em contato com o suporte para fazer "
       "o treinamento e aprender a utilizar o caixa.",
       ""},
      {"LancamentoCaixaFechaSaldoDinheiroNegativo", "NAO",
       "INSERT INTO tcaixa (Conta, Debito, CaixaAbertFecham) VALUES (2, 10, 5)",
       "O Saldo de dinheiro em especie não pode ser negativo.", ""},
      {"PermiteFechaCaixaSemPgtVendaBalcaoInformado", "NAO",
       "INSERT INTO tbalc (Documento, Numero, Data, Hora) VALUES ('BC', '000077', '2026-03-02', '09:00:00')",
       "Existe venda sem informação do pagamento recebido.", "BC"},
      {"PermiteFechaCaixaSemPgtVendaInformado", "NAO",
       "INSERT INTO tvenda (Documento, Numero, Data, Hora, Pgt) VALUES ('NC', '000078', '2026-03-02', '09:00:00', "
       "'P')",
       "Existe venda sem informação do pagamento recebido.", "NC"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.chave);
    // Only the entries are cleared between cases. The unpaid sale in tbalc is still there when the
    // tvenda case runs.
    c().execute("DELETE FROM tcaixa");
    if (k.sql) c().execute(k.sql);
    setConfig(k.chave, k.valor);
    const auto r = vendas::FechaCaixa(c(), fechamento());
    EXPECT_FALSE(r.fechado);
    EXPECT_EQ(r.recusa, k.recusa);
    // The document tells which table held the closing: BC from tbalc, NC from tvenda. The message
    // alone is the same for both.
    EXPECT_EQ(r.docSemPagamento, k.doc);
    EXPECT_EQ(campo("SELECT Status FROM tcaixaabertfecham WHERE Controle = 5"), "Aberto");
    // The NAO is taken away again so that the next case is answered by its own gate.
    setConfig(k.chave, "");
  }
  // A sale outside the cycle's hours, or already paid, does not hold it.
  c().execute("UPDATE tbalc SET Pgt = 'T'");
  // An hour after the closing at 18:00, so the sale, still unpaid, falls outside the cycle.
  c().execute("UPDATE tvenda SET Hora = '19:00:00'");
  setConfig("PermiteFechaCaixaSemPgtVendaInformado", "NAO");
  setConfig("PermiteFechaCaixaSemPgtVendaBalcaoInformado", "NAO");
  // The cycle has no entry at this point and still closes, since the gate on empty cycles is no
  // longer set to NAO.
  EXPECT_TRUE(vendas::FechaCaixa(c(), fechamento()).fechado);
}

TEST_F(CicloCaixaTest, TheNextOpeningCarriesTheBleedAsItsFloat) {
  lanca(5, 1, "350.00", nullptr);
  // Names the account whose last bleed is offered as the next float. It must be the account that
  // fechamento() bleeds into, otherwise there would be nothing to carry over.
  setConfig("DefiniContaCaixaSangriaDinheiroReaproveita", "4");
  setConfig("DefiniContaCaixaSuprimentoDinheiro", "1");
  ASSERT_TRUE(vendas::FechaCaixa(c(), fechamento()).fechado);
  const auto p = vendas::PropoeAbertura(c(), {2026, 3, 3});
  EXPECT_TRUE(p.reaproveitado);
  EXPECT_EQ(p.fundo, d("350"));
  EXPECT_EQ(p.nomeContaSuprimento, "DINHEIRO");
  // Without the daily rule the proposal fixes no date and hour; the caller supplies its own, as is
  // done below.
  EXPECT_FALSE(p.carimboFixo);
  vendas::Abertura a;
  a.usuario = 1;
  a.quando = {{2026, 3, 3}, {8, 0, 0, 0}};
  a.fundo = p.fundo;
  a.obs = p.obs;
  const auto r = vendas::AbreCaixa(c(), a);
  ASSERT_GT(r.ciclo, 5);
  EXPECT_TRUE(r.suprimento);
  // The newest entry reads 1, 350.00, a dash and the new cycle: the float is a credit on account 1
  // and belongs to the cycle just opened, not to cycle 5.
  EXPECT_EQ(campo("SELECT CONCAT(Conta, Credito, IFNULL(Debito, '-'), CaixaAbertFecham) FROM tcaixa ORDER BY Controle "
                  "DESC LIMIT 1"),
            "1350.00-" + std::to_string(r.ciclo));
  EXPECT_EQ(vendas::StatusDoCaixa(c()), "Aberto");
}

TEST_F(CicloCaixaTest, DailyCycleStampsAndLeavingAtTolerance02) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'CAIXA', 'N')");
  setConfig("AberturaFechamentoCaixaObrCicloDiario", "SIM");
  setConfig("DefiniHorarioToleranciaFechamentoCaixa", "02");
  // Kept as a value from before the closing, because the stamp and the tolerance below are both
  // worked out from the day this cycle was opened.
  const auto k = *vendas::CicloAtual(c());  // opened 02/03/2026
  const rtl::Date hoje{2026, 3, 3};
  // Closed on 03/03 at 10:00, a cycle opened on 02/03 is stamped with the last second of 02/03, so
  // it does not reach into the next day.
  EXPECT_EQ(vendas::CarimboFechamento(c(), k, {hoje, {10, 0, 0, 0}}),
            (rtl::DateTime{{2026, 3, 2}, {23, 59, 59, 0}}));
  // With a tolerance of 02, leaving at 01:30 with the cycle still open lets the program go on,
  // while leaving at 03:00 ends it.
  EXPECT_FALSE(vendas::EncerraAoSairSemFechar(c(), k, {hoje, {1, 30, 0, 0}}, 2));
  EXPECT_TRUE(vendas::EncerraAoSairSemFechar(c(), k, {hoje, {3, 0, 0, 0}}, 2));
  // The day's entries booked before the opening move into the new cycle, stamped at midnight.
  ASSERT_TRUE(vendas::FechaCaixa(c(), [&] {
                auto f = fechamento();
                // The closing happens at 01:00 on 03/03 but carries the stamp of 02/03 at
                // 23:59:59.
                f.quando = vendas::CarimboFechamento(c(), k, {hoje, {1, 0, 0, 0}});
                return f;
              }()).fechado);
  // An entry of the new day booked under cycle 5, which is already closed; the opening has to take
  // it over.
  c().execute("INSERT INTO tcaixa (Conta, Data, Credito, CaixaAbertFecham) VALUES (1, '2026-03-03', 15, 5)");
  const auto p = vendas::PropoeAbertura(c(), hoje);
  ASSERT_TRUE(p.carimboFixo);
  EXPECT_EQ(*p.carimboFixo, (rtl::DateTime{hoje, {0, 0, 0, 0}}));
  vendas::Abertura a;
  a.usuario = 1;
  a.quando = *p.carimboFixo;
  const auto r = vendas::AbreCaixa(c(), a);
  EXPECT_EQ(campo("SELECT CaixaAbertFecham FROM tcaixa WHERE Data = '2026-03-03'"), std::to_string(r.ciclo));
}

TEST_F(CicloCaixaTest, TheScreensCloseWithTheBleedAndOpenWithItAsTheFloat) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (1, 'ANA')");
  // The screens take the role and the user from these globals, so they must be set before a screen
  // is built and are put back to zero at the end.
  PapelLogado = 1;
  UsuarioLogado = 1;
  movimento();
  setConfig("DefiniContaCaixaSangriaDinheiroReaproveita", "4");
  setConfig("DefiniContaCaixaSuprimentoDinheiro", "1");
  auto* f = new TF_CaixaFechamento(c());
  // The clock is replaced before the screen is shown, so its dates do not depend on the day the
  // test runs.
  f->agora = [] { return rtl::DateTime{{2026, 3, 2}, {18, 0, 0, 0}}; };
  f->show();
  EXPECT_EQ(f->EditSaldoSangria->text(), "380,00");
  // The accounts with entries so far; SANGRIA joins them only when the closing books the bleed.
  EXPECT_EQ(f->ListViewTotalizadores->topLevelItemCount(), 3);
  EXPECT_EQ(f->ListViewAbertFecham->topLevelItem(1)->text(1), "02/03/2026");
  s_.clear();
  f->BotaoConfirma->click();
  EXPECT_EQ(s_.lastText(), "A Conta do Caixa tem que ser preenchida.");
  f->DbContaSangria->setCurrentIndex(f->DbContaSangria->findText("SANGRIA"));
  // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user, so
  // the signal is raised by hand.
  f->DbContaSangria->activated(f->DbContaSangria->currentIndex());
  EXPECT_FALSE(f->MemoObs->isEnabled());
  std::vector<acesso::Listagem> relatorios;
  // The print is caught in a local vector. The hook is cleared after the click because it holds a
  // reference to that vector.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { relatorios.push_back(l); };
  f->BotaoConfirma->click();
  acesso::ImprimeListagem() = nullptr;
  EXPECT_EQ(s_.lastText(), "Parabens caixa fechado com sucesso.");
  ASSERT_EQ(relatorios.size(), 1u);
  // The fourth row, after CARTAO, DESPESAS and DINHEIRO: the printed report already includes the
  // bleed.
  EXPECT_EQ(relatorios[0].linhas[3], (std::vector<std::string>{"4", "SANGRIA", "0,00", "380,00"}));
  EXPECT_EQ(vendas::StatusDoCaixa(c()), "Fechado");
  auto* a = new TF_CaixaAbertura(c());
  a->agora = [] { return rtl::DateTime{{2026, 3, 3}, {8, 0, 0, 0}}; };
  a->show();
  // The float comes from the bleed of 380,00 on account 4, and since it is carried over, the
  // cashier cannot change it.
  EXPECT_EQ(a->EditFundoSuprimento->text(), "380,00");
  EXPECT_FALSE(a->EditFundoSuprimento->isEnabled());
  EXPECT_EQ(a->EditContaSuprimento->text(), "DINHEIRO");
  a->BotaoConfirma->click();
  EXPECT_EQ(s_.lastText(), "Parabens suprimento do caixa realizado com sucesso.");
  EXPECT_EQ(vendas::StatusDoCaixa(c()), "Aberto");
  EXPECT_EQ(campo("SELECT Credito FROM tcaixa ORDER BY Controle DESC LIMIT 1"), "380.00");
  PapelLogado = 0;
  UsuarioLogado = 0;
}

// The start-up check after the login, with the cashier's screens played: which screens
// show, and whether the program goes on. Cycle 5 was opened on 02/03; it is now 03/03.
TEST_F(CicloCaixaTest, TheStartUpCheckClosesAYesterdaysCycleAndGoesOnOnlyWithAnOpenOne) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'CAIXA', "
              "'N')");
  // The right to open the cash desk is a function tied to the opening screen; each case grants it
  // to role 2 or withholds it.
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES (41, 'Botao Visualizar', "
              "'TF_CaixaAbertura', 'x')");
  struct Caso {
    const char* nome;
    const char* diario;  // AberturaFechamentoCaixaObrCicloDiario
    int papel;
    bool fecha, abre, podeAbrir;
    rtl::Time saida;  // when the closing is left
    std::vector<std::string> telas;
    bool segue;
  };
  // One time on each side of the tolerance hour, 02, set below.
  const rtl::Time cedo{1, 30, 0, 0}, tarde{3, 0, 0, 0};
  const Caso casos[] = {
      {"closed, then opened", "SIM", 2, true, true, true, tarde, {"TF_CaixaFechamento", "TF_CaixaAbertura"}, true},
      {"closed, the opening left unopened", "SIM", 2, true, false, true, tarde,
       {"TF_CaixaFechamento", "TF_CaixaAbertura"}, false},
      {"closed, no right to open", "SIM", 2, true, false, false, tarde, {"TF_CaixaFechamento"}, false},
      {"left open before the tolerance hour", "SIM", 2, false, false, true, cedo, {"TF_CaixaFechamento"}, true},
      {"left open past the tolerance hour", "SIM", 2, false, false, true, tarde, {"TF_CaixaFechamento"}, false},
      {"no daily rule", "NAO", 2, false, false, true, tarde, {}, true},
      {"a full-access role is not bound", "SIM", 1, false, false, true, tarde, {}, true},
  };
  setConfig("DefiniHorarioToleranciaFechamentoCaixa", "02");
  for (const auto& k : casos) {
    // Each case starts again from cycle 5 alone and open: cycles added by an earlier case are
    // removed and a simulated closing is undone.
    c().execute("DELETE FROM tcaixaabertfecham WHERE Controle > 5");
    c().execute("UPDATE tcaixaabertfecham SET Status = 'Aberto' WHERE Controle = 5");
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 41, :pH)",
                {{"pH", std::string(k.podeAbrir ? "S" : "N")}});
    setConfig("AberturaFechamentoCaixaObrCicloDiario", k.diario);
    // The check starts at 00:30, before the tolerance hour. The closing screen moves this clock to
    // the time it is left, and the check reads it by reference, so the hour of leaving decides and
    // not the hour of starting.
    rtl::DateTime agora{{2026, 3, 3}, {0, 30, 0, 0}};
    std::vector<std::string> telas;
    // Each screen is shown modally and acts as the cashier did before it is left.
    const auto tela = [&](const char* nome, std::function<void()> age) {
      ui::registerScreen(nome, [&telas, nome, age](QWidget* p) {
        auto* d = new QDialog(p);
        // A timer of zero fires once the event loop runs, that is, when the dialog is already up;
        // acting earlier would come before the dialog is shown.
        QTimer::singleShot(0, d, [&telas, nome, age, d] {
          telas.push_back(nome);
          age();
          // The dialog is rejected in every case, even after a successful closing or opening, so
          // the check must learn the outcome from the cycle's status and not from the dialog's
          // result.
          d->reject();
        });
        return d;
      });
    };
    tela("TF_CaixaFechamento", [&] {
      if (k.fecha) c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado' WHERE Controle = 5");
      agora.time = k.saida;
    });
    tela("TF_CaixaAbertura", [&] {
      if (k.abre) c().execute("INSERT INTO tcaixaabertfecham (DataAbertura, Status) VALUES ('2026-03-03', 'Aberto')");
    });
    s_.clear();
    EXPECT_EQ(vendas::VerificaCicloInicial(c(), [&] { return agora; }, k.papel), k.segue) << k.nome;
    // Compares the order of the screens as well as their names.
    EXPECT_EQ(telas, k.telas) << k.nome;
    if (!k.podeAbrir && k.fecha) {
      EXPECT_EQ(s_.lastText(), "O Caixa esta fechado e você não tem permissão para abrir.") << k.nome;
    }
  }
  // After the screens of the main window: the same two questions.
  EXPECT_FALSE(vendas::EncerraAposAbertura(c()));
  // Cycle 5 is still open here, but the newer cycle is closed, and it is the newer one that
  // decides.
  c().execute("INSERT INTO tcaixaabertfecham (DataAbertura, Status) VALUES ('2026-03-03', 'Fechado')");
  EXPECT_TRUE(vendas::EncerraAposAbertura(c()));
}

// The unpaid sale of a cycle that runs past midnight: its stamps bound it to the second
// on both days, in either sale table.
TEST_F(CicloCaixaTest, TheUnpaidSaleOfACycleIsBoundByItsStampsAcrossMidnight) {
  struct Caso {
    const char *data, *hora, *pgt;
    bool dentro;
  };
  // Both ends belong to the cycle: 22:00:00 and 06:00:00 are in, one second outside either is out.
  // Date and hour count together, so 03:00 on 02/03 is inside though its hour is below 22. NULL
  // and P both mean unpaid, T paid, and a sale without a date is never inside.
  const std::vector<Caso> casos{
      {"2026-03-01", "21:59:59", nullptr, false}, {"2026-03-01", "22:00:00", nullptr, true},
      {"2026-03-01", "23:30:00", "P", true},      {"2026-03-01", "23:30:00", "T", false},
      {"2026-03-02", "03:00:00", nullptr, true},  {"2026-03-02", "06:00:00", "P", true},
      {"2026-03-02", "06:00:01", nullptr, false}, {"2026-02-28", "23:00:00", nullptr, false},
      {"2026-03-03", "01:00:00", nullptr, false}, {nullptr, "23:00:00", nullptr, false},
  };
  const rtl::DateTime abertura{{2026, 3, 1}, {22, 0, 0}}, fim{{2026, 3, 2}, {6, 0, 0}};
  for (const bool balcao : {false, true}) {
    const std::string tabela = balcao ? "tbalc" : "tvenda";
    for (const auto& k : casos) {
      SCOPED_TRACE(tabela + " " + (k.data ? k.data : "sem data") + " " + k.hora + " " + (k.pgt ? k.pgt : "NULL"));
      // The table holds one sale at a time, so a result can only come from the case being tried.
      c().execute("DELETE FROM " + tabela);
      c().execute("INSERT INTO " + tabela + " (Documento, Numero, Data, Hora, Pgt) VALUES ('NC', '000042', :pD, :pH, :pP)",
                  {{"pD", k.data ? db::Param(std::string(k.data)) : db::Param(nullptr)},
                   {"pH", std::string(k.hora)},
                   {"pP", k.pgt ? db::Param(std::string(k.pgt)) : db::Param(nullptr)}});
      EXPECT_EQ(vendas::VendaSemPagamento(c(), balcao, abertura, fim), k.dentro ? "000042" : "");
    }
  }
}

}  // namespace

