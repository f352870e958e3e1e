/*
 * Runs the database upgrade against throwaway databases put into old, broken or busy states, and
 * checks the schema, settings, stored version and boxes it leaves. A run goes through the legacy
 * groups counted in tseg, then the version steps recorded in tmanu, and ends by reading the
 * settings. The context passed in carries the connection, the program folder, a writer for ini
 * values and the script download, which tests replace to cause failures. The declared tables must
 * be registered before an upgrade starts. Two tests pit separate connections against the upgrade
 * lock, and the last one covers lookup helpers.
 */
#include "app/AtualizaBD.h"

#include <gtest/gtest.h>

#include <optional>

#include <atomic>
#include <chrono>

#include <map>
#include <thread>

#include "app/CatalogoConfiguracao.h"
#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "platform/db/trava.h"
#include "app/tests/BancoAntigo.h"

namespace {

using app_teste::estadoMaisAntigo;
using app_teste::ServidorScripts;

using testing_support::TempDir;
using testing_support::TestDatabase;

std::vector<std::string> chaves(db::Connection& c) {
  std::vector<std::string> out;
  for (const auto& r : c.query("SELECT Configuracao FROM tconfiguracao ORDER BY Configuracao"))
    out.push_back(r["Configuracao"].asString());
  return out;
}

// Maps "table.column" to its type for the current database, so two snapshots can be compared as a
// whole. Tables starting with ref_ are left out; the backslash makes the underscore literal, since
// a bare one in LIKE matches any character.
std::map<std::string, std::string> colunas(db::Connection& c) {
  std::map<std::string, std::string> out;
  for (const auto& r : c.query("SELECT TABLE_NAME AS t, COLUMN_NAME AS n, COLUMN_TYPE AS ty FROM "
                               "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                               "TABLE_NAME NOT LIKE 'ref\\_%'"))
    out[r["t"].asString() + "." + r["n"].asString()] = r["ty"].asString();
  return out;
}

// Members are built in order of declaration, so tdb comes before c, which refers to its
// connection, and ctx comes last because it uses c and programa. The download in ctx starts empty:
// a test that needs scripts must set baixaScript first.
struct Upgrade : ::testing::Test {
  TestDatabase tdb;
  db::Connection& c = tdb.conn();
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  TempDir programa;
  std::vector<std::string> ini;
  app::ContextoAtualizacao ctx{c, programa.path(),
                               [this](const std::string& s, const std::string& k, const std::string& v) {
                                 ini.push_back(s + "|" + k + "|" + v);
                               },
                               {}};
  void SetUp() override { app::RegistraTabelas(); }
  std::string versao() { return c.query("SELECT Versao FROM tmanu")[0]["Versao"].asString(); }
};

TEST(Versions, SequenceAndCount) {
  const auto& v = app::VersoesSistema();
  ASSERT_EQ(v.size(), 348u);  // the starting version and 347 steps
  EXPECT_EQ(v.front(), "1.0.0.32");
  EXPECT_EQ(v.back(), "1.0.3.77");
  // Finds the successor by position, comparing versions as text, and gives an empty string after
  // the last. The version asked for must be in the list, or the step past it would leave the
  // vector.
  auto next = [&](const std::string& s) {
    auto it = std::find(v.begin(), v.end(), s);
    return it + 1 == v.end() ? std::string() : *(it + 1);
  };
  EXPECT_EQ(next("1.0.0.100"), "1.0.1.0");
  EXPECT_EQ(next("1.0.1.100"), "1.0.2.0");
  EXPECT_EQ(next("1.0.2.99"), "1.0.3.00");
  EXPECT_EQ(next("1.0.3.09"), "1.0.3.10");
  EXPECT_EQ(std::count(v.begin(), v.end(), "1.0.3.0"), 0);
}

TEST_F(Upgrade, OldestStateWalksTheWholeChainAndASecondStartChangesNothing) {
  estadoMaisAntigo(c);
  ServidorScripts srv;
  ctx.baixaScript = srv.baixa();
  // The screen's passes while a table definition is applied.
  struct Servico : ui::ScriptedService {
    // Counts event passes made while the newest detail line names a table being altered, which
    // shows that the screen is kept alive during the change itself and not just between steps.
    int passosAlterandoTabela = 0;
    void processEvents() override {
      if (!waitDetails().empty() && waitDetails().back().rfind("Alterando a tabela ", 0) == 0) ++passosAlterandoTabela;
    }
  };
  app::ResultadoAtualizacao r;
  std::vector<ui::ScriptedService::Shown> caixas;
  {
    Servico servico;
    // Takes the place of the fixture's service for this block, so the first run's boxes land in
    // servico and not in boxes. They are copied to caixas because servico ends with the block.
    ui::ScopedService comServico{servico};
    r = app::AtualizaBancoDados(ctx);
    // One wait screen from the first change on: its bar over the 372 groups and steps,
    // each named, the tables changed named while the screen goes on, and the end said.
    const auto& m = servico.waitMessages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.front(), "Efetuando configuração importante aguarde...");
    EXPECT_EQ(m.back(), "Atualização executada com sucesso.");
    const auto& d = servico.waitDetails();
    for (const char* passo : {"Controle inicial", "Controle 10028", "Versão 1.0.0.33", "Versão 1.0.3.77"})
      EXPECT_NE(std::find(d.begin(), d.end(), passo), d.end()) << passo;
    EXPECT_NE(std::find_if(d.begin(), d.end(),
                           [](const std::string& x) { return x.rfind("Alterando a tabela t", 0) == 0; }),
              d.end());
    EXPECT_GE(servico.passosAlterandoTabela, 1);
    ASSERT_FALSE(servico.waitProgress().empty());
    // The total of 372 is the 25 legacy groups plus the 347 version steps checked below.
    EXPECT_EQ(servico.waitProgress().back(), (std::pair<int, int>{372, 372}));
    EXPECT_EQ(servico.openWaitScreens(), 0);
    caixas = servico.boxes();
  }
  EXPECT_EQ(r.gruposLegados, 25);
  EXPECT_EQ(r.passos, 347);
  EXPECT_EQ(r.versao, "1.0.3.77");
  EXPECT_EQ(versao(), "1.0.3.77");
  EXPECT_EQ(c.query("SELECT Controle FROM tseg")[0]["Controle"].asInt(), 1);
  // 20 of the legacy groups end with the plain message.
  int legacy = 0;
  for (const auto& b : caixas)
    if (b.box.text == "O Banco de Dados foi Atualizado com Sucesso!") ++legacy;
  EXPECT_EQ(legacy, 20);
  // The chain of steps and the declared tables must lead to the same schema; a column added to one
  // and not to the other shows up here.
  EXPECT_TRUE(schema::differences(c, schema::tables()).empty());
  EXPECT_EQ(srv.pedidos.size(), 6u);
  EXPECT_EQ(c.query("SELECT Fipe FROM tconf")[0]["Fipe"].asString(), "2017-09-26");
  // The settings: all keys, legacy carry-overs and converted values.
  EXPECT_EQ(chaves(c).size(), 305u);
  EXPECT_EQ(r.configuracoes.TipoSistema, "1");
  EXPECT_EQ(r.configuracoes.TipoVeiculo, "1");
  EXPECT_EQ(r.configuracoes.MalaSMSMecanismo, "1");
  EXPECT_EQ(r.configuracoes.ConsultaCNPJMecanismo, "2");
  // Joins value and active flag, so "SIM/N" is SIM with flag N and "F8/" has a flag that reads as
  // empty. A missing key gives a text of its own, so it cannot pass for an empty setting.
  auto def = [&](const char* k) {
    auto q = c.query("SELECT Definicao, Ativo FROM tconfiguracao WHERE Configuracao = :pK", {{"pK", std::string(k)}});
    return q.empty() ? std::string("<ausente>") : q[0]["Definicao"].asString() + "/" + q[0]["Ativo"].asString();
  };
  EXPECT_EQ(def("FrenteCaixaImprimeCupomSemPerguntar"), "F8/");
  EXPECT_EQ(def("ImpressoraPadraoCupomNaoFiscal"), "EPSON/");
  EXPECT_EQ(def("VendaVerificaRegistroIdentico"), "SIM/");
  EXPECT_EQ(def("FrenteCaixaVerificaRegistroIdentico"), "SIM/");
  EXPECT_EQ(def("MalaSMSAniversariantesAuto"), "SIM/");
  EXPECT_EQ(def("BalcaoVerificaRegistroIdentico"), "SIM/N");
  EXPECT_EQ(def("RelatorioBalcaoVendaDiaHorario"), "NAO/N");
  EXPECT_EQ(c.query("SELECT * FROM tfaixacontrole").size(), 4u);
  EXPECT_EQ(c.query("SELECT Codigo FROM tramonegocio")[0]["Codigo"].asString(), "01");
  EXPECT_EQ(c.query("SELECT Porta FROM tmodem")[0]["Porta"].asString(), "COM9");

  // Second start: only the comparisons, and what this build declares beyond the stored
  // version (a column a database of this version lacks) is added.
  const auto antes = colunas(c);
  // The stored version is already the last one, so no step can bring this column back; only the
  // comparison with the declared tables can. The snapshot taken before the drop must then match
  // again, types included.
  c.execute("ALTER TABLE tcontrato DROP COLUMN Documento");
  boxes.clear();
  srv.pedidos.clear();
  auto r2 = app::AtualizaBancoDados(ctx);
  EXPECT_EQ(r2.gruposLegados, 0);
  EXPECT_EQ(r2.passos, 0);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(srv.pedidos.empty());
  EXPECT_EQ(colunas(c), antes);
  EXPECT_EQ(chaves(c).size(), 305u);
}

TEST_F(Upgrade, StartingPointsOfTheChain) {
  // Legacy chain from 1005: groups 1005 and 1006 run silently, then 1007 on.
  c.execute("CREATE TABLE tseg (Controle int)");
  c.execute("INSERT INTO tseg VALUES (1005)");
  c.execute("CREATE TABLE tmanu (Controle int)");
  ServidorScripts srv;
  ctx.baixaScript = srv.baixa();
  auto r = app::AtualizaBancoDados(ctx);
  // Four fewer than the 25 of the full chain. The plain messages also fall by four, from 20 to 16,
  // so the groups skipped are ones that show it and the five without it still run.
  EXPECT_EQ(r.gruposLegados, 21);
  int legacy = 0;
  for (const auto& b : boxes.boxes())
    if (b.box.text == "O Banco de Dados foi Atualizado com Sucesso!") ++legacy;
  EXPECT_EQ(legacy, 16);
  EXPECT_EQ(versao(), "1.0.3.77");

  // A version text that matches no step ("1.0.3.0", no leading zero) runs nothing.
  c.execute("UPDATE tmanu SET Versao = '1.0.3.0'");
  // Two marks show whether anything ran: a dropped column and a changed setting. Unlike a start at
  // the last known version, an unknown version skips the table comparison too, so GTIN stays
  // missing until the chain is entered again below.
  c.execute("ALTER TABLE tconf DROP COLUMN GTIN");
  c.execute("UPDATE tconfiguracao SET Definicao = 'SIM' WHERE Configuracao = 'AbreAutomaticoConsultaProdutoBaseNuvem'");
  auto r2 = app::AtualizaBancoDados(ctx);
  EXPECT_EQ(r2.passos, 0);
  EXPECT_EQ(versao(), "1.0.3.0");
  EXPECT_TRUE(c.query("SHOW COLUMNS FROM tconf LIKE 'GTIN'").empty());  // used unchanged

  // From 1.0.2.99 the next step is 1.0.3.00, and the rest of the chain follows.
  c.execute("UPDATE tmanu SET Versao = '1.0.2.91'");
  auto r3 = app::AtualizaBancoDados(ctx);
  EXPECT_EQ(r3.passos, 8 + 78);
  EXPECT_EQ(versao(), "1.0.3.77");
  EXPECT_FALSE(c.query("SHOW COLUMNS FROM tconf LIKE 'GTIN'").empty());
  // Step 1.0.2.92 ran: its fix is back.
  EXPECT_EQ(c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = "
                    "'AbreAutomaticoConsultaProdutoBaseNuvem'")[0]["Definicao"].asString(),
            "NAO");
}

TEST_F(Upgrade, UnreachableCloudStopsAtAnUnguardedDownloadAndABadChecksumIsNotRun) {
  estadoMaisAntigo(c);
  // No cloud transfer: step 1.0.1.7 stops the chain with the standard error box naming
  // the step and the offline message, and the program is to end.
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(r.encerrar);
  EXPECT_EQ(r.versao, "1.0.1.6");
  EXPECT_EQ(versao(), "1.0.1.6");
  EXPECT_EQ(boxes.lastText(), ui::errorText("atualizar o banco de dados para a versão 1.0.1.7",
                                            "Você esta sem internet ou o servidor nuvem esta fora do ar."));
  EXPECT_EQ(boxes.boxes().back().box.icon, ui::Icon::Error);
  // A script whose checksum does not match is refused and the step stays pending.
  ServidorScripts srv;
  srv.somas["tbancos.sql"] = std::string(64, '0');
  ctx.baixaScript = srv.baixa();
  EXPECT_TRUE(app::AtualizaBancoDados(ctx).encerrar);
  EXPECT_EQ(versao(), "1.0.1.6");
  EXPECT_TRUE(c.query("SHOW TABLES LIKE 'ref_tbancos'").empty());
  // A script the client fails on is a failure too.
  testing_support::writeFile(srv.pasta / "tbancos.sql", "THIS IS NOT SQL;\n");
  // The sum is computed again from the broken file so that the checksum passes; the failure then
  // comes from running the script and not from the earlier refusal.
  srv.somas["tbancos.sql"] = app::Sha256Arquivo(srv.pasta / "tbancos.sql");
  EXPECT_TRUE(app::AtualizaBancoDados(ctx).encerrar);
  EXPECT_EQ(versao(), "1.0.1.6");
  // Once the script is good the step runs and the chain goes on to the end.
  ServidorScripts bom;
  ctx.baixaScript = bom.baixa();
  auto fim = app::AtualizaBancoDados(ctx);
  EXPECT_FALSE(fim.encerrar);
  EXPECT_EQ(fim.versao, "1.0.3.77");
}

TEST_F(Upgrade, FailedVersionStoreWarnsOnceAndTheStepRunsAgainWhole) {
  estadoMaisAntigo(c);
  ServidorScripts srv;
  ctx.baixaScript = srv.baixa();
  c.execute("UPDATE tconfigura SET SempreImprimirCupomSemPerguntarVB = 'NAO'");
  // The server refuses to store 1.0.3.50 once.
  c.execute("ALTER TABLE tmanu ADD Versao varchar(10)");
  c.execute("CREATE TABLE falha (n int)");
  c.execute("INSERT INTO falha VALUES (1)");
  c.execute(
      "CREATE TRIGGER recusa BEFORE UPDATE ON tmanu FOR EACH ROW BEGIN "
      "IF NEW.Versao = '1.0.3.50' AND (SELECT COUNT(*) FROM falha) > 0 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gravacao recusada'; END IF; END");
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_EQ(versao(), "1.0.3.49");
  int avisos = 0;
  for (const auto& b : boxes.boxes())
    if (b.box.text.find("Ação: Tentativa de atualizar a versão do sistema no banco de dados.") == 0) {
      ++avisos;
      EXPECT_EQ(b.box.icon, ui::Icon::Exclamation);
      EXPECT_NE(b.box.text.find("gravacao recusada"), std::string::npos);
    }
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(r.versao, "1.0.3.49");
  c.execute("DELETE FROM falha");
  boxes.clear();
  auto r2 = app::AtualizaBancoDados(ctx);
  EXPECT_EQ(r2.passos, 28);  // 1.0.3.50 … 1.0.3.77
  EXPECT_EQ(versao(), "1.0.3.77");
  EXPECT_EQ(c.query("SELECT Definicao FROM tconfiguracao WHERE Configuracao = "
                    "'FrenteCaixaImprimeCupomSemPerguntar'")[0]["Definicao"].asString(),
            "0");
}

TEST_F(Upgrade, CupomFileIsImportedAtEveryStart) {
  estadoMaisAntigo(c);
  ServidorScripts srv;
  ctx.baixaScript = srv.baixa();
  app::AtualizaBancoDados(ctx);
  // Drops whatever the upgrade itself wrote, so that the sizes checked below count the imports
  // from cupom.txt alone.
  ini.clear();
  testing_support::writeFile(programa / "cupom.txt", "EPSON TM-T20\n");
  app::AtualizaBancoDados(ctx);
  ASSERT_EQ(ini.size(), 1u);
  // The lone line feed becomes a trailing space that is kept. In the second file the inner CRLF
  // becomes one space and the closing CRLF is dropped, giving "LPT1 80".
  EXPECT_EQ(ini[0], "Impressao|Cupom Nao Fiscal Direto|EPSON TM-T20 ");
  EXPECT_FALSE(std::filesystem::exists(programa / "cupom.txt"));
  testing_support::writeFile(programa / "cupom.txt", "LPT1\r\n80\r\n");
  app::AtualizaBancoDados(ctx);
  ASSERT_EQ(ini.size(), 2u);
  EXPECT_EQ(ini[1], "Impressao|Cupom Nao Fiscal Direto|LPT1 80");
}

TEST_F(Upgrade, MissingSettingsTableEndsTheProgramWithItsMessage) {
  estadoMaisAntigo(c);
  ServidorScripts srv;
  ctx.baixaScript = srv.baixa();
  app::AtualizaBancoDados(ctx);
  c.execute("DROP TABLE tconfiguracao");
  // This version is not in the list, so neither the steps nor the table comparison run, and the
  // missing table is first noticed when the settings are read.
  c.execute("UPDATE tmanu SET Versao = '1.0.9.9'");  // nothing to rebuild it
  boxes.clear();
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_TRUE(r.encerrar);
  EXPECT_TRUE(boxes.shownContaining(
      "Ação: Tentativa de registrar tipo sistema, tipo veiculo e mecanismo sms."));
}

TEST(UpgradeConcurrency, TwoWorkstationsStartingTogetherUpgradeOnce) {
  app::RegistraTabelas();
  TestDatabase tdb;
  estadoMaisAntigo(tdb.conn());
  ServidorScripts srv;
  std::mutex m;
  std::vector<app::ResultadoAtualizacao> results;
  std::vector<std::string> errors;
  // Each thread opens its own connection, as two workstations would. Exceptions are caught and
  // kept because one escaping a thread would end the process; the mutex guards both result lists
  // and the shared scripts.
  auto run = [&] {
    try {
      db::Connection own;
      own.connect(tdb.params());
      app::ContextoAtualizacao ctx{own, {}, {}, [&](const std::string& nome) {
                                     std::lock_guard<std::mutex> g(m);
                                     return app::ScriptBaixado{srv.pasta / nome, srv.somas.at(nome)};
                                   }};
      auto r = app::AtualizaBancoDados(ctx);
      std::lock_guard<std::mutex> g(m);
      results.push_back(r);
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(m);
      errors.push_back(e.what());
    }
  };
  std::thread a(run), b(run);
  a.join();
  b.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(results.size(), 2u);
  // Which station does the work is left open, so only the sums are fixed: 347 steps and 25 groups
  // between them mean that none ran twice and none was missed. The station that waited must still
  // report the final version.
  EXPECT_EQ(results[0].passos + results[1].passos, 347);
  EXPECT_EQ(results[0].gruposLegados + results[1].gruposLegados, 25);
  EXPECT_EQ(results[0].versao, "1.0.3.77");
  EXPECT_EQ(results[1].versao, "1.0.3.77");
  EXPECT_EQ(chaves(tdb.conn()).size(), 305u);
  EXPECT_EQ(tdb.conn().query("SELECT * FROM tfaixacontrole").size(), 4u);
}

// While another workstation holds the upgrade, the wait keeps the screen working behind
// the wait screen and ends, after its bound, with the error box instead of waiting for ever.
TEST(UpgradeConcurrency, WaitForAnotherUpgradeKeepsTheScreenWorkingAndIsBounded) {
  app::RegistraTabelas();
  TestDatabase tdb;
  estadoMaisAntigo(tdb.conn());
  const auto tabelas = [&] {
    return tdb.conn().query("SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")[0]["n"].asInt();
  };
  db::Connection outra;
  outra.connect(tdb.params());
  // Plays the other workstation: a second connection holds the lock named "atualiza" until the end
  // of the test, so the upgrade below can never get it.
  db::Trava daOutra(outra, "atualiza", std::chrono::milliseconds(0), std::chrono::minutes(30));
  ASSERT_TRUE(daOutra.obtida());
  const auto antes = tabelas();  // the lock table included, which the other's lock made
  struct Tela : ui::ScriptedService {
    std::atomic<int> eventos{0};
    void processEvents() override { ++eventos; }
  } tela;
  ui::ScopedService in(tela);
  // The wait bound is process-wide. It is cut to 1.5 seconds so that the test ends soon, and ten
  // minutes is set again after the run.
  app::DefineEsperaBloqueioAtualizacao(std::chrono::milliseconds(1500));
  db::Connection propria;
  propria.connect(tdb.params());
  app::ContextoAtualizacao ctx{propria, {}, {}, {}};
  const auto r = app::AtualizaBancoDados(ctx);
  // The chain stops with the standard error box and the start ends.
  EXPECT_TRUE(r.encerrar);
  ASSERT_EQ(tela.boxes().size(), 1u);
  EXPECT_NE(tela.boxes()[0].box.text.find("Outra estação está atualizando o banco de dados"), std::string::npos);
  app::DefineEsperaBloqueioAtualizacao(std::chrono::minutes(10));
  EXPECT_GE(tela.eventos.load(), 2);  // the screen went on while it waited
  ASSERT_FALSE(tela.waitMessages().empty());
  EXPECT_EQ(tela.waitMessages().front(),
            "Aguardando outra estação concluir a atualização do banco de dados aguarde...");
  EXPECT_EQ(tela.openWaitScreens(), 0);
  EXPECT_EQ(tabelas(), antes);  // nothing was upgraded
}

TEST(Helpers, SupplierFromCustomerAndNatureByName) {
  TestDatabase tdb;
  auto& c = tdb.conn();
  c.execute("CREATE TABLE tcliente (Controle int auto_increment unique, Nome varchar(80), Endereco varchar(80), "
            "Bairro varchar(40), Cidade varchar(40), Estado char(2), Cep varchar(10), Telefone varchar(20), "
            "Fax varchar(20), CpfCnpj varchar(20), RgInscEst varchar(20), Email varchar(80), TipoPessoa char(1), "
            "CodigoMunicipio varchar(7))");
  c.execute("CREATE TABLE tfornecedor (Controle int auto_increment unique, Empresa varchar(80), Endereco varchar(80), "
            "Bairro varchar(40), Cidade varchar(40), Estado char(2), Cep varchar(10), Cnpj varchar(20), "
            "InscEstadual varchar(20), Telefone varchar(20), Fax varchar(20), Email varchar(80), "
            "TipoPessoa char(1), CodigoMunicipio varchar(7))");
  c.execute("CREATE TABLE tnaturezaoperacao (Controle int auto_increment unique, NaturezaOperacao varchar(60), "
            "MovEstoque char(1))");
  c.execute("INSERT INTO tcliente (Nome, CpfCnpj, Cidade) VALUES ('ANA LTDA', '11222333000181', 'SAO PAULO'), "
            "('BETO', '22333444000190', 'CAMPINAS')");
  c.execute("INSERT INTO tfornecedor (Empresa, Cnpj) VALUES ('BETO FORNECEDOR', '22333444000190')");
  EXPECT_EQ(app::RetornaFornecedorDoCliente(c, 99), 0);
  // Customer 2 and supplier 1 have different names but the same CNPJ, so the existing supplier is
  // returned. Customer 1 has no match and is copied into a new row numbered 2, while the unknown
  // customer 99 gives 0.
  EXPECT_EQ(app::RetornaFornecedorDoCliente(c, 2), 1);
  const int novo = app::RetornaFornecedorDoCliente(c, 1);
  EXPECT_EQ(novo, 2);
  auto f = c.query("SELECT Empresa, Cidade, Cnpj FROM tfornecedor WHERE Controle = 2");
  EXPECT_EQ(f[0]["Empresa"].asString(), "ANA LTDA");
  EXPECT_EQ(f[0]["Cidade"].asString(), "SAO PAULO");
  EXPECT_EQ(app::RetornaFornecedorDoCliente(c, 1), 2);  // found by CNPJ now

  // An unknown name is inserted and its number returned, and asking again gives the same number.
  // The stock movement flag depends on the name: S for TRANSFERENCIA, null for VENDA.
  const int t = app::RetornaNaturezaOperacao(c, "TRANSFERENCIA");
  const int v = app::RetornaNaturezaOperacao(c, "VENDA");
  EXPECT_NE(t, v);
  EXPECT_EQ(app::RetornaNaturezaOperacao(c, "TRANSFERENCIA"), t);
  EXPECT_EQ(c.query("SELECT MovEstoque FROM tnaturezaoperacao WHERE Controle = :p", {{"p", t}})[0]["MovEstoque"].asString(), "S");
  EXPECT_TRUE(c.query("SELECT MovEstoque FROM tnaturezaoperacao WHERE Controle = :p", {{"p", v}})[0]["MovEstoque"].isNull());
}

}  // namespace
