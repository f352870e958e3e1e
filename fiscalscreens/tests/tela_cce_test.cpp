// The correction-letter and reference dialogs as the sale editor opens them: the letter
// buttons through a note's life (no letter, a written one, a sent one) with a letter
// sent to the loopback authority; the reference dialog showing a stored NF-e key, and
// refusing to work when its opener does not say whether it is a sale or a note.
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "fiscalscreens/FNFeCCe.h"
#include "fiscalscreens/FNFeReferenciar.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

class TelasEventos : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    numero_ = venda(clienteFiscal(), {{produtoFiscal("PASTILHA DE FREIO"), "100.00"}});
    pagamento(numero_, "DINHEIRO", "100.00");
    s_.queueAnswer(ui::Answer::Yes);
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero_)), vendas::fiscal::Resultado::Emitida)
        << s_.lastText();
    const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", numero_, "NF-E");
    ASSERT_TRUE(a);
    numFiscal_ = a->numFiscal;
    chave_ = vendas::fiscal::ChaveDoXml(a->xml);
    s_.clear();
  }
  std::string numero_, numFiscal_, chave_;
};

TEST_F(TelasEventos, LetterButtonsFollowTheLettersState) {
  TF_NFeCCe t(c());
  t.setProperty("Documento", "NC");
  t.setProperty("Numero", QString::fromStdString(numero_));
  t.setProperty("DocFiscal", "NF-E");
  t.setProperty("NumFiscal", QString::fromStdString(numFiscal_));
  t.componente = [this]() -> fiscal::TRUDaNFe& { return amb_.nfe; };
  t.configuraComponente = [](fiscal::TRUDaNFe&) { return true; };
  int impressos = 0;
  t.imprimeEvento = [&](fiscal::TRUDaNFe& n) {
    ++impressos;
    EXPECT_EQ(n.EventoNFe.Evento.size(), 1u);
  };
  t.show();
  EXPECT_TRUE(t.BotaoInserir->isVisible());
  EXPECT_FALSE(t.BotaoCCe->isVisible());
  EXPECT_FALSE(t.BotaoEmail->isVisible());

  t.BotaoInserir->click();
  t.MemoCorrecao->setPlainText("ABCDEFGHIJKLM");  // 13 characters
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Texto de correção deve ter entre 15 e 1000 caracteres.");
  EXPECT_TRUE(t.BotaoSalvar->isVisible());
  t.MemoCorrecao->setPlainText("ENDERECO DO DESTINATARIO\nRUA DAS FLORES 100");
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  ASSERT_EQ(t.ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t.ListViewItems->topLevelItem(0)->text(0), "1");
  EXPECT_EQ(t.BotaoCCe->text(), "Emitir &CC-e");
  EXPECT_FALSE(t.BotaoInserir->isVisible());
  EXPECT_FALSE(t.BotaoEmail->isVisible());

  // The key is read from the stored NF-e; the letter is sent and printed.
  t.BotaoCCe->click();
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1) << s_.lastText();
  EXPECT_EQ(impressos, 1);
  EXPECT_EQ(t.BotaoCCe->text(), "Imprimir &CC-e");
  EXPECT_TRUE(t.BotaoInserir->isVisible());
  EXPECT_TRUE(t.BotaoEmail->isVisible());
  EXPECT_FALSE(t.ListViewItems->topLevelItem(0)->text(1).isEmpty());
  // A sent letter is printed again, not sent again.
  t.BotaoCCe->click();
  EXPECT_EQ(impressos, 2);
  EXPECT_EQ(amb_.estado.Contar("NFeRecepcaoEvento4"), 1);
  s_.clear();
  t.ExcluiSelecionada();
  EXPECT_EQ(s_.lastText(), "Você não pode excluir uma CC-e ja emitida.");
}

TEST_F(TelasEventos, ReferenceDialogShowsTheStoredKeyAndNeedsItsOrigin) {
  c().execute("UPDATE tvenda SET DocRef = 'NF-E', NumRef = :pK WHERE Numero = :pN", {{"pK", chave_}, {"pN", numero_}});
  {
    TF_NFeReferenciar d(c());
    d.setProperty("Documento", "NC");
    d.setProperty("Numero", QString::fromStdString(numero_));
    d.setProperty("Origem", "VENDA");
    d.show();
    EXPECT_EQ(d.EditDocFiscal->currentText(), "NF-E");
    EXPECT_EQ(d.EditNumero->text().toStdString(), chave_);
    EXPECT_EQ(d.EditNumero->maxLength(), 44);
    EXPECT_EQ(d.Label3->text().toStdString(), "Chave da NF-e a qual esta será referenciada");
    d.EditDocFiscal->setCurrentText("CF");
    d.EditNumero->setText("123");
    d.BitBtn1->click();
    EXPECT_EQ(s_.lastText(), "Parabens dados de referencia inserido com sucesso.");
    EXPECT_EQ(campo("SELECT CONCAT(DocRef, '|', NumRef) FROM tvenda WHERE Numero = :pN", {{"pN", numero_}}),
              "CF|000123");
  }
  s_.clear();
  TF_NFeReferenciar semOrigem(c());
  semOrigem.setProperty("Documento", "NC");
  semOrigem.setProperty("Numero", QString::fromStdString(numero_));
  semOrigem.show();
  EXPECT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.lastText().rfind("A tela que abriu a referência", 0), 0u) << s_.lastText();
}

}  // namespace

#include "fiscalscreens/FNFSeChecarResposta.h"

namespace {

// The municipality's answer window: a read-only text that scrolls, and closing it frees it
// and clears the open-window reference for the next report.
TEST(RespostaNFSe, ReadOnlyScrollingTextFreedOnClose) {
  auto* w = new TF_NFSeChecarResposta;
  EXPECT_EQ(F_NFSeChecarResposta(), w);
  EXPECT_EQ(w->windowTitle(), "NFS-e Resposta do webservice da prefeitura");
  EXPECT_TRUE(w->memoLog->isReadOnly());
  EXPECT_EQ(w->memoLog->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_TRUE(w->memoLog->textInteractionFlags() & Qt::TextSelectableByMouse);
  QStringList linhas;
  for (int i = 0; i < 200; ++i) linhas << QString("Alerta(s): linha %1").arg(i);
  w->memoLog->setPlainText(linhas.join('\n'));
  w->show();
  EXPECT_GT(w->memoLog->verticalScrollBar()->maximum(), 0);
  QPointer<TF_NFSeChecarResposta> vivo(w);
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(vivo.isNull());
  EXPECT_EQ(F_NFSeChecarResposta(), nullptr);
}

}  // namespace
