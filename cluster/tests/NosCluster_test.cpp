// The three-node cluster of scripts/testdb: every node takes writes and sees the others',
// a node killed outright rejoins and catches up, and stop leaves no node answering.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/testing/cluster.h"

namespace {

using testing_support::Cluster;

std::string variavel(db::Connection& c, const std::string& nome) {
  const auto r = c.query("SELECT @@GLOBAL." + db::quoteIdentifier(nome) + " AS v");
  return r[0]["v"].asString();
}

std::string estado(db::Connection& c, const std::string& nome) {
  const auto r = c.query("SELECT VARIABLE_VALUE AS v FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = "
                         "UPPER(:pN)", {{"pN", nome}});
  return r.empty() ? std::string() : r[0]["v"].asString();
}

TEST(NosCluster, ThreeNodesTakeWritesAKilledNodeRejoinsAndStopEndsThemAll) {
  std::vector<db::ConnectParams> nos;
  {
    Cluster cluster;
    ASSERT_EQ(cluster.size(), 3);
    std::vector<std::unique_ptr<db::Connection>> c;
    for (int n = 1; n <= 3; ++n) {
      nos.push_back(cluster.node(n));
      c.push_back(std::make_unique<db::Connection>());
      c.back()->connect(cluster.node(n));
      EXPECT_EQ(estado(*c.back(), "wsrep_cluster_size"), "3") << n;
      EXPECT_EQ(estado(*c.back(), "wsrep_local_state_comment"), "Synced") << n;
      EXPECT_EQ(variavel(*c.back(), "binlog_format"), "ROW") << n;
      EXPECT_EQ(variavel(*c.back(), "innodb_autoinc_lock_mode"), "2") << n;
    }
    EXPECT_NE(cluster.hostList().find("127.0.0.1:" + std::to_string(nos[2].port)), std::string::npos);

    c[2]->execute("CREATE DATABASE vc_nos");
    c[2]->execute("CREATE TABLE vc_nos.t (Controle int NOT NULL PRIMARY KEY, Nome varchar(20)) ENGINE=InnoDB");
    c[2]->execute("INSERT INTO vc_nos.t VALUES (1, 'DO NO 3')");
    for (int n : {0, 1}) {
      c[n]->execute("SET SESSION wsrep_sync_wait = 1");
      EXPECT_EQ(c[n]->query("SELECT Nome FROM vc_nos.t WHERE Controle = 1")[0]["Nome"].asString(), "DO NO 3") << n;
    }

    // Node 2 dies outright; the others go on as a group of two and take writes.
    cluster.kill(2);
    EXPECT_THROW(c[1]->query("SELECT 1"), db::Error);
    // The others drop it from the group once it stays silent past their time-out.
    for (int i = 0; i < 120 && estado(*c[0], "wsrep_cluster_size") != "2"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    ASSERT_EQ(estado(*c[0], "wsrep_cluster_size"), "2");
    c[0]->execute("INSERT INTO vc_nos.t VALUES (2, 'SEM O NO 2')");

    // Back, it has the row written while it was down.
    cluster.start(2);
    db::Connection volta;
    volta.connect(cluster.node(2));
    EXPECT_EQ(estado(volta, "wsrep_cluster_size"), "3");
    volta.execute("SET SESSION wsrep_sync_wait = 1");
    EXPECT_EQ(volta.query("SELECT Nome FROM vc_nos.t WHERE Controle = 2")[0]["Nome"].asString(), "SEM O NO 2");
  }
  for (const auto& p : nos) {
    db::Connection c;
    auto q = p;
    q.connectTimeoutSeconds = 2;
    EXPECT_THROW(c.connect(q), db::Error) << p.port;
  }
}

}  // namespace
