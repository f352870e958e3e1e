// The SAT status screen on a workstation whose Vorlen.ini names the device library (the
// test library) and whose tsat row holds the sealed activation code: the status fields
// one a line, a device answer other than success shown raw, the software update and its
// answer, and Esc.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <fstream>

#include "BaseFiscal.h"
#include "fiscal/sat/tests/SATTeste.h"
#include "platform/secrets/secrets.h"
#include "sales/fiscal/FSATStatusOperacional.h"
#include "sales/fiscal/TelaFiscal.h"

namespace {

// Every test starts from a screen already shown over the fixture's database. The device is held by
// reference to what sat_teste::Dispositivo() returns, not as a copy, so SetUp calls Reiniciar()
// before anything else can use it.
class SATStatus : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    dispositivo_.Reiniciar();
    // The work folder is set outside the fixture, so TearDown sets the empty path again; otherwise
    // a later test would inherit this one's folder.
    os::setWorkFolder(amb_.inst.dir / "trabalho");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // screen exists. Binary mode keeps the \r\n as written. The checksum is computed from the
    // library itself, so rebuilding it needs no change here.
    std::ofstream(amb_.inst.programa / "Vorlen.ini", std::ios::binary)
        << "[SAT]\r\nNomeDLL=" << sat_teste::BibliotecaFalsa() << "\r\nChecksumDLL=" << fiscal::sat::SHA256Arquivo(sat_teste::BibliotecaFalsa()) << "\r\n";
    c().execute("INSERT INTO tsat (AssSwHouse, CodigoAtivacao) VALUES (:pA, :pC)",
                {{"pA", std::string(344, 'A')}, {"pC", secrets::seal("12345678")}});
    tela_ = new TF_SATStatusOperacional(c());
    tela_->show();
  }
  void TearDown() override {
    // QPointer yields null once the screen has been destroyed, and deleting null does nothing, so
    // this holds after the Esc test whether the screen was hidden or deleted.
    delete tela_.data();
    os::setWorkFolder({});
  }
  // Empty parts are kept: a log that opens with a line break gives "" as entry 0, which is why the
  // tests count one entry more than the lines they expect.
  QStringList linhas() const { return tela_->mLog->toPlainText().split('\n'); }
  // Counts the calls logged as "name|...". The bar is part of the prefix, so a function whose name
  // merely begins with the same text is not counted.
  int chamadas(const std::string& funcao) const {
    int n = 0;
    for (const auto& ch : dispositivo_.chamadas) n += ch.rfind(funcao + "|", 0) == 0;
    return n;
  }
  SATFalsoControle& dispositivo_ = sat_teste::Dispositivo();
  QPointer<TF_SATStatusOperacional> tela_;
};

TEST_F(SATStatus, ConsultShowsEveryStatusFieldOneALine) {
  tela_->BotaoConsultar->click();
  ASSERT_EQ(chamadas("ConsultarStatusOperacional"), 1) << s_.lastText();
  const auto l = linhas();
  // 18 is the empty first entry plus 17 fields. ASSERT stops the test here, before the indexes up
  // to 17 could run past a shorter list.
  ASSERT_EQ(l.size(), 18) << tela_->mLog->toPlainText().toStdString();
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "NSERIE.........: 000123456");
  EXPECT_EQ(l[2], "LAN_MAC........: 00:11:22:33:44:55");
  EXPECT_EQ(l[3], "STATUS_LAN.....: CONECTADO");
  EXPECT_EQ(l[4], "NIVEL_BATERIA..: MEDIO");
  EXPECT_EQ(l[7], "DH_ATUAL.......: 05/03/2024 14:35:10");
  EXPECT_EQ(l[15], "CERT_EMISSAO...: 01/01/2020");
  EXPECT_EQ(l[16], "CERT_VENCIMENTO: 01/01/2030");
  EXPECT_EQ(l[17], "ESTADO_OPERACAO: DESBLOQUEADO");

  // A second consult starts the log again.
  tela_->BotaoConsultar->click();
  EXPECT_EQ(linhas().size(), 18);
}

TEST_F(SATStatus, ADeviceAnswerOtherThanSuccessIsShownRaw) {
  dispositivo_.modo = "ocupado";
  tela_->BotaoConsultar->click();
  const auto l = linhas();
  ASSERT_EQ(l.size(), 2) << tela_->mLog->toPlainText().toStdString() << " / " << s_.lastText();
  EXPECT_EQ(l[0], "");
  EXPECT_TRUE(l[1].contains("|06098|1098|SAT em processamento. Tente novamente.")) << l[1].toStdString();
}

TEST_F(SATStatus, UpdateAsksTheDeviceAndShowsItsAnswer) {
  tela_->BotaoAtualizar->click();
  EXPECT_EQ(chamadas("AtualizarSoftwareSAT"), 1) << s_.lastText();
  EXPECT_TRUE(tela_->mLog->toPlainText().contains("|14000|Software Atualizado com Sucesso"))
      << tela_->mLog->toPlainText().toStdString();
  EXPECT_FALSE(s_.waitMessages().empty());
  EXPECT_EQ(s_.waitMessages().front(), "Processando comando aguarde...");
}

TEST_F(SATStatus, AWorkstationWithoutADeviceIsToldSoAndNothingIsCalled) {
  // The screen was opened while the file still existed, so the refusal expected below depends on
  // the configuration being looked up at the click.
  std::filesystem::remove(amb_.inst.programa / "Vorlen.ini");
  tela_->BotaoConsultar->click();
  tela_->BotaoAtualizar->click();
  EXPECT_TRUE(dispositivo_.chamadas.empty());
  EXPECT_TRUE(s_.shownContaining("O aparelho SAT desta estação não está configurado")) << s_.lastText();
}

// The device is told the company's registrations, its regime (only "01" is Simples
// Nacional) and the layout version the company screen keeps.
TEST_F(SATStatus, TheDeviceGetsTheCompanyRegimeRegistrationsAndLayoutVersion) {
  // The second row carries the words SIMPLES NACIONAL yet expects the normal regime, so the code
  // in front has to decide, not the text. The versions cover a point, a comma, NULL and a text
  // that is no number; the last two expect 0.0700.
  const struct {
    const char* regime;
    const char* versao;  // nullptr: never typed
    fiscal::TfscRegTrib esperado;
    const char* versaoEsperada;
  } casos[] = {
      {"01 - SIMPLES NACIONAL", "0.08", fiscal::RTSimplesNacional, "0.0800"},
      {"02 - SIMPLES NACIONAL - EXCESSO DE SUBLIMITE DA RECEITA BRUTA", "0,07", fiscal::RTRegimeNormal, "0.0700"},
      {"03 - REGIME NORMAL", nullptr, fiscal::RTRegimeNormal, "0.0700"},
      {"03 - REGIME NORMAL", "x", fiscal::RTRegimeNormal, "0.0700"},
  };
  c().execute("UPDATE tempresa SET IM = '1.234.567-8'");
  for (const auto& k : casos) {
    SCOPED_TRACE(k.regime + std::string(" / ") + (k.versao ? k.versao : "(none)"));
    c().execute("UPDATE tempresa SET RegimeTributario = :pR", {{"pR", std::string(k.regime)}});
    // Both branches are spelled as db::Param because a string and nullptr have no common type for
    // the conditional; the nullptr one stands for the version never typed.
    c().execute("UPDATE tsat SET Versao = :pV",
                {{"pV", k.versao ? db::Param(std::string(k.versao)) : db::Param(nullptr)}});
    // A new object for each row, so a value left by the previous row cannot make this one pass.
    fiscal::sat::TRUDaSAT sat;
    ASSERT_TRUE(vendas::fiscal::ConfiguraSATEstacao(c(), sat)) << s_.lastText();
    EXPECT_EQ(sat.Config.emit_cRegTrib, k.esperado);
    EXPECT_EQ(sat.Config.emit_CNPJ, "11222333000181");
    EXPECT_EQ(sat.Config.emit_IE, "110042490114");
    EXPECT_EQ(sat.Config.emit_IM, "12345678");
    EXPECT_EQ(sat.Config.infCFe_versaoDadosEnt.plain(4), k.versaoEsperada);
  }
}

TEST_F(SATStatus, EscClosesTheScreenFromAnyControl) {
  tela_->mLog->setFocus();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // The key goes to the log control, not to the screen, so it has to find its way up from a
  // focused child. processEvents then runs what the closing may have posted.
  QApplication::sendEvent(tela_->mLog, &esc);
  QApplication::processEvents();
  EXPECT_TRUE(tela_.isNull() || !tela_->isVisible());
}

}  // namespace
