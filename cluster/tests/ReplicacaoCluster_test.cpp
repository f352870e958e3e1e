// Branch replication with the shop and its branches on a cluster: the shop's queue read
// through one node, each branch written through another (or through the next of its list
// when the first does not answer), and every change seen at every node of both ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cluster/tests/AmbienteCluster.h"
#include "company/Filiais.h"
#include "jobs/ReplicacaoFilial.h"
#include "jobs/tests/Lojas.h"
#include "lib/FilaExportacao.h"
#include "platform/secrets/secrets.h"

namespace {

const auto* const registrado = ::testing::AddGlobalTestEnvironment(new cluster_teste::Ambiente);

using lojas_teste::Empresa;

struct ReplicacaoCluster : ::testing::Test {
  testing_support::TempDir dir;
  std::unique_ptr<Empresa> empresa;

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<Empresa>();
    // The runs commit through other nodes: the shop's reads here wait for what they certified.
    local().execute("SET SESSION wsrep_sync_wait = 1");
  }
  db::Connection& local() { return empresa->local(); }

  // Branch `n` (2, 3, 4) reached through `host`, a node list as a shop writes it.
  void apontaFilial(std::int64_t n, const std::string& host) {
    local().execute("UPDATE tfilial SET Host = :pH WHERE Controle = :pC", {{"pH", host}, {"pC", n}});
  }
  // The run as a workstation whose list starts at node 2 makes it.
  jobs::ResultadoReplicacao roda(const std::string& acao) {
    jobs::ContextoReplicacao c;
    c.local = cluster_teste::Estacao(empresa->localParams(), 1);
    c.cnpjEmpresa = lojas_teste::kCnpjEmpresa;
    c.tempoFilial = 5;
    return jobs::ExecutaReplicacao(jobs::RegistroFilialDe("tgrupo"), acao, c);
  }
  void insereGrupos(int n) {
    for (int i = 1; i <= n; ++i) {
      local().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (:pC, :pG)",
                      {{"pC", i}, {"pG", "GRUPO " + std::to_string(i)}});
      ASSERT_TRUE(lib::AdicionaItemExportarFilial(local(), lojas_teste::kCnpjEmpresa, "tfilialgrupo", "Grupo", "I", i));
    }
  }
  // A database's groups as node `no` has them once it has applied what the cluster certified.
  static std::vector<std::string> grupos(int no, const std::string& banco) {
    db::Connection c;
    auto p = cluster_teste::cluster()->node(no);
    p.database = banco;
    c.connect(p);
    c.execute("SET SESSION wsrep_sync_wait = 1");
    std::vector<std::string> out;
    for (const auto& r : c.query("SELECT Controle, Grupo FROM tgrupo ORDER BY Controle"))
      out.push_back(r["Controle"].asString() + ":" + r["Grupo"].asString());
    return out;
  }
  std::int64_t fila() { return local().query("SELECT COUNT(*) AS n FROM tfilialgrupo")[0]["n"].asInt(); }
  std::string no(int n) { return "127.0.0.1:" + std::to_string(cluster_teste::cluster()->node(n).port); }
  void confereEmTodosOsNos() {
    const auto esperado = grupos(1, empresa->localParams().database);
    ASSERT_FALSE(esperado.empty());
    for (int n = 1; n <= 3; ++n)
      for (std::size_t i = 0; i < empresa->quantas(); ++i)
        EXPECT_EQ(grupos(n, empresa->loja(i).banco), esperado) << "filial " << empresa->loja(i).controle << ", nó " << n;
  }
};

TEST_F(ReplicacaoCluster, EveryBranchWrittenThroughItsOwnNodeIsSeenAtEveryNode) {
  apontaFilial(2, no(2) + "," + no(3) + "," + no(1));
  // A first server that is gone: the branch is written through the next one.
  apontaFilial(3, "127.0.0.1:" + std::to_string(lojas_teste::PortaFechada()) + "," + no(3));
  apontaFilial(4, no(3) + "," + no(1));
  insereGrupos(12);
  EXPECT_EQ(roda("I").aplicados, 30);  // ten a branch a run
  EXPECT_EQ(roda("I").aplicados, 6);
  EXPECT_EQ(fila(), 0);
  confereEmTodosOsNos();

  // Deletions take the same routes.
  local().execute("DELETE FROM tgrupo WHERE Controle > 9");
  for (int i = 10; i <= 12; ++i)
    ASSERT_TRUE(lib::AdicionaItemExportarFilial(local(), lojas_teste::kCnpjEmpresa, "tfilialgrupo", "Grupo", "E", i));
  EXPECT_EQ(roda("E").aplicados, 9);
  EXPECT_EQ(fila(), 0);
  confereEmTodosOsNos();
}

// A node killed outright: the shop's side and the branches whose list starts at it carry
// on through the next node, and the node has every change once it rejoins.
TEST_F(ReplicacaoCluster, ANodeDownAtBothEndsLosesNothing) {
  for (std::int64_t n = 2; n <= 4; ++n) apontaFilial(n, no(2) + "," + no(3));
  insereGrupos(8);
  cluster_teste::cluster()->kill(2);
  const auto r = roda("I");
  EXPECT_EQ(r.aplicados, 24);
  EXPECT_EQ(r.falhas, 0);
  EXPECT_EQ(fila(), 0);
  cluster_teste::cluster()->start(2);
  confereEmTodosOsNos();
}

}  // namespace
