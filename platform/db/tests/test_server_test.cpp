// The private test server runs as a shop's server does, in the server's default strict
// mode: a value its column cannot hold is refused, never cut or clipped. The suite's
// column checks are only proven against such a server; a lenient one fails here.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/db.h"
#include "platform/testing/testing.h"

namespace {

TEST(TestServer, RunsInStrictModeAndRefusesWhatAColumnCannotHold) {
  testing_support::TestDatabase db;
  auto& c = db.conn();
  const std::string modo = c.query("SELECT @@SESSION.sql_mode AS modo")[0]["modo"].asString();
  EXPECT_TRUE(modo.find("STRICT_TRANS_TABLES") != std::string::npos ||
              modo.find("STRICT_ALL_TABLES") != std::string::npos)
      << "sql_mode: '" << modo << "'";
  c.execute("CREATE TABLE curta (Nome varchar(3), Valor decimal(4,2)) ENGINE=InnoDB");
  EXPECT_THROW(c.execute("INSERT INTO curta (Nome) VALUES (:pN)", {{"pN", std::string("ABCD")}}), db::Error);
  EXPECT_THROW(c.execute("INSERT INTO curta (Valor) VALUES (:pV)", {{"pV", std::string("100.00")}}), db::Error);
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM curta")[0]["n"].asInt(), 0);
}

}  // namespace
