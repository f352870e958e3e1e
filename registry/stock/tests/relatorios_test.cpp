// The stock reports: the listing's statement, columns and subtitle in both forms and its
// export, the cost by group with its summary (no margin percentage without a sale value),
// and the period's movement (empty periods give no section; scrap products of the sold
// items' rules are listed).
#include "BaseEstoque.h"
#include "registry/stock/RelatoriosEstoque.h"

namespace {

class Relatorios : public BaseEstoque {
 protected:
  void SetUp() override {
    BaseEstoque::SetUp();
    c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS'), (2, 'SERVICOS')");
    c().execute("INSERT INTO tproduto (Controle, Produto, Grupo, Qtd, Custo, Venda, Lucro, Ativo, CodigoBarras) VALUES "
                "(1, 'PNEU A', 1, 4, 100, 150, 50, NULL, '789'), (2, 'PNEU B', 1, 0, 80, 100, 25, NULL, NULL), "
                "(3, 'PNEU C', 1, 2, 10, 20, 100, 'N', NULL), (4, 'CARCACA', 1, 7, 0, 0, 0, NULL, NULL), "
                "(5, 'BRINDE', 2, 3, 5, 0, 0, NULL, NULL)");
  }
};

TEST_F(Relatorios, ListingBothFormsAndExport) {
  estoque::OpcoesListagem o;
  auto l = estoque::ListagemEstoque(c(), o);
  ASSERT_EQ(l.linhas.size(), 3u);  // active, with stock: PNEU A, CARCACA, BRINDE (by name)
  EXPECT_EQ(l.linhas[0][4], "BRINDE");
  EXPECT_EQ(l.colunas.size(), 12u);
  EXPECT_EQ(l.titulo, "Relatorio da Listagem do Estoque - Todos os Produtos Ativos com Quantidade maior que 0 de "
                      "todos os Grupos");
  const auto pneu = std::find_if(l.linhas.begin(), l.linhas.end(), [](const auto& r) { return r[4] == "PNEU A"; });
  ASSERT_NE(pneu, l.linhas.end());
  EXPECT_EQ((*pneu)[3], "PNEUS");
  EXPECT_EQ((*pneu)[7], "100,00");
  EXPECT_EQ((*pneu)[9], "150,00");
  o.completo = false;
  o.ativos = false;
  o.comQtd = false;
  o.todosGrupos = false;
  o.grupo = 1;
  o.nomeGrupo = "PNEUS";
  o.ordem = 1;
  l = estoque::ListagemEstoque(c(), o);
  EXPECT_EQ(l.colunas, (std::vector<std::string>{"Controle", "Cod.Barras", "Cod.Fabric.", "Grupo", "Produto", "Qtd",
                                                 "Min", "Compra", "Local"}));
  ASSERT_EQ(l.linhas.size(), 4u);
  EXPECT_EQ(l.linhas[0][0], "1");
  EXPECT_EQ(l.titulo, "Relatorio da Listagem do Estoque - Todos os Produtos Ativos e Inativos Independente da "
                      "Quantidade existente somente do Grupo PNEUS");
  const auto e = estoque::ExportacaoListagemEstoque(c(), o);
  ASSERT_EQ(e.colunas.size(), 12u);
  EXPECT_EQ(e.colunas[6], "Min.");
  EXPECT_EQ(e.colunas[7] + e.colunas[8] + e.colunas[9], "");
  EXPECT_EQ(e.linhas[0][7] + e.linhas[0][8] + e.linhas[0][9], "");
  EXPECT_EQ(e.colunas[10], "Data");
}

TEST_F(Relatorios, CostByGroupWithSummary) {
  c().execute("UPDATE tproduto SET TipoItemSped = '09 - SERVICOS' WHERE Controle = 5");
  estoque::OpcoesCusto o;
  auto l = estoque::CustoEstoque(c(), o);
  // PNEUS: A (4 x 100 / 4 x 150) and CARCACA (7 x 0); the service group is left out.
  ASSERT_EQ(l.linhas.size(), 2u);
  EXPECT_EQ(l.linhas[0], (std::vector<std::string>{"PNEUS", "11", "400,00", "600,00", "200,00", "33,33"}));
  EXPECT_EQ(l.linhas[1][0], "Total:");
  EXPECT_EQ(l.linhas[1][5], "Percentual Margem: 33,33(%)");
  // A group whose stock has no sale value shows no percentage.
  o.soRevenda = false;
  c().execute("UPDATE tproduto SET Grupo = 2 WHERE Controle = 4");
  l = estoque::CustoEstoque(c(), o);
  const auto servicos =
      std::find_if(l.linhas.begin(), l.linhas.end(), [](const auto& r) { return r[0] == "SERVICOS"; });
  ASSERT_NE(servicos, l.linhas.end());
  EXPECT_EQ((*servicos)[3], "0,00");
  EXPECT_EQ((*servicos)[5], "");
  o.completo = false;
  l = estoque::CustoEstoque(c(), o);
  EXPECT_EQ(l.colunas, (std::vector<std::string>{"Grupo", "Qtd."}));
  EXPECT_EQ(l.linhas.size(), 2u);  // no summary line in the simple form
  const auto x = estoque::ExportacaoCustoEstoque(c(), o);
  EXPECT_EQ(x.colunas, (std::vector<std::string>{"Grupo", "Qtde", "Custo", "Venda", "VlrMargem", "Margem"}));
  EXPECT_EQ(x.linhas[0][2] + x.linhas[0][5], "");
}

TEST_F(Relatorios, MovementOfThePeriod) {
  const rtl::Date ini{2026, 12, 1}, fim{2026, 12, 31};
  EXPECT_TRUE(estoque::MovimentoEstoque(c(), ini, fim, true).empty());
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (4, 'Grupo', 1, 1)");
  c().execute("INSERT INTO titemvenda (NumMaterial, Data, Quantidade, Total, CustoReal, VlrMargem, MovSucata) VALUES "
              "(1, '2026-12-10', 2, 300, 200, 100, '2'), (1, '2026-12-31', 1, 150, 100, 50, NULL), "
              "(2, '2026-11-30', 1, 100, 80, 20, '1')");
  auto s = estoque::MovimentoEstoque(c(), ini, fim, true);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].titulo, "Vendas");
  ASSERT_EQ(s[0].linhas.size(), 1u);
  EXPECT_EQ(s[0].linhas[0], (std::vector<std::string>{"PNEU A", "3", "4", "300,00", "450,00", "150,00", "33,33"}));
  EXPECT_EQ(s[0].rodape.front(), "Total: 450,00");
  EXPECT_EQ(s[1].titulo, "Estoque Sucata");
  EXPECT_EQ(s[1].linhas, (std::vector<std::vector<std::string>>{{"CARCACA", "7"}}));
  s = estoque::MovimentoEstoque(c(), ini, fim, false);
  EXPECT_EQ(s[0].colunas.size(), 3u);
  EXPECT_TRUE(s[0].rodape.empty());
  const auto l = estoque::ListagemMovimento(s, ini, fim);
  EXPECT_EQ(l.titulo, "Relatorio de Toda a Movimentação Integral do Estoque - Período: 01/12/2026 a 31/12/2026");
  ASSERT_EQ(l.linhas.size(), 6u);  // per section: title, heads, rows
  EXPECT_EQ(l.linhas[0][0], "Vendas");
  EXPECT_EQ(l.linhas[3][0], "Estoque Sucata");
}

}  // namespace
