#include <gtest/gtest.h>

#include <thread>

#include "platform/db/db.h"
#include "platform/db/mantidos.h"
#include "platform/testing/testing.h"

using testing_support::TestDatabase;

TEST(RewriteParameters, ReplacesOnlyRealParameters) {
  struct Case {
    std::string sql, rewritten;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"SELECT * FROM t WHERE a = :pA AND b=:pB", "SELECT * FROM t WHERE a = ? AND b=?", {"pA", "pB"}},
      {"SELECT ':pNo' , \":pNo\", `:pNo` FROM t WHERE x=:p1", "SELECT ':pNo' , \":pNo\", `:pNo` FROM t WHERE x=?", {"p1"}},
      {"SELECT 'it''s :pX' , :pY", "SELECT 'it''s :pX' , ?", {"pY"}},
      {"SELECT 'a\\' :pX' , :pY", "SELECT 'a\\' :pX' , ?", {"pY"}},
      {"SELECT 1 -- :pC\n, :pD", "SELECT 1 -- :pC\n, ?", {"pD"}},
      {"SELECT /* :pC */ :pD", "SELECT /* :pC */ ?", {"pD"}},
      {"SELECT TIME '10:30:00', :pT", "SELECT TIME '10:30:00', ?", {"pT"}},
      {"SELECT a::int", "SELECT a::int", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    EXPECT_EQ(db::rewriteParameters(c.sql, names), c.rewritten) << c.sql;
    EXPECT_EQ(names, c.names) << c.sql;
  }
}

TEST(Identifiers, OnlyPlainNamesPass) {
  for (std::string ok : {"tcli", "Controle", "t_venda2", "velumarinto", "a$b"}) {
    EXPECT_TRUE(db::isValidIdentifier(ok)) << ok;
    EXPECT_EQ(db::quoteIdentifier(ok), "`" + ok + "`");
  }
  for (std::string bad : std::vector<std::string>{"", "123", "a`b", "a b", "tcli;DROP", "x'", std::string(65, 'a'), "ção"}) {
    EXPECT_FALSE(db::isValidIdentifier(bad)) << bad;
    EXPECT_THROW(db::quoteIdentifier(bad), db::Error) << bad;
  }
}

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tdb.conn().execute(
        "CREATE TABLE tcli (Controle INT AUTO_INCREMENT PRIMARY KEY, Nome VARCHAR(100), "
        "Saldo DECIMAL(12,2), Nasc DATE, Hora TIME, Cad DATETIME, Obs MEDIUMTEXT)");
  }
  TestDatabase tdb;
};

TEST_F(DbTest, BoundValuesAreNeverSqlText) {
  auto& c = tdb.conn();
  const std::string hostile = "O'Brien\"; DROP TABLE tcli; -- \\";
  auto r = c.execute("INSERT INTO tcli (Nome) VALUES (:pNome)", {{"pNome", hostile}});
  EXPECT_EQ(r.affectedRows, 1u);
  EXPECT_EQ(r.lastInsertId, 1u);
  auto rows = c.query("SELECT Nome FROM tcli WHERE Nome = :pNome", {{"pNome", hostile}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["Nome"].asString(), hostile);
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tcli")[0]["n"].asInt(), 1);
}

TEST_F(DbTest, TypedValuesRoundTrip) {
  auto& c = tdb.conn();
  const rtl::Date d{1980, 2, 29};
  const rtl::Time t{23, 59, 58, 0};
  const rtl::DateTime dt{{2026, 12, 15}, {8, 5, 3, 0}};
  c.execute("INSERT INTO tcli (Nome, Saldo, Nasc, Hora, Cad, Obs) VALUES "
            "(:pN, :pS, :pD, :pH, :pC, :pO)",
            {{"pN", std::string("JOSÉ AÇÃO")}, {"pS", -1234.56}, {"pD", d}, {"pH", t},
             {"pC", dt}, {"pO", nullptr}});
  auto row = c.query("SELECT * FROM tcli")[0];
  EXPECT_EQ(row["nome"].asString(), "JOSÉ AÇÃO");  // names without regard to case
  EXPECT_DOUBLE_EQ(row["Saldo"].asDouble(), -1234.56);
  EXPECT_EQ(row["Saldo"].asString(), "-1234.56");
  EXPECT_EQ(row["Nasc"].asDate(), d);
  EXPECT_EQ(row["Hora"].asTime(), t);
  EXPECT_EQ(row["Cad"].asDateTime(), dt);
  EXPECT_TRUE(row["Obs"].isNull());
  EXPECT_EQ(row["Obs"].asString(), "");
  EXPECT_EQ(row["Controle"].asInt(), 1);
  EXPECT_THROW(row["NaoExiste"], db::Error);
}

TEST_F(DbTest, LongTextIsReadWhole) {
  auto& c = tdb.conn();
  std::string big(100000, 'x');
  big[5000] = 'y';
  c.execute("INSERT INTO tcli (Obs) VALUES (:pO)", {{"pO", big}});
  EXPECT_TRUE(c.query("SELECT Obs FROM tcli WHERE Controle = :pC", {{"pC", 1}})[0]["Obs"].asString() == big);
  EXPECT_TRUE(c.query("SELECT Obs FROM tcli")[0]["Obs"].asString() == big);  // text protocol too
}

TEST_F(DbTest, ConditionalUpdateCountsMatchedRows) {
  auto& c = tdb.conn();
  c.execute("INSERT INTO tcli (Nome) VALUES ('A')");
  const std::string lock = "UPDATE tcli SET Obs = 'A' WHERE Controle = :pC AND Obs IS NULL";
  EXPECT_EQ(c.execute(lock, {{"pC", 1}}).affectedRows, 1u);
  EXPECT_EQ(c.execute(lock, {{"pC", 1}}).affectedRows, 0u);
  // Same value written again still counts as a match.
  EXPECT_EQ(c.execute("UPDATE tcli SET Nome = 'A' WHERE Controle = 1").affectedRows, 1u);
}

TEST_F(DbTest, TransactionRollsBackUnlessCommitted) {
  auto& c = tdb.conn();
  {
    db::Transaction t(c);
    c.execute("INSERT INTO tcli (Nome) VALUES ('perdido')");
  }
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tcli")[0]["n"].asInt(), 0);
  {
    db::Transaction t(c);
    c.execute("INSERT INTO tcli (Nome) VALUES ('salvo')");
    t.commit();
  }
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tcli")[0]["n"].asInt(), 1);
  EXPECT_FALSE(c.inTransaction());
}

// The default level locks the gap beside a row a locking read met through a non-unique
// index, so an insert there waits; a read-committed transaction locks the row alone. The
// level holds for that one transaction.
TEST_F(DbTest, AReadCommittedTransactionLocksTheRowAndNotTheGapBesideIt) {
  auto& a = tdb.conn();
  a.execute("CREATE TABLE tdoc (Controle INT AUTO_INCREMENT PRIMARY KEY, Numero VARCHAR(6), KEY Numero (Numero))");
  a.execute("INSERT INTO tdoc (Numero) VALUES ('000001')");
  db::Connection b;
  b.connect(tdb.params());
  b.execute("SET SESSION innodb_lock_wait_timeout = 1");
  const auto insereAoLado = [&] {
    db::Transaction tb(b);
    try {
      b.execute("INSERT INTO tdoc (Numero) VALUES ('000002')");
      return true;
    } catch (const db::Error& e) {
      EXPECT_EQ(e.code(), 1205u) << e.what();
      return false;
    }
  };
  for (const auto [nivel, livre] : {std::pair{db::Isolation::Default, false}, {db::Isolation::ReadCommitted, true}}) {
    SCOPED_TRACE(livre);
    db::Transaction ta(a, nivel);
    ASSERT_EQ(a.query("SELECT Controle FROM tdoc WHERE Numero = '000001' FOR UPDATE").size(), 1u);
    EXPECT_EQ(insereAoLado(), livre);
    // The other workstation cannot take the row itself.
    EXPECT_THROW(b.query("SELECT Controle FROM tdoc WHERE Controle = 1 FOR UPDATE NOWAIT"), db::Error);
  }
  EXPECT_EQ(a.query("SELECT @@tx_isolation AS n")[0]["n"].asString(), "REPEATABLE-READ");
}

// The server undoes a deadlock victim's whole transaction. Code that catches that error
// and goes on must not write outside a transaction as if still inside one: every later
// statement and the commit raise the deadlock again, until the transaction is rolled back.
TEST_F(DbTest, ADeadlockEndsTheTransactionForEveryLaterStatement) {
  auto& a = tdb.conn();
  a.execute("INSERT INTO tcli (Controle, Nome) VALUES (1, 'A'), (2, 'B')");
  db::Connection b, vigia;
  b.connect(tdb.params());
  vigia.connect(tdb.params());
  {
    db::Transaction ta(a);
    a.execute("UPDATE tcli SET Nome = 'a1' WHERE Controle = 1");
    db::Transaction tb(b);
    // More rows changed make b the heavier transaction, so the server gives up a.
    for (int k = 0; k < 10; ++k) b.execute("INSERT INTO tcli (Nome) VALUES ('b')");
    b.execute("UPDATE tcli SET Nome = 'b2' WHERE Controle = 2");
    std::string erroB;
    std::thread espera([&] {
      try {
        b.execute("UPDATE tcli SET Nome = 'b1' WHERE Controle = 1");
      } catch (const std::exception& e) {
        erroB = e.what();
      }
    });
    // Whichever of the two waits first, the other closes the cycle; the server gives up
    // the lighter transaction, a.
    try {
      a.execute("UPDATE tcli SET Nome = 'a2' WHERE Controle = 2");
      ADD_FAILURE() << "no deadlock";
    } catch (const db::Error& e) {
      EXPECT_TRUE(db::VitimaDeImpasse(e)) << e.code() << " " << e.what();
    }
    espera.join();
    ASSERT_EQ(erroB, "");
    tb.commit();
    try {
      a.execute("INSERT INTO tcli (Nome) VALUES ('depois')");
      ADD_FAILURE() << "a statement after the deadlock ran";
    } catch (const db::Error& e) {
      EXPECT_TRUE(db::VitimaDeImpasse(e)) << e.what();
    }
    EXPECT_THROW(ta.commit(), db::Error);
  }
  EXPECT_EQ(vigia.query("SELECT COUNT(*) AS n FROM tcli WHERE Nome IN ('depois', 'a1', 'a2')")[0]["n"].asInt(), 0);
  EXPECT_EQ(vigia.query("SELECT Nome FROM tcli WHERE Controle = 1")[0]["Nome"].asString(), "b1");
  // Rolled back, the connection works again.
  {
    db::Transaction t(a);
    a.execute("INSERT INTO tcli (Nome) VALUES ('novo')");
    t.commit();
  }
  EXPECT_EQ(vigia.query("SELECT COUNT(*) AS n FROM tcli WHERE Nome = 'novo'")[0]["n"].asInt(), 1);
}

namespace {
std::int64_t preparacoes(db::Connection& c) {
  return c.query("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'")[0]["Value"].asInt();
}
}  // namespace

// Inside a transaction a statement run once per row is prepared once, and still binds
// each run's values; outside one, and after a failure, it is prepared afresh.
TEST_F(DbTest, TransactionPreparesEachStatementOnce) {
  auto& c = tdb.conn();
  const std::string insere = "INSERT INTO tcli (Nome, Saldo) VALUES (:pNome, :pSaldo)";
  std::int64_t antes = preparacoes(c);
  {
    db::Transaction t(c);
    for (int i = 0; i < 50; ++i) {
      const auto r = c.execute(insere, {{"pNome", "N" + std::to_string(i)}, {"pSaldo", std::to_string(i) + ".50"}});
      EXPECT_EQ(r.lastInsertId, static_cast<std::uint64_t>(i + 1));
      EXPECT_EQ(c.query("SELECT Nome FROM tcli WHERE Controle = :pC", {{"pC", i + 1}})[0]["Nome"].asString(),
                "N" + std::to_string(i));
    }
    t.commit();
  }
  EXPECT_EQ(preparacoes(c) - antes, 2);
  EXPECT_EQ(c.query("SELECT SUM(Saldo) AS s FROM tcli")[0]["s"].asString(), "1250.00");
  // A duplicate key fails the cached statement; the next run prepares it again and works.
  c.execute("CREATE UNIQUE INDEX nome ON tcli (Nome)");
  {
    db::Transaction t(c);
    EXPECT_THROW(c.execute(insere, {{"pNome", "N1"}, {"pSaldo", "1"}}), db::Error);
    EXPECT_EQ(c.execute(insere, {{"pNome", "NOVO"}, {"pSaldo", "1"}}).affectedRows, 1u);
    t.commit();
  }
  // Outside a transaction nothing is kept.
  antes = preparacoes(c);
  for (int i = 0; i < 3; ++i) c.query("SELECT Nome FROM tcli WHERE Controle = :pC", {{"pC", 1}});
  EXPECT_EQ(preparacoes(c) - antes, 3);
}

// While a holder lives, a statement run again is not prepared again, outside a
// transaction and across one; a failed one is prepared afresh; once the last holder is
// gone each run prepares it again.
TEST_F(DbTest, AHolderKeepsStatementsPreparedBetweenRuns) {
  auto& c = tdb.conn();
  const std::string insere = "INSERT INTO tcli (Controle, Nome) VALUES (:pC, :pNome)";
  const std::string le = "SELECT Nome FROM tcli WHERE Controle = :pC";
  std::int64_t antes = 0;
  {
    db::MantemPreparados tela(c);
    antes = preparacoes(c);
    for (int i = 1; i <= 3; ++i) {
      c.execute(insere, {{"pC", i}, {"pNome", "N" + std::to_string(i)}});
      EXPECT_EQ(c.query(le, {{"pC", i}})[0]["Nome"].asString(), "N" + std::to_string(i));
    }
    EXPECT_EQ(preparacoes(c) - antes, 2);
    {
      db::MantemPreparados outra(c);  // a second holder on the same connection
      db::Transaction t(c);
      c.execute(insere, {{"pC", 4}, {"pNome", "N4"}});
      t.commit();
    }
    EXPECT_EQ(c.query(le, {{"pC", 4}})[0]["Nome"].asString(), "N4");
    EXPECT_EQ(preparacoes(c) - antes, 2);
    // A duplicate key fails the kept statement; the next run prepares it again.
    EXPECT_THROW(c.execute(insere, {{"pC", 1}, {"pNome", "DE NOVO"}}), db::Error);
    c.execute(insere, {{"pC", 5}, {"pNome", "N5"}});
    EXPECT_EQ(preparacoes(c) - antes, 3);
    db::Transaction t(c);
    c.execute(insere, {{"pC", 6}, {"pNome", "N6"}});
    t.commit();
  }
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tcli")[0]["n"].asInt(), 6);
  antes = preparacoes(c);
  for (int i = 1; i <= 3; ++i) c.query(le, {{"pC", i}});
  EXPECT_EQ(preparacoes(c) - antes, 3);
}

TEST_F(DbTest, ErrorsCarryTheServerMessage) {
  auto& c = tdb.conn();
  try {
    c.query("SELECT * FROM tnaoexiste WHERE Controle = :pC", {{"pC", 1}});
    FAIL() << "no error";
  } catch (const db::Error& e) {
    EXPECT_NE(std::string(e.what()).find("tnaoexiste"), std::string::npos);
    EXPECT_EQ(e.code(), 1146u);
  }
  EXPECT_THROW(c.query("SELECT :pFalta"), db::Error);
  db::Connection bad;
  auto p = tdb.params();
  p.password = "senha-errada";
  p.user = "usuario_inexistente";
  EXPECT_THROW(bad.connect(p), db::Error);
  EXPECT_FALSE(bad.connected());
  EXPECT_THROW(bad.query("SELECT 1"), db::Error);
}

TEST_F(DbTest, ScriptRunsSeveralStatements) {
  auto& c = tdb.conn();
  c.executeScript("INSERT INTO tcli (Nome) VALUES ('a'); INSERT INTO tcli (Nome) VALUES ('b');");
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tcli")[0]["n"].asInt(), 2);
  EXPECT_EQ(c.currentDatabase(), tdb.name());
  EXPECT_THROW(c.selectDatabase("x`; DROP"), db::Error);
}
