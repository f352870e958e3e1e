#include "lib/FilaExportacao.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/TarefaReplicacao.h"
#include "lib/core_tables.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kCnpj = "11.222.333/0001-81";  // the company, as its record holds it

// The core tables with five branches: the company's own row, two other active ones,
// an inactive one and one without a CNPJ. The second connection plays a worker.
struct Fila : ::testing::Test {
  testing_support::TestDatabase tdb;
  db::Connection& c = tdb.conn();
  db::Connection worker;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};

  void SetUp() override {
    auto tables = lib::coreTables();
    schema::add(tables);
    schema::apply(c, tables);
    worker.connect(tdb.params());
    c.execute(
        "INSERT INTO tfilial (Controle, Nome, CpfCnpj, Ativo) VALUES "
        "(1, 'MATRIZ', '11222333000181', NULL), (2, 'LOJA 2', '22333444000155', NULL), "
        "(3, 'LOJA 3', '33444555000166', 'N'), (4, 'LOJA 4', NULL, NULL), "
        "(5, 'LOJA 5', '44555666000177', NULL)");
  }

  // The rows of a queue as "Filial:item:Acao" (or "Tabela:Item:Acao"), as a worker reads them.
  std::vector<std::string> fila(const std::string& tabela, const std::string& a,
                                const std::string& b) {
    std::vector<std::string> out;
    for (const auto& r : worker.query("SELECT " + a + " AS a, " + b + " AS b, Acao FROM " + tabela +
                                      " ORDER BY " + a + ", " + b + ", Acao"))
      out.push_back(r["a"].asString() + ":" + r["b"].asString() + ":" + r["Acao"].asString());
    return out;
  }
  std::vector<std::string> produtos() { return fila("tfilialproduto", "Filial", "Produto"); }
  void setConfig(const std::string& chave, const std::string& valor) {
    c.execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES (:pC, :pD)",
              {{"pC", chave}, {"pD", valor}});
  }
};

using Linhas = std::vector<std::string>;

TEST_F(Fila, OtherActiveBranches) {
  EXPECT_TRUE(lib::ExisteFilial(c, kCnpj));
  EXPECT_TRUE(lib::ExisteFilial(c, "123.456.789-09"));  // a CPF company
  EXPECT_FALSE(lib::ExisteFilial(c, "11.222.333/0001-82"));  // check digits wrong
  EXPECT_FALSE(lib::ExisteFilial(c, ""));
  c.execute("UPDATE tfilial SET Ativo = 'N' WHERE Controle IN (2, 5)");
  EXPECT_FALSE(lib::ExisteFilial(c, kCnpj));
  EXPECT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 7));
  EXPECT_TRUE(produtos().empty());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Fila, BranchQueueKeepsOnePendingActionPerBranchAndItem) {
  ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 7));
  EXPECT_EQ(produtos(), (Linhas{"2:7:I", "5:7:I"}));
  ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 7));
  EXPECT_EQ(produtos(), (Linhas{"2:7:I", "5:7:I"}));
  ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 8));
  ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "E", 7));
  EXPECT_EQ(produtos(), (Linhas{"2:7:E", "2:8:I", "5:7:E", "5:8:I"}));
  // The worker applied branch 2's delete meanwhile; a new save queues the insert again
  // and drops the delete still pending for branch 5.
  worker.execute("DELETE FROM tfilialproduto WHERE Filial = 2 AND Produto = 7");
  ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 7));
  EXPECT_EQ(produtos(), (Linhas{"2:7:I", "2:8:I", "5:7:I", "5:8:I"}));
  // Queue tables whose item column comes last behave the same.
  ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialregracompraproduto", "Regra", "E", 3));
  EXPECT_EQ(fila("tfilialregracompraproduto", "Filial", "Regra"), (Linhas{"2:3:E", "5:3:E"}));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Fila, CloudQueueKeepsOnePendingActionPerTableAndItem) {
  auto geral = [&] { return fila("texportageral", "Tabela", "Item"); };
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tvenda", "NC000123", "I"));
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tvenda", "NC000123", "I"));
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tcli", "7", "I"));
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tproduto", "7", "E"));
  EXPECT_EQ(geral(), (Linhas{"tcli:7:I", "tproduto:7:E", "tvenda:NC000123:I"}));
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tcli", "7", "E"));
  ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tproduto", "7", "I"));
  EXPECT_EQ(geral(), (Linhas{"tcli:7:E", "tproduto:7:I", "tvenda:NC000123:I"}));
}

// A batch follows the rule of one row: from the same queue, queuing the keys one by one
// and as one batch leaves the same rows. Pending before: 1 "I" (kept, no second row),
// 2 "E" (dropped, "I" queued), 3 of another table (untouched); 4 and 5 are new, 5 given
// twice, "nc6" as its pending "NC6" is written and "josé" and "JOSÉ " as the pending
// "JOSÉ" (the same key to the queue's columns, accented letters and trailing blanks included).
TEST_F(Fila, CloudQueueBatchFollowsTheRuleOfOneRow) {
  const auto prepara = [&] {
    c.execute("DELETE FROM texportageral");
    c.execute("INSERT INTO texportageral (Tabela, Item, Acao) VALUES ('tcli', '1', 'I'), ('tcli', '2', 'E'), "
              "('tveic', '3', 'E'), ('tcli', 'NC6', 'I'), ('tcli', 'JOSÉ', 'I')");
  };
  const std::vector<std::string> itens = {"1", "2", "3", "4", "5", "5", "nc6", "josé", "JOSÉ "};
  const auto geral = [&] { return fila("texportageral", "Tabela", "Item"); };
  const Linhas esperado = {"tcli:1:I", "tcli:2:I",    "tcli:3:I",   "tcli:4:I",
                           "tcli:5:I", "tcli:JOSÉ:I", "tcli:NC6:I", "tveic:3:E"};

  prepara();
  for (const auto& i : itens) ASSERT_EQ(lib::EnfileiraNuvem(c, "tcli", i, "I"), "TExportaGeralCliente");
  EXPECT_EQ(geral(), esperado);
  prepara();
  EXPECT_EQ(lib::EnfileiraNuvemLote(c, "tcli", itens, "I"), "TExportaGeralCliente");
  EXPECT_EQ(geral(), esperado);
  // The other way round: deletes replace the pending inserts, a pending delete stays one.
  EXPECT_EQ(lib::EnfileiraNuvemLote(c, "tcli", {"1", "2", "9"}, "E"), "TExcluiGeralCliente");
  EXPECT_EQ(lib::EnfileiraNuvemLote(c, "tcli", {"1", "9"}, "E"), "TExcluiGeralCliente");
  EXPECT_EQ(geral(), (Linhas{"tcli:1:E", "tcli:2:E", "tcli:3:I", "tcli:4:I", "tcli:5:I", "tcli:9:E", "tcli:JOSÉ:I",
                             "tcli:NC6:I", "tveic:3:E"}));
  EXPECT_TRUE(boxes.boxes().empty());

  // No keys queue nothing and start no worker; the failures are those of one row.
  EXPECT_EQ(lib::EnfileiraNuvemLote(c, "tcli", {}, "I"), "");
  EXPECT_EQ(lib::EnfileiraNuvemLote(c, "tcli", {"7"}, "X"), "");
  EXPECT_EQ(lib::EnfileiraNuvemLote(c, "tforn", {"7"}, "I"), "");
  ASSERT_EQ(boxes.boxes().size(), 2u);
  for (const auto& b : boxes.boxes()) EXPECT_TRUE(b.box.text.starts_with("Ação: Tentativa de AdicionaItemExportarGeral."));
  EXPECT_EQ(geral().size(), 9u);
}

TEST_F(Fila, FailuresAndTheCallersTransaction) {
  // Without a transaction: the routine's box and false.
  EXPECT_FALSE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialnada", "Produto", "I", 7));
  EXPECT_FALSE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto; DROP TABLE tfilial", "I", 7));
  EXPECT_FALSE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "X", 7));
  EXPECT_FALSE(lib::AdicionaItemExportarGeral(c, "tcli", "7", ""));
  ASSERT_EQ(boxes.boxes().size(), 4u);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(boxes.boxes()[i].box.text.starts_with("Ação: Tentativa de AdicionaItemExportarFilial.\n\nErro: "));
  EXPECT_TRUE(boxes.lastText().starts_with("Ação: Tentativa de AdicionaItemExportarGeral.\n\nErro: "));
  EXPECT_EQ(boxes.boxes()[0].box.icon, ui::Icon::Error);
  EXPECT_TRUE(produtos().empty());
  EXPECT_EQ(worker.query("SELECT COUNT(*) AS n FROM tfilial")[0]["n"].asInt(), 5);

  // In the caller's transaction a failure reaches the caller, and the queue rows go or
  // stay with the save.
  boxes.clear();
  {
    db::Transaction t(c);
    EXPECT_THROW(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialnada", "Produto", "I", 7),
                 std::exception);
    ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 7));
    ASSERT_TRUE(lib::AdicionaItemExportarGeral(c, "tproduto", "7", "I"));
    EXPECT_TRUE(produtos().empty());  // not visible to the worker before the commit
  }
  EXPECT_TRUE(produtos().empty());
  EXPECT_TRUE(fila("texportageral", "Tabela", "Item").empty());
  {
    db::Transaction t(c);
    ASSERT_TRUE(lib::AdicionaItemExportarFilial(c, kCnpj, "tfilialproduto", "Produto", "I", 7));
    t.commit();
  }
  EXPECT_EQ(produtos(), (Linhas{"2:7:I", "5:7:I"}));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Fila, SavingScreensQueueByTheRegistrySettingAndStartTheWorker) {
  setConfig("FilialCompEstoqueInserir", "SIM");
  setConfig("FilialCompEstoqueInserirCompra", "NAO");
  setConfig("FilialCompEstoqueExcluir", "SIM");
  setConfig("FilialCompGrupoExcluir", "SIM");
  setConfig("FilialCompMarcaInserir", "sim");
  struct Caso {
    const char* tabela;
    const char* acao;
    bool daCompra;
    const char* tarefa;
  };
  const Caso casos[] = {
      {"tproduto", "I", false, "TExportaFilialProduto"},
      {"tproduto", "I", true, ""},
      {"tproduto", "E", true, "TExcluiFilialProduto"},
      {"tgrupo", "E", false, "TExcluiFilialGrupo"},
      {"tgrupo", "I", false, ""},  // no setting
      {"tmarca", "I", false, ""},  // "SIM" exactly
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.tabela) + k.acao);
    c.execute("DELETE FROM tfilialproduto");
    c.execute("DELETE FROM tfilialgrupo");
    c.execute("DELETE FROM tfilialmarca");
    EXPECT_EQ(lib::EnfileiraFilial(c, kCnpj, k.tabela, k.acao, 9, k.daCompra), k.tarefa);
    const std::string t = k.tabela;
    const std::string fila_ = t == "tproduto" ? "tfilialproduto" : t == "tgrupo" ? "tfilialgrupo" : "tfilialmarca";
    const std::string col = t == "tproduto" ? "Produto" : t == "tgrupo" ? "Grupo" : "Marca";
    const std::string a = k.acao;
    EXPECT_EQ(fila(fila_, "Filial", col),
              std::string(k.tarefa).empty() ? Linhas{} : (Linhas{"2:9:" + a, "5:9:" + a}));
  }
  // No other branch, or a company CNPJ that is no CNPJ: nothing queued, nothing started.
  c.execute("DELETE FROM tfilialproduto");
  EXPECT_EQ(lib::EnfileiraFilial(c, "00000000000000", "tproduto", "I", 9), "");
  EXPECT_TRUE(produtos().empty());
  EXPECT_TRUE(boxes.boxes().empty());
  // A table that is not copied to the branches is a failure.
  EXPECT_EQ(lib::EnfileiraFilial(c, kCnpj, "tcli", "I", 9), "");
  EXPECT_TRUE(boxes.lastText().starts_with("Ação: Tentativa de AdicionaItemExportarFilial."));

  // The cloud queue needs no setting.
  boxes.clear();
  EXPECT_EQ(lib::EnfileiraNuvem(c, "tvenda", "NC000123", "I"), "TExportaGeralVenda");
  EXPECT_EQ(lib::EnfileiraNuvem(c, "tcli", "7", "E"), "TExcluiGeralCliente");
  EXPECT_EQ(lib::EnfileiraNuvem(c, "tveic", "3", "I"), "TExportaGeralVeiculo");
  EXPECT_EQ(fila("texportageral", "Tabela", "Item"),
            (Linhas{"tcli:7:E", "tveic:3:I", "tvenda:NC000123:I"}));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(lib::EnfileiraNuvem(c, "tforn", "7", "I"), "");
  EXPECT_TRUE(boxes.lastText().starts_with("Ação: Tentativa de AdicionaItemExportarGeral."));
}

TEST(TarefaReplicacao, StartsTheRegisteredWorkerOnly) {
  int iniciados = 0;
  lib::RegistraTarefaReplicacao("TExportaFilialProduto", [&] { ++iniciados; });
  lib::IniciaTarefaReplicacao("TExportaFilialProduto");
  lib::IniciaTarefaReplicacao("TExcluiFilialProduto");  // none registered: nothing happens
  lib::IniciaTarefaReplicacao("");
  EXPECT_EQ(iniciados, 1);
  lib::RegistraTarefaReplicacao("TExportaFilialProduto", nullptr);
  lib::IniciaTarefaReplicacao("TExportaFilialProduto");
  EXPECT_EQ(iniciados, 1);
}

}  // namespace
