// Workstations on different nodes of the cluster meeting at what only one may do at a
// time: a hold bound to a workstation's session, and the upgrade of the database.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AtualizaBD.h"
#include "app/ListaTabelas.h"
#include "app/tests/BancoAntigo.h"
#include "cluster/tests/AmbienteCluster.h"
#include "platform/db/trava.h"
#include "platform/testing/testing.h"

namespace {

using namespace std::chrono_literals;

const auto* const registrado = ::testing::AddGlobalTestEnvironment(new cluster_teste::Ambiente);

std::string no(int n) { return "127.0.0.1:" + std::to_string(cluster_teste::cluster()->node(n).port); }

// The holder's connection was cut at node 1 and moved on to node 2, the next of its list,
// while node 1 kept answering; it holds the name from there. A workstation at node 3 sees
// the hold as live (its holder is asked at node 2, not at the first of its list that
// answers), cannot take it, and takes it once the holder's session ends.
TEST(EstacoesCluster, UmaTravaDaSessaoVistaDeOutroNoDepoisQueODonoMudouDeNo) {
  testing_support::TestDatabase banco;
  db::ConnectParams p = banco.params();
  p.unixSocket.clear();
  p.host = no(1) + "," + no(2);
  db::Connection dono;
  dono.connect(p);
  ASSERT_EQ(dono.servidorAtual(), no(1));
  const auto id = dono.query("SELECT CONNECTION_ID() AS n")[0]["n"].asInt();
  banco.conn().execute("KILL " + std::to_string(id));
  dono.query("SELECT 1");
  ASSERT_EQ(dono.servidorAtual(), no(2));
  ASSERT_TRUE(db::TomaTravaDaSessao(dono, "tef.7"));

  p.host = no(3) + "," + no(1) + "," + no(2);
  db::Connection outra;
  outra.connect(p);
  outra.execute("SET SESSION wsrep_sync_wait = 1");
  EXPECT_TRUE(db::TravaDaSessaoComOutra(outra, "tef.7", 0ms));
  EXPECT_FALSE(db::TomaTravaDaSessao(outra, "tef.7"));
  EXPECT_TRUE(db::TravaDaSessaoMinha(dono, "tef.7"));

  dono.disconnect();
  EXPECT_FALSE(db::TravaDaSessaoComOutra(outra, "tef.7", 5s));
  EXPECT_TRUE(db::TomaTravaDaSessao(outra, "tef.7"));
  EXPECT_TRUE(db::TravaDaSessaoMinha(outra, "tef.7"));
}

// Every column as node `n` has it, once it has applied all the group ordered.
std::map<std::string, std::string> colunas(const std::string& banco, int n) {
  db::Connection c;
  auto p = cluster_teste::cluster()->node(n);
  p.database = banco;
  c.connect(p);
  c.execute("SET SESSION wsrep_sync_wait = 1");
  std::map<std::string, std::string> out;
  for (const auto& r : c.query("SELECT TABLE_NAME AS t, COLUMN_NAME AS n, COLUMN_TYPE AS ty FROM "
                               "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"))
    out[r["t"].asString() + "." + r["n"].asString()] = r["ty"].asString();
  return out;
}

// Two workstations start together on a database a very old installation left, one at
// node 1 and one at node 2: one runs the upgrade, the other waits for it and finds it
// done, and the three nodes end with the same tables.
TEST(EstacoesCluster, AAtualizacaoDeDuasEstacoesEmDoisNos) {
  app::RegistraTabelas();
  testing_support::TestDatabase banco;
  app_teste::estadoMaisAntigo(banco.conn());
  app_teste::ServidorScripts srv;
  std::mutex m;
  std::vector<app::ResultadoAtualizacao> resultados;
  std::vector<std::string> erros;
  auto estacao = [&](int i) {
    try {
      db::Connection propria;
      propria.connect(cluster_teste::Estacao(banco.params(), i));
      app::ContextoAtualizacao ctx{propria, {}, {}, [&](const std::string& nome) {
                                     std::lock_guard<std::mutex> g(m);
                                     return app::ScriptBaixado{srv.pasta / nome, srv.somas.at(nome)};
                                   }};
      auto r = app::AtualizaBancoDados(ctx);
      std::lock_guard<std::mutex> g(m);
      resultados.push_back(r);
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> g(m);
      erros.push_back(e.what());
    }
  };
  std::thread a(estacao, 0), b(estacao, 1);
  a.join();
  b.join();
  ASSERT_TRUE(erros.empty()) << erros.front();
  ASSERT_EQ(resultados.size(), 2u);
  // One ran every step; the other, let in once it was over, found nothing left to run.
  EXPECT_EQ(std::min(resultados[0].passos, resultados[1].passos), 0);
  EXPECT_EQ(resultados[0].passos + resultados[1].passos, 347);
  EXPECT_EQ(resultados[0].gruposLegados + resultados[1].gruposLegados, 25);
  EXPECT_EQ(resultados[0].versao, "1.0.3.77");
  EXPECT_EQ(resultados[1].versao, "1.0.3.77");
  const auto noUm = colunas(banco.name(), 1);
  EXPECT_FALSE(noUm.empty());
  EXPECT_EQ(colunas(banco.name(), 2), noUm);
  EXPECT_EQ(colunas(banco.name(), 3), noUm);
}

}  // namespace
