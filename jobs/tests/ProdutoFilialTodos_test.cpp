/*
 * Tests the snapshot that holds one row per matrix product with its stock at the branches. The
 * fixture builds a company database with its branch databases, makes one branch silent, and fills
 * the context a rebuild takes. A rebuild reads the matrix and the branches and stores its result
 * in the local database, where the search and the record of the last rebuild read it back. So the
 * tests rebuild first and query afterwards, and a refused rebuild must leave the earlier snapshot
 * readable.
 */
#include "jobs/ProdutoFilialTodos.h"

#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <map>
#include <mutex>

#include "jobs/tests/Lojas.h"
#include "platform/secrets/secrets.h"
#include "platform/db/trava.h"

namespace {

struct Todos : ::testing::Test {
  // Declared first, so destroyed last: the directory with the key file outlives the company and
  // the silent server.
  testing_support::TempDir dir;
  std::unique_ptr<lojas_teste::Empresa> empresa;
  std::unique_ptr<lojas_teste::ServidorMudo> mudo;
  jobs::ContextoConsultaFilial ctx;

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<lojas_teste::Empresa>();
    mudo = std::make_unique<lojas_teste::ServidorMudo>();
    auto& l = empresa->local();
    // Product 3 is inactive ('N') and must stay out of the snapshot; NULL in Ativo counts as
    // active.
    l.execute("INSERT INTO tproduto (Controle, Produto, Qtd, Venda, Ativo) VALUES "
              "(1, 'PNEU 175/70R13', 3, 300, NULL), (2, 'PNEU 165/70R13', 4, 250, NULL), (3, 'VELHO', 9, 1, 'N')");
    // Product 2 has another name at branch 4, and product 99 exists only there, so the test can
    // tell matching by Controle from matching by name.
    empresa->loja(0).conn.execute("INSERT INTO tproduto (Controle, Produto, Qtd) VALUES (1, 'PNEU 175/70R13', 5)");
    empresa->loja(2).conn.execute("INSERT INTO tproduto (Controle, Produto, Qtd) VALUES (2, 'X', 7), (99, 'SO AQUI', 1)");
    l.execute("UPDATE tfilial SET Porta = :pP WHERE Controle = 3", {{"pP", std::int64_t{mudo->porta()}}});
    ctx.local = empresa->localParams();
    ctx.cnpjEmpresa = lojas_teste::kCnpjEmpresa;
    // Kept small, because each rebuild that reaches the branches includes the one that never
    // answers.
    ctx.tempo = 2;
  }
  rtl::DateTime quando() const { return rtl::DateTime{{2026, 12, 15}, {10, 30, 0}}; }
};

TEST_F(Todos, RebuildCopiesTheMatrixAndEachBranchsStockAndListsTheFailures) {
  // One mutex for the callbacks, so that ocorridos keeps a single order even if branches report
  // from different threads.
  std::mutex m;
  std::vector<std::string> etapas;
  std::vector<std::pair<int, int>> progresso;
  // The branches' ends and failures in the order they were told.
  std::vector<std::string> ocorridos;
  auto r = jobs::ReconstroiProdutoFilialTodos(
      empresa->local(), ctx,
      [&](const std::string& e) {
        std::lock_guard g(m);
        etapas.push_back(e);
      },
      [this] { return quando(); },
      [&](int feitas, int total) {
        std::lock_guard g(m);
        progresso.push_back({feitas, total});
        ocorridos.push_back(std::to_string(feitas));
      },
      [&](const std::string& nome) {
        std::lock_guard g(m);
        ocorridos.push_back(nome);
      });
  ASSERT_TRUE(r.feito) << r.recusa;
  EXPECT_EQ(etapas, (std::vector<std::string>{"Criando novas tabelas temp e log aguarde...",
                                              "Baixando os dados da matriz aguarde...",
                                              "Baixando os dados das filiais aguarde...", "Consultando local aguarde..."}));
  // The four active branches besides the matrix, the failing ones counted too.
  EXPECT_EQ(progresso, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  // Failures are listed in no order the test relies on, so they are sorted before comparing.
  std::sort(r.falharam.begin(), r.falharam.end());
  EXPECT_EQ(r.falharam, (std::vector<std::string>{"LOJA 3", "SEM CNPJ"}));
  // Each failure is told as its branch ends, not when the last one does: the branch that
  // cannot be found ends long before the one that never answers.
  const auto pos = [&](const std::string& x) { return std::find(ocorridos.begin(), ocorridos.end(), x) - ocorridos.begin(); };
  // Five progress calls (0 to 4) plus two failures make seven entries. The silent branch ends
  // last, so its name is at index 5 and the final "4" at index 6: a failure is told before its
  // branch is counted.
  ASSERT_EQ(ocorridos.size(), 7u) << ::testing::PrintToString(ocorridos);
  EXPECT_LT(pos("SEM CNPJ"), pos("4")) << ::testing::PrintToString(ocorridos);
  EXPECT_EQ(pos("LOJA 3"), 5) << ::testing::PrintToString(ocorridos);
  auto linhas = jobs::ConsultaProdutoFilialTodos(empresa->local(), 0, "");
  ASSERT_EQ(linhas.size(), 2u);  // the matrix's active products only
  // The map points into linhas, which must stay unchanged while it is used.
  std::map<std::string, const db::Row*> por;
  for (const auto& row : linhas) por[row["Controle"].asString()] = &row;
  EXPECT_EQ((*por["1"])["Filial_1"].asString(), "3.00");
  EXPECT_EQ((*por["1"])["Filial_2"].asString(), "5.00");
  EXPECT_TRUE((*por["1"])["Filial_3"].isNull());  // the branch that did not answer
  EXPECT_TRUE((*por["1"])["Filial_4"].isNull());  // not stocked there
  // The stock is found by Controle: the branch calls this product 'X', yet its 7 lands on the
  // matrix's row.
  EXPECT_EQ((*por["2"])["Filial_4"].asString(), "7.00");
  EXPECT_EQ((*por["2"])["Data"].asString(), "2026-12-15");
  // A tyre size sorts by price.
  auto medida = jobs::ConsultaProdutoFilialTodos(empresa->local(), 0, "PNEU");
  ASSERT_EQ(medida.size(), 2u);
  // Product 2 costs 250 and product 1 costs 300, so the higher key comes first.
  EXPECT_EQ(medida[0]["Controle"].asString(), "2");
  auto u = jobs::LeUltimaReconstrucao(empresa->local());
  EXPECT_EQ(u.data + " " + u.hora, "2026-12-15 10:30:00");
  EXPECT_EQ(u.falharam.size(), 2u);
}

TEST_F(Todos, ASecondWorkstationOrAMissingMatrixIsRefusedAtOnce) {
  // The first snapshot stays while another workstation rebuilds.
  ASSERT_TRUE(jobs::ReconstroiProdutoFilialTodos(empresa->local(), ctx).feito);
  db::Connection outra;
  outra.connect(empresa->localParams());
  std::optional<db::Trava> daOutra;
  // Takes the rebuild's own lock by name from a second connection, without waiting. The optional
  // lets the test release it midway with reset().
  daOutra.emplace(outra, "produtofilialtodos", std::chrono::milliseconds(0), std::chrono::hours(1));
  ASSERT_TRUE(daOutra->obtida());
  auto r = jobs::ReconstroiProdutoFilialTodos(empresa->local(), ctx);
  EXPECT_FALSE(r.feito);
  // rfind with position 0 is a prefix test, so the rest of the message may vary.
  EXPECT_EQ(r.recusa.rfind("Outra estação está atualizando", 0), 0u);
  EXPECT_EQ(jobs::ConsultaProdutoFilialTodos(empresa->local(), 0, "").size(), 2u);
  daOutra.reset();
  empresa->local().execute("UPDATE tfilial SET Ativo = 'N' WHERE Controle = 1");
  r = jobs::ReconstroiProdutoFilialTodos(empresa->local(), ctx);
  EXPECT_FALSE(r.feito);
  EXPECT_EQ(r.recusa.rfind("A filial matriz (Controle 1)", 0), 0u);
  // The refusal comes before the stored snapshot is touched: its two rows are still there.
  EXPECT_EQ(jobs::ConsultaProdutoFilialTodos(empresa->local(), 0, "").size(), 2u);
}

// The snapshot's search looks for the typed text as itself: "\", "%" and "_" match only
// themselves, by name (item 1) and by name or code (item 0).
TEST_F(Todos, TypedTextIsSearchedAsItselfNotAsAPattern) {
  // Keys run from 11 to 16, clear of the fixture's products 1 to 3.
  std::int64_t controle = 10;
  for (const char* nome : {"BACK\\SLASH", "BACKSLASH", "100%", "100X", "A_B", "AXB"})
    empresa->local().execute("INSERT INTO tproduto (Controle, Produto, Qtd, Venda) VALUES (:pC, :pP, 1, 1)",
                             {{"pC", ++controle}, {"pP", std::string(nome)}});
  ASSERT_TRUE(jobs::ReconstroiProdutoFilialTodos(empresa->local(), ctx).feito);
  using Nomes = std::vector<std::string>;
  // Each special text has a near twin that an unescaped LIKE would confuse with it: "A_B" would
  // also find "AXB", "100%" also "100X", and the backslash would be swallowed as an escape and
  // find "BACKSLASH".
  struct Caso {
    int item;
    const char* texto;
    Nomes nomes;
  } casos[] = {{1, "BACK\\SLASH", {"BACK\\SLASH"}}, {0, "BACK\\SLASH", {"BACK\\SLASH"}}, {1, "100%", {"100%"}},
               {0, "100%", {"100%"}},                {1, "A_B", {"A_B"}},                  {0, "A_B", {"A_B"}},
               {1, "\\", {"BACK\\SLASH"}},           {1, "%", {"100%"}},                   {1, "_", {"A_B"}},
               {1, "100", {"100%", "100X"}}};
  for (const auto& k : casos) {
    Nomes n;
    for (const auto& r : jobs::ConsultaProdutoFilialTodos(empresa->local(), k.item, k.texto))
      n.push_back(r["Produto"].asString());
    // The search's own order does not matter here; the expected names are written in byte order,
    // "100%" before "100X".
    std::sort(n.begin(), n.end());
    EXPECT_EQ(n, k.nomes) << k.item << " " << k.texto;
  }
}

}  // namespace
