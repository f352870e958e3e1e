// A saved quote turned into one sale or into a products sale and a services sale.
#include "BaseDocumento.h"
#include "sales/ConverteOrcamento.h"
#include "sales/GravaDocumento.h"

using rtl::Decimal;

using namespace vendas;

namespace {

class ConverteOrcamentoTest : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    cli_ = cliente("ANA", "04567000");
    c().execute("INSERT INTO tcepregiao (CepInicial, CepFinal, Regiao) VALUES ('04000', '04999', 'SUL')");
    veic_ = veiculo(cli_, "ABC1D23", "100");
    // Worn out after 9000 km (90 days at 100 a day) or 3 months (90 days).
    pneu_ = produto("PNEU 175/70", "200", "350", "10", "00 - MERCADORIA", ", Durabilidade, Validade, Medida",
                    ", 9000, '3', 12");
    oleo_ = produto("OLEO", "20", "40", "10");
    mo_ = produto("MAO DE OBRA", "0", "80", "0", "09 - SERVICOS");
    sucata_ = produto("CARCACA", "0", "0", "1");
  }

  std::string salvaQuote(const std::string& obs = "") {
    auto o = orcamento(cli_, {2026, 2, 20}, {{pneu_, "350,00", "2", "20,00"}, {oleo_, "40,00", "1", "0"},
                                             {oleo_, "40,00", "3", "0"}, {mo_, "80,00", "1", "0"}});
    o.veiculo = veic_;
    o.placa = "ABC1D23";
    o.kmMediaDia = "100";
    o.km = "50000";
    o.obs = obs;
    o.valores.frete = *Decimal::parseDisplay("12");
    o.retornos.push_back({oleo_, "NC", "000090", oleo_, 2, 0});
    o.itens[0].pedido = "P9";
    o.itens[0].itemPedido = "1";
    return GravaOrcamento(c(), o, false, agora_);
  }

  std::int64_t cli_ = 0, veic_ = 0, pneu_ = 0, oleo_ = 0, mo_ = 0, sucata_ = 0;
};

}  // namespace

TEST_F(ConverteOrcamentoTest, UmaVendaComTodosOsItens) {
  const std::string n = salvaQuote("TROCA");
  const auto r = ConverteOrcamento(c(), n, false, "51230", agora_, "");
  ASSERT_EQ(r.vendas, std::vector<std::string>{"000001"});
  EXPECT_EQ(r.tarefas.back(), "TExportaGeralVenda");

  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Finalizada, Total, Valor, Desconto, Frete, Obs, Data, Placa, CepRegiao IS NOT NULL) "
                  "FROM tvenda WHERE Documento = 'NC' AND Numero = '000001'"),
            "SIM|932.00|940.00|20.00|12.00|TROCA [Km Atual: 51230]|2026-03-02|ABC1D23|1");
  // Two items of the same product each lower the stock by their own quantity.
  EXPECT_EQ(qtd(oleo_), "6");
  EXPECT_EQ(qtd(pneu_), "8");
  EXPECT_EQ(qtd(mo_), "-1");  // the stock may become negative
  EXPECT_EQ(campo("SELECT DataUltimaVenda FROM tproduto WHERE Controle = :pC", {{"pC", oleo_}}), "2026-03-02");
  // The maintenance date from the sale's day, moved to a working day; none where the product gives none.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumItem, '/', IFNULL(Agendamento, '-')) ORDER BY NumItem) FROM titemvenda"),
            "1/2026-06-01,2/-,3/-,4/-");
  EXPECT_EQ(campo("SELECT CONCAT(DocFiscal, NumFiscal, '|', Obs) FROM torc WHERE Numero = :pN", {{"pN", n}}),
            "NC000001|TROCA [Km Atual: 51230]");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tretornodefeito"), "NC000001");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero, '/', NumItem) FROM tvendanfeped"), "NC000001/1");
  EXPECT_EQ(campo("SELECT CONCAT(Tabela, Item, Acao) FROM texportageral"), "tvendaNC000001I");
  // The tyre size was learned for the vehicle's model.
  EXPECT_EQ(campo("SELECT CONCAT(Medida, '/', Marca, '/', Modelo, '/', AnoMod) FROM tmedidamodelo"), "12/5/50/2020");
}

TEST_F(ConverteOrcamentoTest, DesmembradaEmProdutosEServicos) {
  setConfig("IncrementaEstoqueSucata", "SIM");
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 1)",
              {{"pS", sucata_}, {"pP", pneu_}});
  const std::string n = salvaQuote();
  const auto r = ConverteOrcamento(c(), n, true, "450", agora_, "");
  ASSERT_EQ(r.vendas, (std::vector<std::string>{"000001", "000002"}));

  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, Finalizada, Total, Valor, Desconto, Frete, TotalMO, TotalMT, "
                  "IFNULL(Obs, 'NULL')) ORDER BY Numero SEPARATOR ' ; ') FROM tvenda"),
            "000001||840.00|860.00|20.00|12.00|0.00|120.00|NULL ; 000002||80.00|80.00|0.00|12.00|80.00|0.00|NULL");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Numero, '/', NumItem, '/', TIS) ORDER BY Numero, NumItem) FROM titemvenda"),
            "000001/1/00,000001/2/00,000001/3/00,000002/1/09");
  // The quote ends linked to its services sale; the defect returns go to the products sale.
  EXPECT_EQ(campo("SELECT CONCAT(DocFiscal, NumFiscal) FROM torc WHERE Numero = :pN", {{"pN", n}}), "NC000002");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tretornodefeito"), "NC000001");
  // Scrap: two tyres sold give two casings.
  EXPECT_EQ(qtd(sucata_), "3");
  EXPECT_EQ(campo("SELECT MovSucata FROM titemvenda WHERE NumMaterial = :pP", {{"pP", pneu_}}), "2");
  EXPECT_EQ(qtd(oleo_), "6");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM texportageral"), "2");
  // Each item's maintenance date comes from its own product, in each of the two sales.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Numero, '/', NumItem, '/', IFNULL(Agendamento, '-')) ORDER BY Numero, "
                  "NumItem) FROM titemvenda"),
            "000001/1/2026-06-01,000001/2/-,000001/3/-,000002/1/-");
}

// With a telemarketing central set up each sale made is handed to the link with its
// quotations; without one, none is.
TEST_F(ConverteOrcamentoTest, VendasFeitasVaoParaAAssociacaoComCotacoesSoComCentral) {
  const auto associacoes = [](const Conversao& r) {
    std::vector<std::string> a;
    for (const auto& t : r.tarefas)
      if (t.rfind("TVerificaAssociaCotacaoVenda|", 0) == 0) a.push_back(t);
    return a;
  };
  EXPECT_TRUE(associacoes(ConverteOrcamento(c(), salvaQuote(), true, "", agora_, "")).empty());
  c().execute("INSERT INTO ttelemarketing (Controle, Nome) VALUES (1, 'CENTRAL')");
  const auto r = ConverteOrcamento(c(), salvaQuote(), true, "", agora_, "");
  ASSERT_EQ(r.vendas, (std::vector<std::string>{"000003", "000004"}));
  EXPECT_EQ(associacoes(r), (std::vector<std::string>{"TVerificaAssociaCotacaoVenda|NC|000003",
                                                      "TVerificaAssociaCotacaoVenda|NC|000004"}));
}

// A workstation whose list was read before another converted the quote: the conversion
// reads the quote under its lock and refuses, with nothing written and the stock untouched.
TEST_F(ConverteOrcamentoTest, OrcamentoJaConvertidoNaoEhConvertidoDeNovo) {
  const std::string n = salvaQuote();
  ASSERT_EQ(ConverteOrcamento(c(), n, false, "", agora_, "").vendas, std::vector<std::string>{"000001"});
  try {
    ConverteOrcamento(c(), n, false, "", agora_, "");
    ADD_FAILURE() << "convertido duas vezes";
  } catch (const GravacaoRecusada& r) {
    EXPECT_STREQ(r.what(), "Este orcamento ja foi transformado em venda (NC 000001).");
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda"), "4");
  EXPECT_EQ(qtd(oleo_), "6");
  EXPECT_EQ(qtd(pneu_), "8");
}

// Selling without stock off: the quantities are checked again under the product locks
// inside the conversion, all the quote's rows of a product together, so two quotes for
// the last units never both become sales.
TEST_F(ConverteOrcamentoTest, UltimasUnidadesNaoSaoVendidasDuasVezes) {
  setConfig("PermiteVendaSemEstoque", "NAO");
  c().execute("UPDATE tproduto SET Qtd = 1 WHERE Controle = :pC", {{"pC", mo_}});
  c().execute("UPDATE tproduto SET Qtd = 4 WHERE Controle = :pC", {{"pC", oleo_}});
  const std::string a = salvaQuote(), b = salvaQuote();
  // Both pass the check before the lock (it reads row by row, before either converted).
  EXPECT_FALSE(RecusaEstoque(c(), a));
  EXPECT_FALSE(RecusaEstoque(c(), b));
  ConverteOrcamento(c(), a, false, "", agora_, "");
  EXPECT_EQ(qtd(oleo_), "0");
  for (bool desmembra : {false, true}) {
    try {
      ConverteOrcamento(c(), b, desmembra, "", agora_, "");
      ADD_FAILURE() << "vendido além do estoque";
    } catch (const GravacaoRecusada& r) {
      EXPECT_EQ(r.titulo(), "Informação do Sistema");
      EXPECT_EQ(std::string(r.what()), "Erro: Não existe esta quantidade no estoque.\rProduto: OLEO\rSolução: venda a "
                                       "quantidade existente ou corrija no Cadastro de Produtos e depois tente novamente.");
    }
  }
  EXPECT_EQ(qtd(oleo_), "0");
  EXPECT_EQ(qtd(mo_), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "1");
  EXPECT_EQ(campo("SELECT IFNULL(NumFiscal, 'livre') FROM torc WHERE Numero = :pN", {{"pN", b}}), "livre");
}

TEST_F(ConverteOrcamentoTest, FalhaNaoDeixaVendaPelaMetadeENumeroVolta) {
  const std::string n = salvaQuote();
  // The server refuses the third item (a fault planted for the test).
  c().execute(
      "CREATE TRIGGER recusa BEFORE INSERT ON titemvenda FOR EACH ROW BEGIN IF NEW.NumItem = 3 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disco cheio'; END IF; END");
  EXPECT_THROW(ConverteOrcamento(c(), n, false, "", agora_, ""), db::Error);
  for (const char* t : {"tvenda", "titemvenda", "texportageral", "tmedidamodelo"})
    EXPECT_EQ(campo(std::string("SELECT COUNT(*) FROM ") + t), "0") << t;
  EXPECT_EQ(qtd(oleo_), "10");
  EXPECT_EQ(qtd(pneu_), "10");
  EXPECT_EQ(campo("SELECT IFNULL(NumFiscal, 'livre') FROM torc WHERE Numero = :pN", {{"pN", n}}), "livre");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tretornodefeito"), "ORC" + n);

  c().execute("DROP TRIGGER recusa");
  const auto r = ConverteOrcamento(c(), n, false, "", agora_, "");
  EXPECT_EQ(r.vendas, std::vector<std::string>{"000001"});  // the number drawn by the failed try came back
}

TEST_F(ConverteOrcamentoTest, RecusasAntesDaConversao) {
  // A quote without items.
  c().execute("INSERT INTO torc (Documento, Numero, Cliente, Total) VALUES ('ORC', '000077', :pC, 0)", {{"pC", cli_}});
  auto r = RecusaConversao(c(), "000077", "", "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rfind("Erro: Não existe nenhum item lancado neste orçamento.", 0), 0u);

  const std::string n = salvaQuote();
  EXPECT_FALSE(RecusaConversao(c(), n, "vendas@loja.com.br", ""));
  c().execute("UPDATE tcli SET Email2 = 'ana@loja.com.br' WHERE Controle = :pC", {{"pC", cli_}});
  setConfig("OrcamentoVerificaEmailCliente", "SIM");
  r = RecusaConversao(c(), n, "vendas@loja.com.br", "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rfind("Erro: E-mail do cliente não pode ser do mesmo dominio da empresa.", 0), 0u);

  // Stock, row by row: 3 of the oil in stock lets the row of 3 pass; 2 refuses it.
  setConfig("OrcamentoVerificaEmailCliente", "NAO");
  setConfig("PermiteVendaSemEstoque", "NAO");
  c().execute("UPDATE tproduto SET Qtd = 1 WHERE Controle = :pC", {{"pC", mo_}});
  c().execute("UPDATE tproduto SET Qtd = 3 WHERE Controle = :pC", {{"pC", oleo_}});
  EXPECT_FALSE(RecusaEstoque(c(), n));
  c().execute("UPDATE tproduto SET Qtd = 2 WHERE Controle = :pC", {{"pC", oleo_}});
  auto e = RecusaEstoque(c(), n);
  ASSERT_TRUE(e);
  EXPECT_EQ(*e, "Erro: Não existe esta quantidade no estoque.\rProduto: OLEO\rSolução: venda a quantidade existente ou "
                "corrija no Cadastro de Produtos e depois tente novamente.");
  setConfig("PermiteVendaSemEstoque", "SIM");
  EXPECT_FALSE(RecusaEstoque(c(), n));
}

TEST_F(ConverteOrcamentoTest, AvisoDeItemSemCadastroDepoisDeGravar) {
  const std::string n = salvaQuote();
  c().execute("DELETE FROM tproduto WHERE Controle = :pC", {{"pC", mo_}});
  db::Connection outra;
  outra.connect(db_.params());
  std::string vendasNoAviso;
  s_.onBox = [&](const ui::Box& b) {
    // Another workstation sees the sale while the box is open: the save did not wait for it.
    if (b.text.find("Erro de localização no item MAO DE OBRA") != std::string::npos)
      vendasNoAviso = outra.query("SELECT COUNT(*) AS n FROM tvenda")[0]["n"].asString();
  };
  const auto r = ConverteOrcamento(c(), n, false, "", agora_, "");
  EXPECT_EQ(vendasNoAviso, "1");
  // The rest of the sale is written; the missing product's item is left out.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda"), "3");
  EXPECT_EQ(r.vendas.size(), 1u);
}

// The labour and total-warranty summaries of the sale are rebuilt with it when their
// settings ask, and left alone when they do not.
TEST_F(ConverteOrcamentoTest, ResumosDeMaoDeObraEGarantiaTotalDaVendaFeita) {
  setConfig("ProdutoGrupoServicoMaoObra", "60");
  setConfig("ProdutoGrupoGarantiaTotal", "66");
  c().execute("UPDATE tproduto SET Grupo = 60 WHERE Controle = :pC", {{"pC", mo_}});
  c().execute("UPDATE tproduto SET Grupo = 56 WHERE Controle = :pC", {{"pC", oleo_}});  // technical services
  c().execute("UPDATE tproduto SET Grupo = 66 WHERE Controle = :pC", {{"pC", pneu_}});
  const std::string sem = salvaQuote();
  ConverteOrcamento(c(), sem, false, "", agora_, "");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvendamaoobra"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvendagartotal"), "0");

  setConfig("VerificaAssociaVendaMaoObra", "SIM");
  setConfig("VerificaAssociaVendaGarTotal", "SIM");
  const std::string n = salvaQuote();
  const auto r = ConverteOrcamento(c(), n, false, "", agora_, "");
  ASSERT_EQ(r.vendas, std::vector<std::string>{"000002"});
  // Labour 80,00 with two technical-service rows against the tyres' discount.
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', Tipo, Documento, Numero, VlrDesconto, Total, Data) FROM tvendamaoobra"),
            "P/NC/000002/20.00/80.00/2026-03-02");
  // The tyres are the warranty group: the other items carry no discount.
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', Tipo, Documento, Numero, VlrDesconto, Total) FROM tvendagartotal"),
            "P/NC/000002/0.00/680.00");
}
