// The quote editor driven through its widgets: a quote entered item by item and saved,
// altered under its lock, turned into a sale, deleted; the refused keys and locks.
#include <QCheckBox>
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
#include "access/Logado.h"
#include "lib/Bloqueio.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/FMsgOrcVenda.h"
#include "sales/FOrc.h"
#include "sales/FOrcamDia.h"
#include "platform/report/document.h"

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
  auto* t = abre();
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  t->BotaoInserir->click();
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Inserindo");
  t->CbCliente->setEditText("JOSE");
  t->CbClienteExit();
  EXPECT_EQ(t->CbCliente->currentText(), "JOSE DA SILVA");
  lancaItem(t, oleo_, "3");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(6), "120,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "120,00");
  EXPECT_EQ(t->EditCodigo->text(), "");  // ready for the next item

  // A quantity above the stock, refused by the setting: the field is emptied.
  setConfig("PermiteOrcamentoSemEstoque", "NAO");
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
  // Without the product registry's right F6 rewrites nothing.
  PapelLogado = 2;
  t->mostraDadosBasicos = [](TF_ProdCorDadBasico& d) {
    d.EditVenda->setText("1,00");
    d.Confirma();
  };
  t->EditQtdF6();
  EXPECT_EQ(campo("SELECT Venda FROM tproduto WHERE Controle = :pC", {{"pC", oleo_}}), "45.00");
  PapelLogado = 1;
  delete t;
}

TEST_F(TelaOrc, ListagemDeOrcamentosDoPeriodo) {
  for (const rtl::Date d : {rtl::Date{2026, 2, 27}, rtl::Date{2026, 3, 1}, rtl::Date{2026, 3, 2}}) {
    auto o = orcamento(cli_, d, {{oleo_, "40,00", "1", "0"}});
    o.itens[0].quantidade = *vendas::Decimal::deTexto(std::to_string(d.day));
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

}  // namespace
