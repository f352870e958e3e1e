// The save, alteration and deletion of a sale on the server: numbers, rows, stock exact.
#include <functional>
#include <optional>
#include <thread>

#include "BaseDocumento.h"
#include "sales/ExcluiVenda.h"
#include "sales/GravaVenda.h"

using rtl::Decimal;

using namespace vendas;

namespace {

class VendaTest : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    cli_ = cliente("ANA", "04567000");
    c().execute("INSERT INTO tcepregiao (CepInicial, CepFinal, Regiao) VALUES ('04000', '04999', 'SUL')");
    pneu_ = produto("PNEU 175/70", "200", "350", "10", "00 - MERCADORIA", ", Durabilidade, Validade, Medida, Grupo",
                    ", 10000, '6', 12, 7");
    oleo_ = produto("OLEO", "20", "40", "10");
    mo_ = produto("MAO DE OBRA", "0", "50", "0", "09 - SERVICOS");
    sucata_ = produto("CARCACA", "0", "0", "1");
  }

  Venda venda(std::initializer_list<Linha> linhas) {
    Venda v;
    static_cast<Orcamento&>(v) = orcamento(cli_, {2026, 3, 2}, linhas);
    return v;
  }

  // Waits until the connection `id` runs a statement like `padrao` (waiting for a lock).
  bool esperaComando(std::int64_t id, const std::string& padrao) {
    for (int i = 0; i < 3000; ++i) {
      if (campo("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pI AND INFO LIKE :pP",
                {{"pI", id}, {"pP", padrao}}) == "1")
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::int64_t cli_ = 0, pneu_ = 0, oleo_ = 0, mo_ = 0, sucata_ = 0;
};

TEST_F(VendaTest, NovaVendaGravaCabecalhoItensEstoqueEFila) {
  auto v = venda({{mo_, "50,00", "1", "0"}, {mo_, "30,00", "1", "0"}, {oleo_, "40,00", "3", "10,00"}});
  v.valores.frete = *Decimal::parseDisplay("5");
  v.obs = "ENTREGAR";
  const auto g = GravaVenda(c(), v, false, agora_, "");
  EXPECT_EQ(g.numero, "000001");
  EXPECT_EQ(g.tarefas, std::vector<std::string>{"TExportaGeralVenda"});
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Finalizada, Total, Valor, Desconto, Frete, TotalMO, TotalMT, "
                  "CustoReal, VlrMargem, Obs, CepRegiao IS NOT NULL, IFNULL(Placa, 'NULL'), IFNULL(Km, 'NULL')) FROM tvenda"),
            "NC|000001|SIM|195.00|200.00|10.00|5.00|80.00|110.00|60.00|135.00|ENTREGAR|1|NULL|NULL");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', NumItem, Quantidade, Total, TIS, IFNULL(Agendamento, '-')) "
                  "ORDER BY NumItem) FROM titemvenda WHERE Numero = '000001'"),
            "1/1.000/50.00/09/-,2/1.000/30.00/09/-,3/3.000/110.00/00/-");
  EXPECT_EQ(qtd(oleo_), "7");
  EXPECT_EQ(qtd(mo_), "-2");  // services lower stock too
  EXPECT_EQ(campo("SELECT CONCAT(Tabela, Item, Acao) FROM texportageral"), "tvendaNC000001I");
}

TEST_F(VendaTest, NumeroLiberadoEReaproveitadoENumeroDevolvidoNaFalha) {
  c().execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', '000007')");
  c().execute("INSERT INTO tnumero (Documento, Numero) VALUES ('NC', '000004'), ('NC', '000002')");
  auto a = venda({{oleo_, "40,00", "1", "0"}});
  EXPECT_EQ(GravaVenda(c(), a, false, agora_, "").numero, "000002");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Numero) FROM tnumero WHERE Documento = 'NC'"), "000004");

  // The second product's row is held by another workstation past the wait limit: the
  // whole save is undone (no header, no row, the first item's stock back) and the number
  // goes back to the pool.
  auto b = venda({{oleo_, "40,00", "2", "0"}, {pneu_, "350,00", "1", "0"}});
  {
    db::Connection outra;
    outra.connect(db_.params());
    db::Transaction segura(outra);
    outra.query("SELECT Qtd FROM tproduto WHERE Controle = :pC FOR UPDATE", {{"pC", pneu_}});
    c().execute("SET SESSION innodb_lock_wait_timeout = 1");
    EXPECT_THROW(GravaVenda(c(), b, false, agora_, ""), db::Error);
  }
  EXPECT_TRUE(b.numero.empty());
  EXPECT_EQ(qtd(oleo_), "9");
  EXPECT_EQ(qtd(pneu_), "10");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "2");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda"), "1");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Numero) FROM tnumero WHERE Documento = 'NC'"), "000004");
  EXPECT_EQ(GravaVenda(c(), b, false, agora_, "").numero, "000004");
  EXPECT_EQ(GravaVenda(c(), a = venda({{oleo_, "40,00", "1", "0"}}), false, agora_, "").numero, "000008");
}

TEST_F(VendaTest, ValidacaoNaOrdemDoTexto) {
  setConfig("VendaVerificaRegistroIdentico", "SIM");
  auto salva = venda({{oleo_, "40,00", "1", "0"}});
  GravaVenda(c(), salva, false, agora_, "");
  c().execute("UPDATE tvenda SET Data = CURDATE()");

  struct Caso {
    const char* nome;
    std::function<void(Venda&)> muda;
    bool obrigaPlaca;
    const char* campo;
    const char* texto;
  };
  const std::vector<Caso> casos{
      {"sem cliente", [](Venda& v) { v.cliente = 0; }, false, "CbCliente", "O Cliente tem que ser preenchido."},
      {"sem vendedor", [](Venda& v) { v.vendedor = 0; }, false, "DbVendedor", "O Vendedor tem que ser preenchido."},
      {"placa obrigatoria", [](Venda&) {}, true, "DBVeiculo", "A Placa tem que ser preenchido."},
      {"veiculo sem km", [](Venda& v) { v.veiculo = 3; }, false, "EditKm", "A Kilometragem tem que ser preenchido."},
      {"sem itens", [](Venda& v) { v.itens.clear(); }, false, "EditCodigo", "Pelo menos um produto tem que ser preenchido."},
      {"identica", [](Venda&) {}, false, "", "Erro: Inteligencia artificial detectou um lançamento identico."},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    setConfig("VendaObrigatorioPlaca", k.obrigaPlaca ? "SIM" : "NAO");
    auto v = venda({{oleo_, "40,00", "1", "0"}});
    k.muda(v);
    const auto r = ValidaVenda(c(), v, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->campo, k.campo);
    EXPECT_EQ(r->texto.substr(0, std::string(k.texto).size()), k.texto);
  }
  setConfig("VendaObrigatorioPlaca", "NAO");
  auto diferente = venda({{oleo_, "40,00", "2", "0"}});
  EXPECT_FALSE(ValidaVenda(c(), diferente, false));
  auto igual = venda({{oleo_, "40,00", "1", "0"}});
  EXPECT_FALSE(ValidaVenda(c(), igual, true));  // an alteration is not checked for a twin
}

TEST_F(VendaTest, SucataFracionadaCreditadaEDevolvidaExatamente) {
  setConfig("IncrementaEstoqueSucata", "SIM");
  // The group rule is newer than the product rule, so it wins.
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 1), "
              "(:pS, 'Grupo', 7, 2)",
              {{"pS", sucata_}, {"pP", pneu_}});
  auto v = venda({{pneu_, "350,00", "1,5", "0"}, {oleo_, "40,00", "12", "0"}});
  const auto g = GravaVenda(c(), v, false, agora_, "");
  EXPECT_EQ(qtd(sucata_), "4");  // 1 + 1,5 x 2
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(IFNULL(MovSucata, '-') ORDER BY NumItem) FROM titemvenda"), "1,5,-");
  EXPECT_EQ(qtd(pneu_), "8.5");
  EXPECT_EQ(qtd(oleo_), "-2");

  // Deleted after the setting was switched off: what the save credited still goes back.
  setConfig("IncrementaEstoqueSucata", "NAO");
  EXPECT_EQ(ExcluiVenda(c(), "NC", g.numero), "TExcluiGeralVenda");
  EXPECT_EQ(qtd(sucata_), "1");
  EXPECT_EQ(qtd(pneu_), "10");
  EXPECT_EQ(qtd(oleo_), "10");
}

TEST_F(VendaTest, AlteracaoSubstituiItensPagamentosEReceberSemDuplicar) {
  auto v = venda({{oleo_, "40,00", "2", "0"}, {pneu_, "350,00", "1", "0"}});
  const auto g = GravaVenda(c(), v, false, agora_, "");
  c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, 430)", {{"pN", g.numero}});
  c().execute("INSERT INTO tcontasr (Documento, Numero, DocOrigem, NumOrigem, Valor) VALUES ('CR', '000001', 'NC', :pN, 430)",
              {{"pN", g.numero}});
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito) VALUES ('NC', :pN, 430)", {{"pN", g.numero}});
  c().execute("UPDATE tvenda SET Mecanico = 4, Edit = 'A'");

  // Saved again unchanged: the stock is where the first save left it.
  EXPECT_EQ(GravaVenda(c(), v, true, agora_, "").numero, g.numero);
  EXPECT_EQ(qtd(oleo_), "8");
  EXPECT_EQ(qtd(pneu_), "9");
  // One item fewer and a larger quantity: the old quantities come back first.
  v.itens.pop_back();
  v.itens[0].quantidade = *Decimal::parseDisplay("5");
  CalculaItem(v.itens[0]);
  GravaVenda(c(), v, true, agora_, "");
  EXPECT_EQ(qtd(oleo_), "5");
  EXPECT_EQ(qtd(pneu_), "10");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), MAX(Total), MAX(Mecanico), IFNULL(MAX(Edit), 'livre')) FROM tvenda"),
            "1|200.00|4|livre");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda"), "1");
  // The payment lines went with the receivables, to be entered again; the cash entry stays.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnumero"), "0");
  EXPECT_EQ(campo("SELECT CONCAT(Tabela, Item, Acao) FROM texportageral"), "tvendaNC000001I");
}

TEST_F(VendaTest, ExclusaoDevolveEstoqueLiberaOrcamentoENumero) {
  auto v = venda({{oleo_, "40,00", "2", "0"}, {pneu_, "350,00", "3", "0"}});
  v.retornos.push_back({oleo_, "NC", "000090", oleo_, 2, 0});
  v.itens[0].pedido = "P9";
  const auto g = GravaVenda(c(), v, false, agora_, "");
  const std::string n = g.numero;
  c().execute("INSERT INTO torc (Documento, Numero, DocFiscal, NumFiscal, Edit) VALUES ('ORC', '000050', 'NC', :pN, 'T')",
              {{"pN", n}});
  for (const char* sql : {"INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', :pN, 10)",
                          "INSERT INTO tcartaor (DocOrigem, NumOrigem, Valor) VALUES ('NC', :pN, 10)",
                          "INSERT INTO tcheques (Documento, Numero, Valor) VALUES ('NC', :pN, 10)",
                          "INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito) VALUES ('NC', :pN, 10)",
                          "INSERT INTO tvendamaoobra (Documento, Numero) VALUES ('NC', :pN)",
                          "INSERT INTO tvendagartotal (Documento, Numero) VALUES ('NC', :pN)",
                          "INSERT INTO tcotacaovenda (Cotacao, Documento, Numero) VALUES (1, 'NC', :pN)",
                          "INSERT INTO tvendaamaverm (Produto, Cor, Documento, Numero) VALUES (1, 'A', 'NC', :pN)"})
    c().execute(sql, {{"pN", n}});
  EXPECT_EQ(qtd(oleo_), "8");
  EXPECT_EQ(qtd(pneu_), "7");

  ExcluiVenda(c(), "NC", n);
  EXPECT_EQ(qtd(oleo_), "10");
  EXPECT_EQ(qtd(pneu_), "10");
  for (const char* t : {"tvenda", "titemvenda", "trecebimento", "tcartaor", "tcheques", "tcaixa", "tvendamaoobra",
                        "tvendagartotal", "tcotacaovenda", "tvendaamaverm", "tvendanfeped"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(campo(std::string("SELECT COUNT(*) FROM ") + t), "0");
  }
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tretornodefeito"), "ORC000050");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(DocFiscal, 'NULL'), IFNULL(NumFiscal, 'NULL'), IFNULL(Edit, 'NULL')) "
                  "FROM torc"),
            "NULL|NULL|NULL");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Tabela, Item, Acao)) FROM texportageral"), "tvendaNC000001E");
  // The next sale takes the freed number; a sale that is gone cannot be deleted twice.
  EXPECT_THROW(ExcluiVenda(c(), "NC", n), std::runtime_error);
  auto outra = venda({{oleo_, "40,00", "1", "0"}});
  EXPECT_EQ(GravaVenda(c(), outra, false, agora_, "").numero, n);
}

// A deletion that meets a new sale drawing its number waits for the pool holding no lock on
// the sale's row, so the new sale's header goes in beside it and both end well.
TEST_F(VendaTest, ExclusaoEsperaOSorteioSemTravarAVenda) {
  auto v = venda({{oleo_, "40,00", "2", "0"}});
  const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
  db::Connection nova, exclusao, sonda;
  for (auto* k : {&nova, &exclusao, &sonda}) k->connect(db_.params());
  std::optional<db::Transaction> tn(nova);
  const std::string proximo = ProximoNumero(nova, DestinoVenda());
  ASSERT_EQ(proximo, "000002");

  const auto id = exclusao.query("SELECT CONNECTION_ID() AS i")[0]["i"].asInt();
  std::string erro;
  std::thread t([&] {
    try {
      ExcluiVenda(exclusao, "NC", n);
    } catch (const std::exception& x) {
      erro = x.what();
    }
  });
  // The deletion is waiting to pool the number, which the new sale's drawing holds.
  EXPECT_TRUE(esperaComando(id, "insert into tnumero%"));
  {
    db::Transaction ts(sonda);
    EXPECT_NO_THROW(sonda.query("SELECT Numero FROM tvenda WHERE Documento = 'NC' AND Numero = :pN FOR UPDATE NOWAIT",
                                {{"pN", n}}));
  }
  try {
    nova.execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', :pN)", {{"pN", proximo}});
    tn->commit();
  } catch (const db::Error& x) {
    ADD_FAILURE() << x.what();
    tn.reset();
  }
  t.join();
  EXPECT_EQ(erro, "");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Numero) FROM tvenda"), proximo);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Numero) FROM tnumero WHERE Documento = 'NC'"), n);
  EXPECT_EQ(qtd(oleo_), "10");
}

// An alteration waiting for a product that a new sale holds leaves the place of the next
// number free, so the new sale's header goes in and both end well (with the gap beside the
// altered sale locked, each waited for the other).
TEST_F(VendaTest, AlteracaoEsperaOProdutoSemTravarOLugarDaProximaVenda) {
  auto v = venda({{oleo_, "40,00", "2", "0"}});
  const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
  db::Connection nova, alteracao, sonda;
  for (auto* k : {&nova, &alteracao, &sonda}) k->connect(db_.params());
  sonda.execute("SET SESSION innodb_lock_wait_timeout = 1");
  std::optional<db::Transaction> tn(nova);
  const std::string proximo = ProximoNumero(nova, DestinoVenda());
  nova.query("SELECT Qtd FROM tproduto WHERE Controle = :pC FOR UPDATE", {{"pC", pneu_}});

  v.itens = venda({{pneu_, "350,00", "1", "0"}}).itens;
  const auto id = alteracao.query("SELECT CONNECTION_ID() AS i")[0]["i"].asInt();
  std::string erro;
  std::thread t([&] {
    try {
      GravaVenda(alteracao, v, true, agora_, "");
    } catch (const std::exception& x) {
      erro = x.what();
    }
  });
  EXPECT_TRUE(esperaComando(id, "Select Controle,Custo%For Update"));
  {
    db::Transaction ts(sonda);
    EXPECT_NO_THROW(sonda.execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', '000009')"));
  }
  try {
    nova.execute("INSERT INTO tvenda (Documento, Numero) VALUES ('NC', :pN)", {{"pN", proximo}});
    tn->commit();
  } catch (const db::Error& x) {
    ADD_FAILURE() << x.what();
    tn.reset();
  }
  t.join();
  EXPECT_EQ(erro, "");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Numero ORDER BY Numero) FROM tvenda"), n + "," + proximo);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(NumMaterial) FROM titemvenda WHERE Numero = :pN", {{"pN", n}}),
            std::to_string(pneu_));
  EXPECT_EQ(qtd(oleo_), "10");
  EXPECT_EQ(qtd(pneu_), "9");
}

TEST_F(VendaTest, RecusasDaExclusao) {
  auto v = venda({{oleo_, "40,00", "1", "0"}});
  const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
  c().execute("UPDATE tvend SET Usuario = 9 WHERE Controle = 1");
  c().execute("INSERT INTO tvend (Nome, Usuario) VALUES ('OUTRO', 8)");
  EXPECT_FALSE(RecusaExclusaoVenda(c(), "NC", n, 1, 8, false));  // the check is off
  setConfig("DefiniSoMesmoVendedorAlteraExclui", "SIM");
  EXPECT_EQ(RecusaExclusaoVenda(c(), "NC", n, 1, 8, false).value_or(""), "Somente o vendedor de origem pode excluir.");
  EXPECT_FALSE(RecusaExclusaoVenda(c(), "NC", n, 1, 8, true));   // full access
  EXPECT_FALSE(RecusaExclusaoVenda(c(), "NC", n, 1, 9, false));  // its own salesperson
  EXPECT_FALSE(RecusaExclusaoVenda(c(), "NC", n, 1, 5, false));  // no linked salesperson
  EXPECT_EQ(RecusaAlteracaoVenda(c(), "NC", n, 1, 8, false).value_or(""), "Somente o vendedor de origem pode alterar.");
  EXPECT_FALSE(RecusaAlteracaoVenda(c(), "NC", n, 1, 9, false));
  c().execute("UPDATE tvenda SET Edit = 'A'");
  EXPECT_EQ(RecusaExclusaoVenda(c(), "NC", n, 1, 9, false).value_or(""), "Esta venda esta sendo alterada por outro usuario.");
  EXPECT_EQ(RecusaAlteracaoVenda(c(), "NC", n, 1, 9, false).value_or(""), "Esta venda esta sendo alterada por outro usuario.");
  c().execute("UPDATE tvenda SET Edit = 'E'");
  EXPECT_EQ(RecusaExclusaoVenda(c(), "NC", n, 1, 9, false).value_or(""), "Esta venda esta sendo excluida por outro usuario.");
  c().execute("UPDATE tvenda SET Edit = NULL");
  c().execute("INSERT INTO trecebimento (Documento, Numero, Tef) VALUES ('NC', :pN, 'S')", {{"pN", n}});
  EXPECT_EQ(RecusaExclusaoVenda(c(), "NC", n, 1, 9, false).value_or(""),
            "Esta venda possui recebimento TEF ativo e não pode ser excluida.");
  EXPECT_EQ(RecusaAlteracaoVenda(c(), "NC", n, 1, 9, false).value_or(""),
            "Esta venda possui recebimento TEF ativo e não pode ser excluida.");
}

// An approved card payment that arrived after the alteration began is not deleted by the
// save: the alteration is refused under the sale's lock and nothing changes.
TEST_F(VendaTest, AlteracaoNaoApagaPagamentoComCartaoAprovado) {
  auto v = venda({{oleo_, "40,00", "2", "0"}});
  const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
  c().execute("INSERT INTO trecebimento (Documento, Numero, Valor, Tef) VALUES ('NC', :pN, 80, 'S')", {{"pN", n}});
  c().execute("INSERT INTO tcartaor (DocOrigem, NumOrigem, Valor) VALUES ('NC', :pN, 80)", {{"pN", n}});
  v.itens[0].quantidade = *Decimal::parseDisplay("3");
  CalculaItem(v.itens[0]);
  try {
    GravaVenda(c(), v, true, agora_, "");
    ADD_FAILURE() << "alteração aceita";
  } catch (const GravacaoRecusada& r) {
    EXPECT_STREQ(r.what(), "Esta venda possui recebimento TEF ativo e não pode ser excluida.");
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento WHERE Tef = 'S'"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "1");
  EXPECT_EQ(campo("SELECT Quantidade FROM titemvenda"), "2.000");
  EXPECT_EQ(qtd(oleo_), "8");
}

// Selling without stock off: the quantity is checked again under the product lock, so a
// save that would take the stock below zero is refused with the entry's message, also
// when two rows of one product together exceed it; an alteration counts the stock its
// own rows give back.
TEST_F(VendaTest, SemEstoqueRecusadoSobATravaDoProduto) {
  setConfig("PermiteVendaSemEstoque", "NAO");
  c().execute("UPDATE tproduto SET Qtd = 1 WHERE Controle = :pC", {{"pC", oleo_}});
  auto a = venda({{oleo_, "40,00", "1", "0"}});
  const std::string n = GravaVenda(c(), a, false, agora_, "").numero;
  EXPECT_EQ(qtd(oleo_), "0");
  for (auto linhas : {std::vector<Linha>{{oleo_, "40,00", "1", "0"}},
                      std::vector<Linha>{{pneu_, "350,00", "6", "0"}, {pneu_, "350,00", "5", "0"}}}) {
    auto b = venda({});
    for (const auto& l : linhas) b.itens.push_back(venda({l}).itens[0]);
    try {
      GravaVenda(c(), b, false, agora_, "");
      ADD_FAILURE() << "venda além do estoque aceita";
    } catch (const GravacaoRecusada& r) {
      EXPECT_EQ(std::string(r.what()), TextoSemEstoque());
      EXPECT_EQ(r.titulo(), "Informação do Sistema");
    }
    EXPECT_TRUE(b.numero.empty());
  }
  EXPECT_EQ(qtd(oleo_), "0");
  EXPECT_EQ(qtd(pneu_), "10");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "1");
  // The sale of the last unit altered to the same unit: its own unit comes back first.
  a.numero = n;
  EXPECT_EQ(GravaVenda(c(), a, true, agora_, "").numero, n);
  EXPECT_EQ(qtd(oleo_), "0");
  // With the setting on, the stock may go below zero as before.
  setConfig("PermiteVendaSemEstoque", "SIM");
  auto d = venda({{oleo_, "40,00", "1", "0"}});
  GravaVenda(c(), d, false, agora_, "");
  EXPECT_EQ(qtd(oleo_), "-1");
}

// The warnings a save raises wait until it has committed: while the box is open another
// workstation already sees the sale and can save its own.
TEST_F(VendaTest, AvisosDepoisDaGravacao) {
  auto v = venda({{oleo_, "40,00", "1", "0"}, {mo_, "50,00", "1", "0"}});
  c().execute("DELETE FROM tproduto WHERE Controle = :pC", {{"pC", mo_}});
  db::Connection outra;
  outra.connect(db_.params());
  outra.execute("SET SESSION innodb_lock_wait_timeout = 2");
  std::string vendasNoAviso;
  s_.onBox = [&](const ui::Box& b) {
    if (b.text.find("Erro de localização no item") == std::string::npos) return;
    vendasNoAviso = outra.query("SELECT COUNT(*) AS n FROM tvenda")[0]["n"].asString();
    auto w = venda({{oleo_, "40,00", "1", "0"}});
    GravaVenda(outra, w, false, agora_, "");  // neither the counter nor the product is held
  };
  GravaVenda(c(), v, false, agora_, "");
  EXPECT_EQ(vendasNoAviso, "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "2");
  EXPECT_EQ(qtd(oleo_), "8");
}

// Cent values compared as stored, and the header equal to the sum of its stored rows:
// a product rounded to four places and then to cents would store a cent more.
TEST_F(VendaTest, CabecalhoIgualASomaDasLinhasGravadas) {
  struct Caso {
    const char *preco, *qtd, *descPercentual;
    const char *linha, *desconto;
  } casos[] = {
      {"3,99", "2,505", "0", "9.99", "0.00"},
      {"187,74", "7,604", "0", "1427.57", "0.00"},
      {"66,33", "1", "1,5", "65.34", "0.99"},
      {"19,99", "3,333", "10", "59.97", "6.66"},
  };
  auto v = venda({});
  for (const auto& k : casos) {
    ItemDocumento i;
    i.codigo = oleo_;
    i.descricao = "OLEO";
    i.preco = *Decimal::parseDisplay(k.preco);
    i.quantidade = *Decimal::parseDisplay(k.qtd);
    i.desconto = DescontoPorPercentual(i.preco, i.quantidade, *Decimal::parseDisplay(k.descPercentual), std::nullopt).valor;
    CalculaItem(i);
    v.itens.push_back(i);
  }
  const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
  const auto linhas = c().query("SELECT Total, VlrDesconto FROM titemvenda WHERE Numero = :pN ORDER BY NumItem",
                                {{"pN", n}});
  ASSERT_EQ(linhas.size(), std::size(casos));
  for (std::size_t k = 0; k < linhas.size(); ++k) {
    SCOPED_TRACE(casos[k].preco);
    EXPECT_EQ(linhas[k]["Total"].asString(), casos[k].linha);
    EXPECT_EQ(linhas[k]["VlrDesconto"].asString(), casos[k].desconto);
  }
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', v.Total = SUM(i.Total), v.Desconto = SUM(i.VlrDesconto), "
                  "v.CustoReal = SUM(i.CustoReal), v.Comissao = SUM(i.Comissao)) FROM tvenda v JOIN titemvenda i ON "
                  "i.Documento = v.Documento AND i.Numero = v.Numero WHERE v.Numero = :pN GROUP BY v.Controle",
                  {{"pN", n}}),
            "1|1|1|1");
  EXPECT_EQ(campo("SELECT Total FROM tvenda WHERE Numero = :pN", {{"pN", n}}), "1562.87");
}

TEST_F(VendaTest, VeiculoDaManutencaoEModelo) {
  const auto veic = veiculo(cli_, "ABC1D23", "100");
  setConfig("AssumeModeloVeiculoAspasDuplaObs", "SIM");
  auto v = venda({{pneu_, "350,00", "1", "0"}, {oleo_, "40,00", "1", "0"}});
  v.veiculo = veic;
  v.placa = "ABC1D23";
  v.kmMediaDia = "100";
  v.km = "51000";
  v.obsVeiculo = "CARRO \"GOL 1.0\" AZUL";
  GravaVenda(c(), v, false, agora_, "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Placa, Veiculo, Km) FROM tvenda"), "ABC1D23|GOL 1.0|51000");
  // 10000 km at 100 a day: 100 days from Monday 2026-03-02 is Wednesday 2026-06-10.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumItem, '/', Placa, '/', IFNULL(Agendamento, '-')) ORDER BY NumItem) "
                  "FROM titemvenda"),
            "1/ABC1D23/2026-06-10,2/ABC1D23/-");
}

}  // namespace

// The save of 50 items prepares each of its statements once, not once per row.
TEST_F(VendaTest, CadaComandoPreparadoUmaVezPorGravacao) {
  auto v = venda({});
  for (int k = 0; k < 50; ++k) v.itens.push_back(venda({{k % 2 ? oleo_ : pneu_, "10,00", "1", "0"}}).itens[0]);
  auto preparacoes = [&] { return c().query("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'")[0]["Value"].asInt(); };
  const auto antes = preparacoes();
  GravaVenda(c(), v, false, agora_, "");
  const auto feitas = preparacoes() - antes;
  EXPECT_LT(feitas, 50) << feitas << " preparações";
  EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda"), "50");
  EXPECT_EQ(qtd(oleo_), "-15");
  EXPECT_EQ(qtd(pneu_), "-15");
}
