// Backup and restore on a cluster: the dump reads one node (the first of the workstation's
// list that answers) and names it; restored through another node it reaches all three.
#include <gtest/gtest.h>

#include <map>

#include "cluster/tests/AmbienteCluster.h"
#include "lib/ClienteMysql.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Registered during static initialisation, so the cluster is up before any fixture runs;
// GoogleTest takes ownership of the object.
const auto* const registrado = ::testing::AddGlobalTestEnvironment(new cluster_teste::Ambiente);

class BackupCluster : public BaseDocumento {};

// Maps each table of `banco` to its checksum as seen by the one node `no`, so comparing two maps
// catches a missing table as well as differing rows.
std::map<std::string, std::string> somas(const db::ConnectParams& no, const std::string& banco) {
  db::Connection c;
  auto p = no;
  p.database = banco;
  c.connect(p);
  // Makes the SELECT below wait until this node has applied what the group already ordered;
  // without it a lagging node could be compared too early.
  c.execute("SET SESSION wsrep_sync_wait = 1");
  std::map<std::string, std::string> out;
  for (const auto& t : c.query("SELECT TABLE_NAME AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"))
    out[t["t"].asString()] = c.query("CHECKSUM TABLE " + db::quoteIdentifier(t["t"].asString()))[0]["Checksum"].asString();
  return out;
}

TEST_F(BackupCluster, DumpOfOneNodeNamedAndARestoreThatReachesEveryNode) {
  auto& cl = *cluster_teste::cluster();
  for (int k = 0; k < 30; ++k) produto("PRODUTO " + std::to_string(k), "10", "25", "7");
  testing_support::TempDir pasta;
  const auto dump = pasta / "Backup_Vorlen.sql";
  // The workstation whose list starts at node 2.
  const auto r = lib::ExecutaDumpMysql(cluster_teste::Estacao(db_.params(), 1), dump);
  ASSERT_TRUE(r.ok) << r.erro;
  // Index 1 puts node (1 + 0) % 3 + 1 = 2 first in the list, so that node must be the one named.
  EXPECT_EQ(r.servidor, "127.0.0.1:" + std::to_string(cl.node(2).port));
  const std::string texto = testing_support::readFile(dump);
  EXPECT_NE(texto.find("INSERT INTO `tproduto`"), std::string::npos);
  // Galera does not support explicit table locks, so the dump must carry none.
  EXPECT_EQ(texto.find("LOCK TABLES"), std::string::npos);

  const std::string copia = testing_support::uniqueDatabaseName("vc_copia");
  c().execute("CREATE DATABASE " + db::quoteIdentifier(copia));
  // Index 2 lists nodes 3, 1, 2, so the restore enters through a node other than the one dumped.
  auto destino = cluster_teste::Estacao(db_.params(), 2);
  destino.database = copia;
  const auto rr = lib::ExecutaScriptMysql(destino, dump);
  ASSERT_TRUE(rr.ok) << rr.erro;
  const auto original = somas(cl.node(1), db_.name());
  EXPECT_EQ(somas(cl.node(1), copia), original);
  EXPECT_EQ(somas(cl.node(2), copia), original);
  EXPECT_EQ(somas(cl.node(3), copia), original);
  c().execute("DROP DATABASE " + db::quoteIdentifier(copia));
}

}  // namespace
