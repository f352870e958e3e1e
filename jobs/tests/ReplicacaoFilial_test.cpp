/*
 * Tests the replication of registry rows from one shop's database to the other branches, against
 * real databases. A save puts one row per target branch in the registry's queue table; a run for
 * one table and one action then writes the changes at the branches and takes the applied rows off
 * the queue, leaving failed ones for the next run. The fixture wraps these steps: queue, run, then
 * compare the branch tables, the queue's length and the notices. Derived fixtures add the stock
 * and finance tables on top of it. Further tests cover conflicts, overlapping runs, a killed
 * worker and starting a worker by name.
 */
#include "jobs/ReplicacaoFilial.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <mutex>
#include <thread>

#include "jobs/tests/Lojas.h"
#include "company/Filiais.h"
#include "lib/FilaExportacao.h"
#include "lib/TarefaReplicacao.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace {

using lojas_teste::Empresa;

// Holds the company and collects what the runs report. The callbacks can come from worker threads,
// so avisos and baloes are written under avisosTrava, and fim is signalled when a timer notice is
// added.
struct Replicacao : ::testing::Test {
  testing_support::TempDir dir;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  std::unique_ptr<Empresa> empresa;
  std::mutex avisosTrava;
  std::vector<std::string> avisos;  // the job list's rows, "state|text"
  std::vector<std::string> baloes;  // the tray's error balloons, "title|text"
  std::condition_variable fim;

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<Empresa>();
    // With error notices switched on for the three registries used here, an empty avisos means
    // that nothing failed and not that a failure was kept quiet.
    for (const char* k : {"FilialCompGrupoAvisaErro", "FilialCompEstoqueAvisaErro", "FilialCompMarcaAvisaErro"})
      local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES (:pC, 'SIM')", {{"pC", k}});
  }

  db::Connection& local() { return empresa->local(); }
  // Builds a fresh context whose callbacks capture this fixture, so a run must end before the test
  // does.
  jobs::ContextoReplicacao contexto(unsigned tempo = 5) {
    jobs::ContextoReplicacao c;
    c.local = empresa->localParams();
    c.cnpjEmpresa = lojas_teste::kCnpjEmpresa;
    c.tempoFilial = tempo;
    c.relato.adicionaLinha = [this](const std::string& e, const std::string& x) {
      std::lock_guard l(avisosTrava);
      avisos.push_back(e + "|" + x);
      // The index of the row just added: the first notice gives 0.
      return static_cast<int>(avisos.size()) - 1;
    };
    c.relato.balaoErro = [this](const std::string& t, const std::string& x) {
      std::lock_guard l(avisosTrava);
      baloes.push_back(t + "|" + x);
    };
    return c;
  }
  // Runs one table and one action in the calling thread and returns when the run is over. "I"
  // covers both inserts and alterations, "E" covers deletions, and each needs its own run.
  jobs::ResultadoReplicacao roda(const std::string& tabela, const std::string& acao, unsigned tempo = 5) {
    return jobs::ExecutaReplicacao(jobs::RegistroFilialDe(tabela), acao, contexto(tempo));
  }
  // Queues directly, without the registry's "Inserir" setting that EnfileiraFilial needs. The
  // ASSERT inside ends only this helper, not the calling test.
  void enfileira(const std::string& fila, const std::string& item, const std::string& acao, std::int64_t k) {
    ASSERT_TRUE(lib::AdicionaItemExportarFilial(local(), lojas_teste::kCnpjEmpresa, fila, item, acao, k));
  }
  // A table's rows as "Controle:Col" lines.
  static std::vector<std::string> linhas(db::Connection& c, const std::string& tabela, const std::string& col) {
    std::vector<std::string> out;
    // Ordered by key, so that the lists of two databases can be compared as they are.
    for (const auto& r : c.query("SELECT Controle, " + col + " AS v FROM " + tabela + " ORDER BY Controle"))
      out.push_back(r["Controle"].asString() + ":" + r["v"].asString());
    return out;
  }
  std::int64_t fila(const std::string& tabela) {
    return local().query("SELECT COUNT(*) AS n FROM " + tabela)[0]["n"].asInt();
  }
  // Saves groups 1 to n locally and queues each of them, which gives n rows per target branch.
  void insereGrupos(int n) {
    for (int i = 1; i <= n; ++i) {
      local().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (:pC, :pG)",
                      {{"pC", i}, {"pG", "GRUPO " + std::to_string(i)}});
      enfileira("tfilialgrupo", "Grupo", "I", i);
    }
  }
  // Waits until the server has rolled back the transactions of a killed run.
  void esperaSemTransacoes() {
    // At most 200 tries of 25 ms, about 5 seconds; after that it returns without failing, and the
    // checks that follow decide. The query leaves out its own connection and transactions that
    // hold no row locks.
    for (int i = 0; i < 200; ++i) {
      if (local().query("SELECT 1 FROM information_schema.INNODB_TRX WHERE trx_mysql_thread_id <> CONNECTION_ID() "
                        "AND trx_rows_locked > 0")
              .empty())
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
};

TEST_F(Replicacao, GroupsReachEveryOtherActiveBranchInBatchesOfTen) {
  insereGrupos(12);
  EXPECT_EQ(fila("tfilialgrupo"), 36);  // three branches; the own, inactive and unnumbered rows get nothing
  auto r = roda("tgrupo", "I");
  // The limit of ten is per branch: 3 x 10 rows are applied and 3 x 2 of the 36 stay for the
  // second run.
  EXPECT_EQ(r.aplicados, 30);
  EXPECT_EQ(r.falhas, 0);  // the rows pointing nowhere were never tried
  EXPECT_EQ(fila("tfilialgrupo"), 6);
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(linhas(empresa->loja(i).conn, "tgrupo", "Grupo").size(), 10u);
  r = roda("tgrupo", "I");
  EXPECT_EQ(r.aplicados, 6);
  EXPECT_EQ(fila("tfilialgrupo"), 0);
  const auto esperado = linhas(local(), "tgrupo", "Grupo");
  // The comparison covers keys and names, so the second batch must have continued after the first
  // without gaps.
  for (std::size_t i = 0; i < empresa->quantas(); ++i) EXPECT_EQ(linhas(empresa->loja(i).conn, "tgrupo", "Grupo"), esperado);
  EXPECT_TRUE(avisos.empty());
}

TEST_F(Replicacao, AlterationsUpdateAndDeletionsDeleteUnderTheSameKey) {
  insereGrupos(2);
  roda("tgrupo", "I");
  local().execute("UPDATE tgrupo SET Grupo = 'RODAS' WHERE Controle = 1");
  // Group 1 is already at the branches, so this "I" has to become an update there and not a second
  // insert.
  enfileira("tfilialgrupo", "Grupo", "I", 1);
  local().execute("DELETE FROM tgrupo WHERE Controle = 2");
  enfileira("tfilialgrupo", "Grupo", "E", 2);
  enfileira("tfilialgrupo", "Grupo", "E", 99);  // a row no branch ever had
  // Only group 1 is queued as "I": one row for each of three branches. The queued deletions are
  // left for the "E" run.
  EXPECT_EQ(roda("tgrupo", "I").aplicados, 3);
  auto r = roda("tgrupo", "E");
  // Two keys at three branches. Deleting key 99, which is absent there, counts as applied;
  // otherwise its rows would stay queued for good.
  EXPECT_EQ(r.aplicados, 6);
  EXPECT_EQ(r.falhas, 0);
  EXPECT_EQ(fila("tfilialgrupo"), 0);
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(linhas(empresa->loja(i).conn, "tgrupo", "Grupo"), (std::vector<std::string>{"1:RODAS"}));
  // A brand queued and deleted before any run: only the deletion is applied.
  local().execute("INSERT INTO tmarca (Controle, Marca) VALUES (7, 'ACME')");
  enfileira("tfilialmarca", "Marca", "I", 7);
  // Gives branch 2 an old copy of the brand, so that the deletion has something to remove there.
  empresa->loja(0).conn.execute("INSERT INTO tmarca (Controle, Marca) VALUES (7, 'VELHA')");
  enfileira("tfilialmarca", "Marca", "E", 7);
  // The later deletion has taken the place of the queued insert, so the "I" run finds nothing to
  // send.
  EXPECT_EQ(roda("tmarca", "I").aplicados, 0);
  EXPECT_EQ(roda("tmarca", "E").aplicados, 3);
  EXPECT_TRUE(linhas(empresa->loja(0).conn, "tmarca", "Marca").empty());
}

// The same group changed at the main shop and then at branch 2 before either shop's run:
// whichever run goes first, every shop ends with branch 2's newer change and both queues
// are empty (the older change, applied last, no longer overwrites the newer one).
TEST_F(Replicacao, ConflictingChangesConvergeOnTheNewerAtEveryShop) {
  // Index 0 is branch 2; the branches' indexes are two below their Controle.
  auto& loja2 = empresa->loja(0);
  const std::string cnpj2 = "22333444000181";
  // Branch 2 replicates to the main shop and to branches 3 and 4, as its own tfilial says.
  const auto principal = empresa->localParams();
  filiais::GravaFilial(loja2.conn,
                       {1, "MATRIZ", lojas_teste::kCnpjEmpresa, Empresa::hostTcp(), static_cast<int>(Empresa::portaTcp()),
                        principal.database, principal.user, principal.password, "", true},
                       true);
  // Starts at 1 because index 0 is branch 2 itself, which must not replicate to itself.
  for (std::size_t i = 1; i < empresa->quantas(); ++i) {
    auto& l = empresa->loja(i);
    filiais::GravaFilial(loja2.conn,
                         {l.controle, "LOJA " + std::to_string(l.controle), i == 1 ? "33444555000181" : "44555666000177",
                          Empresa::hostTcp(), static_cast<int>(Empresa::portaTcp()), l.banco, l.usuario, l.senha, "",
                          true},
                         true);
  }
  // Branch 2's own database, reached over TCP, serves as the local side of its run.
  db::ConnectParams p2;
  p2.host = Empresa::hostTcp();
  p2.port = Empresa::portaTcp();
  p2.user = loja2.usuario;
  p2.password = loja2.senha;
  p2.database = loja2.banco;
  // The same run as seen from branch 2: its database is the source and its CNPJ tells the run
  // which shop is its own.
  const auto rodaLoja2 = [&] {
    auto ctx = contexto();
    ctx.local = p2;
    ctx.cnpjEmpresa = cnpj2;
    return jobs::ExecutaReplicacao(jobs::RegistroFilialDe("tgrupo"), "I", ctx);
  };
  for (const bool principalPrimeiro : {true, false}) {
    SCOPED_TRACE(principalPrimeiro ? "main shop's run first" : "branch 2's run first");
    // Both orders start from empty tables at the four shops. tfilialversao is cleared too, so that
    // nothing kept from the first order can decide the second. The commas make the three deletions
    // one statement, the loop's whole body.
    for (db::Connection* c : {&local(), &empresa->loja(0).conn, &empresa->loja(1).conn, &empresa->loja(2).conn})
      c->execute("DELETE FROM tgrupo"), c->execute("DELETE FROM tfilialversao"), c->execute("DELETE FROM tfilialgrupo");
    insereGrupos(1);
    // Brings group 1 to every shop first, so that the two changes below are alterations of a row
    // they share.
    roda("tgrupo", "I");
    local().execute("UPDATE tgrupo SET Grupo = 'DA MATRIZ' WHERE Controle = 1");
    enfileira("tfilialgrupo", "Grupo", "I", 1);
    // Made and queued after the main shop's change, which makes this the newer one in both orders.
    loja2.conn.execute("UPDATE tgrupo SET Grupo = 'DA LOJA 2' WHERE Controle = 1");
    ASSERT_TRUE(lib::AdicionaItemExportarFilial(loja2.conn, cnpj2, "tfilialgrupo", "Grupo", "I", 1));
    if (principalPrimeiro) {
      // The main shop's older change loses at branch 2 but is not a failure, and its queue row
      // goes away all the same.
      EXPECT_EQ(roda("tgrupo", "I").falhas, 0);
      EXPECT_EQ(rodaLoja2().falhas, 0);
    } else {
      EXPECT_EQ(rodaLoja2().falhas, 0);
      EXPECT_EQ(roda("tgrupo", "I").falhas, 0);
    }
    // The main shop is checked as well as the branches, since branch 2's run writes there too.
    EXPECT_EQ(linhas(local(), "tgrupo", "Grupo"), std::vector<std::string>{"1:DA LOJA 2"});
    for (std::size_t i = 0; i < empresa->quantas(); ++i)
      EXPECT_EQ(linhas(empresa->loja(i).conn, "tgrupo", "Grupo"), std::vector<std::string>{"1:DA LOJA 2"}) << i;
    EXPECT_EQ(fila("tfilialgrupo"), 0);
    EXPECT_EQ(loja2.conn.query("SELECT COUNT(*) AS n FROM tfilialgrupo")[0]["n"].asInt(), 0);
  }
}

// Checks which of cost, margin and price a branch takes from the main shop. "SIM" copies the local
// value, "NAO" keeps the branch's, and "CAL" works the value out from the other two as they stand
// after the copy.
TEST_F(Replicacao, ProductPriceRuleOfTheBranchSettings) {
  struct Caso {
    const char* custo;
    const char* lucro;
    const char* venda;
    // The branch's margin is 11 before each run, so an 11 in the result means that it was kept.
    const char* ramoCusto;  // the branch copy before the run
    const char* ramoVenda;
    // local product: cost 40, margin 30, price 80
    const char* esperado;   // Custo/Lucro/Venda at the branch afterwards
  };
  // Margin from cost 50 and price 80: (80 - 50) / 50 = 60%. From cost 40 and price 50: 10 / 40 =
  // 25%. Price from cost 50 and margin 30: 50 x 1.30 = 65. A zero cost cannot be divided by, so
  // the margin stays 11; a zero price gives margin 0 and not -100.
  const Caso casos[] = {
      {"SIM", "SIM", "SIM", "50.00", "70.00", "40.00/30.00/80.00"},
      {"NAO", "CAL", "SIM", "50.00", "70.00", "50.00/60.00/80.00"},
      {"NAO", "CAL", "SIM", "0.00", "70.00", "0.00/11.00/80.00"},  // keeps its own margin
      {"SIM", "CAL", "NAO", "50.00", "50.00", "40.00/25.00/50.00"},
      {"SIM", "CAL", "NAO", "50.00", "0.00", "40.00/0.00/0.00"},
      {"NAO", "NAO", "NAO", "50.00", "70.00", "50.00/11.00/70.00"},
      {"NAO", "SIM", "CAL", "50.00", "70.00", "50.00/30.00/65.00"},
      {"", "", "", "50.00", "70.00", "50.00/11.00/70.00"},  // no settings row
  };
  // Stock 25 and 'N' differ from what the branch has, so the test shows which columns travel:
  // Ativo does, Qtd does not.
  local().execute("INSERT INTO tproduto (Controle, Produto, Custo, Lucro, Venda, Qtd, Ativo, CodigoBarras) "
                  "VALUES (1, 'PNEU 175/70', 40, 30, 80, 25, 'N', '')");
  auto& ramo = empresa->loja(0).conn;
  bool primeiro = true;
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.custo) + c.lucro + c.venda + " " + c.ramoCusto + "/" + c.ramoVenda);
    local().execute("DELETE FROM tfilialconfigura");
    // An empty first field means no settings row at all, which must act like three times "NAO".
    if (*c.custo)
      local().execute("INSERT INTO tfilialconfigura (ProdutoExpCusto, ProdutoExpLucro, ProdutoExpVenda) "
                      "VALUES (:pC, :pL, :pV)",
                      {{"pC", c.custo}, {"pL", c.lucro}, {"pV", c.venda}});
    // The branch's copy is made anew for each case; otherwise one case's result would be the next
    // one's starting point.
    ramo.execute("DELETE FROM tproduto");
    ramo.execute("INSERT INTO tproduto (Controle, Produto, Custo, Lucro, Venda, Qtd) VALUES (1, 'X', :pC, 11, :pV, 3)",
                 {{"pC", c.ramoCusto}, {"pV", c.ramoVenda}});
    enfileira("tfilialproduto", "Produto", "I", 1);
    // The other two branches receive the product too: as an insert in the first case, as an
    // alteration in the later ones.
    EXPECT_EQ(roda("tproduto", "I").aplicados, 3);
    auto b = ramo.query("SELECT Produto, Custo, Lucro, Venda, Qtd, Ativo FROM tproduto WHERE Controle = 1");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]["Custo"].asString() + "/" + b[0]["Lucro"].asString() + "/" + b[0]["Venda"].asString(), c.esperado);
    EXPECT_EQ(b[0]["Produto"].asString(), "PNEU 175/70");
    EXPECT_EQ(b[0]["Qtd"].asString(), "3");  // an alteration never touches the branch's stock
    EXPECT_EQ(b[0]["Ativo"].asString(), "N");
    // Checked in the first case only, while the product is still new to branches 3 and 4. Their
    // stock starts at 0, although the local one is 25.
    if (primeiro) {
      // A new product reaches the other branches with the local prices and stock 0.
      auto n = empresa->loja(1).conn.query("SELECT Custo, Lucro, Venda, Qtd FROM tproduto WHERE Controle = 1");
      ASSERT_EQ(n.size(), 1u);
      EXPECT_EQ(n[0]["Custo"].asString() + "/" + n[0]["Lucro"].asString() + "/" + n[0]["Venda"].asString() + "/" +
                    n[0]["Qtd"].asString(),
                "40.00/30.00/80.00/0");
      primeiro = false;
    }
  }
}

TEST_F(Replicacao, BranchesDownAreReportedWithinTheirTimeOutAndKeepTheirRows) {
  lojas_teste::ServidorMudo mudo;
  // Two ways of being down: branch 2's port is closed, while branch 3 accepts the connection and
  // then says nothing.
  local().execute("UPDATE tfilial SET Porta = :pP WHERE Controle = 2", {{"pP", std::int64_t{lojas_teste::PortaFechada()}}});
  local().execute("UPDATE tfilial SET Porta = :pP WHERE Controle = 3", {{"pP", std::int64_t{mudo.porta()}}});
  local().execute("INSERT INTO tproduto (Controle, Produto, Custo, Lucro, Venda) VALUES (5, 'CALOTA', 1, 2, 3)");
  enfileira("tfilialproduto", "Produto", "I", 5);
  // A shorter time-out than the default, because the silent branch is waited for until it runs
  // out.
  auto r = roda("tproduto", "I", 2);
  EXPECT_EQ(mudo.conexoes(), 1u);  // the silent branch was tried once and given up
  EXPECT_EQ(r.aplicados, 1);  // branch 4 received its change in the same run
  EXPECT_EQ(r.falhas, 2);
  // The rows of the two failed branches stay queued; the one for branch 4 has gone.
  EXPECT_EQ(local().query("SELECT Filial FROM tfilialproduto ORDER BY Filial").size(), 2u);
  // One notice per failed branch, with branch 2's first.
  ASSERT_EQ(avisos.size(), 2u);
  EXPECT_NE(avisos[0].find("Erro|TExportaFilialProduto: Ação: Tentativa de TExportaFilialProduto na filial LOJA 2."),
            std::string::npos);
  EXPECT_NE(avisos[0].find("Item: \n"), std::string::npos);  // no product read yet
  for (const auto& a : avisos) EXPECT_EQ(a.find("senha-"), std::string::npos);  // never the password
  // Each error also goes to the tray, titled with the job's name.
  ASSERT_EQ(baloes.size(), 2u);
  EXPECT_EQ(baloes[0].rfind("TExportaFilialProduto|Ação: Tentativa de TExportaFilialProduto na filial LOJA 2.", 0), 0u)
      << baloes[0];
  for (const auto& b : baloes) EXPECT_EQ(b.find("senha-"), std::string::npos);
  EXPECT_EQ(empresa->loja(2).conn.query("SELECT Controle FROM tproduto").size(), 1u);
  // Nothing queued: no connection is tried, so no time is spent on the dead branches.
  avisos.clear();
  baloes.clear();
  // Empties the queue by hand, since the rows of the two dead branches would otherwise be tried
  // again.
  local().execute("DELETE FROM tfilialproduto");
  EXPECT_EQ(roda("tproduto", "I", 2).falhas, 0);
  // Still the one connection from the first run, which shows that the silent branch was not
  // contacted again.
  EXPECT_EQ(mudo.conexoes(), 1u);
  EXPECT_TRUE(avisos.empty());
  EXPECT_TRUE(baloes.empty());
}

TEST_F(Replicacao, AFailingRowIsRetriedAndDoesNotBlockTheRestOfTheBatch) {
  // Branch 3 refuses group 1 (a rule of its own there).
  empresa->loja(1).conn.execute(
      "CREATE TRIGGER recusa BEFORE INSERT ON tgrupo FOR EACH ROW IF NEW.Controle = 1 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'grupo recusado'; END IF");
  insereGrupos(3);
  auto r = roda("tgrupo", "I");
  // Three groups for three branches make nine rows: eight applied and one refused.
  EXPECT_EQ(r.aplicados, 8);
  EXPECT_EQ(r.falhas, 1);
  // Groups 2 and 3 come after the refused one in the queue and still arrive.
  EXPECT_EQ(linhas(empresa->loja(1).conn, "tgrupo", "Grupo"), (std::vector<std::string>{"2:GRUPO 2", "3:GRUPO 3"}));
  auto resta = local().query("SELECT Filial, Grupo FROM tfilialgrupo");
  ASSERT_EQ(resta.size(), 1u);
  // What stays is exactly branch 3 with group 1, as "Filial:Grupo".
  EXPECT_EQ(resta[0]["Filial"].asString() + ":" + resta[0]["Grupo"].asString(), "3:1");
  ASSERT_EQ(avisos.size(), 1u);
  // The notice carries the database's own message, here the text the trigger signals.
  EXPECT_NE(avisos[0].find("TExportaFilialGrupo na filial LOJA 3.\n\nErro: grupo recusado"), std::string::npos);
  // Mended at the branch, the next run applies it.
  empresa->loja(1).conn.execute("DROP TRIGGER recusa");
  // No new save is needed: the row left in the queue is enough for the retry.
  EXPECT_EQ(roda("tgrupo", "I").aplicados, 1);
  EXPECT_EQ(fila("tfilialgrupo"), 0);
}

TEST_F(Replicacao, OverlappingRunsNeverTakeTheSameRow) {
  insereGrupos(10);
  auto ctx = contexto();
  // A pause after each branch write stretches both runs, so that they overlap instead of one
  // finishing before the other starts.
  ctx.aposEscrita = [](std::int64_t, std::int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  jobs::ResultadoReplicacao a, b;
  std::thread t1([&] { a = jobs::ExecutaReplicacao(jobs::RegistroFilialDe("tgrupo"), "I", ctx); });
  std::thread t2([&] { b = jobs::ExecutaReplicacao(jobs::RegistroFilialDe("tgrupo"), "I", ctx); });
  t1.join();
  t2.join();
  // Ten groups for three branches: the two runs share 30 rows, and a row taken twice would push
  // the sum above that.
  EXPECT_EQ(a.aplicados + b.aplicados, 30);
  // Both runs must have had some of the work; otherwise the test would not have shown an overlap.
  EXPECT_GT(a.aplicados, 0);
  EXPECT_GT(b.aplicados, 0);
  EXPECT_EQ(a.falhas + b.falhas, 0);  // no duplicate insert raced
  EXPECT_EQ(fila("tfilialgrupo"), 0);
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(linhas(empresa->loja(i).conn, "tgrupo", "Grupo").size(), 10u);
}

TEST_F(Replicacao, ASaveWhileItsRowIsBeingSentIsQueuedAgainNotSwallowed) {
  insereGrupos(1);
  // aposEscrita is called after the write at the branch and before the queue row is removed, which
  // is the moment this test needs.
  auto ctx = contexto();
  std::thread salva;
  // The saving thread needs a connection of its own, because the run and the test are using theirs
  // at the same time.
  db::Connection outra;
  outra.connect(empresa->localParams());
  ctx.aposEscrita = [&](std::int64_t filial, std::int64_t) {
    // Starts the save once, at the first write for branch 2; joinable() turns true then and blocks
    // a second start.
    if (filial != 2 || salva.joinable()) return;
    // Another workstation saves the group again while this run holds its queue row.
    salva = std::thread([&] {
      // The change and its queue rows are committed together, so a run cannot see one without the
      // other.
      db::Transaction t(outra);
      outra.execute("UPDATE tgrupo SET Grupo = 'NOVO' WHERE Controle = 1");
      lib::AdicionaItemExportarFilial(outra, lojas_teste::kCnpjEmpresa, "tfilialgrupo", "Grupo", "I", 1);
      t.commit();
    });
    // Holds the run at this row long enough for the other save to reach the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  };
  jobs::ExecutaReplicacao(jobs::RegistroFilialDe("tgrupo"), "I", ctx);
  // The thread must be joined before the second run, or that run could start before the save is
  // committed.
  salva.join();
  // Picks up the rows the save queued again. If the first run had removed them along with its own,
  // a branch would still show 'GRUPO 1'.
  roda("tgrupo", "I");
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(linhas(empresa->loja(i).conn, "tgrupo", "Grupo"), (std::vector<std::string>{"1:NOVO"}));
  EXPECT_EQ(fila("tfilialgrupo"), 0);
}

TEST_F(Replicacao, ARunKilledMidwayAndRunAgainLeavesEveryBranchExactlyRight) {
  // Five groups and four products for three branches: 15 and 12 queue rows.
  insereGrupos(5);
  for (int i = 1; i <= 4; ++i) {
    local().execute("INSERT INTO tproduto (Controle, Produto, Custo, Lucro, Venda, Qtd) VALUES (:pC, :pP, 10, 50, 15, 9)",
                    {{"pC", i}, {"pP", "PRODUTO " + std::to_string(i)}});
    enfileira("tfilialproduto", "Produto", "I", i);
  }
  for (const char* tabela : {"tgrupo", "tproduto"}) {
    SCOPED_TRACE(tabela);
    // The worker runs in a child process, because SIGKILL ends a whole process and would take the
    // test with it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The worker dies right after its seventh branch write, before that row leaves the queue.
      auto ctx = contexto();
      int escritas = 0;
      ctx.aposEscrita = [&](std::int64_t, std::int64_t) {
        // SIGKILL leaves no time for destructors or a rollback, so the server has to undo what was
        // left open.
        if (++escritas == 7) kill(getpid(), SIGKILL);
      };
      jobs::ExecutaReplicacao(jobs::RegistroFilialDe(tabela), "I", ctx);
      // _exit and not return: the child must not run the rest of the test or the fixture's
      // clean-up on the parent's databases.
      _exit(3);  // not reached when the kill came
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit code 3 instead of a signal would mean that the run ended with fewer than seven writes.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Until the server has rolled back, the dead worker's locks could still hold up the count and
    // the next run.
    esperaSemTransacoes();
    const std::string filaT = std::string("tfilial") + (std::string(tabela) == "tgrupo" ? "grupo" : "produto");
    // Six rows were finished before the kill: 15 - 6 = 9 groups left, then 12 - 6 = 6 products.
    EXPECT_EQ(fila(filaT), (std::string(tabela) == "tgrupo" ? 15 : 12) - 6);  // the seventh stays queued
    auto r = roda(tabela, "I");
    // The repeated seventh row must not fail, whether or not its first write lasted at the branch.
    EXPECT_EQ(r.falhas, 0);
    EXPECT_EQ(fila(filaT), 0);
  }
  const auto grupos = linhas(local(), "tgrupo", "Grupo");
  for (std::size_t i = 0; i < empresa->quantas(); ++i) {
    auto& ramo = empresa->loja(i).conn;
    EXPECT_EQ(linhas(ramo, "tgrupo", "Grupo"), grupos);
    std::vector<std::string> p;
    for (const auto& r : ramo.query("SELECT Controle, Produto, Custo, Lucro, Venda, Qtd FROM tproduto ORDER BY Controle"))
      p.push_back(r["Controle"].asString() + ":" + r["Produto"].asString() + ":" + r["Custo"].asString() + ":" +
                  r["Lucro"].asString() + ":" + r["Venda"].asString() + ":" + r["Qtd"].asString());
    // Stock is 0 at the branches although it is 9 locally, and each product is there once, even
    // the one that was sent twice.
    EXPECT_EQ(p, (std::vector<std::string>{"1:PRODUTO 1:10.00:50.00:15.00:0", "2:PRODUTO 2:10.00:50.00:15.00:0",
                                           "3:PRODUTO 3:10.00:50.00:15.00:0", "4:PRODUTO 4:10.00:50.00:15.00:0"}));
  }
}

TEST_F(Replicacao, ASaveStartsItsWorkerByNameAndTheProductRunRearmsTheHourlyTimer) {
  // Registers where a worker started by name gets its context, and what it calls to switch the
  // hourly timer off and on.
  jobs::RegistraReplicacaoFilial([this] { return contexto(); },
                                 [this](bool ativo) {
                                   std::lock_guard l(avisosTrava);
                                   avisos.push_back(ativo ? "timer ligado" : "timer desligado");
                                   fim.notify_all();
                                 });
  // EnfileiraFilial queues a product only with this setting on, unlike the fixture's enfileira.
  local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('FilialCompEstoqueInserir', 'SIM')");
  local().execute("INSERT INTO tproduto (Controle, Produto, Custo, Lucro, Venda) VALUES (9, 'PALHETA', 5, 100, 10)");
  const std::string tarefa = lib::EnfileiraFilial(local(), lojas_teste::kCnpjEmpresa, "tproduto", "I", 9);
  EXPECT_EQ(tarefa, "TExportaFilialProduto");
  // The worker runs in the background, so the test has to wait for its second timer notice before
  // it checks the branches.
  lib::IniciaTarefaReplicacao(tarefa);
  {
    std::unique_lock l(avisosTrava);
    // Woken by fim, or given up after 30 seconds. The condition is tested under the lock, so a
    // notice that came before the wait is not missed.
    ASSERT_TRUE(fim.wait_for(l, std::chrono::seconds(30), [this] { return avisos.size() >= 2; }));
  }
  // The timer is off while the run works and on again afterwards. An error notice would also land
  // in avisos and break this comparison.
  EXPECT_EQ(avisos, (std::vector<std::string>{"timer desligado", "timer ligado"}));
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(linhas(empresa->loja(i).conn, "tproduto", "Produto"), (std::vector<std::string>{"9:PALHETA"}));
  EXPECT_EQ(fila("tfilialproduto"), 0);
  // Replaces the registered functions, which capture this fixture and would point to a destroyed
  // object after the test.
  jobs::RegistraReplicacaoFilial([] { return jobs::ContextoReplicacao{}; });
}

}  // namespace


#include "finance/TabelasFinanceiro.h"
#include "registry/products/BuscaProduto.h"
#include "platform/db/schema.h"
#include "registry/stock/TabelasEstoque.h"

namespace {

// The stock registries replicated with the others: tyre size to vehicle associations and
// purchase price rules, on the tables the stock area declares, at the branches too.
struct ReplicacaoEstoque : Replicacao {
  // The base must come first, since it creates the company. The tables are then made locally and
  // at each branch, because a run writes to tables of the same name there.
  void SetUp() override {
    Replicacao::SetUp();
    const auto t = estoque::TabelasEstoque();
    schema::add(t);
    schema::apply(local(), t);
    for (std::size_t i = 0; i < empresa->quantas(); ++i) schema::apply(empresa->loja(i).conn, t);
    for (const char* k : {"FilialCompMedidaModeloAvisaErro", "FilialCompRegraCompraProdutoAvisaErro"})
      local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES (:pC, 'SIM')", {{"pC", k}});
  }
  // Gives each row as its columns joined with "|", in the order of the SELECT. NULL is spelled
  // out, so that it cannot pass for an empty text.
  static std::vector<std::string> todas(db::Connection& c, const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& r : c.query(sql)) {
      std::string l;
      for (std::size_t i = 0; i < r.size(); ++i) l += (i ? "|" : "") + (r.at(i).isNull() ? "NULL" : r.at(i).asString());
      out.push_back(l);
    }
    return out;
  }
};

TEST_F(ReplicacaoEstoque, TyreSizeAssociationsKeepTheirFirstDateAtTheBranches) {
  local().execute("INSERT INTO tmedidamodelo (Controle, Medida, Marca, Modelo, AnoMod, Data) VALUES "
                  "(1, 12, 59, 5940, '2015', '2026-03-02'), (2, 13, 59, 5941, NULL, '2026-03-05')");
  enfileira("tfilialmedidamodelo", "MedidaModelo", "I", 1);
  enfileira("tfilialmedidamodelo", "MedidaModelo", "I", 2);
  // Two associations for three branches.
  EXPECT_EQ(roda("tmedidamodelo", "I").aplicados, 6);
  // Used for both sides, so the first comparison covers each column of the two rows, the NULL year
  // included.
  const char* sql = "SELECT Controle, Medida, Marca, Modelo, AnoMod, Data FROM tmedidamodelo ORDER BY Controle";
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(todas(empresa->loja(i).conn, sql), todas(local(), sql)) << i;

  // An alteration changes the size and year; the branch keeps the date it was first sent.
  local().execute("UPDATE tmedidamodelo SET Medida = 14, AnoMod = '2016', Data = '2026-04-01' WHERE Controle = 1");
  enfileira("tfilialmedidamodelo", "MedidaModelo", "I", 1);
  local().execute("DELETE FROM tmedidamodelo WHERE Controle = 2");
  enfileira("tfilialmedidamodelo", "MedidaModelo", "E", 2);
  // The alteration alone; the deletion queued for association 2 waits for the next line's run.
  EXPECT_EQ(roda("tmedidamodelo", "I").aplicados, 3);
  EXPECT_EQ(roda("tmedidamodelo", "E").aplicados, 3);
  EXPECT_EQ(fila("tfilialmedidamodelo"), 0);
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(todas(empresa->loja(i).conn, sql), (std::vector<std::string>{"1|14|59|5940|2016|2026-03-02"})) << i;
  EXPECT_TRUE(avisos.empty());
}

TEST_F(ReplicacaoEstoque, PurchasePriceRulesKeepAnEmptySplitEmpty) {
  // Product 7 is saved locally but not queued, so the rules have to reach the branches without it.
  local().execute("INSERT INTO tproduto (Controle, Produto) VALUES (7, 'PNEU')");
  local().execute("INSERT INTO tprodutoregcom (Controle, Produto, CustoInicial, CustoFinal, Lucro, Desmembra) VALUES "
                  "(1, 7, 0, 10, 30, NULL), (2, 7, 10.01, 99.99, 25.5, 2)");
  enfileira("tfilialregracompraproduto", "Regra", "I", 1);
  enfileira("tfilialregracompraproduto", "Regra", "I", 2);
  EXPECT_EQ(roda("tprodutoregcom", "I").aplicados, 6);
  const char* sql = "SELECT Controle, Produto, CustoInicial, CustoFinal, Lucro, Desmembra FROM tprodutoregcom ORDER BY "
                    "Controle";
  const std::vector<std::string> esperado{"1|7|0.00|10.00|30.00|NULL", "2|7|10.01|99.99|25.50|2.00"};
  // Checks the expected texts against the local rows first, so a difference further down can only
  // come from the replication.
  ASSERT_EQ(todas(local(), sql), esperado);
  for (std::size_t i = 0; i < empresa->quantas(); ++i) EXPECT_EQ(todas(empresa->loja(i).conn, sql), esperado) << i;

  // The split removed from rule 2 reaches the branches as NULL; rule 1 deleted.
  local().execute("UPDATE tprodutoregcom SET Desmembra = NULL WHERE Controle = 2");
  enfileira("tfilialregracompraproduto", "Regra", "I", 2);
  local().execute("DELETE FROM tprodutoregcom WHERE Controle = 1");
  enfileira("tfilialregracompraproduto", "Regra", "E", 1);
  // Rule 2 at three branches; its removed split must overwrite the 2.00 already there instead of
  // being skipped as missing.
  EXPECT_EQ(roda("tprodutoregcom", "I").aplicados, 3);
  EXPECT_EQ(roda("tprodutoregcom", "E").aplicados, 3);
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(todas(empresa->loja(i).conn, sql), (std::vector<std::string>{"2|7|10.01|99.99|25.50|NULL"})) << i;
  EXPECT_TRUE(avisos.empty());
}

// The money registries replicated with the others: cash accounts, payment types and
// natures of operation, on the tables the finance area declares, queued as their screens queue them
// (the registry's "Inserir"/"Excluir" setting and another active branch).
struct ReplicacaoFinanceiro : ReplicacaoEstoque {
  // Builds on the stock fixture, so these tests have its tables as well as the finance ones.
  void SetUp() override {
    ReplicacaoEstoque::SetUp();
    const auto t = financeiro::TabelasFinanceiro();
    schema::add(t);
    schema::apply(local(), t);
    for (std::size_t i = 0; i < empresa->quantas(); ++i) schema::apply(empresa->loja(i).conn, t);
    // salva goes through EnfileiraFilial, which needs the "Inserir" and "Excluir" settings;
    // without them the rows would not be queued.
    for (const char* k : {"FilialCompCaixaContaInserir", "FilialCompCaixaContaExcluir", "FilialCompCaixaContaAvisaErro",
                          "FilialCompNaturezaOperacaoInserir", "FilialCompNaturezaOperacaoExcluir",
                          "FilialCompNaturezaOperacaoAvisaErro", "FilialCompTipoPagamentoInserir",
                          "FilialCompTipoPagamentoExcluir", "FilialCompTipoPagamentoAvisaErro"})
      local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES (:pC, 'SIM')", {{"pC", k}});
  }
  // Queues as a screen does and checks the name of the worker it gets back: "I" gives a TExporta
  // name, "E" a TExclui one. The worker is not started here; the tests call roda themselves.
  void salva(const std::string& tabela, const std::string& acao, std::int64_t k, const std::string& tarefa) {
    EXPECT_EQ(lib::EnfileiraFilial(local(), lojas_teste::kCnpjEmpresa, tabela, acao, k), tarefa);
  }
  // Goes on after a mismatch and prints the branch's index, so one failing run shows which of them
  // differ.
  void esperaEmTodas(const char* sql, const std::vector<std::string>& esperado) {
    for (std::size_t i = 0; i < empresa->quantas(); ++i) EXPECT_EQ(todas(empresa->loja(i).conn, sql), esperado) << i;
  }
};

TEST_F(ReplicacaoFinanceiro, CashAccountsReachEveryBranchWithTheirKeyAndRegistrationDate) {
  // As the cash-account screen saves: upper-case name, type, voucher flag, the day of the
  // insert, active (NULL) or inactive ('N').
  local().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo, GeraVale, Data, Ativo) VALUES "
                  "(31, 'VENDAS A VISTA', 'C', 'N', '2026-02-10', NULL), (32, 'ADIANTAMENTO', 'D', 'S', '2026-02-11', 'N')");
  salva("tcaixaconta", "I", 31, "TExportaFilialCaixaConta");
  salva("tcaixaconta", "I", 32, "TExportaFilialCaixaConta");
  EXPECT_EQ(roda("tcaixaconta", "I").aplicados, 6);
  // Edit is part of the comparison to show that the screen's lock does not travel.
  const char* sql = "SELECT Controle, Nome, Tipo, GeraVale, Data, Ativo, Edit FROM tcaixaconta ORDER BY Controle";
  esperaEmTodas(sql, {"31|VENDAS A VISTA|C|N|2026-02-10|NULL|NULL", "32|ADIANTAMENTO|D|S|2026-02-11|N|NULL"});

  // Altered while locked by the screen (the lock stays at home), reactivated; the other
  // account deleted.
  local().execute("UPDATE tcaixaconta SET Nome = 'VALES FUNCIONARIOS', Ativo = NULL, Edit = 'A' WHERE Controle = 32");
  salva("tcaixaconta", "I", 32, "TExportaFilialCaixaConta");
  local().execute("DELETE FROM tcaixaconta WHERE Controle = 31");
  salva("tcaixaconta", "E", 31, "TExcluiFilialCaixaConta");
  EXPECT_EQ(roda("tcaixaconta", "I").aplicados, 3);
  EXPECT_EQ(roda("tcaixaconta", "E").aplicados, 3);
  EXPECT_EQ(fila("tfilialcaixaconta"), 0);
  // The name and Ativo have changed and the registration date has not; Edit is still NULL at the
  // branches.
  esperaEmTodas(sql, {"32|VALES FUNCIONARIOS|D|S|2026-02-11|NULL|NULL"});
  EXPECT_TRUE(avisos.empty());
}

TEST_F(ReplicacaoFinanceiro, NaturesOfOperationKeepTheirFlagsAndOnlyTheDefaultIsMarked) {
  // As the nature screen saves: "SIM"/"NAO" as their first letter, the default box "S" or
  // NULL, the active box NULL or "N".
  local().execute(
      "INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, FinalidadeFiscal, Padrao, MovEstoque, CFOP, CFOP1,"
      " CST, CalcCustoMedio, GeraCredito, Ativo, GeraGarantia, Tipo, GrupoPermitido, GeraVale) VALUES"
      " (5, 'VENDA DE MERCADORIA', 'NORMAL', 'S', 'S', '5102', '6102', '102', 'N', 'N', NULL, 'N', 'SAIDA', NULL, 'N'),"
      " (6, 'DEVOLUCAO AO FORNECEDOR', 'DEVOLUCAO', NULL, 'S', '5202', '6202', '900', 'N', 'S', NULL, 'S', 'AMBAS',"
      " '1,4', 'N')");
  salva("tnaturezaoperacao", "I", 5, "TExportaFilialNaturezaOperacao");
  salva("tnaturezaoperacao", "I", 6, "TExportaFilialNaturezaOperacao");
  EXPECT_EQ(roda("tnaturezaoperacao", "I").aplicados, 6);
  const char* sql =
      "SELECT Controle, NaturezaOperacao, FinalidadeFiscal, Padrao, MovEstoque, CFOP, CFOP1, CST, CalcCustoMedio,"
      " GeraCredito, Ativo, GeraGarantia, Tipo, GrupoPermitido, GeraVale FROM tnaturezaoperacao ORDER BY Controle";
  // Two empty results would also be equal, so the local rows are counted before they serve as the
  // expected value.
  ASSERT_EQ(todas(local(), sql).size(), 2u);
  esperaEmTodas(sql, todas(local(), sql));

  // The default moves to the return nature, which is also deactivated; the sale nature is
  // deleted.
  local().execute("UPDATE tnaturezaoperacao SET Padrao = 'S', Ativo = 'N', GrupoPermitido = '1' WHERE Controle = 6");
  salva("tnaturezaoperacao", "I", 6, "TExportaFilialNaturezaOperacao");
  local().execute("DELETE FROM tnaturezaoperacao WHERE Controle = 5");
  salva("tnaturezaoperacao", "E", 5, "TExcluiFilialNaturezaOperacao");
  EXPECT_EQ(roda("tnaturezaoperacao", "I").aplicados, 3);
  EXPECT_EQ(roda("tnaturezaoperacao", "E").aplicados, 3);
  EXPECT_EQ(fila("tfilialnaturezaoperacao"), 0);
  // The shortened group list '1' replaces '1,4', and the default mark that was NULL arrives as
  // 'S'.
  esperaEmTodas(sql, {"6|DEVOLUCAO AO FORNECEDOR|DEVOLUCAO|S|S|5202|6202|900|N|S|N|S|AMBAS|1|N"});
  EXPECT_TRUE(avisos.empty());
}

TEST_F(ReplicacaoFinanceiro, PaymentTypesReachEveryBranchWithTheirAccountKeysAndEveryColumn) {
  // As the payment-type screen saves: upper-case name, each choice as its text or NULL,
  // the fee and the day fields as numbers, the account and agreement keys as they are,
  // active (NULL) or inactive ('N').
  local().execute(
      "INSERT INTO ttipopagamento (Controle, Nome, Janela, MeioPgtFiscal, Adquirente, SerialPOS, ConvenioBancario,"
      " ContaCredito, ContaDebito, QtdImprimeCupom, TaxaCusto, DiasPV, DiasDV, PedeDetalha, PedeBandeira, TefProvedor,"
      " TefOperacao, TefModalidadeFinan, TefQtdParcelas, Ativo) VALUES"
      " (41, 'CARTAO CREDITO', 'CARTAO', 'CARTAO DE CREDITO', 'Cielo', 'POS-778812', NULL, 31, NULL, 2, 3.50, 30, 30,"
      " 'NAO', 'SIM', NULL, NULL, NULL, NULL, NULL),"
      " (42, 'TEF DEBITO', 'TEF', 'CARTAO DE DEBITO', 'Stone', NULL, NULL, 31, NULL, 1, 1.99, 1, 0, 'NAO', 'NAO',"
      " 'GETNET', '04 - DEBITO', '01 - A VISTA', '01 - PARCELA', NULL),"
      " (43, 'BOLETO 30/60', 'BOLETO', 'BOLETO BANCARIO', NULL, NULL, 2, 31, 32, NULL, NULL, 30, 30, 'SIM', 'NAO',"
      " NULL, NULL, NULL, NULL, 'N')");
  for (std::int64_t k : {41, 42, 43}) salva("ttipopagamento", "I", k, "TExportaFilialTipoPagamento");
  // Three payment types for three branches.
  EXPECT_EQ(roda("ttipopagamento", "I").aplicados, 9);
  const char* sql =
      "SELECT Controle, Nome, Janela, MeioPgtFiscal, Adquirente, SerialPOS, ConvenioBancario, ContaCredito,"
      " ContaDebito, QtdImprimeCupom, TaxaCusto, DiasPV, DiasDV, PedeDetalha, PedeBandeira, TefProvedor, TefOperacao,"
      " TefModalidadeFinan, TefQtdParcelas, Ativo, Edit FROM ttipopagamento ORDER BY Controle";
  // The account keys 31 and 32 arrive as they are, although no such account was queued. Type 42's
  // zero day count stays 0, and the missing counts of type 43 stay NULL.
  esperaEmTodas(sql, {"41|CARTAO CREDITO|CARTAO|CARTAO DE CREDITO|Cielo|POS-778812|NULL|31|NULL|2|3.50|30|30|NAO|SIM|"
                      "NULL|NULL|NULL|NULL|NULL|NULL",
                      "42|TEF DEBITO|TEF|CARTAO DE DEBITO|Stone|NULL|NULL|31|NULL|1|1.99|1|0|NAO|NAO|GETNET|"
                      "04 - DEBITO|01 - A VISTA|01 - PARCELA|NULL|NULL",
                      "43|BOLETO 30/60|BOLETO|BOLETO BANCARIO|NULL|NULL|2|31|32|NULL|NULL|30|30|SIM|NAO|"
                      "NULL|NULL|NULL|NULL|N|NULL"});

  // Altered while locked by the screen (the lock stays at home): the TEF type becomes a
  // plain debit card, loses its TEF data and is deactivated; the boleto type is reactivated
  // and loses its agreement; the credit-card type is deleted.
  local().execute(
      "UPDATE ttipopagamento SET Nome = 'DEBITO', Janela = 'CARTAO', Adquirente = 'Rede', SerialPOS = 'POS-1',"
      " TaxaCusto = 0.75, DiasPV = 2, TefProvedor = NULL, TefOperacao = NULL, TefModalidadeFinan = NULL,"
      " TefQtdParcelas = NULL, Ativo = 'N', Edit = 'A' WHERE Controle = 42");
  // Clears two keys and Ativo in a row that has them filled at the branches, so the run has to
  // write NULL over existing values.
  local().execute("UPDATE ttipopagamento SET ConvenioBancario = NULL, ContaDebito = NULL, Ativo = NULL,"
                  " QtdImprimeCupom = 3 WHERE Controle = 43");
  salva("ttipopagamento", "I", 42, "TExportaFilialTipoPagamento");
  salva("ttipopagamento", "I", 43, "TExportaFilialTipoPagamento");
  local().execute("DELETE FROM ttipopagamento WHERE Controle = 41");
  salva("ttipopagamento", "E", 41, "TExcluiFilialTipoPagamento");
  EXPECT_EQ(roda("ttipopagamento", "I").aplicados, 6);
  EXPECT_EQ(roda("ttipopagamento", "E").aplicados, 3);
  EXPECT_EQ(fila("tfilialtipopagamento"), 0);
  // The cleared TEF columns are NULL again, and the fee is 0.75. Columns the updates did not name,
  // such as the fiscal means of payment, are as first sent.
  esperaEmTodas(sql, {"42|DEBITO|CARTAO|CARTAO DE DEBITO|Rede|POS-1|NULL|31|NULL|1|0.75|2|0|NAO|NAO|"
                      "NULL|NULL|NULL|NULL|N|NULL",
                      "43|BOLETO 30/60|BOLETO|BOLETO BANCARIO|NULL|NULL|NULL|31|NULL|3|NULL|30|30|SIM|NAO|"
                      "NULL|NULL|NULL|NULL|NULL|NULL"});
  EXPECT_TRUE(avisos.empty());
}

// The branch's own triggers keep its product search index for the rows replication
// writes: an insert, a rename and a deletion are found (or not) by the narrowed search.
TEST_F(Replicacao, TheBranchSearchFindsTheReplicatedProductsByTheirCurrentName) {
  // Searches as the product screens narrow a search: the trigram condition and the LIKE must both
  // hold. A product missing from the index is therefore not found, even if its name matches.
  const auto acha = [](db::Connection& c, const std::string& texto) {
    db::Params p{{"pP", "%" + texto + "%"}};
    const std::string f = produtos::FiltroTrigramas({"Produto"}, texto, p);
    std::vector<std::string> out;
    for (const auto& r : c.query("SELECT Controle FROM tproduto WHERE " + f + " AND tproduto.Produto LIKE :pP", p))
      out.push_back(r["Controle"].asString());
    return out;
  };
  local().execute("INSERT INTO tproduto (Controle, Produto, Custo, Lucro, Venda) VALUES (3, 'AMORTECEDOR DIANTEIRO', 1, 2, 3), "
                  "(4, 'BIELETA', 1, 2, 3)");
  enfileira("tfilialproduto", "Produto", "I", 3);
  enfileira("tfilialproduto", "Produto", "I", 4);
  EXPECT_EQ(roda("tproduto", "I").falhas, 0);
  for (std::size_t i = 0; i < empresa->quantas(); ++i)
    EXPECT_EQ(acha(empresa->loja(i).conn, "DIANTEIRO"), std::vector<std::string>{"3"});
  local().execute("UPDATE tproduto SET Produto = 'AMORTECEDOR TRASEIRO' WHERE Controle = 3");
  // A rename goes through the queue as "I", like an insert, so the branch gets an update of a row
  // it has already indexed.
  enfileira("tfilialproduto", "Produto", "I", 3);
  local().execute("DELETE FROM tproduto WHERE Controle = 4");
  enfileira("tfilialproduto", "Produto", "E", 4);
  EXPECT_EQ(roda("tproduto", "I").falhas, 0);
  EXPECT_EQ(roda("tproduto", "E").falhas, 0);
  for (std::size_t i = 0; i < empresa->quantas(); ++i) {
    auto& ramo = empresa->loja(i).conn;
    EXPECT_TRUE(acha(ramo, "DIANTEIRO").empty());
    // Finding the new name proves that the index followed the rename; the missing old name alone
    // could be due to the LIKE.
    EXPECT_EQ(acha(ramo, "TRASEIRO"), std::vector<std::string>{"3"});
    EXPECT_TRUE(acha(ramo, "BIELETA").empty());
    // Looks at the index table itself, because a search cannot show trigrams left behind by a
    // product that is gone.
    EXPECT_EQ(ramo.query("SELECT COUNT(*) AS n FROM tprodutotrigrama WHERE Produto = 4")[0]["n"].asInt(), 0);
  }
}

}  // namespace
