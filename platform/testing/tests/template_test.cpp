// The template databases of the tests: a copy holds the template's tables, rows and
// triggers, copies are independent of each other and of the template, a changed layout
// gets a template of its own, and one left half made is made again.
#include "platform/testing/template.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

using schema::controle;
using schema::table;

// An account table whose inserts the server logs through a trigger, and its log.
Template contas(std::vector<std::string> seed) {
  auto conta = table("tconta", {controle(), {"Nome", "varchar(30)"}}, {{"Nome", {"Nome"}, true}});
  conta.triggers = {{"tconta_ai", "AFTER INSERT",
                     "BEGIN INSERT INTO tlog (Texto) VALUES (CONCAT('nova ', NEW.Nome)); END"}};
  return {"teste_contas", {table("tlog", {controle(), {"Texto", "varchar(40)"}}), conta}, std::move(seed)};
}

std::string um(db::Connection& c, const std::string& sql) {
  const auto r = c.query(sql);
  return r.empty() ? "<nenhum>" : r[0].at(0).asString();
}

std::string modeloDe(db::Connection& c, const std::string& nome) {
  return um(c, "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE 'vtm\\_" + nome +
                   "\\_%' ORDER BY SCHEMA_NAME");
}

TEST(TemplateDatabase, ACopyHoldsTheRowsAndItsTriggersFireOnlyForNewRows) {
  TemplateDatabase d(contas({"INSERT INTO tconta (Nome) VALUES ('ANA'), ('BIA')"}));
  auto& c = d.conn();
  // The log rows the seed's inserts wrote are copied, not written again by the copy.
  EXPECT_EQ(um(c, "SELECT GROUP_CONCAT(Texto ORDER BY Controle) FROM tlog"), "nova ANA,nova BIA");
  c.execute("INSERT INTO tconta (Nome) VALUES ('CAIO')");
  EXPECT_EQ(um(c, "SELECT GROUP_CONCAT(CONCAT(Controle, ':', Nome) ORDER BY Controle) FROM tconta"),
            "1:ANA,2:BIA,3:CAIO");
  EXPECT_EQ(um(c, "SELECT COUNT(*) FROM tlog WHERE Texto = 'nova CAIO'"), "1");
  // The keys came with the tables.
  EXPECT_THROW(c.execute("INSERT INTO tconta (Nome) VALUES ('ANA')"), db::Error);
}

TEST(TemplateDatabase, CopiesAreIndependentOfEachOtherAndOfTheTemplate) {
  const auto layout = contas({"INSERT INTO tconta (Nome) VALUES ('ANA')"});
  TemplateDatabase a(layout);
  TemplateDatabase b(layout);
  EXPECT_NE(a.name(), b.name());
  a.conn().execute("DELETE FROM tconta");
  b.conn().execute("INSERT INTO tconta (Nome) VALUES ('BIA')");
  EXPECT_EQ(um(a.conn(), "SELECT COUNT(*) FROM tconta"), "0");
  EXPECT_EQ(um(b.conn(), "SELECT GROUP_CONCAT(Nome ORDER BY Controle) FROM tconta"), "ANA,BIA");
  TemplateDatabase c(layout);
  EXPECT_EQ(um(c.conn(), "SELECT GROUP_CONCAT(Nome ORDER BY Controle) FROM tconta"), "ANA");
}

TEST(TemplateDatabase, AChangedLayoutGetsATemplateOfItsOwn) {
  TemplateDatabase antes(contas({"INSERT INTO tconta (Nome) VALUES ('ANA')"}));
  TemplateDatabase depois(contas({"INSERT INTO tconta (Nome) VALUES ('DORA')"}));
  EXPECT_EQ(um(antes.conn(), "SELECT GROUP_CONCAT(Nome) FROM tconta"), "ANA");
  EXPECT_EQ(um(depois.conn(), "SELECT GROUP_CONCAT(Nome) FROM tconta"), "DORA");
}

TEST(TemplateDatabase, ATemplateLeftHalfMadeIsMadeAgain) {
  Template layout = contas({"INSERT INTO tconta (Nome) VALUES ('EVA')"});
  layout.name = "teste_refeito";
  { TemplateDatabase primeira(layout); }
  TestDatabase adm;
  const std::string modelo = modeloDe(adm.conn(), "teste_refeito");
  ASSERT_NE(modelo, "<nenhum>");
  // As a test that died while making it would leave it: without the mark, a table short.
  adm.conn().execute("ALTER DATABASE " + db::quoteIdentifier(modelo) + " COMMENT ''");
  adm.conn().execute("DROP TABLE " + db::quoteIdentifier(modelo) + ".tlog");
  TemplateDatabase d(layout);
  EXPECT_EQ(um(d.conn(), "SELECT GROUP_CONCAT(Texto) FROM tlog"), "nova EVA");
}

}  // namespace
}  // namespace testing_support
