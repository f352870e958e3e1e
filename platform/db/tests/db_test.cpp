#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/db/db.h"
#include "platform/db/preparados.h"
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

// A statement run again is not prepared again, inside a transaction, across transactions
// and outside one, and each run binds its own values.
TEST_F(DbTest, AStatementIsPreparedOnceForEveryRunOfItsText) {
  auto& c = tdb.conn();
  const std::string insere = "INSERT INTO tcli (Nome, Saldo) VALUES (:pNome, :pSaldo)";
  const std::string le = "SELECT Nome, Saldo FROM tcli WHERE Controle = :pC";
  const std::int64_t antes = preparacoes(c);
  for (int lote = 0; lote < 3; ++lote) {
    db::Transaction t(c);
    for (int i = 1; i <= 20; ++i) {
      const int k = lote * 20 + i;
      EXPECT_EQ(c.execute(insere, {{"pNome", "N" + std::to_string(k)}, {"pSaldo", std::to_string(k) + ".50"}})
                    .lastInsertId,
                static_cast<std::uint64_t>(k));
      const auto r = c.query(le, {{"pC", k}});
      ASSERT_EQ(r.size(), 1u);
      EXPECT_EQ(r[0]["Nome"].asString(), "N" + std::to_string(k));
      EXPECT_EQ(r[0]["Saldo"].asString(), std::to_string(k) + ".50");
    }
    if (lote == 1) continue;  // rolled back: the statements stay
    t.commit();
  }
  for (int k = 1; k <= 60; ++k) EXPECT_EQ(c.query(le, {{"pC", k}}).size(), k <= 20 || k > 40 ? 1u : 0u) << k;
  EXPECT_TRUE(c.query(le, {{"pC", nullptr}}).empty());
  EXPECT_EQ(preparacoes(c) - antes, 2);
  EXPECT_EQ(c.query("SELECT SUM(Saldo) AS s FROM tcli")[0]["s"].asString(), "1240.00");
}

// The cache's bound: a new text beyond it closes the one used longest ago (a text found
// counts as used), and a bound of 0 keeps nothing.
TEST(CachePreparados, ClosesTheLeastRecentlyUsedBeyondItsBound) {
  std::vector<int> fechados;
  {
    db::CachePreparados<int> c(3, [&](int& v) { fechados.push_back(v); });
    for (int v = 1; v <= 3; ++v) ASSERT_NE(c.guarda("t" + std::to_string(v), v), nullptr);
    ASSERT_NE(c.acha("t1"), nullptr);
    EXPECT_EQ(*c.guarda("t4", 4), 4);  // t2 is the least recently used
    EXPECT_EQ(fechados, std::vector<int>{2});
    EXPECT_EQ(c.acha("t2"), nullptr);
    EXPECT_EQ(*c.acha("t1"), 1);
    c.guarda("t5", 5);
    c.guarda("t6", 6);
    EXPECT_EQ(fechados, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(c.size(), 3u);
    c.esquece("t5");  // forgotten, not closed: its caller closes it
    EXPECT_EQ(c.acha("t5"), nullptr);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_EQ(fechados.size(), 3u);
  }
  std::sort(fechados.begin() + 3, fechados.end());
  EXPECT_EQ(fechados, (std::vector<int>{2, 3, 4, 1, 6}));  // the rest when the cache goes
  db::CachePreparados<int> nada(0, [&](int& v) { fechados.push_back(v); });
  EXPECT_EQ(nada.guarda("t", 7), nullptr);
  EXPECT_EQ(nada.acha("t"), nullptr);
}

// On a connection: texts built per call (a key written in each) beyond the bound push out
// the one run longest ago, and the statements run since stay kept.
TEST_F(DbTest, TextsBeyondTheBoundPushOutOnlyTheLeastRecentlyRun) {
  auto& c = tdb.conn();
  c.execute("INSERT INTO tcli (Nome) VALUES ('ANA')");
  const auto texto = [](std::size_t k) { return "SELECT Controle + " + std::to_string(k) + " AS v FROM tcli WHERE Nome = :pN"; };
  const auto roda = [&](std::size_t k) {
    const std::int64_t antes = preparacoes(c);
    const auto r = c.query(texto(k), {{"pN", "ANA"}});
    EXPECT_EQ(r.size() == 1 ? r[0]["v"].asInt() : -1, static_cast<std::int64_t>(1 + k));
    return preparacoes(c) - antes;
  };
  for (std::size_t k = 0; k < db::kPreparadosPorConexao; ++k) EXPECT_EQ(roda(k), 1) << k;
  EXPECT_EQ(roda(0), 0);  // the first, run again: now the most recent
  EXPECT_EQ(roda(db::kPreparadosPorConexao), 1);  // pushes out text 1
  EXPECT_EQ(roda(0), 0);
  EXPECT_EQ(roda(2), 0);
  EXPECT_EQ(roda(1), 1);
}

// A failed run (a duplicate key, inside a transaction) closes only that statement: the
// transaction goes on, the same text prepared afresh runs, the others stay kept.
TEST_F(DbTest, AFailedStatementIsPreparedAfreshAndSparesTheOthers) {
  auto& c = tdb.conn();
  c.execute("CREATE UNIQUE INDEX nome ON tcli (Nome)");
  const std::string insere = "INSERT INTO tcli (Nome) VALUES (:pNome)";
  const std::string le = "SELECT Controle FROM tcli WHERE Nome = :pNome";
  c.execute(insere, {{"pNome", "A"}});
  ASSERT_EQ(c.query(le, {{"pNome", "A"}}).size(), 1u);
  std::int64_t antes = preparacoes(c);
  {
    db::Transaction t(c);
    EXPECT_EQ(c.execute(insere, {{"pNome", "B"}}).affectedRows, 1u);
    try {
      c.execute(insere, {{"pNome", "A"}});
      ADD_FAILURE() << "no duplicate key";
    } catch (const db::Error& e) {
      EXPECT_EQ(e.code(), 1062u) << e.what();
    }
    EXPECT_EQ(c.execute(insere, {{"pNome", "C"}}).affectedRows, 1u);
    EXPECT_EQ(c.query(le, {{"pNome", "C"}}).size(), 1u);
    t.commit();
  }
  EXPECT_EQ(preparacoes(c) - antes, 1);  // the insert again after its failure
  EXPECT_EQ(c.query("SELECT GROUP_CONCAT(Nome ORDER BY Nome) AS n FROM tcli")[0]["n"].asString(), "A,B,C");
  // A failure the server finds while preparing leaves nothing behind either.
  const std::string errado = "SELECT NaoExiste FROM tcli WHERE Controle = :pC";
  EXPECT_THROW(c.query(errado, {{"pC", 1}}), db::Error);
  antes = preparacoes(c);
  EXPECT_EQ(c.query(le, {{"pNome", "B"}}).size(), 1u);
  EXPECT_EQ(preparacoes(c) - antes, 0);
  c.execute("ALTER TABLE tcli ADD NaoExiste INT");
  EXPECT_EQ(c.query(errado, {{"pC", 1}}).size(), 1u);
}

// A kept statement follows the tables it names: a column added, a database changed.
TEST_F(DbTest, AKeptStatementReadsTheTablesAsTheyAreNow) {
  auto& c = tdb.conn();
  c.execute("INSERT INTO tcli (Nome) VALUES ('AQUI')");
  const std::string todos = "SELECT * FROM tcli WHERE Controle = :pC";
  EXPECT_FALSE(c.query(todos, {{"pC", 1}})[0].has("Novo"));
  c.execute("ALTER TABLE tcli ADD Novo VARCHAR(10) DEFAULT 'N'");
  const auto r = c.query(todos, {{"pC", 1}});
  ASSERT_TRUE(r[0].has("Novo"));
  EXPECT_EQ(r[0]["Novo"].asString(), "N");
  EXPECT_EQ(r[0]["Nome"].asString(), "AQUI");

  const std::string le = "SELECT Nome FROM tcli WHERE Controle = :pC";
  EXPECT_EQ(c.query(le, {{"pC", 1}})[0]["Nome"].asString(), "AQUI");
  testing_support::TestDatabase outro;
  outro.conn().execute("CREATE TABLE tcli (Controle INT PRIMARY KEY, Nome VARCHAR(100))");
  outro.conn().execute("INSERT INTO tcli VALUES (1, 'ALI')");
  c.selectDatabase(outro.name());
  EXPECT_EQ(c.query(le, {{"pC", 1}})[0]["Nome"].asString(), "ALI");
  c.selectDatabase(tdb.name());
  EXPECT_EQ(c.query(le, {{"pC", 1}})[0]["Nome"].asString(), "AQUI");
}

// A reconnection, and a connection the server dropped, leave nothing kept: the next run
// prepares its statement again on the new session and answers as before.
TEST_F(DbTest, AReconnectionPreparesTheStatementsAgain) {
  db::Connection c, vigia;
  c.connect(tdb.params());
  vigia.connect(tdb.params());
  c.execute("INSERT INTO tcli (Nome) VALUES ('ANA'), ('BIA')");
  const std::string le = "SELECT Nome FROM tcli WHERE Controle = :pC";
  const auto nome = [&](std::int64_t k) { return c.query(le, {{"pC", k}})[0]["Nome"].asString(); };
  EXPECT_EQ(nome(1), "ANA");
  std::int64_t antes = preparacoes(c);
  EXPECT_EQ(nome(2), "BIA");
  EXPECT_EQ(preparacoes(c) - antes, 0);

  c.connect(c.params());  // the session counters start again
  antes = preparacoes(c);
  EXPECT_EQ(nome(1), "ANA");
  EXPECT_EQ(preparacoes(c) - antes, 1);

  // The server ends the session under a kept statement.
  const auto sessao = c.query("SELECT CONNECTION_ID() AS id")[0]["id"].asInt();
  vigia.execute("KILL CONNECTION " + std::to_string(sessao));
  try {
    nome(2);
    ADD_FAILURE() << "the statement ran on a killed session";
  } catch (const db::Error& e) {
    EXPECT_TRUE(e.code() == 2006 || e.code() == 2013 || e.code() == 1927) << e.code() << " " << e.what();
  }
  EXPECT_THROW(nome(1), db::Error);
  c.connect(c.params());
  antes = preparacoes(c);
  EXPECT_EQ(nome(2), "BIA");
  EXPECT_EQ(nome(1), "ANA");
  EXPECT_EQ(preparacoes(c) - antes, 1);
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
