// The stock reports: the listing's statement, columns and subtitle in both forms and its
// export, the cost by group with its summary (no margin percentage without a sale value),
// and the period's movement (empty periods give no section; scrap products of the sold
// items' rules are listed; purchases and complementary notes summed per product).
#include "BaseEstoque.h"
#include "platform/db/schema.h"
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

TEST_F(Relatorios, MovementOfThePeriodSumsPurchasesAndComplementaryNotesPerProduct) {
  const rtl::Date ini{2026, 12, 1}, fim{2026, 12, 31};
  // Two purchases of tyre A in the period (on both of its bounds), one of B before it.
  c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, Total, Finalizada) VALUES "
              "('COM', '000001', 1, '2026-12-01', 400, 'SIM'), ('COM', '000002', 1, '2026-12-31', 105.5, 'SIM'), "
              "('COM', '000003', 1, '2026-11-30', 80, 'SIM')");
  c().execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Quantidade, PrecoCusto, VlrDesconto, "
              "Total, Data) VALUES ('COM', '000001', 1, 1, 4, 100, 0, 400, '2026-12-01'), "
              "('COM', '000002', 1, 1, 1.5, 70.33, 0, 105.50, '2026-12-31'), "
              "('COM', '000002', 1, 2, 1, 0.01, 0, 0.01, '2026-12-31'), "
              "('COM', '000003', 1, 2, 1, 80, 0, 80, '2026-11-30')");
  // An outgoing note of A and B and an incoming one of A; a note of next year is left out.
  c().execute("INSERT INTO titemcompl (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, "
              "VlrDesconto, NumItem) VALUES ('CPT', '000001', '2026-12-05', 1, 'PNEU A', 2, 150, 290, 10, 1), "
              "('CPT', '000001', '2026-12-05', 2, 'PNEU B RECAPADO', 1, 100, 100, 0, 2), "
              "('CPT', '000002', '2026-12-20', 1, 'PNEU A', 1, 90, 90, 0, 1), "
              "('CPT', '000003', '2027-01-01', 2, 'PNEU B', 9, 1, 9, 0, 1)");
  auto s = estoque::MovimentoEstoque(c(), ini, fim, true);
  ASSERT_EQ(s.size(), 2u);
  const std::vector<std::string> colunas{"Produto", "Qtd.", "Est. Atual", "Custo", "Total"};
  EXPECT_EQ(s[0].titulo, "Compras");
  EXPECT_EQ(s[0].colunas, colunas);
  EXPECT_EQ(s[0].linhas, (std::vector<std::vector<std::string>>{{"PNEU A", "5,5", "4", "170,33", "505,50"},
                                                                 {"PNEU B", "1", "0", "0,01", "0,01"}}));
  EXPECT_EQ(s[0].rodape, std::vector<std::string>{"Total: 505,51"});
  EXPECT_EQ(s[1].titulo, "Notas Complementares");
  EXPECT_EQ(s[1].colunas, colunas);
  EXPECT_EQ(s[1].linhas, (std::vector<std::vector<std::string>>{{"PNEU A", "3", "4", "240,00", "380,00"},
                                                                 {"PNEU B", "1", "0", "100,00", "100,00"}}));
  EXPECT_EQ(s[1].rodape, std::vector<std::string>{"Total: 480,00"});

  // The simple form keeps the rows and drops the footers.
  s = estoque::MovimentoEstoque(c(), ini, fim, false);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].linhas.size(), 2u);
  EXPECT_TRUE(s[0].rodape.empty());
  EXPECT_TRUE(s[1].rodape.empty());
  // A period with only the November purchase lists just that section.
  s = estoque::MovimentoEstoque(c(), {2026, 11, 1}, {2026, 11, 30}, true);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].titulo, "Compras");
  EXPECT_EQ(s[0].linhas, (std::vector<std::vector<std::string>>{{"PNEU B", "1", "0", "80,00", "80,00"}}));
}

// The sales section sums each product's items of the period into one row, ordered by group,
// brand and key whatever order the items came in; an item of a product no longer in the
// registry, or of none, is left out, as are the items outside the period.
TEST_F(Relatorios, TheSalesOfThePeriodAreOneRowPerProductInGroupBrandAndKeyOrder) {
  c().execute("INSERT INTO tmarca (Controle, Marca) VALUES (1, 'ALFA'), (2, 'BETA')");
  c().execute("UPDATE tproduto SET Marca = CASE Controle WHEN 1 THEN 2 WHEN 2 THEN 1 WHEN 3 THEN 1 ELSE NULL END");
  c().execute("INSERT INTO titemvenda (NumMaterial, Data, Quantidade, Total, CustoReal, VlrMargem) VALUES "
              "(5, '2026-12-02', 1, 10, 5, 5), (1, '2026-12-03', 2, 300, 200, 100), (3, '2026-12-04', 1, 20, 10, 10), "
              "(2, '2026-12-05', 1, 100, 80, 20), (1, '2026-12-06', 1, 150, 100, 50), (3, '2026-12-31', 2, 40, 20, 20), "
              "(99, '2026-12-07', 1, 1000, 1, 999), (NULL, '2026-12-08', 1, 1000, 1, 999), "
              "(2, '2027-01-01', 5, 500, 400, 100)");
  const auto s = estoque::MovimentoEstoque(c(), {2026, 12, 1}, {2026, 12, 31}, true);
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(s[0].titulo, "Vendas");
  // Group PNEUS (brand ALFA: B then C by key; BETA: A), then SERVICOS.
  EXPECT_EQ(s[0].linhas, (std::vector<std::vector<std::string>>{
                             {"PNEU B", "1", "0", "80,00", "100,00", "20,00", "20,00"},
                             {"PNEU C", "3", "2", "30,00", "60,00", "30,00", "50,00"},
                             {"PNEU A", "3", "4", "300,00", "450,00", "150,00", "33,33"},
                             {"BRINDE", "1", "3", "5,00", "10,00", "5,00", "50,00"}}));
  EXPECT_EQ(s[0].rodape.front(), "Total: 620,00");
}

// A shop's database of an older version without the complementary notes and mix-ups this
// program declares: the period's movement has the sections the database holds.
TEST_F(Relatorios, MovementOfThePeriodOnAnOlderDatabaseWithoutNotesAndMixUps) {
  c().execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Quantidade, PrecoCusto, VlrDesconto, "
              "Total, Data) VALUES ('COM', '000001', 1, 1, 4, 100, 0, 400, '2026-12-01')");
  for (const char* t : {"titemcompl", "tinversao", "tinv", "titeminv"}) c().execute(std::string("DROP TABLE ") + t);
  ASSERT_TRUE(schema::find("tinversao"));  // still in the program's own list
  const auto s = estoque::MovimentoEstoque(c(), {2026, 12, 1}, {2026, 12, 31}, true);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].titulo, "Compras");
  EXPECT_EQ(s[0].linhas, (std::vector<std::vector<std::string>>{{"PNEU A", "4", "4", "100,00", "400,00"}}));
}

}  // namespace
