// What a database and the program need to run on a cluster whose every node takes writes:
// each table of the program's list has a primary key (the rows a node certifies and
// applies are found by it) and is InnoDB (the only engine whose writes replicate), and no
// code takes a lock that holds on one node only (GET_LOCK and its kin, LOCK TABLES).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/ListaTabelas.h"
#include "platform/db/schema.h"
#include "platform/testing/caminhos.h"
#include "platform/testing/testing.h"

namespace {

TEST(ProntoParaCluster, EveryTableOfTheProgramHasAPrimaryKeyAndIsInnoDB) {
  app::RegistraTabelas();
  testing_support::TestDatabase banco;
  auto& c = banco.conn();
  schema::apply(c, schema::tables());
  const auto criadas = c.query("SELECT COUNT(*) AS n FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
  ASSERT_GE(criadas[0]["n"].asInt(), static_cast<std::int64_t>(schema::tables().size()));
  // The server's own word for the key a row is found by: COLUMN_KEY 'PRI' is a declared
  // primary key or the first unique key over columns that are not null, which InnoDB
  // takes as one.
  const auto falhas = c.query(
      "SELECT t.TABLE_NAME AS t, t.ENGINE AS e, "
      "  EXISTS (SELECT 1 FROM information_schema.COLUMNS k WHERE k.TABLE_SCHEMA = t.TABLE_SCHEMA "
      "          AND k.TABLE_NAME = t.TABLE_NAME AND k.COLUMN_KEY = 'PRI') AS pk "
      "FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA = DATABASE() "
      "HAVING pk = 0 OR e <> 'InnoDB' ORDER BY t");
  std::string lista;
  for (const auto& r : falhas) lista += r["t"].asString() + " (" + r["e"].asString() + (r["pk"].asInt() ? ")" : ", sem chave primária)") + "\n";
  EXPECT_EQ(lista, "");
}

TEST(ProntoParaCluster, NoProgramCodeTakesALockOfOneServer) {
  // The functions in any case; the statement as SQL is written here (a comment's "lock
  // table" is not one).
  const std::regex funcoes(R"(\b(GET_LOCK|RELEASE_LOCK|RELEASE_ALL_LOCKS|IS_USED_LOCK|IS_FREE_LOCK)\s*\()",
                           std::regex::icase);
  const std::regex comando(R"(\bLOCK\s+TABLES?\b)");
  const std::filesystem::path raiz = testing_support::CaminhoFonte("");
  std::string achados;
  int lidos = 0;
  for (auto it = std::filesystem::recursive_directory_iterator(raiz); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    const auto nome = it->path().filename().string();
    if (it->is_directory() && (nome == "build" || nome == "tests" || nome.front() == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    const auto ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".sql")) continue;
    std::ifstream in(it->path());
    std::string linha;
    for (int n = 1; std::getline(in, linha); ++n)
      if (std::regex_search(linha, funcoes) || std::regex_search(linha, comando))
        achados += std::filesystem::relative(it->path(), raiz).string() + ":" + std::to_string(n) + ": " + linha + "\n";
    ++lidos;
  }
  ASSERT_GT(lidos, 500);  // the walk reached the tree
  EXPECT_EQ(achados, "");
}

}  // namespace
