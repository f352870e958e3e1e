// The sale editor's field handlers, customer, item extras, prints, fiscal state and list
// tools, driven through its widgets offscreen with their effects read in the database.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include "platform/ui/screens.h"
#include <QTreeWidget>
#include <QAbstractItemView>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "lib/Bloqueio.h"
#include "platform/testing/testing.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/FListVenda.h"
#include "sales/FProdCorDurVal.h"
#include "sales/FRetornoDefeitoSeleciona.h"
#include "sales/FVenda.h"
#include "sales/GravaVenda.h"

using namespace vendas;

namespace {

class TelaVendaExtras : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    jose_ = cliente("JOSE DA SILVA");
    maria_ = cliente("MARIA SOUZA");
    oleo_ = produto("OLEO 5W30", "20", "40", "10");
    filtro_ = produto("FILTRO", "8", "15", "5");
    mo_ = produto("MAO DE OBRA", "0", "80", "0", "09 - SERVICOS");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  std::unique_ptr<TF_Venda> abre() {
    auto t = std::make_unique<TF_Venda>(c());
    t->agora = [this] { return agora_; };
    t->ComboBoxPeriodo->setCurrentIndex(2);  // every sale, whatever today is
    t->show();
    s_.clear();
    return t;
  }
  static void digita(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    emit e->editingFinished();
  }
  void lancaItem(TF_Venda* t, std::int64_t produto, const char* qtd) {
    digita(t->EditCodigo, QString::number(produto));
    digita(t->EditQtd, qtd);
    t->BotaoGravarItem->click();
  }
  // A saved sale of `cliente` (number drawn).
  std::string venda(std::int64_t cliente, std::initializer_list<Linha> linhas, const std::string& placa = "") {
    Venda v;
    static_cast<Orcamento&>(v) = orcamento(cliente, {2026, 3, 1}, linhas);
    const std::string n = GravaVenda(c(), v, false, agora_, "").numero;
    if (!placa.empty()) c().execute("UPDATE tvenda SET Placa = :pP WHERE Numero = :pN", {{"pP", placa}, {"pN", n}});
    return n;
  }
  void escolheCliente(TF_Venda* t, const char* parte, const char* nome) {
    QTest::keyClicks(t->CbCliente->lineEdit(), parte);
    t->CbCliente->setEditText(nome);  // picked from the list
    t->CbClienteExit();
  }
  std::int64_t jose_ = 0, maria_ = 0, oleo_ = 0, filtro_ = 0, mo_ = 0;
};

TEST_F(TelaVendaExtras, ClientePorNomeVeiculoDoDonoEUltimaVenda) {
  setConfig("ClienteConsultaLimiteConsulta", "1");
  cliente("SILVANA");
  c().execute("INSERT INTO tcli (Nome, Ativo) VALUES ('SILVIO INATIVO', 'N')");
  const auto placaMaria = veiculo(maria_, "MAR1A23", "50");
  (void)placaMaria;
  const std::string n = venda(maria_, {{oleo_, "40,00", "2", "0"}});
  auto t = abre();
  t->BotaoInserir->click();
  EXPECT_EQ(t->windowTitle(), "Lancamento de Vendas");
  // Each key searches the active names containing the text, up to the limit, by name.
  QTest::keyClicks(t->CbCliente->lineEdit(), "SIL");
  auto* lista = t->CbCliente->completer()->model();
  ASSERT_EQ(lista->rowCount(), 1);
  EXPECT_EQ(lista->index(0, 0).data().toString(), "JOSE DA SILVA");
  setConfig("ClienteConsultaLimiteConsulta", "10");
  QTest::keyClick(t->CbCliente->lineEdit(), Qt::Key_Backspace);  // "SI"
  EXPECT_EQ(lista->rowCount(), 2);                                 // never the inactive one
  t->CbCliente->setEditText("JOSE DA SILVA");
  t->CbClienteExit();
  EXPECT_EQ(t->cliente, jose_);
  EXPECT_EQ(t->windowTitle(), "Lancamento de Vendas");  // no sale of his yet

  // The vehicle of another customer brings its owner and her last sale.
  t->DBVeiculo->setCurrentIndex(t->DBVeiculo->findText("MAR1A23"));
  t->DBVeiculoExit();
  EXPECT_EQ(t->CbCliente->currentText(), "MARIA SOUZA");
  EXPECT_EQ(t->cliente, maria_);
  EXPECT_FALSE(t->NotaJaExiste());  // no number typed
  EXPECT_EQ(t->windowTitle().toStdString(),
            "Ultimo lancamento encontrado em 01/03/2026 Documento: NC Numero: " + n + " Total: 80,00");
  EXPECT_EQ(t->DBVeiculo->currentText(), "MAR1A23");  // her vehicle stays chosen

  // A number that a stored sale already has abandons the document and frees that sale's lock.
  ASSERT_TRUE(lib::EfetuaBloqueioDocumento(c(), "Venda", "A", n));  // taken by this workstation
  t->EditNumero->setText(QString::fromStdString(n));
  EXPECT_TRUE(t->NotaJaExiste());
  EXPECT_EQ(s_.lastText(), "Atenção ja existe uma venda com este numero, consulte o ja existente.");
  EXPECT_EQ(t->Status, "Navegando");
  EXPECT_EQ(t->PageControl->currentIndex(), 0);
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'livre') FROM tvenda"), "livre");
}

TEST_F(TelaVendaExtras, PlacaObrigatoriaPreSelecionaEFreteSemTransporte) {
  setConfig("VendaObrigatorioPlaca", "SIM");
  veiculo(jose_, "ZZZ9999", "40");
  veiculo(jose_, "AAA1111", "40");
  veiculo(maria_, "BBB2222", "40");
  auto t = abre();
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  EXPECT_EQ(t->DBVeiculo->currentText(), "AAA1111");  // his first by plate
  t->DBVeiculo->setCurrentIndex(t->DBVeiculo->findText("ZZZ9999"));
  t->CbClienteExit();  // leaving again keeps the chosen vehicle
  EXPECT_EQ(t->DBVeiculo->currentText(), "ZZZ9999");

  // Reached from the keyboard the lookup opens its list; the list does not leave the field.
  // After the customer is chosen the window is no longer the active one, and the offscreen
  // platform does not give the activation back by itself: a window that is not active gives
  // no field the focus.
  QApplication::setActiveWindow(t.get());
  ASSERT_TRUE(t->isActiveWindow());
  t->DBVeiculo->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(QTest::qWaitFor([&] { return t->DBVeiculo->view()->isVisible(); }, 5000));
  t->DBVeiculo->hidePopup();
  EXPECT_EQ(t->DBVeiculo->currentText(), "ZZZ9999");
  EXPECT_EQ(t->cliente, jose_);

  t->EditFrete->setCurrentIndex(0);
  EXPECT_TRUE(t->EditValorFrete->isEnabled());
  t->EditValorFrete->setText("12,00");
  t->EditFrete->setCurrentIndex(t->EditFrete->findText(QString::fromUtf8("9-Não")));
  EXPECT_FALSE(t->EditValorFrete->isEnabled());
  EXPECT_EQ(t->EditValorFrete->text(), "12,00");  // disabled, not cleared
}

TEST_F(TelaVendaExtras, CriterioRapidoBuscaAPartirDoTerceiroCaractere) {
  venda(jose_, {{oleo_, "40,00", "1", "0"}});
  venda(maria_, {{oleo_, "40,00", "1", "0"}});
  auto t = abre();
  t->ComboBoxCampos->setCurrentIndex(1);  // "Cliente"
  t->ComboBoxPeriodo->setCurrentIndex(2);
  ASSERT_EQ(t->DBGrid2->rowCount(), 2);
  QTest::keyClicks(t->EditCriterioRapido, "MA");
  EXPECT_EQ(t->DBGrid2->rowCount(), 2);
  QTest::keyClicks(t->EditCriterioRapido, "R");
  EXPECT_EQ(t->DBGrid2->rowCount(), 1);
  EXPECT_EQ(t->DBGrid2->item(0, 0)->text(), "MARIA SOUZA");
}

// Delete in the item list: confirmed, the row and its order references go; the totals follow.
TEST_F(TelaVendaExtras, DeleteRemoveALinhaConfirmadaEOsPedidosAcompanhamAsLinhas) {
  setConfig("VendaCliPergNumPedNumItemXML", "99," + std::to_string(jose_));
  auto t = abre();
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  EXPECT_TRUE(t->PerguntaNumPedNumItemXML);
  for (const char* p : {"P1", "1", "P2", "2", "P3", "3"}) s_.queueInput(std::string(p));
  lancaItem(t.get(), oleo_, "1");
  lancaItem(t.get(), filtro_, "1");
  lancaItem(t.get(), mo_, "1");
  ASSERT_EQ(t->itens.size(), 3u);
  EXPECT_EQ(s_.inputs()[0].title, "Digite o numero do Pedido enviado pelo cliente");
  t->ListViewItems->setCurrentItem(t->ListViewItems->topLevelItem(1));
  t->ListViewItems->setFocus();
  QTest::keyClick(t->ListViewItems, Qt::Key_Delete);  // answered No
  EXPECT_EQ(t->itens.size(), 3u);
  s_.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t->ListViewItems, Qt::Key_Delete);
  ASSERT_EQ(t->itens.size(), 2u);
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(0).toLongLong(), mo_);
  EXPECT_EQ(t->LabelTotalNota->text(), "120,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumItem, '/', Pedido, '/', ItemPedido) ORDER BY NumItem) FROM tvendanfeped"),
            "1/P1/1,2/P3/3");
  // Viewing nothing: the Delete key does nothing outside an entry, and the help box.
  t->ListViewItemsDblClick();
  EXPECT_NE(s_.lastText().find("Excluir item - Clique 1 vez para selecionar o item desejado e depois tecle DELETE."),
            std::string::npos);
}

TEST_F(TelaVendaExtras, F5RenomeiaEF6CorrigeOProdutoERecalculaAManutencao) {
  const auto cli = jose_;
  veiculo(cli, "ABC1234", "50");
  c().execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Data, Placa) VALUES ('NC', '000090', :pP, "
              "'2026-01-05', 'ABC1234')",
              {{"pP", oleo_}});
  auto t = abre();
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  digita(t->EditCodigo, QString::number(oleo_));
  t->EditQtd->setFocus();
  s_.queueInput(std::string("oleo sintetico"));
  QTest::keyClick(t->EditQtd, Qt::Key_F5);
  EXPECT_EQ(t->itens.back().descricao, "OLEO SINTETICO");

  // F6: the basic data corrected in its dialog, stored, and the maintenance dates again.
  t->mostraDialogo = [](QDialog& d) {
    auto& b = dynamic_cast<TF_ProdCorDadBasico&>(d);
    b.EditProduto->setText("OLEO 5W30 SINTETICO");
    b.EditVenda->setText("45,00");
    b.EditDura->setText("");
    b.EditValidade->setText("12");
    b.Confirma();
  };
  QTest::keyClick(t->EditQtd, Qt::Key_F6);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Produto, Venda, IFNULL(Durabilidade, '-'), Validade) FROM tproduto WHERE "
                  "Controle = :pC",
                  {{"pC", oleo_}}),
            "OLEO 5W30 SINTETICO|45.00|-|12");
  EXPECT_TRUE(s_.shownContaining("Parabens registro alterado com sucesso."));
  EXPECT_NE(campo("SELECT IFNULL(Agendamento, '-') FROM titemvenda WHERE Numero = '000090'"), "-");
  EXPECT_EQ(t->EditCusto->text(), "45,00");
  EXPECT_EQ(t->itens.back().descricao, "OLEO 5W30 SINTETICO");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM texportageral WHERE Tabela = 'tproduto'"), "1");

  // Cancelled: nothing changes; the joker codes take neither key.
  t->mostraDialogo = [](QDialog& d) { dynamic_cast<TF_ProdCorDadBasico&>(d).Cancelar = true; };
  QTest::keyClick(t->EditQtd, Qt::Key_F6);
  EXPECT_EQ(s_.lastText(), "Operação cancelada o item não foi atualizado.");
  setConfig("PermitiAlterarDescricaoF5", "NAO");
  const auto perguntas = s_.inputs().size();
  QTest::keyClick(t->EditQtd, Qt::Key_F5);
  EXPECT_EQ(s_.inputs().size(), perguntas);
}

// A workshop sale of a product without durability asks for it; the answer is stored and
// the product's past sales get their maintenance date. The prompt opens beside the sale,
// not modal, and closing it gives the item code the focus back.
TEST_F(TelaVendaExtras, DurabilidadeEValidadePerguntadasNaOficina) {
  setConfig("VendaConfDurabilidadeValidadeItem", "SIM");
  veiculo(jose_, "ABC1234", "50");
  c().execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Data, Placa) VALUES ('NC', '000090', :pP, "
              "'2026-01-05', 'ABC1234')",
              {{"pP", filtro_}});
  auto t = abre();
  t->TipoSistema = "1";
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  lancaItem(t.get(), filtro_, "1");
  QTest::qWait(0);
  auto* p = t->findChild<TF_ProdCorDurVal*>();
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->LabelProduto->text(), "FILTRO");
  EXPECT_FALSE(p->isModal());
  EXPECT_TRUE(t->isActiveWindow());

  // Answered when the user turns to it.
  p->activateWindow();
  p->EditDura->setText("");
  p->BotaoConfirma->click();  // refused: durability empty
  EXPECT_TRUE(s_.shownContaining("A Durabilidade tem que ser preenchida."));
  p->EditDura->setText("20000");
  p->EditValidade->setText("6");
  p->BotaoConfirma->click();
  QTest::qWait(0);
  EXPECT_TRUE(s_.shownContaining("Parabens esta informação vai aumentar seu faturamento."));
  EXPECT_FALSE(t->findChild<TF_ProdCorDurVal*>());
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  EXPECT_EQ(campo("SELECT CONCAT(Durabilidade, '/', Validade) FROM tproduto WHERE Controle = :pC", {{"pC", filtro_}}),
            "20000/6");
  EXPECT_NE(campo("SELECT IFNULL(Agendamento, '-') FROM titemvenda WHERE Numero = '000090'"), "-");
  lancaItem(t.get(), filtro_, "1");  // it has them now: not asked again
  QTest::qWait(0);
  EXPECT_FALSE(t->findChild<TF_ProdCorDurVal*>());
}

// The prompt stands beside the sale without the keyboard: the next bar code typed after
// Grava Item goes into the item code, not into "Durabilidade", also on a platform that
// activates every window it shows once the show is done, and while the captions blink.
// Clicked, the prompt takes the keys; closed, the item code has them again.
TEST_F(TelaVendaExtras, OCodigoDigitadoAposGravarItemVaiParaOCodigoComADurabilidadeAberta) {
  setConfig("VendaConfDurabilidadeValidadeItem", "SIM");
  auto t = abre();
  t->TipoSistema = "1";
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  t->CbClienteExit();
  digita(t->EditCodigo, QString::number(filtro_));
  digita(t->EditQtd, "1");
  t->BotaoGravarItem->setFocus();
  QTest::keyClick(t->BotaoGravarItem, Qt::Key_Space);  // Grava Item from the keyboard
  auto* p = t->findChild<TF_ProdCorDurVal*>();
  ASSERT_TRUE(p);
  ASSERT_EQ(t->itens.size(), 1u);
  p->activateWindow();  // what such a platform does with a window just shown
  QTest::qWait(1200);   // two blinks
  ASSERT_TRUE(p->isVisible());
  // The keys go where the keyboard is, as a scanner types them.
  QTest::keyClicks(nullptr, "7891234");
  EXPECT_EQ(t->EditCodigo->text(), "7891234");
  EXPECT_EQ(p->EditDura->text(), "");
  EXPECT_EQ(p->EditValidade->text(), "");
  EXPECT_EQ(QApplication::activeWindow(), t.get());

  // A click on the prompt turns to it (the platform activates the window clicked).
  QTest::mouseClick(p->EditDura, Qt::LeftButton);
  p->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(p));
  QTest::qWait(50);
  p->EditDura->setFocus();
  QTest::keyClicks(nullptr, "20000");
  EXPECT_EQ(p->EditDura->text(), "20000");
  EXPECT_EQ(QApplication::activeWindow(), p);
  p->reject();
  QTest::qWait(0);
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
}

// The keys the sale screen shows: "Cliente (F1)" opens the customer lookup and F2 in the
// code field the product lookup; each choice is taken as if typed.
TEST_F(TelaVendaExtras, F1NoClienteEF2NoCodigoAbremAsConsultas) {
  auto t = abre();
  t->BotaoInserir->click();
  auto* rotulo = t->findChild<QLabel*>("LabelCbCliente");
  ASSERT_TRUE(rotulo);
  EXPECT_EQ(rotulo->text(), "Cliente (F1)");
  std::vector<std::string> abertas;
  t->mostraConsulta = [&](QDialog& d) {
    abertas.push_back(d.metaObject()->className());
    if (abertas.back() == "TF_ConCliente") {
      auto* g = d.findChild<QTableView*>("DBGrid1");
      for (int i = 0; i < g->model()->rowCount(); ++i)
        if (g->model()->index(i, 1).data().toString() == "MARIA SOUZA") g->selectRow(i);
      d.findChild<QPushButton*>("Bt2")->click();
    } else {
      t->EditCodigo->setText(QString::number(oleo_));  // what its "Confirma" writes back
    }
  };
  t->CbCliente->setEditText("MARIA");
  QTest::keyClick(t->CbCliente, Qt::Key_F1);
  EXPECT_EQ(abertas, std::vector<std::string>{"TF_ConCliente"});
  EXPECT_EQ(t->CbCliente->currentText(), "MARIA SOUZA");
  EXPECT_EQ(t->cliente, maria_);
  QTest::keyClick(t->EditCodigo, Qt::Key_F2);
  ASSERT_EQ(abertas.size(), 2u);
  EXPECT_EQ(abertas[1], "TF_ConProduto");
  ASSERT_EQ(t->itens.size(), 1u);
  EXPECT_EQ(t->itens[0].codigo, oleo_);
}

// A defect return names the earlier item that failed, picked in the sales of the plate.
TEST_F(TelaVendaExtras, RetornoPorDefeitoIndicaOItemDeOrigem) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (40, 'RETORNO')");
  const auto retorno = produto("RETORNO GARANTIA", "0", "0", "0", "00 - MERCADORIA", ", Grupo", ", 40");
  setConfig("ProdutoGrupoRetornoDefeito", "40");
  setConfig("ObrigatorioIndicarOrigemGrupoRetornoDefeito", "SIM");
  veiculo(jose_, "ABC1234", "50");
  const std::string anterior = venda(jose_, {{oleo_, "40,00", "1", "0"}, {filtro_, "15,00", "1", "0"}}, "ABC1234");
  auto t = abre();
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  t->DBVeiculo->setCurrentIndex(t->DBVeiculo->findText("ABC1234"));
  t->mostraDialogo = [](QDialog&) {};  // closed without indicating
  lancaItem(t.get(), retorno, "1");
  EXPECT_EQ(s_.lastText(), "Obrigatorio indicar o item que apresentou defeito.");
  t->mostraDialogo = [&](QDialog& d) {
    auto& r = dynamic_cast<TF_RetornoDefeitoSeleciona&>(d);
    ASSERT_EQ(r.ListViewMaster->topLevelItemCount(), 1) << s_.lastText() << " placa " << t->DBVeiculo->currentText().toStdString();
    EXPECT_EQ(r.ListViewMaster->topLevelItem(0)->text(2).toStdString(), anterior);
    ASSERT_EQ(r.ListViewItems->topLevelItemCount(), 2);
    r.BotaoIndicarClick();  // nothing marked yet
    r.ListViewItems->setCurrentItem(r.ListViewItems->topLevelItem(1));
    r.ListViewItemsDblClick();
    EXPECT_EQ(r.ListViewItems->topLevelItem(1)->text(0).trimmed(), "X");
    r.BotaoIndicarClick();
  };
  digita(t->EditQtd, "1");
  t->BotaoGravarItem->click();
  EXPECT_TRUE(s_.shownContaining("Clique 2x no item exato que apresentou defeito."));
  ASSERT_EQ(t->retornos.size(), 1u);
  digita(t->EditKm, "1000");
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', NumMaterial, DocOrigem, NumOrigem, NumMatOrigem, NumItemOrigem) FROM "
                  "tretornodefeito"),
            std::to_string(retorno) + "/NC/" + anterior + "/" + std::to_string(filtro_) + "/2");
}

TEST_F(TelaVendaExtras, ImpressoesPedemPagamentoConferenciaEModelo) {
  const std::string n = venda(jose_, {{oleo_, "40,00", "1", "0"}, {mo_, "80,00", "1", "0"}});
  std::vector<std::string> impressos;
  auto t = abre();
  t->esperaConferenciaMs = 1;
  t->mostraImpressao = [&](report::Document d) {
    std::string s;
    for (const auto& p : d.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements) s += e->plainText().toStdString() + "\n";
    impressos.push_back(s);
  };
  setConfig("VendaOrcModeloImpressaoA4", "1");
  t->BotaoImprimir->click();
  EXPECT_EQ(s_.lastText(), "A forma de pagamento tem que ser preenchida.");
  c().execute("UPDATE tvenda SET Pgt = 'T'");
  t->BotaoConsultarClick();
  t->BotaoImprimir->click();
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_NE(impressos[0].find("Lancamento de Serviços"), std::string::npos);
  setConfig("VendaOrcModeloImpressaoA4", "2");  // another model prints nothing
  t->BotaoImprimir->click();
  EXPECT_EQ(impressos.size(), 1u);
  // The conference text is read first; not confirmed, nothing prints.
  c().execute("INSERT INTO tmensagem (VendaImpFolha, VendaImpFolhaM) VALUES ('SIM', 'CONFIRA O PNEU')");
  t->BotaoImpMC->click();
  EXPECT_EQ(s_.lastText(), "Confirma que foi feita toda a conferencia?");
  EXPECT_EQ(impressos.size(), 1u);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoImpMC->click();
  ASSERT_EQ(impressos.size(), 2u);
  EXPECT_NE(impressos[1].find("Sub. Total: 120,00"), std::string::npos);

  // The receipt: model "0" needs the printer installed here; model "1" sends the bytes.
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "0");
  setConfig("ImpressoraPadraoCupomNaoFiscal", "BALCAO");
  t->impressorasInstaladas = [] { return std::vector<std::string>{"PDF", "\\\\SERVIDOR\\OUTRA"}; };
  t->BotaoImpCupom->click();
  EXPECT_NE(s_.lastText().find("Erro: Impressora de cupom BALCAO não esta instalada neste computador."),
            std::string::npos);
  std::vector<std::pair<std::string, int>> rolos;
  t->imprimeRelatorio = [&](const report::Document&, const std::string& p, int copias) { rolos.emplace_back(p, copias); };
  t->impressorasInstaladas = [] { return std::vector<std::string>{"PDF", "\\\\SERVIDOR\\BALCAO"}; };
  t->BotaoImpCupom->click();
  ASSERT_EQ(rolos.size(), 1u);
  EXPECT_EQ(rolos[0], (std::pair<std::string, int>{"\\\\SERVIDOR\\BALCAO", 1}));

  testing_support::TempDir dir;
  setConfig("VendaOrcModeloImpressaoCupomNaoFiscal", "1");
  setConfig("ImpressoraPadraoCupomNaoFiscal", (dir / "lp0").string());
  t->vorlenIni = dir / "Vorlen.ini";
  t->BotaoImpCupom->click();
  const std::string bytes = testing_support::readFile(dir / "lp0");
  EXPECT_NE(bytes.find("TROCA SOMENTE COM CUPOM"), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x1DV\x00", 3)), std::string::npos);
  // A printer named without a path is the print system's raw queue of that name, as at
  // the counter; a device path is written as it is.
  std::vector<std::string> destinos;
  t->enviaImpressora = [&](const std::string& destino, const std::string&) { destinos.push_back(destino); };
  for (const std::string p : {"BALCAO", "RAW:BALCAO", "/dev/usb/lp0", "tcp:10.0.0.5:9100"}) {
    setConfig("ImpressoraPadraoCupomNaoFiscal", p);
    t->BotaoImpCupom->click();
  }
  EXPECT_EQ(destinos, (std::vector<std::string>{"RAW:BALCAO", "RAW:BALCAO", "/dev/usb/lp0", "tcp:10.0.0.5:9100"}));
  // No printer anywhere and the dialog cancelled.
  setConfig("ImpressoraPadraoCupomNaoFiscal", "");
  t->escolheImpressora = [] { return std::optional<std::string>(); };
  t->BotaoImpCupom->click();
  EXPECT_EQ(s_.lastText(), "Impressão de cupom não fiscal não foi selecionada.");
}

// The CF-e button names the company state's coupon device: SAT in SP, MFE in CE.
TEST_F(TelaVendaExtras, BotaoCFeNomeiaOEquipamentoDoEstado) {
  venda(jose_, {{oleo_, "40,00", "1", "0"}});
  for (const auto& [uf, legenda] : {std::pair<const char*, const char*>{"SP", "Emitir SAT C&F-e"}, {"CE", "Emitir MFE C&F-e"}}) {
    c().execute("DELETE FROM tempresa");
    c().execute("INSERT INTO tempresa (Empresa, Estado) VALUES ('PNEUS SOL', :pE)", {{"pE", std::string(uf)}});
    auto t = abre();
    ASSERT_EQ(t->DBGrid2->rowCount(), 1);
    t->DBGrid2->selectRow(0);
    EXPECT_EQ(t->BotaoCFe->text().toStdString(), legenda) << uf;
  }
}

TEST_F(TelaVendaExtras, EstadoFiscalELegendaDosPagamentos) {
  const std::string a = venda(jose_, {{oleo_, "40,00", "1", "0"}});
  const std::string b = venda(maria_, {{oleo_, "40,00", "1", "0"}});
  c().execute("UPDATE tvenda SET DocFiscal = 'MIXTO', NumFiscal = 'NF-E NFS-E' WHERE Numero = :pN", {{"pN", b}});
  const auto dinheiro = c().execute("INSERT INTO ttipopagamento (Nome) VALUES ('Dinheiro')").lastInsertId;
  const auto cartao = c().execute("INSERT INTO ttipopagamento (Nome) VALUES ('Cartão')").lastInsertId;
  c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor) VALUES ('NC', :pN, :pD, 10), ('NC', "
              ":pN, :pC, 20)",
              {{"pN", b}, {"pD", static_cast<std::int64_t>(dinheiro)}, {"pC", static_cast<std::int64_t>(cartao)}});
  auto t = abre();
  ASSERT_EQ(t->DBGrid2->rowCount(), 2);
  const auto linha = [&](const std::string& n) {
    for (int r = 0; r < t->DBGrid2->rowCount(); ++r)
      if (t->DBGrid2->item(r, 2)->text().toStdString() == n) return r;
    return -1;
  };
  t->DBGrid2->selectRow(linha(b));
  EXPECT_EQ(t->BotaoNFe->text(), "Imprimir &Danfe");
  EXPECT_EQ(t->BotaoNFSe->text(), "Imprimir NFS-e");
  EXPECT_FALSE(t->BotaoNFCe->isEnabled());
  EXPECT_FALSE(t->BotaoCFe->isEnabled());
  EXPECT_FALSE(t->BotaoAlterar->isEnabled());
  EXPECT_FALSE(t->BotaoExcluir->isEnabled());
  const auto ligados = [](QMenu* m) {
    std::string r;
    for (auto* a : m->actions()) r += a->isEnabled() ? '1' : '0';
    return r;
  };
  // The last item voids a number reserved for a sale whose note was never issued.
  EXPECT_EQ(ligados(t->NFEletronica), "101010");
  EXPECT_EQ(ligados(t->NFSEletronica), "1010");
  EXPECT_EQ(t->windowTitle(), QString::fromUtf8("Forma de Pagamento: Dinheiro R$ 10,00 | Cartão R$ 20,00"));
  t->DBGrid2->selectRow(linha(a));
  EXPECT_EQ(t->BotaoNFe->text(), "Emitir &NF-e");
  EXPECT_TRUE(t->BotaoNFCe->isEnabled());
  EXPECT_TRUE(t->BotaoAlterar->isEnabled());
  EXPECT_EQ(ligados(t->NFEletronica), "010101");
  EXPECT_EQ(t->windowTitle(), "Lancamento de Vendas");
  // The reference screen is not in this build: it says so. The NF-e button starts the issue,
  // which stops first at what this installation lacks for it; the NFS-e button at the
  // sale's lack of services.
  t->findChild<QAction*>("ReferenciarNFe1")->trigger();
  EXPECT_EQ(s_.lastText(), "A referência de NF-e não está disponível nesta versão.");
  t->BotaoNFe->click();
  EXPECT_EQ(s_.lastText().rfind("Antes de emitir a NF-e é preciso configurar:", 0), 0u) << s_.lastText();
  t->BotaoNFSe->click();
  EXPECT_EQ(s_.lastText(), "Não existe nenhum serviço lançado nesta venda.");
}

// The reference screen takes the alteration right of the sale editor.
TEST_F(TelaVendaExtras, ReferenciarNFeConfereODireito) {
  venda(jose_, {{oleo_, "40,00", "1", "0"}});
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  const auto f = c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Alterar', 'TF_Venda')").lastInsertId;
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, 'N')",
              {{"pF", static_cast<std::int64_t>(f)}});
  PapelLogado = 2;
  auto t = abre();
  s_.clear();
  t->findChild<QAction*>("ReferenciarNFe1")->trigger();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'S'");
  t->findChild<QAction*>("ReferenciarNFe1")->trigger();
  EXPECT_EQ(s_.lastText(), "A referência de NF-e não está disponível nesta versão.");
}

// The NFS-e menu's import takes the right to issue an NFS-e; its export offers both formats.
TEST_F(TelaVendaExtras, ImportarEExportarNFSeNoMenu) {
  venda(jose_, {{oleo_, "40,00", "1", "0"}});
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  const auto f =
      c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Emitir NFS-e', 'TF_Venda')").lastInsertId;
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, 'N')",
              {{"pF", static_cast<std::int64_t>(f)}});
  PapelLogado = 2;
  auto t = abre();
  ASSERT_EQ(t->DBGrid2->rowCount(), 1);
  t->DBGrid2->selectRow(0);
  auto* importar = t->findChild<QAction*>("ImportarNFSe");
  ASSERT_TRUE(importar);
  EXPECT_EQ(importar->text(), "Importar NFS-e");
  EXPECT_TRUE(importar->isEnabled());
  s_.clear();
  importar->trigger();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  QMenu* formatos = t->NFSEletronica->actions()[0]->menu();
  ASSERT_TRUE(formatos);
  std::vector<std::string> itens;
  for (auto* a : formatos->actions()) itens.push_back(a->objectName().toStdString() + " " + a->text().toStdString());
  EXPECT_EQ(itens, (std::vector<std::string>{"FormatoXML2 Formato XML", "FormatoPDF3 Formato PDF"}));
}

TEST_F(TelaVendaExtras, PagamentoComCaixaFechadoECarcacas) {
  const std::string n = venda(jose_, {{oleo_, "40,00", "1", "0"}});
  c().execute("INSERT INTO tcaixaabertfecham (Controle, Status) VALUES (7, 'Fechado')");
  c().execute("INSERT INTO tcaixa (DocOrigem, NumOrigem, CaixaAbertFecham) VALUES ('NC', :pN, 7)", {{"pN", n}});
  setConfig("PermiteAltPgtVendaStatusCaixaFechado", "NAO");
  auto t = abre();
  t->BotaoPgt->click();
  EXPECT_EQ(s_.lastText(), "O Pagamento desta venda ja consta em um lancamento de caixa com status fechado.");
  setConfig("PermiteAltPgtVendaStatusCaixaFechado", "SIM");
  t->BotaoPgt->click();
  EXPECT_EQ(s_.lastText(), "A forma de pagamento não está disponível nesta versão.");
  EXPECT_EQ(t->DBGrid2->item(t->DBGrid2->currentRow(), 2)->text().toStdString(), n);
}

TEST_F(TelaVendaExtras, CopiaDescricaoCorrigeObservacaoEMaoDeObraRetroativa) {
  setConfig("ProdutoGrupoServicoMaoObra", "60");
  const auto troca = produto("TROCA DE OLEO", "0", "500", "0", "09 - SERVICOS", ", Grupo", ", 60");
  const std::string n = venda(jose_, {{oleo_, "40,00", "2", "0"}, {filtro_, "15,00", "1", "0"}, {troca, "500,00", "1", "0"}});
  c().execute("UPDATE titemvenda SET VlrDesconto = 100 WHERE NumMaterial = :pP", {{"pP", oleo_}});
  c().execute("INSERT INTO torc (Documento, Numero, NumFiscal, Obs) VALUES ('ORC', '000050', :pN, 'VELHA')", {{"pN", n}});
  auto t = abre();
  t->CopiarDescricao(2);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
            "1 - TROCA DE OLEO Unit. R$ 500,00 Total R$ 500,00 \n\nTotal Geral R$ 500,00");
  t->CopiarDescricao(0);
  EXPECT_EQ(QApplication::clipboard()->text().split('\n').first().toStdString(),
            "2 - OLEO 5W30 Unit. R$ 40,00 Total R$ 80,00 ");

  s_.queueInput(std::string("CLIENTE PEDIU NOTA"));
  t->findChild<QAction*>("Corrigirtextodaobservao1")->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens correção realizada com sucesso.");
  EXPECT_EQ(campo("SELECT Obs FROM tvenda"), "CLIENTE PEDIU NOTA");
  EXPECT_EQ(campo("SELECT Obs FROM torc"), "CLIENTE PEDIU NOTA");

  // Labour 500,00 with 100,00 of discounts elsewhere: 400,00 reaches the balance rule.
  s_.queueInput(std::string("x"));
  t->findChild<QAction*>("Realizarassociaoretroativa1")->trigger();
  EXPECT_EQ(s_.lastText(), "regra qtd invalida.");
  s_.queueInput(std::string("2"));
  s_.queueInput(std::string("400,00"));
  t->findChild<QAction*>("Realizarassociaoretroativa1")->trigger();
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', Tipo, VlrDesconto, Total) FROM tvendamaoobra"), "P/100.00/500.00");
  EXPECT_TRUE(t->visualizamaoobra);
  EXPECT_EQ(t->CorDaLinha(0), QColor(192, 220, 192));
  EXPECT_NE(s_.lastText().find("Verde: o vendedor ficou com saldo positivo."), std::string::npos);
  // A stricter rule leaves the stored row as it was.
  s_.queueInput(std::string("2"));
  s_.queueInput(std::string("450,00"));
  c().execute("UPDATE tvendamaoobra SET Tipo = 'N'");
  t->findChild<QAction*>("Realizarassociaoretroativa1")->trigger();
  EXPECT_EQ(campo("SELECT Tipo FROM tvendamaoobra"), "N");
}

// The save rebuilds the labour summary when the setting asks; the warranty one stays off.
TEST_F(TelaVendaExtras, SalvarReconstroiOResumoDeMaoDeObra) {
  setConfig("ProdutoGrupoServicoMaoObra", "60");
  setConfig("ProdutoGrupoGarantiaTotal", "60");
  setConfig("VerificaAssociaVendaMaoObra", "SIM");
  const auto troca = produto("TROCA DE OLEO", "0", "450", "0", "09 - SERVICOS", ", Grupo", ", 60");
  auto t = abre();
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  lancaItem(t.get(), troca, "1");
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT CONCAT_WS('/', Tipo, Numero, VlrDesconto, Total) FROM tvendamaoobra"), "P/000001/0.00/450.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvendagartotal"), "0");
}

// A registry opened from "Cadastros" under its right; its new entries reach the lookup.
TEST_F(TelaVendaExtras, CadastroDeMecanicoReleALista) {
  ui::registerScreen("TF_Mec", [this](QWidget* p) {
    auto* d = new QDialog(p);
    // The user registers a mechanic and closes the registry.
    QTimer::singleShot(0, d, [this, d] {
      c().execute("INSERT INTO tmec (Nome) VALUES ('CARLOS')");
      d->accept();
    });
    return d;
  });
  auto t = abre();
  t->BotaoInserir->click();
  ASSERT_EQ(t->DBMecanico->findText("CARLOS"), -1);
  t->findChild<QAction*>("CadastrodeMecanico1")->trigger();
  EXPECT_GT(t->DBMecanico->findText("CARLOS"), 0);
  t->findChild<QAction*>("CadastrodeTransportadora1")->trigger();  // no registry registered under its name
  EXPECT_EQ(s_.lastText(), "Este cadastro não está disponível nesta versão.");
}

// The seller of the customer's latest phone quotation before the cut-off goes into the sale;
// the phones that recognised it are recorded for the user's own seller.
TEST_F(TelaVendaExtras, VendedorDaCotacaoRecenteDoCliente) {
  setConfig("DefiniVendedorObrigCotacao", "SIM");
  setConfig("DefiniQtdHorasAssociarCotacao", "02");
  c().execute("UPDATE tcli SET Telefone = '1133334444', Celular = '11988887777' WHERE Controle = :pC", {{"pC", jose_}});
  const auto vend = [&](const char* nome, const char* usuario) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tvend (Nome, Usuario) VALUES (:pN, :pU)",
                    {{"pN", std::string(nome)}, {"pU", usuario ? db::Param(std::string(usuario)) : db::Param(nullptr)}})
            .lastInsertId);
  };
  const auto ana = vend("ANA", nullptr), beto = vend("BETO", "1");
  const auto cotacao = [&](const char* hora, std::int64_t operador) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcotacao (Telefone, Celular, Data, Hora, Operador) VALUES ('1133334444', '11988887777', "
                    "'2026-03-02', :pH, :pO)",
                    {{"pH", std::string(hora)}, {"pO", operador}})
            .lastInsertId);
  };
  const auto recente = cotacao("09:30:00", ana);  // an hour before the sale: only the second search sees it
  auto t = abre();
  t->BotaoInserir->click();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  EXPECT_EQ(s_.lastText(), "Cliente indicado é do vendedor ANA.");
  EXPECT_EQ(t->DbVendedor->currentText(), "ANA");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('/', Cotacao, Cliente, Fone, Operador, Vendedor, Data, Hora) ORDER BY "
                  "Fone) FROM tcotacaocliente"),
            std::to_string(recente) + "/" + std::to_string(jose_) + "/1133334444/" + std::to_string(ana) + "/" +
                std::to_string(beto) + "/2026-03-02/10:30:00," + std::to_string(recente) + "/" + std::to_string(jose_) +
                "/11988887777/" + std::to_string(ana) + "/" + std::to_string(beto) + "/2026-03-02/10:30:00");
  EXPECT_TRUE(t->DbVendedor->isEnabled());  // full access

  // One older than the two hours wins the first search; the user's seller is its operator:
  // nothing recorded, no warning.
  c().execute("DELETE FROM tcotacaocliente");
  c().execute("UPDATE tvend SET Usuario = NULL WHERE Controle = :pB", {{"pB", beto}});
  const auto carla = vend("CARLA", "1");
  cotacao("08:00:00", carla);
  t->BotaoCancelarClick();
  t->BotaoInserir->click();
  s_.clear();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcotacaocliente"), "0");
  // An inactive operator is ignored without a message.
  c().execute("UPDATE tvend SET Ativo = 'N' WHERE Controle = :pC", {{"pC", carla}});
  t->BotaoCancelarClick();
  t->BotaoInserir->click();
  s_.clear();
  escolheCliente(t.get(), "JOSE", "JOSE DA SILVA");
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
}

TEST_F(TelaVendaExtras, ConsultaNotaDeVendaPeloNumero) {
  const std::string n = venda(jose_, {{oleo_, "40,00", "1", "0"}});
  venda(maria_, {{oleo_, "40,00", "1", "0"}});
  c().execute("UPDATE tvenda SET DocFiscal = 'NF-E', NumFiscal = '000000123' WHERE Numero = :pN", {{"pN", n}});
  TF_ListVenda l(c());
  int abertas = 0;
  l.mostraVenda = [&](TF_Venda& v) {
    ++abertas;
    ASSERT_EQ(v.DBGrid2->rowCount(), 1);
    EXPECT_EQ(v.DBGrid2->item(0, 2)->text().toStdString(), n);
  };
  l.BitBtn1Click();
  EXPECT_EQ(s_.lastText(), "O Documento tem que ser preenchido.");
  l.EditDoc->setCurrentIndex(0);
  l.BitBtn1Click();
  EXPECT_EQ(s_.lastText(), "O Numero tem que ser preenchido.");
  l.EditNumero->setText("1");
  l.EditNumeroExit();
  EXPECT_EQ(l.EditNumero->text(), "000001");
  l.BitBtn1Click();
  l.EditDoc->setCurrentIndex(1);
  l.EditNumero->setText("123");
  l.EditNumeroExit();
  EXPECT_EQ(l.EditNumero->text(), "000000123");
  l.BitBtn1Click();
  EXPECT_EQ(abertas, 2);
}

}  // namespace
