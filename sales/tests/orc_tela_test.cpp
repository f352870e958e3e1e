// The quote editor driven through its widgets: a quote entered item by item and saved,
// altered under its lock, turned into a sale, deleted; the refused keys and locks.
#include <QApplication>
#include <QRegularExpression>
#include <QTableView>
#include <map>
#include <set>
#include <QCheckBox>
#include <QTest>
#include <QCoreApplication>
#include <QProgressBar>
#include <QTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "BaseDocumento.h"
#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "lib/Bloqueio.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/FMsgOrcVenda.h"
#include "sales/FOrc.h"
#include "sales/FOrcamDia.h"
#include "platform/report/document.h"
#include "platform/testing/modais.h"

namespace {

class TelaOrc : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    cli_ = cliente("JOSE DA SILVA");
    oleo_ = produto("OLEO 5W30", "20", "40", "10");
  }
  void TearDown() override { PapelLogado = 0; UsuarioLogado = 0; }

  TF_Orc* abre() {
    auto* t = new TF_Orc(c());
    t->agora = [this] { return agora_; };
    t->show();
    return t;
  }
  static void digita(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    emit e->editingFinished();
  }
  void lancaItem(TF_Orc* t, std::int64_t produto, const char* qtd) {
    digita(t->EditCodigo, QString::number(produto));
    digita(t->EditQtd, qtd);
    t->BotaoGravarItem->click();
  }

  std::int64_t cli_ = 0, oleo_ = 0;
};

TEST_F(TelaOrc, LancaSalvaConverteEExclui) {
  // Selling without stock refused (read as the quote starts); the first 3 units are in stock.
  setConfig("PermiteOrcamentoSemEstoque", "NAO");
  auto* t = abre();
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  t->BotaoInserir->click();
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Inserindo");
  // The number field takes digits only.
  t->EditNumero->setText("");
  QTest::keyClicks(t->EditNumero, "1a,2");
  EXPECT_EQ(t->EditNumero->text(), "12");
  t->EditNumero->clear();
  t->CbCliente->setEditText("JOSE");
  t->CbClienteExit();
  EXPECT_EQ(t->CbCliente->currentText(), "JOSE DA SILVA");
  lancaItem(t, oleo_, "3");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(6), "120,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "120,00");
  EXPECT_EQ(t->EditCodigo->text(), "");  // ready for the next item

  // A quantity above the stock, refused by the setting: the field is emptied.
  digita(t->EditCodigo, QString::number(oleo_));  // reopens the row
  digita(t->EditQtd, "11");
  EXPECT_TRUE(s_.shownContaining("Não existe esta quantidade no estoque."));
  EXPECT_EQ(t->EditQtd->text(), "");
  digita(t->EditQtd, "2");
  t->BotaoGravarItem->click();
  EXPECT_EQ(t->LabelTotalNota->text(), "80,00");

  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT(Numero, '|', Total, '|', Cliente) FROM torc"), "000001|80.00|" + std::to_string(cli_));
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->BotaoNFe->text(), "&Gerar Venda");

  // Another workstation holds the quote: altering is refused with the quote's message.
  c().execute("UPDATE torc SET Edit = 'A'");
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este orcamento esta sendo alterado por outro usuario.");
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  c().execute("UPDATE torc SET Edit = NULL");

  // Gerar Venda: confirmed, one sale, the stock lowered, the quote shows "Já Gerada".
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoNFe->click();
  EXPECT_EQ(s_.lastText(), "Parabens Orcamento transformado em Venda com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero, '|', Total) FROM tvenda"), "NC000001|80.00");
  EXPECT_EQ(qtd(oleo_), "8");
  EXPECT_EQ(t->BotaoNFe->text(), "Já Gerada");
  EXPECT_FALSE(t->BotaoAlterar->isEnabled());
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(c(), "Orc", "000001"), "");
  delete t;
}

TEST_F(TelaOrc, ConversaoRecusadaLiberaOOrcamentoEExclusaoGuardaONumero) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  lancaItem(t, oleo_, "1");
  t->BotaoSalvar->click();
  ASSERT_EQ(campo("SELECT COUNT(*) FROM torc"), "1");

  // The question answered No: nothing converted, the lock released.
  s_.queueAnswer(ui::Answer::No);
  t->BotaoNFe->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(c(), "Orc", "000001"), "");
  // The km box cancelled: nothing converted either.
  setConfig("OrcamentoSolicitaKmAtualGravaObservacao", "SIM");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::nullopt);
  t->BotaoNFe->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  EXPECT_EQ(lib::ConsultaBloqueioDocumento(c(), "Orc", "000001"), "");

  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM torc"), "0");
  EXPECT_EQ(campo("SELECT CONCAT(Documento, Numero) FROM tnumero"), "ORC000001");

  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  QCoreApplication::sendEvent(t, &f4);
  EXPECT_EQ(s_.lastText(), "Tecla bloqueada.");
  delete t;
}

TEST_F(TelaOrc, SalvarComItemPendenteGravaOItemPrimeiro) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  digita(t->EditCodigo, QString::number(oleo_));
  digita(t->EditQtd, "2");
  t->BotaoSalvar->click();  // records the pending item, writes nothing
  EXPECT_EQ(campo("SELECT COUNT(*) FROM torc"), "0");
  EXPECT_EQ(t->LabelTotalNota->text(), "80,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT Total FROM torc"), "80.00");
  delete t;
}

TEST_F(TelaOrc, DesbloqueioEF6ConferemODireito) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL)");
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  lancaItem(t, oleo_, "1");
  t->BotaoSalvar->click();
  c().execute("UPDATE torc SET Edit = 'T'");

  // A role without the alteration right: nothing is freed, nothing rewritten.
  PapelLogado = 2;
  t->Efetuardesbloqueio1Click();
  EXPECT_EQ(campo("SELECT Edit FROM torc"), "T");
  t->BotaoInserir->click();  // refused as well
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  PapelLogado = 1;
  t->Efetuardesbloqueio1Click();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  EXPECT_EQ(campo("SELECT IFNULL(Edit, '')  FROM torc"), "");

  // F6 with the right: the product's basic data corrected and the row follows.
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  digita(t->EditCodigo, QString::number(oleo_));
  t->EditQtd->setFocus();
  t->mostraDadosBasicos = [](TF_ProdCorDadBasico& d) {
    d.EditProduto->setText("OLEO 5W40");
    d.EditVenda->setText("45,00");
    d.Confirma();
  };
  t->EditQtdF6();
  EXPECT_EQ(campo("SELECT CONCAT(Produto, '|', Venda) FROM tproduto WHERE Controle = :pC", {{"pC", oleo_}}), "OLEO 5W40|45.00");
  EXPECT_EQ(t->EditCusto->text(), "45,00");
  EXPECT_EQ(t->itens.back().descricao, "OLEO 5W40");
  EXPECT_EQ(campo("SELECT CONCAT(Tabela, Item) FROM texportageral WHERE Tabela = 'tproduto'"), "tproduto" + std::to_string(oleo_));
  // Modally, as the program shows it: the screen frees itself on closing.
  t->mostraDadosBasicos = [](TF_ProdCorDadBasico& d) {
    QTimer::singleShot(0, &d, [&d] {
      d.EditVenda->setText("46,00");
      d.Confirma();
    });
    d.exec();
  };
  t->EditQtdF6();
  EXPECT_EQ(campo("SELECT Venda FROM tproduto WHERE Controle = :pC", {{"pC", oleo_}}), "46.00");
  // Without the product registry's right F6 rewrites nothing.
  PapelLogado = 2;
  t->mostraDadosBasicos = [](TF_ProdCorDadBasico& d) {
    d.EditVenda->setText("1,00");
    d.Confirma();
  };
  t->EditQtdF6();
  EXPECT_EQ(campo("SELECT Venda FROM tproduto WHERE Controle = :pC", {{"pC", oleo_}}), "46.00");
  // With the registry's alteration right but not its price lock: the name is corrected, the
  // values are shown closed and kept, as on the product screen.
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = 'Funcao Alt. "
              "Valores', 'N', 'S') FROM tfuncao WHERE Formulario = 'TF_Prod'");
  const std::string valores = "SELECT CONCAT(Custo, '|', Lucro, '|', Venda) FROM tproduto WHERE Controle = :pC";
  const std::string antes = campo(valores, {{"pC", oleo_}});
  bool precoAberto = true;
  t->mostraDadosBasicos = [&](TF_ProdCorDadBasico& d) {
    precoAberto = d.EditVenda->isEnabled() || d.EditCusto->isEnabled() || d.EditLucro->isEnabled();
    d.EditProduto->setText("OLEO 10W40");
    d.EditCusto->setText("0,50");
    d.EditVenda->setText("1,00");
    d.Confirma();
  };
  t->EditQtdF6();
  EXPECT_FALSE(precoAberto);
  EXPECT_EQ(campo("SELECT Produto FROM tproduto WHERE Controle = :pC", {{"pC", oleo_}}), "OLEO 10W40");
  EXPECT_EQ(campo(valores, {{"pC", oleo_}}), antes);
  EXPECT_EQ(t->itens.back().preco.display(2), "46,00");
  PapelLogado = 1;
  delete t;
}

std::string textos(const report::Document& d) {
  std::string t;
  for (const auto& p : d.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (!e->plainText().isEmpty()) t += e->plainText().toStdString() + "\n";
  return t;
}

TEST_F(TelaOrc, DescontoGeralEAcrescimo) {
  const auto filtro = produto("FILTRO", "5", "50", "10");
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  lancaItem(t, oleo_, "2");   // 80,00
  lancaItem(t, filtro, "1");  // 50,00... 130,00 in all
  digita(t->EditValorDesconto, "13,00");
  EXPECT_EQ(vendas::Dinheiro(t->itens[0].desconto), "8,00");
  EXPECT_EQ(vendas::Dinheiro(t->itens[1].desconto), "5,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "117,00");
  // The surcharge needs the menu's right and a quote being edited; 10% on the prices.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("10"));
  t->Empercentual1Click();
  EXPECT_EQ(t->LabelTotalNota->text(), "143,00");  // 88 + 55, discounts cleared
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("x"));
  t->Emvalormonetario1Click();
  EXPECT_EQ(s_.lastText(), "Valor invalido.");
  s_.queueAnswer(ui::Answer::Yes);  // the typed items are given up
  t->BotaoCancelarClick();
  t->Empercentual1Click();
  EXPECT_EQ(s_.lastText(), "Para utilizar esta opção voce deve estar inserindo ou alterando o registro.");
  delete t;
}

TEST_F(TelaOrc, PedidoDoClientePorItem) {
  setConfig("VendaCliPergNumPedNumItemXML", "99," + std::to_string(cli_));
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  t->CbClienteExit();
  EXPECT_TRUE(t->PerguntaNumPedNumItemXML);
  s_.queueInput(std::string("PC-77"));
  s_.queueInput(std::string("3"));
  lancaItem(t, oleo_, "1");
  // Reopened and recorded again with the boxes cancelled: the earlier values stay.
  digita(t->EditCodigo, QString::number(oleo_));
  digita(t->EditQtd, "2");
  s_.queueInput(std::nullopt);
  s_.queueInput(std::nullopt);
  t->BotaoGravarItem->click();
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT CONCAT(NumItem, ':', Pedido, '/', ItemPedido) FROM tvendanfeped"), "1:PC-77/3");
  delete t;
}

// The first quote of a shop without any salesperson says where one is added; with
// salespeople registered the refusal stays the plain one. Cancelling a quote whose items
// were typed asks first, and No keeps them.
TEST_F(TelaOrc, SemVendedorDizOndeCadastrarECancelarPerguntaAntesDeDescartar) {
  for (bool haVendedor : {false, true}) {
    SCOPED_TRACE(haVendedor ? "com vendedor" : "sem vendedor");
    c().execute(haVendedor ? "INSERT INTO tvend (Nome) VALUES ('VENDEDOR')" : "DELETE FROM tvend");
    auto* t = abre();
    t->BotaoInserir->click();
    t->CbCliente->setEditText("JOSE");
    t->CbClienteExit();
    t->DbVendedor->setCurrentIndex(-1);
    lancaItem(t, oleo_, "1");
    s_.clear();
    t->BotaoSalvar->click();
    ASSERT_FALSE(s_.boxes().empty());
    const std::string m = s_.lastText();
    EXPECT_EQ(m.rfind("O Vendedor tem que ser preenchido.", 0), 0u) << m;
    EXPECT_EQ(m.find("Cadastro > Vendedor") != std::string::npos, !haVendedor) << m;
    EXPECT_TRUE(c().query("SELECT 1 FROM torc").empty());

    s_.clear();
    t->BotaoCancelar->click();  // answered No
    EXPECT_EQ(s_.lastText(), "Os itens lançados serão descartados. Confirma cancelar?");
    EXPECT_EQ(t->Status, "Inserindo");
    EXPECT_EQ(t->itens.size(), 1u);
    s_.queueAnswer(ui::Answer::Yes);
    t->BotaoCancelar->click();
    EXPECT_EQ(t->Status, "Navegando");
    EXPECT_TRUE(t->itens.empty());
    // Nothing typed: nothing to ask.
    t->BotaoInserir->click();
    s_.clear();
    t->BotaoCancelar->click();
    EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
    EXPECT_EQ(t->Status, "Navegando");
    delete t;
  }
}

// The header discount spread over the rows is held to each product's maximum like an
// item's own discount: refused whole, the rows keep their discounts.
TEST_F(TelaOrc, DescontoNoTotalRespeitaOMaximoDoProduto) {
  c().execute("UPDATE tproduto SET DescMaximo = 10 WHERE Controle = :pC", {{"pC", oleo_}});
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE");
  t->CbClienteExit();
  lancaItem(t, oleo_, "1");  // 40,00
  s_.clear();
  digita(t->EditValorDesconto, "7");  // 17,5 %
  EXPECT_EQ(s_.lastText().rfind("O Desconto não pode ser maior que 10%.", 0), 0u) << s_.lastText();
  EXPECT_EQ(t->itens[0].desconto, rtl::Decimal());
  EXPECT_EQ(t->LabelTotalNota->text(), "40,00");
  s_.clear();
  digita(t->EditValorDesconto, "4");  // exactly 10 %
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  EXPECT_EQ(t->LabelTotalNota->text(), "36,00");
  delete t;
}

// Without a maximum of its own a product's discount still stops at its value: the header
// discount beyond the quote's subtotal is refused naming the line, and the quote keeps
// its total.
TEST_F(TelaOrc, DescontoNoTotalNaoPassaDoSubtotal) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE");
  t->CbClienteExit();
  lancaItem(t, oleo_, "1");  // 40,00, no DescMaximo
  s_.clear();
  digita(t->EditValorDesconto, "50");
  EXPECT_TRUE(s_.shownContaining("O Desconto não pode ser maior que 100%.\n\nItem: OLEO 5W30")) << s_.lastText();
  EXPECT_EQ(t->itens[0].desconto, rtl::Decimal());
  EXPECT_EQ(t->LabelTotalNota->text(), "40,00");
  delete t;
}

TEST_F(TelaOrc, ClientePelaConsultaF1) {
  const auto outro = cliente("MARIA DAS GRACAS");
  veiculo(outro, "XYZ9A87", "20");
  auto* t = abre();
  t->BotaoInserir->click();
  t->mostraConsultaCliente = [&](QDialog& d) {
    auto* g = d.findChild<QTableView*>("DBGrid1");
    for (int i = 0; i < g->model()->rowCount(); ++i)
      if (g->model()->index(i, 1).data().toString() == "MARIA DAS GRACAS") g->selectRow(i);
    d.findChild<QPushButton*>("Bt2")->click();
  };
  t->CbCliente->setEditText("MARIA");
  t->AbreConsultaCliente();
  EXPECT_EQ(t->CbCliente->currentText(), "MARIA DAS GRACAS");
  EXPECT_EQ(t->cliente, outro);
  EXPECT_NE(t->DBVeiculo->findText("XYZ9A87"), -1);  // its vehicles are offered
  delete t;
}

// A product whose price is fixed (ProdutoValorFixo) locks the price field for itself only:
// another code typed over it before recording takes a typed price again.
TEST_F(TelaOrc, PrecoFixoTravaSoOProprioProduto) {
  const auto taxa = produto("TAXA DE DESCARTE", "0", "10", "0");
  setConfig("ProdutoValorFixo", std::to_string(taxa));
  auto* t = abre();
  t->BotaoInserir->click();
  digita(t->EditCodigo, QString::number(taxa));
  EXPECT_FALSE(t->EditCusto->isEnabled());
  digita(t->EditCodigo, QString::number(oleo_));
  EXPECT_TRUE(t->EditCusto->isEnabled());
  delete t;
}

TEST_F(TelaOrc, CodigoNaoEncontradoAbreAConsultaEExcluirItem) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  QString criterio;
  t->mostraConsultaProduto = [&](QDialog& d) {
    criterio = d.findChild<QLineEdit*>("EditCriterioRapido")->text();
    t->EditCodigo->setText(QString::number(oleo_));  // what "Confirma" writes back
  };
  digita(t->EditCodigo, "OLEO");
  EXPECT_EQ(criterio, "OLEO");
  ASSERT_EQ(t->itens.size(), 1u);  // the lookup ran again for the chosen code
  EXPECT_EQ(t->itens[0].codigo, oleo_);
  digita(t->EditQtd, "1");
  t->BotaoGravarItem->click();
  EXPECT_EQ(t->LabelTotalNota->text(), "40,00");
  t->ListViewItems->setCurrentItem(t->ListViewItems->topLevelItem(0));
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  t->ListViewItems->setFocus();
  QTest::keyClick(t->ListViewItems, Qt::Key_Delete);  // answered No: the row stays
  EXPECT_EQ(s_.lastText(), "Confirma excluir o item selecionado?");
  ASSERT_EQ(t->itens.size(), 1u);
  EXPECT_EQ(t->LabelTotalNota->text(), "40,00");
  s_.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t->ListViewItems, Qt::Key_Delete);
  EXPECT_TRUE(t->itens.empty());
  EXPECT_EQ(t->LabelTotalNota->text(), "0,00");
  delete t;
}

// Shown modally, as the program shows them: the lookups free themselves when they close.
TEST_F(TelaOrc, ConsultasModaisDeClienteEProduto) {
  const auto outro = cliente("MARIA DAS GRACAS");
  auto* t = abre();
  t->BotaoInserir->click();
  t->mostraConsultaCliente = [&](QDialog& d) {
    QTimer::singleShot(0, &d, [&d] {
      auto* g = d.findChild<QTableView*>("DBGrid1");
      for (int i = 0; i < g->model()->rowCount(); ++i)
        if (g->model()->index(i, 1).data().toString() == "MARIA DAS GRACAS") g->selectRow(i);
      d.findChild<QPushButton*>("Bt2")->click();
    });
    d.exec();
  };
  t->CbCliente->setEditText("MARIA");
  t->AbreConsultaCliente();
  EXPECT_EQ(t->cliente, outro);
  t->mostraConsultaProduto = [&](QDialog& d) {
    QTimer::singleShot(0, &d, [&d, t, this] {
      t->EditCodigo->setText(QString::number(oleo_));
      d.reject();
    });
    d.exec();
  };
  digita(t->EditCodigo, "OLEO");
  ASSERT_EQ(t->itens.size(), 1u);
  EXPECT_EQ(t->itens[0].codigo, oleo_);
  delete t;
}

TEST_F(TelaOrc, NumeroDigitadoQueJaExisteVoltaParaALista) {
  auto o = orcamento(cli_, {2026, 3, 1}, {{oleo_, "40,00", "1", "0"}});
  vendas::GravaOrcamento(c(), o, false, agora_);
  auto* t = abre();
  t->BotaoInserir->click();
  digita(t->EditNumero, "1");
  EXPECT_EQ(s_.lastText(), "Atenção ja existe um orcamento com este numero, consulte o ja existente.");
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  t->BotaoInserir->click();
  digita(t->EditNumero, "7");
  EXPECT_EQ(t->EditNumero->text(), "000007");
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Inserindo");
  delete t;
}

TEST_F(TelaOrc, ImpressoesPeloModeloEFichaDeChegada) {
  const auto v = veiculo(cli_, "ABC-1D23", "30");
  c().execute("UPDATE tveic SET AnoFab = '2019', AnoMod = '2020' WHERE Controle = :pC", {{"pC", v}});
  auto o = orcamento(cli_, {2026, 3, 1}, {{oleo_, "40,00", "2", "0"}});
  o.veiculo = v;
  o.placa = "ABC-1D23";
  o.km = "1234";
  vendas::GravaOrcamento(c(), o, false, agora_);
  auto* t = abre();
  std::vector<std::string> impressos;
  t->mostraImpressao = [&](report::Document d) { impressos.push_back(textos(d)); };
  t->BotaoConsultarClick();
  setConfig("VendaOrcModeloImpressaoA4", "2");
  t->BotaoImprimir->click();
  EXPECT_TRUE(impressos.empty());  // another model prints nothing
  setConfig("VendaOrcModeloImpressaoA4", "0");
  t->BotaoImprimir->click();
  setConfig("VendaOrcModeloImpressaoA4", "1");
  t->BotaoImprimir->click();
  ASSERT_EQ(impressos.size(), 2u);
  EXPECT_EQ(impressos[0].find("Lancamento de Produtos"), std::string::npos);  // one list
  EXPECT_NE(impressos[0].find("OLEO 5W30"), std::string::npos);
  EXPECT_NE(impressos[1].find("Lancamento de Produtos"), std::string::npos);
  EXPECT_EQ(impressos[1].find("Lancamento de Serviços"), std::string::npos);  // no services: no section
  EXPECT_EQ(impressos[1].find("Observação:"), std::string::npos);  // no observation: no frame

  t->BotaoImpMC->click();
  ASSERT_EQ(impressos.size(), 3u);
  EXPECT_NE(impressos[2].find("OLEO 5W30"), std::string::npos);
  t->Imprimircontroledechegada1Click();
  ASSERT_EQ(impressos.size(), 4u);
  const std::string& f = impressos[3];
  for (const char* trecho : {"ORC Nº 000001", "Placa: ABC-1D23", "Km: 1234", "Ano: 2019/2020", "OLEO 5W30", "Total: 80,00",
                             "ENTREGAR ESTA FICHA NO CAIXA"})
    EXPECT_NE(f.find(trecho), std::string::npos) << trecho << "\n" << f;
  delete t;
}

TEST_F(TelaOrc, ListagemDeOrcamentosDoPeriodo) {
  for (const rtl::Date d : {rtl::Date{2026, 2, 27}, rtl::Date{2026, 3, 1}, rtl::Date{2026, 3, 2}}) {
    auto o = orcamento(cli_, d, {{oleo_, "40,00", "1", "0"}});
    o.itens[0].quantidade = *rtl::Decimal::parseDisplay(std::to_string(d.day));
    vendas::CalculaItem(o.itens[0]);
    vendas::GravaOrcamento(c(), o, false, agora_);
  }
  TF_OrcamDia t(c());
  t.agora = [this] { return agora_; };
  t.FormShow();
  EXPECT_EQ(t.Edit1->date(), QDate(2026, 3, 1));  // the first day of the month
  EXPECT_EQ(t.Edit2->date(), QDate(2026, 3, 2));
  std::string texto;
  t.mostra = [&](report::Document d) {
    for (const auto& p : d.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements)
          if (!e->plainText().isEmpty()) texto += e->plainText().toStdString() + "\n";
  };
  t.BitBtn1->click();
  EXPECT_NE(texto.find("01/03/2026 a  02/03/2026"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("27/02/2026"), std::string::npos) << texto;  // outside the period
  EXPECT_NE(texto.find("000002"), std::string::npos);
  EXPECT_NE(texto.find("000003"), std::string::npos);
  EXPECT_NE(texto.find("Total: R$ 120,00"), std::string::npos) << texto;  // 40 + 80
}

TEST_F(TelaOrc, ConfirmacaoPorCaixasEsperaTrintaSegundos) {
  TF_MsgOrcVenda d;
  for (auto* c : {d.CheckBoxCliente, d.CheckBoxProduto, d.CheckBoxPneu}) c->click();
  EXPECT_FALSE(d.Timer1->isActive());
  d.CheckBoxCalcao->click();
  EXPECT_TRUE(d.Timer1->isActive());
  for (int i = 0; i < 29; ++i) d.Timer1Timer();
  EXPECT_FALSE(d.BotaoConfirma->isEnabled());
  d.CheckBoxPneu->click();  // clearing a box starts the wait again
  EXPECT_FALSE(d.Timer1->isActive());
  d.CheckBoxPneu->click();
  EXPECT_EQ(d.ProgressBar1->value(), 0);
  for (int i = 0; i < 30; ++i) d.Timer1Timer();
  EXPECT_TRUE(d.BotaoConfirma->isEnabled());
  EXPECT_FALSE(d.Timer1->isActive());
  d.BotaoConfirma->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);

  // The quote screen: "SIM" asks through the dialog, another value through the question.
  auto* t = abre();
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  lancaItem(t, oleo_, "1");
  t->BotaoSalvar->click();
  int dialogos = 0;
  t->confirmaGerarVenda = [&] { return ++dialogos, false; };
  setConfig("OrcamentoMostrarMsgAvisoConfirmacao", "SIM");
  t->BotaoNFe->click();
  EXPECT_EQ(dialogos, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  setConfig("OrcamentoMostrarMsgAvisoConfirmacao", "TALVEZ");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoNFe->click();
  EXPECT_EQ(dialogos, 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "1");
  delete t;
}

// Each state shows the buttons that act in it, and every
// key a shown button carries, its underlined letter or the F-key of its hint, clicks that
// button alone; the key of a hidden button clicks nothing. Keys go to the focused field
// of the real window.
TEST_F(TelaOrc, CadaTeclaMostradaAcionaSoOSeuBotao) {
  const auto criaOrcamento = [this] {
    auto* t = abre();
    t->BotaoInserir->click();
    t->CbCliente->setEditText("JOSE DA SILVA");
    lancaItem(t, oleo_, "1");
    t->BotaoSalvar->click();
    delete t;
    ASSERT_EQ(campo("SELECT COUNT(*) FROM torc"), "1");
  };
  struct Caso {
    const char* nome;
    bool comOrcamento;
    std::function<void(TF_Orc*)> prepara;
    std::set<std::string> visiveis;
  };
  const std::set<std::string> navegando = {"BotaoInserir", "BotaoAlterar", "BotaoExcluir", "BotaoImprimir", "BotaoImpMC",
                                       "BotaoImpCupom", "BotaoEmail", "BotaoNFe", "BotaoSair", "BotaoConsultar"};
  const std::set<std::string> editando = {"BotaoCancelar", "BotaoSalvar", "BotaoGravarItem"};
  const Caso casos[] = {
      {"lista vazia", false, [](TF_Orc* t) { t->DBGrid1->setFocus(); },
       {"BotaoInserir", "BotaoSair", "BotaoConsultar"}},
      {"lista com o orcamento", true, [](TF_Orc* t) { t->DBGrid1->setFocus(); }, navegando},
      {"inserindo", true, [](TF_Orc* t) { t->BotaoInserir->click(); }, editando},
      // Off the code field, whose F2 is the product lookup.
      {"alterando", true, [](TF_Orc* t) { t->BotaoAlterar->click(); t->EditKm->setFocus(); }, editando},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (caso.comOrcamento && campo("SELECT COUNT(*) FROM torc") == "0") criaOrcamento();
    auto* t = abre();
    t->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    caso.prepara(t);
    QApplication::processEvents();
    // From here a click only counts: the buttons' own work is tested elsewhere.
    std::map<QPushButton*, int> cliques;
    for (auto* b : t->findChildren<QPushButton*>()) {
      QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);
      QObject::connect(b, &QPushButton::clicked, [&cliques, b] { ++cliques[b]; });
    }
    std::set<std::string> visiveis;
    for (auto* b : t->findChildren<QPushButton*>())
      if (b->isVisible()) visiveis.insert(b->objectName().toStdString());
    EXPECT_EQ(visiveis, caso.visiveis);
    // A letter clicks as the user sees it, a moment after the key (the button's press
    // animation); a key that clicks nothing is given that moment too.
    const auto aperta = [&](const QKeyCombination& k) {
      cliques.clear();
      QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : t;
      QTest::keyClick(foco, k.key(), k.keyboardModifiers());
      (void)QTest::qWaitFor([&] { return !cliques.empty(); }, 400);
    };
    const auto soClicou = [&](QPushButton* b) {
      int outros = 0;
      for (const auto& [x, n] : cliques)
        if (x != b) outros += n;
      return (b ? cliques[b] : 0) == (b ? 1 : 0) && outros == 0;
    };
    int teclasF = 0;
    for (auto* b : t->findChildren<QPushButton*>()) {
      const QKeySequence letra = QKeySequence::mnemonic(b->text());
      if (b->isVisible() && !letra.isEmpty()) {
        aperta(letra[0]);
        EXPECT_TRUE(soClicou(b)) << b->objectName().toStdString() << " " << letra.toString().toStdString();
      }
      const auto f = QRegularExpression(R"(\[(F\d+)\])").match(b->toolTip());
      if (f.hasMatch()) {
        ++teclasF;
        aperta(QKeySequence::fromString(f.captured(1))[0]);
        EXPECT_TRUE(soClicou(b->isVisible() ? b : nullptr))
            << b->objectName().toStdString() << " " << f.captured(1).toStdString() << (b->isVisible() ? " shown" : " hidden");
      }
    }
    EXPECT_GE(teclasF, 1);
    delete t;
    lib::Desbloqueia(c(), "Orc", "000001");
  }
}

// F2 in the code field opens the real product lookup modally; the product picked with
// Enter is the line's, the keyboard goes on to the quantity, and the digits typed next are
// the quantity, not more of the code.
TEST_F(TelaOrc, AposEscolherNaConsultaF2ODigitadoEAQuantidade) {
  auto* t = abre();
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  t->BotaoInserir->click();
  t->CbCliente->setEditText("JOSE DA SILVA");
  t->CbClienteExit();
  t->EditCodigo->setFocus();
  testing_support::RespondeModais r([](QWidget* m) {
    auto* criterio = m->findChild<QLineEdit*>("EditCriterioRapido");
    auto* grade = m->findChild<QTableView*>("DBGrid1");
    if (!criterio || !grade) return false;
    criterio->setText("OLEO");
    if (grade->model()->rowCount() != 1) return false;
    grade->selectRow(0);
    grade->setFocus();
    QTest::keyClick(grade, Qt::Key_Return);
    return true;
  });
  QTest::keyClick(t->EditCodigo, Qt::Key_F2);
  ASSERT_EQ(r.vistos, std::vector<std::string>{"F_ConProduto"});
  EXPECT_EQ(t->EditCodigo->text(), QString::number(oleo_));
  // The window is active again on its own, so its letters act too.
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  ASSERT_EQ(QApplication::focusWidget(), t->EditQtd);
  QTest::keyClicks(QApplication::focusWidget(), "3");
  EXPECT_EQ(t->EditCodigo->text(), QString::number(oleo_));
  EXPECT_EQ(t->EditQtd->text(), "3");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);  // "&Grava Item"
  (void)QTest::qWaitFor([t] { return t->LabelTotalNota->text() != "0,00"; }, 1000);  // the button's press animation
  ASSERT_EQ(t->itens.size(), 1u);
  EXPECT_EQ(t->itens[0].codigo, oleo_);
  EXPECT_EQ(t->itens[0].quantidade.edit(0), "3");
  EXPECT_EQ(t->LabelTotalNota->text(), "120,00");
  delete t;
}

}  // namespace
