// Free receipts on the private server, driven through TF_Recibo: the checks of a save and
// of a print, both sentences with the amount in words read back from the printed PDF, the
// number typed of an existing receipt, the navigator that saves a changed receipt only
// when its checks pass, and the rights of the screen.
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "platform/report/pdf.h"
#include "sales/credits/FRecibo.h"
#include "sales/tests/BaseDocumento.h"

namespace {

class Recibos : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    c().execute("INSERT INTO tempresa (Controle, Empresa, EmpresaRazaoSocial, CNPJ, Rua, Numero, Complemento, Bairro, "
                "Cidade, Estado, Telefone, Celular) VALUES (1, 'PNEUS CENTRO', 'PNEUS CENTRO LTDA', '11222333000181', "
                "'RUA A', '10', 'SALA 2', 'CENTRO', 'SAO PAULO', 'SP', '', '11999998888')");
    TF_Recibo::Previa() = [this](report::Document d) { docs_.push_back(std::move(d)); };
  }
  void TearDown() override {
    TF_Recibo::Previa() = [](report::Document) {};
    PapelLogado = 0;
  }
  TF_Recibo* abre() {
    auto* t = new TF_Recibo(c());
    t->hoje = [] { return rtl::Date{2026, 3, 15}; };
    t->show();
    return t;
  }
  static void preenche(TF_Recibo* t, const char* nome, const char* valor, bool recebendo, const char* motivo) {
    t->EditNome->setText(nome);
    emit t->EditNome->textEdited(nome);
    t->EditData->setText("15/03/2026");
    t->EditValor->setText(valor);
    emit t->EditValor->textEdited(valor);
    (recebendo ? t->RBRecebendo : t->RBPagando)->click();
    t->MemoReferente1->setPlainText(motivo);
  }
  QString pdf(const report::Document& d) {
    QTemporaryDir dir;
    const QString f = dir.filePath("recibo.pdf");
    report::writePdf(d, f);
    QProcess p;
    p.start("pdftotext", {f, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
  }
  std::vector<report::Document> docs_;
};

TEST_F(Recibos, BothSentencesWithTheAmountInWordsAndTheSigner) {
  auto* t = abre();
  EXPECT_EQ(t->RGOperacao->title(), "PNEUS CENTRO esta");
  preenche(t, "ANA SOUZA", "1234.56", true, "conserto do portao");
  EXPECT_EQ(t->EditValor->text(), "1234,56");
  t->BotaoVisualizar->click();
  ASSERT_EQ(docs_.size(), 1u);
  const QString recebe = pdf(docs_[0]);
  EXPECT_TRUE(recebe.contains(QString::fromUtf8(
      "Recebi do Sr(a). ANA SOUZA a importância supra de R$ 1.234,56 (mil duzentos e trinta e quatro Reais e cinquenta "
      "e seis Centavos) Referente a conserto do portao")))
      << recebe.toStdString();
  EXPECT_TRUE(recebe.contains("_________________________________________ PNEUS CENTRO Sao Paulo, 15 de"))
      << recebe.toStdString();
  // The header's third line: the mobile only, the phone is not valid.
  EXPECT_TRUE(recebe.contains("SAO PAULO - SP (11)9.9999-8888")) << recebe.toStdString();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, Valor, Operacao, Data) FROM trecibos"), "ANA SOUZA|1234.56|R|2026-03-15");
  // Paying: the company's sentence, the person signs; the second print replaces the sentence.
  t->RBPagando->click();
  t->BotaoVisualizar->click();
  ASSERT_EQ(docs_.size(), 2u);
  const QString paga = pdf(docs_[1]);
  EXPECT_TRUE(paga.contains(QString::fromUtf8(
      "Recebi da Empresa PNEUS CENTRO LTDA de CNPJ: 11.222.333/0001-81 estabelecida a RUA A 10 SALA 2 - CENTRO - SAO "
      "PAULO - SP a importância supra de R$ 1.234,56")))
      << paga.toStdString();
  EXPECT_TRUE(paga.contains("_________________________________________ ANA SOUZA")) << paga.toStdString();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecibos"), "1");
  EXPECT_TRUE(campo("SELECT Referente FROM trecibos").starts_with("Recebi da Empresa"));
  t->close();
}

TEST_F(Recibos, ChecksOfSaveAndPrint) {
  auto* t = abre();
  struct Caso {
    const char *nome, *data, *valor, *motivo;
    QPushButton* TF_Recibo::*botao;
    const char* mensagem;
  } casos[] = {
      {"", "15/03/2026", "1", "x", &TF_Recibo::BotaoGravar, "O Nome precisa ser preenchido."},
      {"ANA", "", "1", "x", &TF_Recibo::BotaoGravar, "A Data precisa ser preenchida."},
      {"ANA", "15/03/2026", "", "x", &TF_Recibo::BotaoGravar, "O Valor precisa ser preenchido."},
      {"ANA", "15/03/2026", "1", "", &TF_Recibo::BotaoVisualizar, "O Motivo precisa ser preenchido."},
  };
  for (const auto& k : casos) {
    s_.clear();
    t->EditNome->setText(k.nome);
    t->EditData->setText(k.data);
    t->EditValor->setText(k.valor);
    t->MemoReferente1->setPlainText(k.motivo);
    (t->*k.botao)->click();
    EXPECT_EQ(s_.lastText(), k.mensagem);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecibos"), "0");
  // Without a reason the save passes; a receipt of zero too.
  t->BotaoGravar->click();
  t->EditValor->setText("0");
  t->BotaoGravar->click();
  EXPECT_EQ(s_.lastText(), "Recibo registrado com Sucesso!");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, Valor) FROM trecibos"), "ANA|0.00");
  t->close();
}

TEST_F(Recibos, TypedNumbersAndTheNavigator) {
  c().execute("INSERT INTO trecibos (Controle, Nome, Valor, Operacao, Data) VALUES (5, 'JOSE', 10, 'P', '2026-03-01'), "
              "(8, 'LIA', 20, 'R', '2026-03-02')");
  auto* t = abre();
  t->EditControle->setText("8");
  emit t->EditControle->editingFinished();
  EXPECT_EQ(t->EditNome->text(), "LIA");
  EXPECT_EQ(t->atual(), 8);
  // A changed receipt whose checks fail stays, unsaved; fixed, it is saved on the way.
  t->EditNome->setText("");
  emit t->EditNome->textEdited("");
  t->BotaoPrimeiro->click();
  EXPECT_EQ(s_.lastText(), "O Nome precisa ser preenchido.");
  EXPECT_EQ(t->atual(), 8);
  EXPECT_EQ(campo("SELECT Nome FROM trecibos WHERE Controle = 8"), "LIA");
  t->EditNome->setText("LIA MARA");
  emit t->EditNome->textEdited("LIA MARA");
  t->BotaoPrimeiro->click();
  EXPECT_EQ(t->atual(), 5);
  EXPECT_EQ(campo("SELECT Nome FROM trecibos WHERE Controle = 8"), "LIA MARA");
  // A free number typed keeps the new receipt under it.
  t->BotaoCancelar->click();
  t->EditControle->setText("30");
  emit t->EditControle->editingFinished();
  preenche(t, "RUI", "5", false, "");
  t->BotaoGravar->click();
  EXPECT_EQ(campo("SELECT Nome FROM trecibos WHERE Controle = 30"), "RUI");
  t->close();
}

// The screen's functions are in the catalogue the installation writes into tfuncao, so a
// role without full access is granted or refused each of them.
TEST_F(Recibos, TheScreensRightsComeFromTheCatalogue) {
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, IF(Nome = 'Botao Alterar', "
              "'S', 'N') FROM tfuncao WHERE Formulario = 'TF_Recibo'");
  PapelLogado = 2;
  auto* t = abre();
  preenche(t, "ANA", "5", true, "x");
  t->BotaoGravar->click();
  EXPECT_EQ(s_.lastText(), "Recibo registrado com Sucesso!");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecibos"), "1");
  t->BotaoVisualizar->click();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_TRUE(docs_.empty());
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecibos"), "1");
  // Refused the save too, the receipt is not written.
  c().execute("UPDATE tpapelfuncao SET Habilitado = 'N'");
  t->BotaoCancelar->click();
  preenche(t, "BIA", "6", true, "y");
  t->BotaoGravar->click();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecibos"), "1");
  t->close();
}

}  // namespace
