// The counter screen's modes and guards driven by its keys and buttons: the installation
// type, the product photo, the jokers and the supermarket mode, a pending service invoice
// at alteration and deletion, the buttons during a sale, the completion without the
// payment right, the receipt sent off the screen's thread, and a failed alteration.
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <thread>

#include "frente_caixa_base.h"
#include "access/CatalogoFuncoes.h"
#include "screens/AbreTela.h"
#include "platform/report/document.h"
#include "registry/staff/FConVendedor.h"
#include "sales/FProdCorDurVal.h"

namespace {

class FrenteCaixaTela : public FrenteCaixa {
 protected:
  // A solid picture as the JPEG the product registry stores.
  static std::string jpeg(QColor cor) {
    QImage i(40, 30, QImage::Format_RGB32);
    i.fill(cor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(i.save(&buf, "JPEG", 90));
    return b.toStdString();
  }
  static QImage imagem(const QLabel* l) { return l->pixmap().toImage(); }
  // The sale on the screen given up: Esc, and its question answered yes.
  void desiste(TF_FrenteCaixa* t) {
    s_.queueAnswer(ui::Answer::Yes);
    t->EditCodigo->setFocus();
    tecla(t, Qt::Key_Escape);
    ASSERT_EQ(t->Status, "Navegando");
  }
  // A counter sale of these codes saved with no document (the panel's Esc).
  void vendaSalva(TF_FrenteCaixa* t, std::initializer_list<std::int64_t> codigos) {
    tecla(t, Qt::Key_F8);
    for (auto k : codigos) item(t, QString::number(k));
    tecla(t, Qt::Key_F8);
    ASSERT_TRUE(t->PanelEscolha->isVisible());
    tecla(t, Qt::Key_Escape);
    ASSERT_EQ(t->Status, "Navegando");
  }
  static std::string texto(const report::Document& d) {
    std::string s;
    for (const auto& p : d.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements) s += e->plainText().toStdString() + "\n";
    return s;
  }
};

// Type "0" (a shop without vehicles): no plate and km on the header, the receipt without
// the vehicle lines, no durability prompt; type "1" (a workshop) has all three.
TEST_F(FrenteCaixaTela, TipoDaInstalacaoNaTelaNoCupomENaDurabilidade) {
  setConfig("FrenteCaixaConfDurabilidadeValidadeItem", "SIM");
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "0");
  setConfig("ImpressoraPadraoCupomNaoFiscal", "BALCAO");
  setConfig("FrenteCaixaPermitiImpressaoSemPgtInformado", "SIM");
  for (const std::string tipo : {"0", "1"}) {
    SCOPED_TRACE(tipo);
    setConfig("ModoOperacaoPadraoVorlenTipoSistema", tipo);
    const bool oficina = tipo == "1";
    dialogos_.clear();
    auto t = abre();
    EXPECT_EQ(t->TipoSistema, tipo);
    std::string cupom;
    t->impressorasInstaladas = [] { return std::vector<std::string>{"BALCAO"}; };
    t->imprimeRelatorio = [&](const report::Document& d, const std::string&, int) { cupom = texto(d); };
    tecla(t.get(), Qt::Key_F8);
    tecla(t.get(), Qt::Key_F4);
    ASSERT_TRUE(t->PanelPrincipal->isVisible());
    for (const char* nome : {"Label20", "DBVeiculo", "Label22", "EditKm"}) {
      auto* w = t->PanelPrincipal->findChild<QWidget*>(nome);
      ASSERT_NE(w, nullptr) << nome;
      EXPECT_EQ(w->isVisible(), oficina) << nome;
    }
    EXPECT_TRUE(t->EditValorST->isVisible());
    tecla(t.get(), Qt::Key_F4);
    // The filter has neither durability nor validity in the registry.
    item(t.get(), QString::number(filtro_));
    ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
    // The prompt opens beside the counter (the next code still goes into the code field).
    auto* prompt = t->findChild<TF_ProdCorDurVal*>();
    EXPECT_EQ(prompt != nullptr && prompt->isVisible(), oficina);
    tecla(t.get(), Qt::Key_F8);
    ASSERT_TRUE(t->PanelEscolha->isVisible());
    tecla(t.get(), Qt::Key_Return);
    ASSERT_NE(cupom.find("FILTRO"), std::string::npos) << cupom;
    EXPECT_EQ(cupom.find("Km Atual:") != std::string::npos, oficina) << cupom;
    EXPECT_EQ(cupom.find("Veiculo:") != std::string::npos, oficina) << cupom;
  }
}

// The photo of the product being entered; the default picture for one without a photo,
// for one whose photo is no image, and once the line is recorded.
TEST_F(FrenteCaixaTela, FotoDoProdutoOuAImagemPadrao) {
  c().execute("UPDATE tproduto SET Foto = :pF WHERE Controle = :pC", {{"pF", jpeg(Qt::red)}, {"pC", oleo_}});
  const auto quebrada = produto("VELA", "2", "5", "10");
  c().execute("UPDATE tproduto SET Foto = 'nao e imagem' WHERE Controle = :pC", {{"pC", quebrada}});
  auto t = abre();
  const QImage padrao = imagem(t->Image2);
  ASSERT_FALSE(padrao.isNull());
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(imagem(t->Image1), padrao);
  struct Caso {
    std::int64_t produto;
    bool foto;
  } casos[] = {{oleo_, true}, {filtro_, false}, {quebrada, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.produto);
    digita(t.get(), QString::number(k.produto));
    tecla(t.get(), Qt::Key_Tab);  // the line opened for its fields
    ASSERT_EQ(QApplication::focusWidget(), t->EditQtd);
    const QImage i = imagem(t->Image1);
    ASSERT_FALSE(i.isNull());
    if (k.foto) {
      const QColor meio = i.pixelColor(i.width() / 2, i.height() / 2);
      EXPECT_GT(meio.red(), 200);
      EXPECT_LT(meio.green(), 60);
    } else {
      EXPECT_EQ(i, padrao);
    }
    for (int n = 0; n < 4; ++n) tecla(t.get(), Qt::Key_Return);
    EXPECT_EQ(imagem(t->Image1), padrao);
  }
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 3);
}

// Normal mode: the quote-only joker is refused; the labour joker asks its description, the
// product joker also its cost (none or below zero kept as 0); a joker already on the sale
// may be changed instead of added.
TEST_F(FrenteCaixaTela, CoringasDoBalcao) {
  const auto calcao = produto("CALCAO", "0", "10", "0");
  const auto mo = produto("MAO DE OBRA", "0", "50", "0", "09 - SERVICOS");
  const auto coringa = produto("PECA AVULSA", "7", "30", "100");
  setConfig("ProdutoCalcaoCoringa", std::to_string(calcao));
  setConfig("ProdutoMaoDeObraCoringa", std::to_string(mo));
  setConfig("ProdutoProdutoCoringa", std::to_string(coringa));
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), QString::number(calcao));
  tecla(t.get(), Qt::Key_Return);
  EXPECT_EQ(s_.lastText(), "Erro: Não é permitido lancar produto calção fora do orçamento.");
  EXPECT_EQ(t->EditCodigo->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 0);

  struct Caso {
    std::int64_t codigo;
    std::vector<const char*> respostas;  // description, then cost
    const char* descricao;
    const char* custoReal;  // of one unit
  } casos[] = {
      {mo, {"troca de oleo"}, "TROCA DE OLEO", "0.00"},
      {coringa, {"bucha", "12,50"}, "BUCHA", "12.50"},
      {coringa, {"arruela", "-5"}, "ARRUELA", "0.00"},
  };
  // The second product joker: a new line, not the change of the first.
  for (const auto& k : casos) {
    if (k.descricao == std::string("ARRUELA")) s_.queueAnswer(ui::Answer::Yes);  // "Deseja Inserir Novo Item?"
    for (const char* r : k.respostas) s_.queueInput(std::string(r));
    item(t.get(), QString::number(k.codigo));
  }
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 3);
  EXPECT_EQ(s_.inputs()[0].label, "Personalize a descrição como quiser");
  EXPECT_EQ(s_.inputs()[2].label, "Personalize o valor de custo unitario");
  EXPECT_EQ(s_.inputs()[2].preset, "7,00");  // the product's cost proposed

  // The labour joker again: No to a new line, Yes to changing the one there.
  s_.queueAnswer(ui::Answer::No);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("troca de filtro"));
  digita(t.get(), QString::number(mo));
  tecla(t.get(), Qt::Key_Return);
  EXPECT_TRUE(s_.shownContaining("Deseja alterar o item TROCA DE OLEO?"));
  for (int n = 0; n < 4; ++n) tecla(t.get(), Qt::Key_Return);
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 3);
  tecla(t.get(), Qt::Key_F8);
  ASSERT_TRUE(t->PanelEscolha->isVisible());
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Produto, '/', CustoReal) ORDER BY NumItem) FROM titemvenda"),
            "TROCA DE FILTRO/0.00,BUCHA/12.50,ARRUELA/0.00");
  EXPECT_EQ(qtd(coringa), "98");
}

// Supermarket mode: each scan is a line recorded at once with the quantity given, jokers
// are ordinary products (nothing asked, the quote-only one sold).
TEST_F(FrenteCaixaTela, ModoSupermercado) {
  const auto calcao = produto("CALCAO", "0", "10", "5");
  const auto mo = produto("MAO DE OBRA", "0", "50", "5");
  setConfig("FrenteCaixaPadraoSupermercado", "SIM");
  setConfig("ProdutoCalcaoCoringa", std::to_string(calcao));
  setConfig("ProdutoMaoDeObraCoringa", std::to_string(mo));
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), "3*");
  digita(t.get(), "7891000100103");
  tecla(t.get(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  EXPECT_EQ(t->EditCodigo->text(), "");
  EXPECT_FALSE(t->incompleto);
  for (const auto k : {oleo_, mo, calcao}) {
    digita(t.get(), QString::number(k));
    tecla(t.get(), Qt::Key_Return);
  }
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 4);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(3), "3,000");
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(3), "1,000");  // the same product: a line of its own
  EXPECT_EQ(t->ListViewItems->topLevelItem(2)->text(1), "MAO DE OBRA");
  EXPECT_EQ(t->ListViewItems->topLevelItem(3)->text(1), "CALCAO");
  EXPECT_TRUE(s_.inputs().empty());
  EXPECT_FALSE(s_.shownContaining("calção"));
  EXPECT_EQ(t->LabelTotalNota->text(), "112,00");  // 4 x 13,00 + 50,00 + 10,00
}

// A sale whose service invoice is being processed is neither altered nor deleted: the
// box says so and the sale's NFS-e step runs (here it finds no service in the sale).
TEST_F(FrenteCaixaTela, NFSePendenteRecusaERodaOPassoDaNFSe) {
  auto t = abre();
  vendaSalva(t.get(), {filtro_});
  c().execute("INSERT INTO tnfseprotocolo (DocOrigem, NumOrigem, NumRPS, NumLote, NumProtocolo) VALUES ('NC', "
              "'000001', '1', '1', '123')");
  for (const Qt::Key k : {Qt::Key_F10, Qt::Key_F12}) {
    SCOPED_TRACE(k);
    s_.clear();
    s_.queueInput(std::string("NC"));
    s_.queueInput(std::string("1"));
    tecla(t.get(), k);
    ASSERT_GE(s_.boxes().size(), 2u);
    EXPECT_EQ(s_.boxes()[0].box.text, "Esta venda esta aguardando o processamento da NFS-e.");
    EXPECT_EQ(s_.boxes()[1].box.text, "Não existe nenhum serviço lançado nesta venda.");
    EXPECT_EQ(t->Status, "Navegando");
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, IFNULL(Edit, '-')) FROM tvenda"), "000001|-");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM titemvenda"), "1");
  }
}

// "F10 - Alterar Venda" and "F12 - Excluir Venda" by mouse during a sale or while the
// document is chosen do nothing: the sale being typed stays, the stored one too.
TEST_F(FrenteCaixaTela, BotoesDeAlterarEExcluirSoForaDaVenda) {
  auto t = abre();
  vendaSalva(t.get(), {filtro_});
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(oleo_));
  const auto clica = [&](QPushButton* b) {
    s_.clear();
    s_.queueInput(std::string("NC"));
    s_.queueInput(std::string("1"));
    s_.queueAnswer(ui::Answer::Yes);
    QTest::mouseClick(b, Qt::LeftButton);
  };
  for (QPushButton* b : {t->BotaoAlterar, t->BotaoExcluir}) {
    SCOPED_TRACE(b->objectName().toStdString());
    clica(b);
    EXPECT_TRUE(s_.inputs().empty());
    EXPECT_EQ(t->Status, "Inserindo");
    ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
    EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(1), "OLEO 5W30");
  }
  tecla(t.get(), Qt::Key_F8);
  ASSERT_TRUE(t->PanelEscolha->isVisible());
  for (QPushButton* b : {t->BotaoAlterar, t->BotaoExcluir}) {
    EXPECT_FALSE(b->isEnabled());
    clica(b);
    EXPECT_TRUE(s_.inputs().empty());
  }
  t->Alterar();
  t->Excluir();
  EXPECT_TRUE(s_.inputs().empty());
  EXPECT_TRUE(t->PanelEscolha->isVisible());
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_TRUE(t->BotaoAlterar->isEnabled());
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Numero, '/', Total) ORDER BY Numero) FROM tvenda"),
            "000001/15.00,000002/13.00");
  // Outside a sale the button alters.
  clica(t->BotaoAlterar);
  EXPECT_EQ(t->Status, "Alterando");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(1), "FILTRO");
}

// The counter's fields under the role's rights, each refused in turn to a role holding the
// rest: the date and both discounts read-only on a new and an altered sale, the customer and
// plate only on an altered one; with every right granted all of them are editable.
TEST_F(FrenteCaixaTela, CamposSobOsDireitosDoPapel) {
  {
    auto t = abre();
    vendaSalva(t.get(), {filtro_});
  }
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'CAIXA', 'N')");
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  PapelLogado = 2;
  struct Caso {
    const char* negada;
    std::vector<std::string> inserindo, alterando;  // the fields read-only
  };
  const std::vector<Caso> casos = {
      {"Funcao Alt. Data", {"EditData"}, {"EditData"}},
      {"Funcao Perm. Desconto Geral", {"EditValorDesconto"}, {"EditValorDesconto"}},
      {"Funcao Perm. Desconto no Item", {"EditDescP", "EditDescV"}, {"EditDescP", "EditDescV"}},
      {"Funcao Alt. Cliente", {}, {"CbCliente", "DBVeiculo"}},
      {"", {}, {}},
  };
  const auto confere = [](TF_FrenteCaixa* t, const std::vector<std::string>& refusados, const char* quando) {
    for (const char* nome : {"CbCliente", "DBVeiculo", "EditData", "EditValorDesconto", "EditDescP", "EditDescV"}) {
      auto* w = t->findChild<QWidget*>(nome);
      ASSERT_NE(w, nullptr) << nome;
      const bool refusado = std::find(refusados.begin(), refusados.end(), nome) != refusados.end();
      EXPECT_EQ(w->isEnabled(), !refusado) << nome << " " << quando;
    }
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.negada);
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = :pN, 'N', 'S') "
                "FROM tfuncao WHERE Formulario = 'TF_FrenteCaixa'",
                {{"pN", std::string(k.negada)}});
    {
      auto t = abre();
      tecla(t.get(), Qt::Key_F8);
      ASSERT_EQ(t->Status, "Inserindo");
      confere(t.get(), k.inserindo, "inserindo");
    }
    auto t = abre();
    s_.queueInput(std::string("NC"));
    s_.queueInput(std::string("1"));
    s_.queueAnswer(ui::Answer::Yes);
    QTest::mouseClick(t->BotaoAlterar, Qt::LeftButton);
    ASSERT_EQ(t->Status, "Alterando") << s_.lastText();
    confere(t.get(), k.alterando, "alterando");
    s_.queueAnswer(ui::Answer::Yes);
    tecla(t.get(), Qt::Key_Escape);  // the alteration given up, its lock freed
    ASSERT_EQ(t->Status, "Navegando");
  }
}

// A right taken away or given back in the roles screen while the counter stays open holds
// at the counter's next action: deleting a sale, the payment at a sale's end, the item
// discount as the next sale starts, a price typed below the product's.
TEST_F(FrenteCaixaTela, UmDireitoMudadoComACaixaAbertaValeNaProximaAcao) {
  setConfig("FrenteCaixaImprimeCupomSemPerguntar", "ESC");
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'CAIXA', 'N')");
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, 'S' FROM tfuncao "
              "WHERE Formulario = 'TF_FrenteCaixa'");
  PapelLogado = 2;
  auto t = abre();
  struct Caso {
    const char* funcao;
    bool explica;                  // a refusal says so in a box
    std::function<bool()> passou;  // the action, and whether it went through
  };
  const Caso casos[] = {
      {"Botao Excluir", true,
       [&] {
         s_.queueInput(std::nullopt);  // the document type asked, then given up
         tecla(t.get(), Qt::Key_F12);
         return !s_.inputs().empty();
       }},
      {"Botao Pagamento", false,
       [&] {
         tecla(t.get(), Qt::Key_F8);
         item(t.get(), QString::number(oleo_));
         tecla(t.get(), Qt::Key_F8);
         EXPECT_EQ(t->Status, "Navegando");
         return !pag_.chamadas.empty();
       }},
      {"Funcao Perm. Desconto no Item", false,
       [&] {
         tecla(t.get(), Qt::Key_F8);
         const bool editavel = t->EditDescP->isEnabled() && t->EditDescV->isEnabled();
         desiste(t.get());
         return editavel;
       }},
      {"Funcao Perm. Diminuir Valor", true,
       [&] {
         tecla(t.get(), Qt::Key_F8);
         digita(t.get(), QString::number(oleo_));
         tecla(t.get(), Qt::Key_Tab);
         tecla(t.get(), Qt::Key_Return);
         t->EditCusto->selectAll();
         digita(t.get(), "10,00");
         tecla(t.get(), Qt::Key_Return);
         const bool baixou = t->EditCusto->text() == "10,00";
         EXPECT_TRUE(baixou || t->EditCusto->text() == "13,00") << t->EditCusto->text().toStdString();
         desiste(t.get());
         return baixou;
       }},
  };
  for (const auto& k : casos) {
    for (const std::string h : {"N", "S"}) {
      SCOPED_TRACE(std::string(k.funcao) + " " + h);
      c().execute("UPDATE tpapelfuncao SET Habilitado = :pH WHERE Papel = 2 AND Funcao = (SELECT Controle FROM "
                  "tfuncao WHERE Nome = :pN AND Formulario = 'TF_FrenteCaixa')",
                  {{"pH", h}, {"pN", std::string(k.funcao)}});
      s_.clear();
      pag_.chamadas.clear();
      EXPECT_EQ(k.passou(), h == "S");
      EXPECT_EQ(s_.shownContaining("Acesso negado"), k.explica && h == "N") << s_.lastText();
    }
  }
}

// Without "Botao Pagamento" the save goes on to the document with no payment screen and
// no scrap question, so the casing the save credited stays; with it both come, and the
// casing the customer kept goes back out of the scrap stock.
TEST_F(FrenteCaixaTela, ConclusaoSemODireitoDePagamento) {
  const auto carcaca = produto("CARCACA", "0", "0", "0");
  setConfig("IncrementaEstoqueSucata", "SIM");
  setConfig("FrenteCaixaImprimeCupomSemPerguntar", "ESC");
  c().execute("INSERT INTO tprodutosuccar (ProdutoSucata, Tipo, Codigo, Qtd) VALUES (:pS, 'Produto', :pP, 1)",
              {{"pS", carcaca}, {"pP", oleo_}});
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'CAIXA', 'N')");
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES (71, 'Botao Inserir', "
              "'TF_FrenteCaixa', 'x'), (72, 'Botao Pagamento', 'TF_FrenteCaixa', 'x')");
  PapelLogado = 2;
  struct Caso {
    const char* pagamento;  // Habilitado of "Botao Pagamento"
    std::size_t telas;
    bool pergunta;
    const char* sucata;
  } casos[] = {{"N", 0, false, "1"}, {"S", 1, true, "0"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.pagamento);
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 71, 'S'), (2, 72, :pH)",
                {{"pH", std::string(k.pagamento)}});
    c().execute("UPDATE tproduto SET Qtd = 0 WHERE Controle = :pC", {{"pC", carcaca}});
    pag_.chamadas.clear();
    s_.clear();
    auto t = abre();
    s_.queueAnswer(ui::Answer::No);    // not every old casing was left
    s_.queueInput(std::string("0"));  // none was
    tecla(t.get(), Qt::Key_F8);
    item(t.get(), QString::number(oleo_));
    tecla(t.get(), Qt::Key_F8);
    EXPECT_EQ(t->Status, "Navegando");
    EXPECT_EQ(pag_.chamadas.size(), k.telas);
    EXPECT_EQ(s_.shownContaining("carcaças antigas"), k.pergunta);
    EXPECT_EQ(qtd(carcaca), k.sucata);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "2");
}

// The ESC/POS bytes go to the printer from another thread, under the wait screen.
TEST_F(FrenteCaixaTela, CupomEnviadoForaDaThreadDaTela) {
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "1");
  setConfig("ImpressoraPadraoCupomNaoFiscal", "BALCAO");
  setConfig("VendaOrcImpCupomNaoFiscalQtdEspaco", "0");
  setConfig("FrenteCaixaPermitiImpressaoSemPgtInformado", "SIM");
  setConfig("FrenteCaixaImprimeCupomSemPerguntar", "F8");
  auto t = abre();
  const auto tela = std::this_thread::get_id();
  std::vector<std::pair<std::string, std::thread::id>> envios;
  t->enviaImpressora = [&](const std::string& destino, const std::string& bytes) {
    EXPECT_NE(bytes.find("OLEO 5W30"), std::string::npos);
    envios.emplace_back(destino, std::this_thread::get_id());
  };
  tecla(t.get(), Qt::Key_F8);
  item(t.get(), QString::number(oleo_));
  tecla(t.get(), Qt::Key_F8);
  ASSERT_EQ(envios.size(), 1u) << s_.lastText();
  EXPECT_EQ(envios[0].first, "RAW:BALCAO");
  EXPECT_NE(envios[0].second, tela);
  EXPECT_EQ(s_.waitMessages(), std::vector<std::string>{"Enviando cupom não fiscal para a impressora aguarde..."});
  EXPECT_EQ(s_.openWaitScreens(), 0);
}

// An alteration refused after its old rows were taken out (another workstation sold the
// stock meanwhile) leaves the stored sale whole: items, stock, payment and cash entry;
// the screen keeps the altered sale.
TEST_F(FrenteCaixaTela, AlteracaoQueFalhaDepoisDeRemoverAsLinhasGuardaAVendaAntiga) {
  setConfig("PermiteFrenteCaixaSemEstoque", "NAO");
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), "3*");
  item(t.get(), QString::number(oleo_));
  tecla(t.get(), Qt::Key_F8);
  tecla(t.get(), Qt::Key_Escape);
  ASSERT_EQ(qtd(oleo_), "17");
  const auto r = c().execute("INSERT INTO trecebimento (Documento, Numero, Valor) VALUES ('NC', '000001', 39)").lastInsertId;
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, Credito, Recebimento) VALUES ('NC', '000001', 39, :pR)",
              {{"pR", static_cast<std::int64_t>(r)}});
  s_.queueInput(std::string("NC"));
  s_.queueInput(std::string("1"));
  s_.queueAnswer(ui::Answer::Yes);
  tecla(t.get(), Qt::Key_F10);
  ASSERT_EQ(t->Status, "Alterando");
  digita(t.get(), "4*");
  item(t.get(), QString::number(filtro_));
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  c().execute("UPDATE tproduto SET Qtd = 2 WHERE Controle = :pC", {{"pC", filtro_}});
  tecla(t.get(), Qt::Key_F8);
  ASSERT_FALSE(s_.boxes().empty());
  EXPECT_EQ(s_.boxes().back().box.caption, "Informação do Sistema") << s_.lastText();
  EXPECT_EQ(t->Status, "Alterando");
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Edit) FROM tvenda WHERE Numero = '000001'"), "39.00|A");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumMaterial, '/', Quantidade)) FROM titemvenda"),
            std::to_string(oleo_) + "/3.000");
  EXPECT_EQ(qtd(oleo_), "17");
  EXPECT_EQ(qtd(filtro_), "2");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor) FROM trecebimento"), "39.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Credito) FROM tcaixa"), "39.00");
}

// The seller picker in the program's own composition, shown modally and confirmed: by F3
// (a seller made active after the sale began among them) and by finishing a sale without
// a seller. It frees itself when it closes; the counter
// goes on (it used to free a picker made on its own stack and end the program).
TEST_F(FrenteCaixaTela, OSeletorDeVendedorConfirmadoNaComposicaoReal) {
  c().execute("UPDATE tvend SET Usuario = NULL");
  c().execute("INSERT INTO tvend (Nome, Ativo) VALUES ('ZECA', 'N')");
  auto t = abre();
  t->mostraConsulta = [](QDialog& d) { d.exec(); };
  // Picks `nome` in the picker when it is up and confirms it.
  int vistos = 0;
  QTimer confirma;
  std::string nome;
  QObject::connect(&confirma, &QTimer::timeout, [&] {
    auto* d = qobject_cast<TF_ConVendedor*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || d->property("visto").toBool()) return;
    d->setProperty("visto", true);
    ++vistos;
    d->DBLookupComboBox1->setCurrentIndex(d->DBLookupComboBox1->findText(QString::fromStdString(nome)));
    d->BitBtn1->click();
  });
  confirma.start(5);
  tecla(t.get(), Qt::Key_F8);
  ASSERT_EQ(t->Status, "Inserindo");
  EXPECT_EQ(t->DbVendedor->currentIndex(), -1);
  // ZECA is made active in the registry while the sale is open.
  c().execute("UPDATE tvend SET Ativo = NULL WHERE Nome = 'ZECA'");
  nome = "ZECA";
  tecla(t.get(), Qt::Key_F3);
  EXPECT_EQ(vistos, 1);
  EXPECT_EQ(t->LabelVendedor->text(), "ZECA");
  EXPECT_EQ(t->DbVendedor->currentText(), "ZECA");
  // Finishing with the seller cleared asks for one in the picker, then saves.
  t->DbVendedor->setCurrentIndex(-1);
  // The keyboard is back at the counter, in the code field.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t->EditCodigo; }));
  item(t.get(), QString::number(oleo_));

  nome = "VENDEDOR";
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(vistos, 2);
  ASSERT_TRUE(t->PanelEscolha->isVisible()) << s_.lastText();
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT(tvenda.Vendedor, ' ', tvend.Nome) FROM tvenda JOIN tvend ON tvend.Controle = "
                  "tvenda.Vendedor"),
            campo("SELECT CONCAT(Controle, ' VENDEDOR') FROM tvend WHERE Nome = 'VENDEDOR'"));
}

// Cancelling the payment goes back to the sale on the screen: stored as saved, unpaid,
// under its number, with no document asked; finishing again saves the same sale once
// more (the stock lowered once) and asks the payment again.
TEST_F(FrenteCaixaTela, OPagamentoCanceladoVoltaParaAVenda) {
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), "3*");
  item(t.get(), QString::number(oleo_));
  pag_.cancela = true;
  tecla(t.get(), Qt::Key_F8);
  ASSERT_EQ(pag_.chamadas.size(), 1u);
  EXPECT_FALSE(t->PanelEscolha->isVisible());
  EXPECT_EQ(t->Status, "Alterando");
  EXPECT_EQ(t->EditNumero->text(), "000001");
  // The tape names the stored sale it shows.
  EXPECT_TRUE(t->Cupom->toPlainText().contains("Doc: NC Numero: 000001 ")) << t->Cupom->toPlainText().toStdString();
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, IFNULL(Pgt, '-'), Edit) FROM tvenda"), "39.00|-|A");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento"), "0");
  EXPECT_EQ(qtd(oleo_), "17");

  pag_.cancela = false;
  pag_.linhas = {{"39", "0"}};
  tecla(t.get(), Qt::Key_F8);
  ASSERT_EQ(pag_.chamadas.size(), 2u);
  EXPECT_EQ(pag_.chamadas[1], pag_.chamadas[0]);
  ASSERT_TRUE(t->PanelEscolha->isVisible()) << s_.lastText();
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), MAX(Total), MAX(Pgt), IFNULL(MAX(Edit), '-')) FROM tvenda"),
            "1|39.00|T|-");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumMaterial, '/', Quantidade)) FROM titemvenda"),
            std::to_string(oleo_) + "/3.000");
  EXPECT_EQ(qtd(oleo_), "17");
}

// A sale by bar codes alone: each code read with its Enter is rung up at once and the code
// field keeps the keyboard for the next one; a quantity is typed only when asked for,
// "10*" before the code. A quantity beyond the field's range (a code read into it) is
// refused with its box and never saved; Tab still opens a line for its own fields.
TEST_F(FrenteCaixaTela, VendaSoPorCodigoDeBarras) {
  auto t = abre();
  tecla(t.get(), Qt::Key_F8);
  const auto le = [&](const QString& codigo) {
    digita(t.get(), codigo);
    tecla(t.get(), Qt::Key_Return);
  };
  le("7891000100103");
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  EXPECT_EQ(t->EditCodigo->text(), "");
  EXPECT_EQ(t->EditQtd->text(), "1");
  EXPECT_FALSE(t->incompleto);
  le("7891000100103");
  digita(t.get(), "10*");
  le("7891000100103");
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t->ListViewItems->topLevelItem(i)->text(2), "13,00") << i;
  EXPECT_EQ(t->ListViewItems->topLevelItem(2)->text(3), "10,000");
  EXPECT_EQ(t->LabelTotalNota->text(), "156,00");  // 12 x 13,00
  // A code read into the quantity of a line opened by Tab: refused, nothing recorded.
  digita(t.get(), QString::number(filtro_));
  tecla(t.get(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), t->EditQtd);
  t->EditQtd->selectAll();
  digita(t.get(), "789000000");
  tecla(t.get(), Qt::Key_Return);
  EXPECT_EQ(s_.lastText(), vendas::kQuantidadeForaDoLimite);
  EXPECT_EQ(t->EditQtd->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), t->EditQtd);
  // Finishing with the field holding it again refuses it before anything is saved.
  digita(t.get(), "789000000");
  s_.clear();
  tecla(t.get(), Qt::Key_F8);
  EXPECT_EQ(s_.lastText(), vendas::kQuantidadeForaDoLimite);
  EXPECT_FALSE(t->PanelEscolha->isVisible());
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  // The quantity corrected, the line is taken and the sale finished.
  digita(t.get(), "2");
  for (int n = 0; n < 4; ++n) tecla(t.get(), Qt::Key_Return);
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 4);
  tecla(t.get(), Qt::Key_F8);
  ASSERT_TRUE(t->PanelEscolha->isVisible()) << s_.lastText();
  tecla(t.get(), Qt::Key_Escape);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumMaterial, ' ', Quantidade, ' ', Custo, ' ', Total) ORDER BY NumItem "
                  "SEPARATOR '|') FROM titemvenda"),
            std::to_string(oleo_) + " 1.000 13.00 13.00|" + std::to_string(oleo_) + " 1.000 13.00 13.00|" +
                std::to_string(oleo_) + " 10.000 13.00 130.00|" + std::to_string(filtro_) + " 2.000 15.00 30.00");
  EXPECT_EQ(campo("SELECT Total FROM tvenda"), "186.00");
}

// The durability prompt of a workshop sale stands beside the counter: the next code read
// goes into the code field and is rung up, not into "Durabilidade"; answered when the user
// turns to it, and closed, the code field has the keyboard again.
TEST_F(FrenteCaixaTela, ODigitadoAposOItemVaiParaOCodigoComADurabilidadeAberta) {
  setConfig("FrenteCaixaConfDurabilidadeValidadeItem", "SIM");
  setConfig("ModoOperacaoPadraoVorlenTipoSistema", "1");
  auto t = abre();
  t->mostraDialogo = [](QDialog& d) { d.exec(); };
  // The next code read as a reader types it, where the keyboard is; a prompt that held the
  // keyboard modally is then closed, so the test goes on.
  std::string naDurabilidade = "-";
  const auto proximo = [&](TF_ProdCorDurVal* p) {
    QTest::keyClicks(nullptr, "7891000100103");
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    naDurabilidade = p->EditDura->text().toStdString();
  };
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    auto* p = qobject_cast<TF_ProdCorDurVal*>(QApplication::activeModalWidget());
    if (!p || naDurabilidade != "-") return;
    proximo(p);
    p->reject();
  });
  vigia.start(5);
  tecla(t.get(), Qt::Key_F8);
  digita(t.get(), QString::number(filtro_));  // no durability nor validity in the registry
  tecla(t.get(), Qt::Key_Return);
  QPointer<TF_ProdCorDurVal> p = t->findChild<TF_ProdCorDurVal*>();
  if (naDurabilidade == "-") {
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_FALSE(p->isModal());
    p->activateWindow();  // what a platform may do with a window just shown
    QTest::qWait(50);
    proximo(p);
  }
  EXPECT_EQ(naDurabilidade, "");
  ASSERT_EQ(t->itens.size(), 2u);
  EXPECT_EQ(t->itens[1].codigo, oleo_);
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  ASSERT_TRUE(p);
  p->activateWindow();
  p->EditDura->setText("20000");
  p->EditValidade->setText("6");
  p->BotaoConfirma->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.isNull(); }));
  EXPECT_EQ(campo("SELECT CONCAT(Durabilidade, '/', Validade) FROM tproduto WHERE Controle = :pC", {{"pC", filtro_}}),
            "20000/6");
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == t->EditCodigo; }));
}

// The vehicles, sellers and carriers a sale picks from are kept between sales and read
// again when their table changed, by this workstation or another: a row added, a name
// altered (the count unchanged), a seller made inactive, a row deleted.
TEST_F(FrenteCaixaTela, AsListasDaVendaMostramOQueMudouDesdeAVendaAnterior) {
  const auto texto = [](const QComboBox* b) {
    QStringList l;
    for (int i = 0; i < b->count(); ++i) l << b->itemText(i);
    return l.join('|').toStdString();
  };
  c().execute("INSERT INTO ttransp (Nome) VALUES ('RODOVIA')");
  c().execute("INSERT INTO tveic (Cliente, Placa) VALUES (:pC, 'ABC1D23')", {{"pC", cli_}});
  auto t = abre();
  const auto venda = [&] {
    tecla(t.get(), Qt::Key_F8);
    EXPECT_EQ(t->Status, "Inserindo");
  };
  struct Caso {
    const char* mudanca;  // nothing: the next sale with no change
    const char* veiculos;
    const char* vendedores;
    const char* transportadoras;
  };
  const Caso casos[] = {
      {nullptr, "ABC1D23", "VENDEDOR", "RODOVIA"},
      {nullptr, "ABC1D23", "VENDEDOR", "RODOVIA"},
      {"INSERT INTO tvend (Nome) VALUES ('ANA')", "ABC1D23", "ANA|VENDEDOR", "RODOVIA"},
      {"UPDATE tvend SET Nome = 'BRUNO' WHERE Nome = 'ANA'", "ABC1D23", "BRUNO|VENDEDOR", "RODOVIA"},
      {"UPDATE tvend SET Ativo = 'N' WHERE Nome = 'BRUNO'", "ABC1D23", "VENDEDOR", "RODOVIA"},
      {"UPDATE tveic SET Placa = 'XYZ9W87'", "XYZ9W87", "VENDEDOR", "RODOVIA"},
      {"INSERT INTO ttransp (Nome) VALUES ('EXPRESSO')", "XYZ9W87", "VENDEDOR", "EXPRESSO|RODOVIA"},
      {"DELETE FROM ttransp WHERE Nome = 'RODOVIA'", "XYZ9W87", "VENDEDOR", "EXPRESSO"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.mudanca ? k.mudanca : "sem mudança");
    if (k.mudanca) c().execute(k.mudanca);
    venda();
    EXPECT_EQ(texto(t->DBVeiculo), k.veiculos);
    EXPECT_EQ(texto(t->DbVendedor), k.vendedores);
    EXPECT_EQ(texto(t->DBTransportadora), k.transportadoras);
    EXPECT_EQ(t->DBTransportadora->currentIndex(), -1);
    desiste(t.get());
  }
}

}  // namespace

// Placed lower on the screen than its free area allows (below a window manager's panel
// and with its title bar), the counter is brought back so its function keys show whole.
TEST_F(FrenteCaixaTela, TheFunctionKeysStayOnTheScreenWhenTheWindowIsPlacedLower) {
  auto t = abre();
  acesso::PreparaTela(t.get());
  const QRect livre = t->screen()->availableGeometry();
  t->move(livre.left(), livre.top() + 60);
  QTest::qWaitFor([&] { return t->frameGeometry().bottom() <= livre.bottom(); }, 2000);
  QApplication::processEvents();
  int teclas = 0;
  for (auto* b : t->findChildren<QPushButton*>()) {
    if (!b->objectName().startsWith("SpeedButton") || !b->isVisible()) continue;
    ++teclas;
    const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
    EXPECT_LE(r.bottom(), livre.bottom()) << b->text().toStdString();
  }
  EXPECT_GT(teclas, 0);
}
