/*
 * Checks how document numbers and record keys are handed out, against a test database. The fixture
 * builds the tables; each test then seeds rows, calls the numbering functions and compares both
 * the returned values and the rows left behind. Document numbers come from a pool of freed ones
 * before a series is continued, while keys come from a range stored per table. Messages meant for
 * the user land in a scripted service, so tests can also assert that none appeared. One test
 * repeats the drawings from several threads, each with its own connection.
 */
#include "lib/Numeracao.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "lib/core_tables.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

// Member order matters: `c` refers into `tdb` and `scoped` installs `boxes`, so each must be
// declared after the object it uses and is destroyed before it.
struct Numbering : ::testing::Test {
  testing_support::TestDatabase tdb;
  db::Connection& c = tdb.conn();
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};

  void SetUp() override {
    auto tables = lib::coreTables();
    tables.push_back(schema::table("tvenda", {schema::controle(), {"Documento", "varchar(5)"},
                                              {"Numero", "varchar(9)"}}));
    tables.push_back(schema::table("tcontasr", {schema::controle(), {"Documento", "varchar(5)"},
                                                {"Numero", "varchar(9)"}}));
    // tcaixa carries two document/number pairs, so one row can feed two separate series.
    tables.push_back(schema::table("tcaixa", {schema::controle(), {"Documento", "varchar(5)"},
                                              {"Numero", "varchar(9)"}, {"DocOrigem", "varchar(5)"},
                                              {"NumOrigem", "varchar(9)"}}));
    schema::add(tables);
    schema::apply(c, tables);
  }
};

TEST_F(Numbering, PoolFirstLowestFirstThenNextNumber) {
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tvenda", "Documento", "NC"), "000001");
  // Clears what the first drawing may have remembered, so the results below rest only on the rows
  // inserted here.
  c.execute("DELETE FROM tnumerosequencia");
  for (int i = 1; i <= 10; ++i)
    c.execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', :pN)",
              {{"pN", lib::CompletaZeros6(std::to_string(i))}});
  // The NC entries go in as 7 and then 4, so getting 4 first proves sorting and not insertion
  // order. Both also exist in tvenda, which holds 1 to 10: a pooled number is handed out without
  // regard to the saved rows.
  c.execute("INSERT INTO tnumero (Documento, Numero) VALUES ('NC', '000007'), ('NC', '000004'), "
            "('CR', '000002')");
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tvenda", "Documento", "NC"), "000004");
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tvenda", "Documento", "NC"), "000007");
  // With the NC pool empty, the highest saved number, 10, gives 11. The next call gives 12
  // although tvenda still ends at 10, so a drawing has to be remembered outside the document
  // table.
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tvenda", "Documento", "NC"), "000011");
  // A number drawn and not yet saved is not handed out again.
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tvenda", "Documento", "NC"), "000012");
  // Drawing a pooled number removes its row, and another document's pool stays as it was.
  EXPECT_EQ(c.query("SELECT * FROM tnumero WHERE Documento = 'NC'").size(), 0u);
  EXPECT_EQ(c.query("SELECT * FROM tnumero WHERE Documento = 'CR'").size(), 1u);
  // DocOrigem counts NumOrigem.
  c.execute("INSERT INTO tcaixa (Documento, Numero, DocOrigem, NumOrigem) VALUES "
            "('CX', '000003', 'CXA', '000040')");
  // The same row answers both calls: CX continues Numero 000003, and CXA continues NumOrigem
  // 000040.
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tcaixa", "Documento", "CX"), "000004");
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tcaixa", "DocOrigem", "CXA"), "000041");
  EXPECT_TRUE(boxes.boxes().empty());
  // A counter column other than the two, or a table outside the schema: box, empty text.
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tcaixa", "Numero", "CX"), "");
  EXPECT_EQ(lib::RetornaNumeroSequencial(c, "tvenda; DROP TABLE tnumero", "Documento", "NC"), "");
  // One box for each of the two refused calls. The assertion is fatal so that the last text is
  // read only when a box exists.
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_NE(boxes.lastText().find("Ação: Tentativa de retorna numero sequencial."),
            std::string::npos);
}

TEST_F(Numbering, KeyRanges) {
  // The fields are SQL text spliced into the INSERT, so "NULL" becomes a real null. An expected 0
  // means that the range can give no key, and -1 that no usable range is set. For 100/150/199 the
  // next key is 151; for 100/99/199 it is 100, because a current key one below the start is still
  // valid.
  struct Case {
    const char* inicial;
    const char* atual;
    const char* final_;
    int expected;
  } cases[] = {{"100", "NULL", "199", 100}, {"100", "150", "199", 151},
               {"100", "199", "199", 0},    {"0", "NULL", "199", -1},
               {"100", "0", "199", -1},     {"NULL", "NULL", "NULL", -1},
               // a current key below its range would give 6, inside the range of another shop
               {"1000001", "5", "2000000", 0},
               {"100", "99", "199", 100}};
  for (const auto& k : cases) {
    // Leaves a single row for the table, so each case is read alone.
    c.execute("DELETE FROM tfaixacontrole");
    c.execute(std::string("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) "
                          "VALUES ('Cadastro de Produtos', 'tproduto', ") +
              k.inicial + ", " + k.atual + ", " + k.final_ + ")");
    EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), k.expected)
        << k.inicial << "," << k.atual << "," << k.final_;
  }
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tsemfaixa"), -1);
  // The key is taken at once: the next call gets the following one.
  c.execute("UPDATE tfaixacontrole SET Inicial = 100, Atual = NULL, Final = 101");
  // The range 100 to 101 holds two keys, so the third call returns 0, and it does so without a
  // box.
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), 100);
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), 101);
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Six threads make 15 rounds each, so 90 NC numbers and 90 keys are drawn. The seeds make the
// outcome exact: three pooled numbers, then a series that follows 10, and keys from 1000 up.
TEST_F(Numbering, ConcurrentDrawingsNeverShareANumberOrKey) {
  c.execute("INSERT INTO tnumero (Documento, Numero) VALUES ('NC', '000002'), ('NC', '000005'), "
            "('NC', '000009')");
  c.execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', '000010')");
  c.execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final) VALUES ('tproduto', 1000, 1999)");
  const int threads = 6, each = 15;
  std::mutex m;
  // Multisets keep repeated values; a plain set would hide the very duplicates this test looks
  // for.
  std::multiset<std::string> numbers;
  std::multiset<int> keys;
  std::vector<std::string> errors;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // An exception leaving a thread function would end the whole process, so it is caught and
      // its text kept for the main thread to report.
      try {
        db::Connection own;
        own.connect(tdb.params());
        for (int i = 0; i < each; ++i) {
          // Draws from a second series between the others; only its success matters, so the value
          // is dropped.
          std::string n = lib::RetornaNumeroSequencialCR(own);  // throws on failure
          (void)n;
          std::string nc;
          {
            // Within a caller's save: the drawing joins its transaction.
            db::Transaction save(own);
            nc = lib::RetornaNumeroSequencial(own, "tvenda", "Documento", "NC");
            // The number is saved and committed together with its drawing, before the next round
            // starts.
            own.execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', :pN)", {{"pN", nc}});
            save.commit();
          }
          int k = lib::RetornaFaixaControle(own, "tproduto");
          // Locked only after the database work, so the threads compete in the database and not on
          // this mutex.
          std::lock_guard<std::mutex> g(m);
          numbers.insert(nc);
          keys.insert(k);
        }
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> g(m);
        errors.push_back(e.what());
      }
    });
  // Once all threads are joined, the containers can be read without the lock.
  for (auto& th : pool) th.join();
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(threads * each));
  // Copying into a set drops repeats, so equal sizes mean that no number was given twice.
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
  EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), keys.size());
  EXPECT_EQ(numbers.count(""), 0u);
  // The pooled numbers went first, lowest first, and the rest followed 10.
  EXPECT_EQ(numbers.count("000002") + numbers.count("000005") + numbers.count("000009"), 3u);
  // 90 drawings less 3 from the pool leave 87 after 10, so the highest is 000097. Zero padding
  // makes text order agree with numeric order.
  EXPECT_EQ(*numbers.rbegin(), lib::CompletaZeros6(std::to_string(10 + threads * each - 3)));
  EXPECT_EQ(*keys.begin(), 1000);
  // 90 distinct keys between 1000 and 1089 also prove that none was skipped.
  EXPECT_EQ(*keys.rbegin(), 1000 + threads * each - 1);
}

TEST_F(Numbering, RangeChecksBeforeSaving) {
  using F = lib::FaixaControle;
  // LOJA 2 holds 1001 to 2000, so a range may end at 1000 or start at 2001, while 1000 to 1001
  // already collides on one key.
  const std::vector<lib::FaixaOutraLoja> outras = {{"LOJA 2", 1001, 2000}, {"LOJA 3", 0, 0}};
  struct Case {
    F faixa;
    const char* recusa;  // start of the refusal; "" accepted
  } cases[] = {
      {F{}, ""},                                    // no range: the auto-increment decides
      {F{std::nullopt, 40, std::nullopt}, ""},      // Atual alone follows the auto-increment
      {F{1, std::nullopt, 1000}, ""},
      {F{1, 999, 1000}, ""},
      {F{2001, std::nullopt, 3000}, ""},
      {F{1, std::nullopt, std::nullopt}, "Informe o controle inicial e o controle final"},
      {F{std::nullopt, std::nullopt, 50}, "Informe o controle inicial e o controle final"},
      {F{0, std::nullopt, 50}, "O controle inicial deve ser maior que zero."},
      {F{100, std::nullopt, 50}, "O controle final deve ser maior ou igual ao controle inicial."},
      {F{1000, std::nullopt, 1001}, "A faixa informada se sobrepõe à faixa da filial LOJA 2 (1001 a 2000)."},
      {F{1500, std::nullopt, 1600}, "A faixa informada se sobrepõe à faixa da filial LOJA 2"},
      {F{500, std::nullopt, 5000}, "A faixa informada se sobrepõe à faixa da filial LOJA 2"},
      {F{2001, 2001, 3000}, ""},
      {F{2001, 3000, 3000}, ""},  // used up, but inside
      {F{1000001, 5, 2000000}, "O controle atual deve estar entre o controle inicial e o controle final"},
      {F{2001, 2000, 3000}, ""},  // the next key is the first of the range
      {F{2001, 1999, 3000}, "O controle atual deve estar entre o controle inicial e o controle final"},
      {F{2001, 3001, 3000}, "O controle atual deve estar entre o controle inicial e o controle final"},
  };
  for (const auto& k : cases) {
    const std::string r = lib::ValidaFaixaControle(k.faixa, outras);
    // Compares only the start of the message, so a case may leave out the details that follow.
    EXPECT_EQ(r.substr(0, std::string(k.recusa).size()), k.recusa) << r;
    // An empty expected text matches the start of any message, so acceptance has to be checked
    // separately.
    EXPECT_EQ(r.empty(), !*k.recusa) << r;
  }
}

TEST_F(Numbering, SavingARangeNeverMovesTheCurrentKeyBackOverKeysDrawnMeanwhile) {
  c.execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) "
            "VALUES ('Cadastro de Produtos', 'tproduto', 1, 10, 1000)");
  const auto id = c.query("SELECT Controle FROM tfaixacontrole")[0]["Controle"].asInt();
  // Joins the three fields with slashes; a null field reads as empty text.
  auto linha = [&] {
    auto r = c.query("SELECT Inicial, Atual, Final FROM tfaixacontrole");
    return r[0]["Inicial"].asString() + "/" + r[0]["Atual"].asString() + "/" + r[0]["Final"].asString();
  };
  // The screen showed Atual 10; two keys were drawn before the administrator saved a new end.
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), 11);
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), 12);
  // The last argument is the current key as the screen showed it. The submitted 10 equals it, so
  // the field was not edited: the stored 12 stays and only the end moves to 2000.
  lib::SalvaFaixaControle(c, id, {1, 10, 2000}, 10);
  EXPECT_EQ(linha(), "1/12/2000");
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), 13);
  // A current key the administrator typed is stored as typed.
  lib::SalvaFaixaControle(c, id, {1, 500, 2000}, 13);
  // 500 differs from the 13 that was shown, so it counts as typed and replaces the stored key.
  EXPECT_EQ(linha(), "1/500/2000");
  // Emptying the three fields turns the range off.
  lib::SalvaFaixaControle(c, id, {}, 500);
  EXPECT_EQ(linha(), "//");
  // With the fields empty the row still exists, but it answers -1 just like a table without a
  // range.
  EXPECT_EQ(lib::RetornaFaixaControle(c, "tproduto"), -1);
}

}  // namespace

