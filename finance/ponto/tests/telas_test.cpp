// The time-mark screens driven through their widgets: the typed mark with its messages,
// the internet time required, and the fingerprint mark with the fake reader (two users
// matching one finger, a finger of nobody, a reader failure that stops reading).
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BasePonto.h"
#include "access/ControlesDigital.h"
#include "access/Login.h"
#include "finance/ponto/FPontoMarcacaoBio.h"
#include "platform/devices/fake_fingerprint.h"

namespace {

struct PontoTelas : BasePonto {
  devices::FakeFingerprintReader leitor;
  const rtl::DateTime agora{{2026, 3, 7}, {8, 1, 2}};  // a Saturday
  void SetUp() override { devices::setFingerprintReader(&leitor); }
  void TearDown() override { devices::setFingerprintReader(nullptr); }
  template <typename T>
  T* abre(const std::string& leitorModelo = {}) {
    ponto::ContextoPonto x;
    x.leitor = leitorModelo;
    auto* t = new T(c, x);
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->internet = [this] { return agora; };
    t->relogio = [] { return rtl::DateTime{{2026, 1, 1}, {0, 0, 0}}; };
    t->show();
    return t;
  }
  std::string marcas(std::int64_t f) {
    return campo("SELECT GROUP_CONCAT(CONCAT(DataMarcacao, ' ', HoraMarcacao, ' ', TipoMarcacaoDescricao) ORDER BY "
                 "Controle SEPARATOR '|') FROM tpontomarcacao WHERE Funcionario = :pF",
                 {{"pF", f}});
  }
};

TEST_F(PontoTelas, TypedMarkMessagesAndTheRequiredInternetTime) {
  const auto ana = funcionario("ANA", 1, "ANA", "s3nha");
  QPointer<TF_PontoMarcacao> t = abre<TF_PontoMarcacao>();
  QTest::keyClicks(t->EditLogin, "ana");
  EXPECT_EQ(t->EditLogin->text(), "ANA");
  QTest::keyClicks(t->EditSenha, "errada");
  t->BotaoConfirma->click();
  EXPECT_EQ(caixas.lastText(), "Login e ou Senha invalido(s).");
  t->EditSenha->setText("s3nha");
  QTest::keyClick(t, Qt::Key_F12);
  EXPECT_EQ(caixas.lastText(), "Parabens 1ª Entrada marcada com sucesso.");
  EXPECT_EQ(marcas(ana), "2026-03-07 08:01:02 1ª Entrada");
  QApplication::processEvents();
  EXPECT_TRUE(t.isNull());  // one mark closes the screen

  // No internet: the clock when allowed, nothing when the setting requires it.
  config("PontoDataHoraInternetObrigatorio", "SIM");
  t = abre<TF_PontoMarcacao>();
  t->internet = []() -> rtl::DateTime { throw ponto::ErroSntp("sem resposta"); };
  t->EditLogin->setText("ANA");
  t->EditSenha->setText("s3nha");
  t->BotaoConfirma->click();
  EXPECT_EQ(caixas.lastText(), "É obrigatorio ter internet para bater ponto.");
  config("PontoDataHoraInternetObrigatorio", "NAO");
  t->BotaoConfirma->click();
  EXPECT_EQ(marcas(ana), "2026-03-07 08:01:02 1ª Entrada|2026-01-01 00:00:00 1ª Entrada");

  // Saturday with two marks: refused.
  t = abre<TF_PontoMarcacao>();
  t->EditLogin->setText("ANA");
  t->EditSenha->setText("s3nha");
  t->BotaoConfirma->click();
  t = abre<TF_PontoMarcacao>();
  t->EditLogin->setText("ANA");
  t->EditSenha->setText("s3nha");
  t->BotaoConfirma->click();
  EXPECT_EQ(caixas.lastText(), "Sábado você somente deve marcar a 1ª Entrada e a 1ª Saida.");
  // A user without an active employee.
  c.execute("UPDATE tfunc SET Ativo = 'N'");
  t->BotaoConfirma->click();
  EXPECT_EQ(caixas.lastText(), "Funcionario não localizado no cadastro.");
  t->close();
}

TEST_F(PontoTelas, FingerprintMarksTheFirstMatchingUserAndStopsOnReaderErrors) {
  const auto ana = funcionario("ANA", 1, "ANA", "x"), bia = funcionario("BIA", 1, "BIA", "y");
  for (auto [f, dedo] : {std::pair{ana, "dedo"}, std::pair{bia, "dedo"}})
    c.execute("UPDATE tusuario SET BiometriaDigital = :pB WHERE Controle = :pU",
              {{"pB", acesso::BlocoDigital(devices::FakeFingerprintReader::templateOf(dedo, 700))},
               {"pU", usuarioDe(f)}});
  QPointer<TF_PontoMarcacaoBio> t = abre<TF_PontoMarcacaoBio>("DigitalPersona");
  EXPECT_EQ(t->windowTitle(), "Marcação de ponto [DigitalPersona]");
  EXPECT_TRUE(t->DPFPVerificationControl1->Active());
  leitor.placeFinger("de-ninguem");
  t->DPFPVerificationControl1->poll();
  EXPECT_EQ(caixas.lastText(), "Digital não localizado no cadastro.");
  leitor.placeFinger("dedo");
  t->DPFPVerificationControl1->poll();
  EXPECT_EQ(caixas.lastText(), "Parabens 1ª Entrada marcada com sucesso.");
  EXPECT_EQ(marcas(ana), "2026-03-07 08:01:02 1ª Entrada");  // the first in the database's order
  EXPECT_EQ(marcas(bia), "<NULL>");
  QApplication::processEvents();
  EXPECT_TRUE(t.isNull());

  // A failed capture is shown, reading stops and the screen stays for a typed mark.
  t = abre<TF_PontoMarcacaoBio>("DigitalPersona");
  leitor.failNextCapture("Leitor desconectado");
  t->DPFPVerificationControl1->poll();
  EXPECT_TRUE(caixas.shownContaining("Leitor desconectado"));
  EXPECT_FALSE(t->DPFPVerificationControl1->Active());
  EXPECT_FALSE(t.isNull());
  t->close();
}

}  // namespace
