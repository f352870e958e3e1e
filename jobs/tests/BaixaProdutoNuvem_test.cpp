/*
 * Exercises the download of a product from the central database into a shop's own one, with real
 * test databases on both sides. The fixture prepares the local company, the access tables and a
 * logged user; a test then plants a product in the cloud, downloads it and checks the rows and the
 * last message box. Message boxes are answered by a script, so an answer must be queued before a
 * call that asks for one.
 */
#include "jobs/BaixaProdutoNuvem.h"

#include <gtest/gtest.h>

#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "jobs/ExportaNuvem.h"
#include "jobs/tests/Lojas.h"
#include "lib/Bloqueio.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "registry/products/BuscaProduto.h"

namespace {

// `scoped` is built from `boxes`, so it must be declared after it; members are destroyed in
// reverse order, and the scripted service outlives its registration.
struct Baixa : ::testing::Test {
  testing_support::TempDir dir;
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  std::unique_ptr<lojas_teste::Empresa> empresa;
  testing_support::TestDatabase central;

  void SetUp() override {
    // Points the key file at the test's temporary directory before the company's database is
    // created.
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<lojas_teste::Empresa>();
    auto acesso = acesso::TabelasAcesso();
    for (auto& b : lib::TabelasBloqueio()) acesso.push_back(b);
    schema::add(acesso);
    schema::apply(local(), acesso);
    // A role with full access and a user who holds it, matching the two globals set below.
    local().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    local().execute("INSERT INTO tusuario (Controle, Nome, Papel) VALUES (1, 'ADMIN', 1)");
    UsuarioLogado = 1;
    PapelLogado = 1;
  }
  void TearDown() override {
    // The logged user and role are globals, so they are cleared to keep them from leaking into the
    // next test in the same process.
    UsuarioLogado = 0;
    PapelLogado = 0;
  }
  db::Connection& local() { return empresa->local(); }
  // Creates the cloud tables when needed and returns the key generated by the insert, not the
  // Controle of 5 written in the row. The stock of 25, the NCM with a dot, the null durability and
  // the zero weight are there to be checked after the download.
  std::int64_t nuvem(const std::string& nome, const std::string& barras) {
    schema::apply(central.conn(), jobs::TabelasNuvem());
    return static_cast<std::int64_t>(
        central.conn()
            .execute("INSERT INTO tproduto (Empresa, Controle, Produto, CodigoBarras, Custo, Lucro, Venda, Qtd, NCM, "
                     "Durabilidade, Peso) VALUES ('99999999000191', 5, :pP, :pB, 10, 50, 15, 25, '8708.7090', NULL, 0)",
                     {{"pP", nome}, {"pB", barras}})
            .lastInsertId);
  }
  // Queues a Yes for the confirmation and keeps the names of the tasks that the download asks to
  // start.
  std::optional<std::int64_t> baixa(std::int64_t id) {
    boxes.queueAnswer(ui::Answer::Yes);
    jobs::BaixaNuvem passos;
    passos.iniciaTarefas = [this](const std::vector<std::string>& t) { tarefas = t; };
    return jobs::BaixaProdutoNuvem(local(), central.conn(), id, passos);
  }
  std::string ultima() const { return boxes.boxes().empty() ? std::string() : boxes.boxes().back().box.text; }
  std::vector<std::string> tarefas;
};

// Covers the whole successful path: key from the range, converted fields, counter, export queue
// and started tasks.
TEST_F(Baixa, TheProductArrivesWithStockZeroAndIsQueued) {
  local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('FilialCompEstoqueInserir', 'SIM')");
  // The range starts at 500 and has no current value, so the first product must get 500.
  local().execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) "
                  "VALUES ('Cadastro de Produtos', 'tproduto', 500, NULL, 599)");
  const auto id = nuvem("PASTILHA DE FREIO", "7891234567895");
  auto k = baixa(id);
  ASSERT_TRUE(k.has_value()) << ultima();
  EXPECT_EQ(*k, 500);
  EXPECT_EQ(ultima(), "Parabens registro inserido com sucesso.");
  auto p = local().query("SELECT Produto, CodigoBarras, Qtd, NCM, Durabilidade, Peso FROM tproduto WHERE Controle = 500");
  ASSERT_EQ(p.size(), 1u);
  // The cloud row had 25 in stock, the NCM 8708.7090 and weight 0; here they must be 0, 87087090
  // and null.
  EXPECT_EQ(p[0]["Qtd"].asString(), "0");
  EXPECT_EQ(p[0]["NCM"].asString(), "87087090");
  EXPECT_TRUE(p[0]["Durabilidade"].isNull());
  EXPECT_TRUE(p[0]["Peso"].isNull());
  // The range must remember the key just given, so that the next product does not get it again.
  EXPECT_EQ(local().query("SELECT Atual FROM tfaixacontrole")[0]["Atual"].asString(), "500");
  // The branch queue needs the company's own number, which this database does not hold
  // yet (no company record): the product is queued for the cloud only.
  EXPECT_EQ(local().query("SELECT Filial FROM tfilialproduto WHERE Produto = 500").size(), 0u);
  EXPECT_EQ(local().query("SELECT 1 FROM texportageral WHERE Tabela = 'tproduto' AND Item = '500'").size(), 1u);
  EXPECT_EQ(tarefas, (std::vector<std::string>{"", "TExportaGeralProduto"}));
  // The same product again: its bar code is already here.
  EXPECT_FALSE(jobs::BaixaProdutoNuvem(local(), central.conn(), id, {}).has_value());
  EXPECT_EQ(ultima(), "Já existe um Produto cadastrado com este Codigo de Barras.");
}

TEST_F(Baixa, RefusalsWriteNothing) {
  // The first code fails on its check digit: for 789123456789 the weighted sum is 36 + 3 * 33 =
  // 135, so the last digit must be 5, not 0. The second contains a letter. The third has no bar
  // code and is refused for its name, planted locally below.
  struct Caso {
    const char* nome;
    const char* barras;
    const char* mensagem;
  } casos[] = {
      {"PNEU", "7891234567890", "O Codigo de Barras deste produto da nuvem é inválido, o produto não foi baixado."},
      {"PNEU", "78912A", "O Codigo de Barras deste produto da nuvem é inválido, o produto não foi baixado."},
      {"EXISTENTE", "", "Já existe um Produto cadastrado exatamente com este nome."},
  };
  local().execute("INSERT INTO tproduto (Controle, Produto) VALUES (1, 'EXISTENTE')");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.barras);
    // Dropping the table lets nuvem create it anew, so each case starts with a single cloud
    // product.
    central.conn().execute("DROP TABLE IF EXISTS tproduto");
    const auto id = nuvem(c.nome, c.barras);
    EXPECT_FALSE(baixa(id).has_value());
    EXPECT_EQ(ultima(), c.mensagem);
  }
  // An exhausted range.
  local().execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) "
                  "VALUES ('Cadastro de Produtos', 'tproduto', 10, 20, 20)");
  // The range ends at 20 and its current value is already 20, so no key is left for the product.
  central.conn().execute("DROP TABLE IF EXISTS tproduto");
  EXPECT_FALSE(baixa(nuvem("NOVO", "")).has_value());
  EXPECT_NE(ultima().find("Faixa de numeração do campo controle foi esgotada"), std::string::npos);
  // The one remaining product is EXISTENTE, inserted at the start; none of the refused downloads
  // added a row.
  EXPECT_EQ(local().query("SELECT Controle FROM tproduto").size(), 1u);
  EXPECT_EQ(local().query("SELECT 1 FROM tfilialproduto").size(), 0u);
}

// The downloaded product is found at once by the narrowed name and bar code searches.
TEST_F(Baixa, TheDownloadedProductIsFoundByTheNarrowedSearch) {
  local().execute("INSERT INTO tfaixacontrole (Janela, Tabela, Inicial, Atual, Final) "
                  "VALUES ('Cadastro de Produtos', 'tproduto', 700, NULL, 799)");
  auto k = baixa(nuvem("DISCO DE FREIO VENTILADO", "7891234567895"));
  ASSERT_TRUE(k.has_value()) << ultima();
  // Tries a piece of the name, digits from the middle of the bar code 7891234567895, and the key
  // 700 that the range gives.
  for (const auto& [coluna, texto] : std::vector<std::pair<std::string, std::string>>{
           {"Produto", "FREIO VENT"}, {"CodigoBarras", "1234567"}, {"Controle", "700"}}) {
    db::Params p{{"pP", "%" + texto + "%"}};
    const std::string f = produtos::FiltroTrigramas({coluna}, texto, p);
    // An empty filter would leave LIKE to do all the work, and the test would then say nothing
    // about the narrowing.
    ASSERT_FALSE(f.empty());
    // The filter and LIKE are joined by AND, so the row comes back only if the filter lets through
    // what LIKE matches.
    const auto r = local().query("SELECT Controle FROM tproduto WHERE " + f + " AND tproduto." + coluna + " LIKE :pP", p);
    ASSERT_EQ(r.size(), 1u) << coluna;
    EXPECT_EQ(r[0]["Controle"].asInt(), *k);
  }
}

}  // namespace
