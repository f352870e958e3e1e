// A connection given a list of servers, on the suite's one server listed twice (as two
// nodes of a cluster would be): a dead entry is passed over, and a session cut by the
// server (KILL) moves to the next entry with what each kind of statement needs.
#include <gtest/gtest.h>

#include "platform/db/impasse.h"
#include "platform/testing/testing.h"

using testing_support::TestDatabase;

namespace {

struct Lista : ::testing::Test {
  TestDatabase banco;
  db::Connection c;
  std::vector<std::string> trocas;
  db::ConnectParams lista(const std::string& antes = {}) {
    auto p = banco.params();
    const std::string no = "127.0.0.1:" + std::to_string(p.port);
    p.host = antes + no + "," + no;
    p.unixSocket.clear();
    return p;
  }
  void SetUp() override {
    banco.conn().execute("CREATE TABLE t (Controle int NOT NULL AUTO_INCREMENT PRIMARY KEY, Nome varchar(20))");
    c.connect(lista());
    c.aoTrocarServidor([this](const std::string& s) { trocas.push_back(s); });
  }
  // The server ends this connection's session, as a node that dies does.
  void corta() {
    const auto id = c.query("SELECT CONNECTION_ID() AS i")[0]["i"].asInt();
    banco.conn().execute("KILL CONNECTION " + std::to_string(id));
  }
  std::string nomes() {
    std::string s;
    for (const auto& r : banco.conn().query("SELECT Nome FROM t ORDER BY Controle")) s += r["Nome"].asString() + ";";
    return s;
  }
};

TEST_F(Lista, ADeadEntryIsPassedOverAndTheServerInUseIsNamed) {
  db::Connection d;
  auto p = lista("127.0.0.1:1,");
  p.connectTimeoutSeconds = 2;
  d.connect(p);
  EXPECT_EQ(d.servidorAtual(), "127.0.0.1:" + std::to_string(banco.params().port));
  EXPECT_EQ(d.query("SELECT DATABASE() AS d")[0]["d"].asString(), banco.name());
}

// A read runs again on the next server; a write outside a transaction reports its failure
// (its outcome is not known), and the connection works on.
TEST_F(Lista, AfterACutAReadRunsAgainAndAWriteReportsItsFailure) {
  corta();
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM t")[0]["n"].asInt(), 0);
  EXPECT_EQ(trocas.size(), 1u);
  corta();
  EXPECT_THROW(c.execute("INSERT INTO t (Nome) VALUES ('A')"), db::Error);
  EXPECT_EQ(trocas.size(), 2u);
  c.execute("INSERT INTO t (Nome) VALUES ('B')");
  EXPECT_EQ(nomes(), "B;");
}

// A transaction cut in its middle is given up whole and run again by the retry; nothing
// of the cut attempt remains.
TEST_F(Lista, ATransactionCutInTheMiddleRunsAgainWhole) {
  int tentativas = 0;
  db::RepeteNoImpasse([&] {
    db::Transaction t(c);
    c.execute("INSERT INTO t (Nome) VALUES (:pN)", {{"pN", "TENTATIVA " + std::to_string(++tentativas)}});
    if (tentativas == 1) corta();
    c.execute("INSERT INTO t (Nome) VALUES ('SEGUNDA LINHA')");
    t.commit();
    return 0;
  }, 3, [](std::chrono::milliseconds) {});
  EXPECT_EQ(tentativas, 2);
  EXPECT_EQ(nomes(), "TENTATIVA 2;SEGUNDA LINHA;");
}

// The count of commits and its row are written before the transaction, so a transaction
// asked to read committed still does.
TEST_F(Lista, ReadCommittedHoldsWithAList) {
  db::Transaction t(c, db::Isolation::ReadCommitted);
  c.query("SELECT COUNT(*) AS n FROM t");
  const auto r = c.query(
      "SELECT trx_isolation_level AS l FROM information_schema.INNODB_TRX WHERE trx_mysql_thread_id = CONNECTION_ID()");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["l"].asString(), "READ COMMITTED");
  t.commit();
}

}  // namespace
