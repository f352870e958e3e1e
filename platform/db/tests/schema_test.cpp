/*
 * Checks that a declared list of tables can be brought onto a live MySQL database, whether that is
 * empty, older or already wider than declared. The cases that touch a database follow one cycle:
 * set a starting shape, ask differences what is lacking, let apply change it, then expect
 * differences to be empty or a second apply to return 0. Rows inserted before apply are read back
 * afterwards, so a change that rebuilt a table and dropped its data would fail. The last case
 * needs no connection: it checks names against the list given to schema::add.
 */
#include "platform/db/schema.h"

#include <gtest/gtest.h>

#include "platform/db/db.h"
#include "platform/testing/testing.h"

namespace {

std::vector<schema::Table> sample() {
  return {schema::table("tamostra", {schema::controle(),
                                     {"Nome", "varchar(80)"},
                                     {"Placa", "varchar(8)"},
                                     {"Data", "date"},
                                     {"Valor", "double"},
                                     {"Ativo", "char(1)"}},
                        {{"Placa", {"Placa"}, false}}),
          schema::table("tfila", {schema::controle(), {"Item", "int(11)"}, {"Acao", "char(1)"}})};
}

TEST(Schema, FreshDatabaseGetsEveryTableAndColumnAndASecondPassChangesNothing) {
  testing_support::TestDatabase tdb;
  auto& c = tdb.conn();
  EXPECT_EQ(schema::differences(c, sample()).size(), 2u);  // both tables missing
  // The result counts changes made: one for each missing table, the Placa key coming with its
  // table rather than as a third.
  EXPECT_EQ(schema::apply(c, sample()), 2);
  EXPECT_TRUE(schema::differences(c, sample()).empty());
  EXPECT_EQ(schema::apply(c, sample()), 0);
  // Controle is auto-increment and unique.
  c.execute("INSERT INTO tfila (Item) VALUES (5), (6)");
  auto r = c.query("SELECT MAX(Controle) AS m FROM tfila");
  EXPECT_EQ(r[0]["m"].asInt(), 2);
  EXPECT_THROW(c.execute("INSERT INTO tfila (Controle, Item) VALUES (1, 7)"), db::Error);
}

TEST(Schema, OlderShapeIsCompletedAndWidenedWithoutLosingRows) {
  testing_support::TestDatabase tdb;
  auto& c = tdb.conn();
  // Differs from sample() in several ways at once: no Controle, Data, Valor or Ativo, a narrower
  // Nome, a fixed-width Placa and no key. tfila is absent altogether, and the ALTER further down
  // relies on apply having made it.
  c.execute("CREATE TABLE tamostra (Nome varchar(20), Placa char(7))");
  c.execute("INSERT INTO tamostra (Nome, Placa) VALUES ('ANA', 'ABC1D23')");
  auto before = schema::differences(c, sample());
  EXPECT_NE(std::find(before.begin(), before.end(), "coluna ausente: tamostra.Controle"),
            before.end());
  schema::apply(c, sample());
  EXPECT_TRUE(schema::differences(c, sample()).empty());
  auto r = c.query("SELECT Controle, Nome, Placa FROM tamostra");
  ASSERT_EQ(r.size(), 1u);
  // The row was there before the column, so adding Controle has to number it; a single row gets 1.
  EXPECT_EQ(r[0]["Controle"].asInt(), 1);
  EXPECT_EQ(r[0]["Nome"].asString(), "ANA");
  EXPECT_EQ(r[0]["Placa"].asString(), "ABC1D23");
  // Column order follows the declaration.
  auto cols = c.query(
      "SELECT COLUMN_NAME AS n FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
      "AND TABLE_NAME = 'tamostra' ORDER BY ORDINAL_POSITION");
  // Stops the test here if columns are lacking, since the next lines index into the result.
  ASSERT_GE(cols.size(), 3u);
  EXPECT_EQ(cols[0]["n"].asString(), "Controle");
  EXPECT_EQ(cols[1]["n"].asString(), "Nome");
  // A wider column is never narrowed.
  c.execute("ALTER TABLE tfila MODIFY Acao varchar(30)");
  EXPECT_EQ(schema::apply(c, sample()), 0);
}

TEST(Schema, ADecimalIsWidenedToMorePlacesKeepingItsValuesAndNeverNarrowed) {
  testing_support::TestDatabase tdb;
  auto& c = tdb.conn();
  const std::vector<schema::Table> custo{
      schema::table("tcusto", {schema::controle(), {"Preco", "decimal(14,4)"}, {"Desconto", "decimal(10,2)"}})};
  // The older shape is made through apply itself. Preco goes from decimal(12,2) to decimal(14,4),
  // ten integer digits in both, while Desconto already has the eight integer digits of
  // decimal(10,2) and two more places.
  schema::apply(c, {schema::table("tcusto", {schema::controle(), {"Preco", "decimal(12,2)"},
                                             {"Desconto", "decimal(12,4)"}})});
  // Both values fill their columns: 9999999999.99 uses all ten integer digits, and 12345678.1234
  // would lose its last two places if Desconto were cut to decimal(10,2).
  c.execute("INSERT INTO tcusto (Preco, Desconto) VALUES (9999999999.99, 12345678.1234)");
  EXPECT_EQ(schema::apply(c, custo), 1) << "Preco widened; Desconto, wider in place, left alone";
  c.execute("UPDATE tcusto SET Preco = Preco + 0.0001");
  EXPECT_EQ(c.query("SELECT CONCAT_WS('|', Preco, Desconto) AS v FROM tcusto")[0]["v"].asString(),
            "9999999999.9901|12345678.1234");
  EXPECT_EQ(c.query("SELECT COLUMN_TYPE AS t FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                    "TABLE_NAME = 'tcusto' AND COLUMN_NAME = 'Desconto'")[0]["t"].asString(),
            "decimal(12,4)");
  EXPECT_EQ(schema::apply(c, custo), 0);
}

// A table that declares no key a row is found by (none unique, or one over a column that
// may be null) gets a hidden primary key: made with the table, added to one in place with
// its rows numbered, invisible to "SELECT *" and to an INSERT without a column list.
TEST(Schema, ATableWithoutAKeyOfItsOwnGetsAHiddenPrimaryKey) {
  testing_support::TestDatabase tdb;
  auto& c = tdb.conn();
  // A unique key over a column that may be null does not identify a row, because MySQL accepts
  // many NULLs in it; hence tnulo needs the hidden key and tdeclarada, whose Codigo is NOT NULL,
  // does not.
  const std::vector<schema::Table> semChave = {
      schema::table("tseg", {{"Controle", "int(11)"}}),
      schema::table("tnulo", {{"Codigo", "int(11)"}, {"Nome", "varchar(20)"}}, {{"Codigo", {"Codigo"}, true}}),
      schema::table("tdeclarada", {{"Codigo", "int(11)", true}}, {{"Codigo", {"Codigo"}, true}})};
  c.execute("CREATE TABLE tseg (Controle int(11)) ENGINE=InnoDB");
  // The repeated 1 and the NULL leave Controle unable to tell these rows apart.
  c.execute("INSERT INTO tseg VALUES (1), (1), (NULL)");
  EXPECT_EQ(schema::differences(c, semChave),
            (std::vector<std::string>{"chave primária ausente: tseg", "tabela ausente: tnulo", "tabela ausente: tdeclarada"}));
  schema::apply(c, semChave);
  EXPECT_TRUE(schema::differences(c, semChave).empty());
  EXPECT_EQ(schema::apply(c, semChave), 0);
  // MySQL also reports PRI for a unique key over NOT NULL columns when the table has no primary
  // key. Ordering by name gives tdeclarada, tnulo, tseg, which the indexes below depend on.
  const auto chaves = c.query(
      "SELECT TABLE_NAME AS t, GROUP_CONCAT(COLUMN_NAME) AS k FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
      "DATABASE() AND COLUMN_KEY = 'PRI' GROUP BY TABLE_NAME ORDER BY TABLE_NAME");
  ASSERT_EQ(chaves.size(), 3u);
  EXPECT_EQ(chaves[0]["k"].asString(), "Codigo");  // tdeclarada: its own unique key over a column never null
  EXPECT_EQ(chaves[1]["k"].asString(), "ChaveLinha");
  EXPECT_EQ(chaves[2]["k"].asString(), "ChaveLinha");
  c.execute("INSERT INTO tseg VALUES (2)");
  c.execute("INSERT INTO tnulo VALUES (NULL, 'A'), (NULL, 'B')");
  EXPECT_EQ(c.query("SELECT * FROM tseg")[0].size(), 1u);
  // Three rows numbered in place plus the one just inserted; COUNT(DISTINCT) skips NULLs and
  // repeats, so 4 means each row has its own number.
  EXPECT_EQ(c.query("SELECT COUNT(DISTINCT ChaveLinha) AS n FROM tseg")[0]["n"].asInt(), 4);
  EXPECT_EQ(c.query("SELECT COUNT(DISTINCT ChaveLinha) AS n FROM tnulo")[0]["n"].asInt(), 2);
}

TEST(Schema, NamesAreCheckedAgainstTheList) {
  schema::add(sample());
  EXPECT_NO_THROW(schema::requireColumn("tamostra", "Placa"));
  EXPECT_NO_THROW(schema::requireColumn("TAMOSTRA", "placa"));
  // A known table with an unknown column, an unknown table with a known column name, then valid
  // names with SQL appended: the whole name must match, not just its beginning.
  for (auto [t, col] : std::vector<std::pair<std::string, std::string>>{
           {"tamostra", "Senha"}, {"tnada", "Nome"}, {"tamostra", "Nome; DROP TABLE tfila"},
           {"tamostra` --", "Nome"}})
    EXPECT_THROW(schema::requireColumn(t, col), db::Error) << t << "." << col;
}

}  // namespace
