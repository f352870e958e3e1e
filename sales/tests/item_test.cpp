// Finding an item's product, reopening rows, the split by price rule and the checks of
// "Grava Item" that read the database.
#include "BaseDocumento.h"
#include "sales/AjusteVenda.h"
#include "sales/ItemProduto.h"

using rtl::Decimal;

using namespace vendas;

namespace {
class ItemProdutoTest : public BaseDocumento {};

Decimal d(const char* t) { return *Decimal::parseDisplay(t); }
}  // namespace

TEST_F(ItemProdutoTest, LocalizaPorCodigoBarrasFornecedorOuNome) {
  const auto p = produto("FILTRO DE AR", "10", "25", "4", "00 - MERCADORIA", ", CodigoBarras, CodigoFornecedor",
                         ", '7891234567895', 'FA-77'");
  const auto inativo = produto("FILTRO VELHO", "10", "25", "4", "00 - MERCADORIA", ", Ativo, CodigoFornecedor",
                               ", 'N', 'FV-1'");
  struct Caso {
    std::string texto;
    std::int64_t esperado;  // 0: nothing found
  } casos[] = {
      {std::to_string(p), p}, {"7891234567895", p}, {"FA-77", p}, {"FILTRO DE AR", p},
      {"FILTRO", 0},                 // the name matches whole
      {"FV-1", 0},                   // inactive
      {std::to_string(inativo), 0},
      {"", 0},
  };
  for (const auto& c : casos) {
    const auto r = LocalizaProduto(this->c(), c.texto);
    EXPECT_EQ(r ? r->controle : 0, c.esperado) << c.texto;
  }
  // A text with letters is never compared with the code: a supplier code "12A" of one
  // product is not product 12.
  const auto outro = produto("OUTRO", "1", "2", "0", "00 - MERCADORIA", ", CodigoFornecedor", ", '" + std::to_string(p) + "X'");
  EXPECT_EQ(LocalizaProduto(c(), std::to_string(p) + "X")->controle, outro);
  const auto achado = LocalizaProduto(c(), "FA-77");
  EXPECT_EQ(Dinheiro(achado->venda), "25,00");
  EXPECT_EQ(Dinheiro(achado->estoque), "4,00");
}

TEST_F(ItemProdutoTest, PrecoFixoPorConfiguracao) {
  EXPECT_TRUE(PrecoFixo(c(), 590165));
  EXPECT_TRUE(PrecoFixo(c(), 590166));
  EXPECT_FALSE(PrecoFixo(c(), 59016));
  setConfig("ProdutoValorFixo", "12,13");
  EXPECT_TRUE(PrecoFixo(c(), 13));
  EXPECT_FALSE(PrecoFixo(c(), 590165));
  setConfig("ProdutoValorFixo", "");
  EXPECT_FALSE(PrecoFixo(c(), 590165));
}

TEST_F(ItemProdutoTest, DesmembramentoPelaRegraDePrecoECoringa) {
  const auto generico = produto("PNEU GENERICO", "100", "200", "5", "00 - MERCADORIA", ", Generico", ", 'S'");
  const auto mo = produto("MAO DE OBRA MONTAGEM", "0", "0", "0", "09 - SERVICOS");
  setConfig("ProdutoRegraDesmembramento", std::to_string(mo));
  c().execute("INSERT INTO tprodutoregcom (Produto, CustoInicial, CustoFinal, Lucro, Desmembra) VALUES (:pP, 50, 150, 100, 30)",
              {{"pP", generico}});
  const auto k = Coringas::Le(c());
  std::vector<ItemDocumento> itens(1);
  itens[0].codigo = generico;
  itens[0].descricao = "PNEU GENERICO";
  itens[0].preco = d("200");
  itens[0].quantidade = d("2");
  const auto nova = CompletaLinha(c(), itens, 0, k, true);
  ASSERT_EQ(nova, std::optional<std::size_t>(1));
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(Dinheiro(itens[0].preco), "140,00");
  EXPECT_EQ(Dinheiro(itens[0].total), "280,00");
  EXPECT_EQ(Dinheiro(itens[0].vlrMargem), "80,00");  // 280 - 2 x 100
  EXPECT_EQ(itens[1].codigo, mo);
  EXPECT_EQ(Dinheiro(itens[1].preco), "60,00");
  EXPECT_EQ(Dinheiro(itens[1].quantidade), "2,00");
  EXPECT_EQ(itens[1].descricao, "MAO DE OBRA MONTAGEM PNEU GENERICO");

  // Reopening the generic row shows the whole price again and drops the split row.
  EXPECT_EQ(Dinheiro(ReabreLinha(itens, 0, true, k.desmembramento)), "200,00");
  EXPECT_EQ(itens.size(), 1u);

  // A cost outside every bracket: no split.
  c().execute("UPDATE tproduto SET Custo = 300 WHERE Controle = :pC", {{"pC", generico}});
  itens[0].preco = d("200");
  EXPECT_FALSE(CompletaLinha(c(), itens, 0, k, true));
  EXPECT_EQ(itens.size(), 1u);

  // The joker product's margin uses the real cost typed for the row.
  const auto coringa = produto("PRODUTO DIVERSO", "999", "75", "0");
  setConfig("ProdutoProdutoCoringa", std::to_string(coringa));
  std::vector<ItemDocumento> j(1);
  j[0].codigo = coringa;
  j[0].preco = d("75");
  j[0].quantidade = d("2");
  j[0].custoCoringa = d("40");
  CompletaLinha(c(), j, 0, Coringas::Le(c()), true);
  EXPECT_EQ(Dinheiro(j[0].vlrMargem), "70,00");
  EXPECT_EQ(Dinheiro(j[0].margem), "46,67");
  EXPECT_EQ(Coringas::Le(c()).tipo(std::to_string(coringa)), Coringa::Produto);
}

TEST_F(ItemProdutoTest, RevisaoGratuitaPorPlacaEPrazo) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (7, 'REVISAO')");
  const auto rev = produto("REVISAO 1000KM", "0", "0", "0", "09 - SERVICOS", ", Grupo", ", 7");
  setConfig("ProdutoGrupoRevisaoGratuita", "7");
  setConfig("DefiniQtdDiasPosVendaRevisaoGratuita", "30");
  const rtl::Date hoje{2026, 3, 2};
  // The settings as a document starting now reads them.
  const auto grava = [&](const std::string& placa) {
    return VerificaGravaItem(c(), LeConfiguracoesItem(c(), "PermiteVendaSemEstoque"), *LeProdutoAtivo(c(), rev), placa,
                             hoje);
  };
  auto r = grava("NUN0001");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texto,
            "O Item do grupo REVISAO não pode ser lancado para um veiculo que não consta alguma venda realizada "
            "anteriormente.");
  c().execute("INSERT INTO tvenda (Documento, Numero, Placa, Data) VALUES ('NC', '000001', 'ABC1D23', :pD)",
              {{"pD", hoje.addDays(-10)}});
  r = grava("ABC1D23");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texto,
            "O Item do grupo REVISAO não pode ser lancado para um veiculo em que a ultima venda realizada foi em "
            "20/02/2026 ou seja a menos que o periodo minimo de 30 dias.");
  c().execute("UPDATE tvenda SET Data = :pD", {{"pD", hoje.addDays(-40)}});
  EXPECT_FALSE(grava("ABC1D23"));
  // The plate required by the setting.
  setConfig("OrcamentoObrigatorioPlaca", "SIM");
  r = grava("");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->texto, "A Placa tem que ser preenchido.");
}

// The quantity and discount checks read the product's own rules: stock, odd and fixed
// quantities, and the maximum discount (none stored: no cap).
TEST_F(ItemProdutoTest, QuantidadeEDescontoPelasRegrasDoProduto) {
  const auto par = produto("PNEU 175/70", "200", "300", "4", "00 - MERCADORIA", ", Impar, DescMaximo", ", 'N', 10");
  const auto kit = produto("KIT", "10", "50", "20", "00 - MERCADORIA", ", Obr", ", 2");
  const auto livre = produto("OLEO", "10", "40", "1");
  struct Caso {
    std::int64_t produto;
    const char* qtd;
    const char* semEstoque;
    bool recusa;
  } casos[] = {
      {par, "2", "NAO", false}, {par, "3", "SIM", true},   // odd pair
      {par, "6", "NAO", true},  {par, "6", "SIM", false},  // above the stock of 4
      {kit, "2", "NAO", false}, {kit, "3", "SIM", true},   // only 2 allowed
      {livre, "1", "NAO", false}, {0, "99", "NAO", false}, // no product: nothing to refuse
  };
  for (const auto& k : casos) {
    EXPECT_EQ(VerificaQuantidadeProduto(c(), k.produto, d(k.qtd), k.semEstoque).has_value(), k.recusa)
        << k.produto << " x " << k.qtd << " " << k.semEstoque;
    // The same rules on the product as the item's code read it.
    if (const auto lido = LeProdutoAtivo(c(), k.produto))
      EXPECT_EQ(VerificaQuantidadeProduto(*lido, d(k.qtd), k.semEstoque).has_value(), k.recusa)
          << "lido " << k.produto << " x " << k.qtd << " " << k.semEstoque;
  }

  auto x = DescontoPorPercentualProduto(c(), par, d("300"), d("2"), d("15"));
  EXPECT_EQ(Dinheiro(x.percentual), "10,00");
  EXPECT_EQ(Dinheiro(x.valor), "60,00");
  EXPECT_EQ(x.mensagem.value_or(""), "O Desconto não pode ser maior que 10%.");
  x = DescontoPorPercentualProduto(c(), livre, d("40"), d("1"), d("50"));
  EXPECT_EQ(Dinheiro(x.valor), "20,00");
  EXPECT_FALSE(x.mensagem);
}

// One maximum for every way a row gets its discount: the item's percentage, the item's
// amount, the header discount spread over the rows, a price typed below the list price
// that becomes a discount, and the prices lowered by the sale's discount menu, each held
// to the product's DescMaximo (0 allows none, empty allows any).
TEST_F(ItemProdutoTest, OMaximoDoProdutoValeParaODescontoDoItemEDaVenda) {
  const auto dez = produto("FILTRO", "10", "100", "9", "00 - MERCADORIA", ", DescMaximo", ", 10");
  const auto zero = produto("OLEO", "10", "100", "9", "00 - MERCADORIA", ", DescMaximo", ", 0");
  const auto vazio = produto("PALHETA", "10", "100", "9");
  const auto linha = [](std::int64_t codigo, const char* desconto) {
    ItemDocumento i;
    i.codigo = codigo;
    i.descricao = "ITEM " + std::to_string(codigo);
    i.preco = d("100");
    i.quantidade = d("1");
    CalculaItem(i);
    i.desconto = d(desconto);
    return i;
  };
  struct Caso {
    std::int64_t produto;
    const char* desconto;  // on a row of 100,00
    bool recusa;
  } casos[] = {
      {dez, "10", false}, {dez, "10,01", true}, {zero, "0", false},   {zero, "0,01", true},
      {zero, "7", true},  {vazio, "7", false},  {vazio, "100", false},
  };
  setConfig("DiminuiValorVendaViraDesconto", "SIM");
  for (const auto& k : casos) {
    SCOPED_TRACE(std::to_string(k.produto) + " " + k.desconto);
    // Typed 100,00 less the discount: the lowering becomes the discount, refused above the maximum.
    const auto produtoLido = LocalizaProdutoPorOrdem(c(), std::to_string(k.produto));
    ASSERT_TRUE(produtoLido);
    const auto digitado = VerificaPrecoDigitado(*produtoLido, LeConfiguracoesItem(c(), "PermiteVendaSemEstoque"),
                                                d("100") - d(k.desconto), d("1"), [] { return true; }, false);
    EXPECT_EQ(digitado && digitado->desconto && digitado->desconto->mensagem.has_value(), k.recusa);
    if (digitado && !k.recusa) EXPECT_EQ(Dinheiro(digitado->desconto->valor), Dinheiro(d(k.desconto)));
    // "Lancar desconto no valor venda", in percent, over both rows of 100,00.
    const std::vector<ItemDocumento> antes{linha(vazio, "0"), linha(k.produto, "0")};
    auto depois = antes;
    ASSERT_TRUE(AjustaPrecos(depois, Ajuste::DescontoPercentual, d(k.desconto)));
    EXPECT_EQ(RecusaReducaoDasLinhas(c(), antes, depois).has_value(), k.recusa);
    const auto pct = DescontoPorPercentualProduto(c(), k.produto, d("100"), d("1"), d(k.desconto));
    const auto val = DescontoPorValorProduto(c(), k.produto, d("100"), d("1"), d(k.desconto));
    EXPECT_EQ(pct.mensagem.has_value(), k.recusa);
    EXPECT_EQ(val.mensagem.has_value(), k.recusa);
    // The maximum as the item's code read it with the product.
    const auto lido = LocalizaProdutoPorOrdem(c(), std::to_string(k.produto));
    ASSERT_TRUE(lido);
    EXPECT_EQ(DescontoPorValor(d("100"), d("1"), d(k.desconto), lido->descMaximo).mensagem.has_value(), k.recusa);
    // Spread from the header: the same row refused the same way.
    const auto espalhado = RecusaDescontoDasLinhas(c(), {linha(vazio, "0"), linha(k.produto, k.desconto)});
    EXPECT_EQ(espalhado.has_value(), k.recusa);
    if (k.recusa) {
      EXPECT_EQ(Dinheiro(val.valor), Dinheiro(pct.valor));  // cut to the same maximum
      EXPECT_EQ(espalhado->rfind(*val.mensagem, 0), 0u) << *espalhado;
      EXPECT_NE(espalhado->find("ITEM " + std::to_string(k.produto)), std::string::npos) << *espalhado;
    }
  }
}

// The stock is a double column moved by relative updates: after 0,3 - 0,1 - 0,2 the server
// answers "-2.7755575615628914e-17"; a stock of 1.5e-05 is a trace too. Both are no stock
// at all for the sale, under the Brazilian locale the counters run in.
TEST_F(ItemProdutoTest, EstoqueComExpoenteDoServidor) {
  const auto movido = produto("ARRUELA", "1", "2", "0.3");
  for (const char* menos : {"0.1000", "0.2000"})
    c().execute("UPDATE tproduto SET Qtd = Qtd - :pQtd WHERE Controle = :pC", {{"pQtd", menos}, {"pC", movido}});
  const auto residuo = produto("PORCA", "1", "2", "0");
  c().execute("UPDATE tproduto SET Qtd = 1.5e-05 WHERE Controle = :pC", {{"pC", residuo}});
  for (const auto p : {movido, residuo}) {
    const std::string servidor =
        c().query("SELECT Qtd FROM tproduto WHERE Controle = :pC", {{"pC", p}})[0]["Qtd"].asString();
    SCOPED_TRACE(servidor);
    if (p == movido) ASSERT_NE(servidor.find('e'), std::string::npos);  // what the server really gives
    EXPECT_EQ(Dinheiro(LocalizaProduto(c(), std::to_string(p))->estoque), "0,00");
    EXPECT_TRUE(VerificaQuantidadeProduto(c(), p, d("1"), "NAO").has_value());  // no stock for one unit
    EXPECT_TRUE(VerificaQuantidadeProduto(*LocalizaProdutoPorOrdem(c(), std::to_string(p)), d("1"), "NAO").has_value());
  }
}
