/*
 * Checks the message boxes, input boxes, wait screens, screen registry and splash window. Some
 * tests run against a scripted service that records what would be shown and gives queued answers,
 * others against the Qt service with real windows. Tests on a real modal box start a timer before
 * the blocking call: only the box's own event loop can then run the code that presses its keys and
 * lets the call return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QtTest/QTest>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QTimer>

#include "platform/ui/FSplash.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt_service.h"
#include "platform/ui/screens.h"

TEST(Messages, StandardErrorBoxIsBuiltInOnePlace) {
  ui::ScriptedService s;
  ui::ScopedService in(s);
  ui::showError("conectar ao servidor", "Access denied");
  ASSERT_EQ(s.boxes().size(), 1u);
  const auto& b = s.boxes()[0].box;
  EXPECT_EQ(b.caption, "Mensagem do sistema");
  EXPECT_EQ(b.icon, ui::Icon::Error);
  EXPECT_EQ(b.text,
            "Ação: Tentativa de conectar ao servidor.\n\nErro: Access denied\n\n"
            "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.");
}

TEST(Messages, ScriptedAnswersAndDefaults) {
  ui::ScriptedService s;
  ui::ScopedService in(s);
  EXPECT_FALSE(ui::confirm("Confirma?"));  // unscripted question answers No
  s.queueAnswer(ui::Answer::Yes);
  EXPECT_TRUE(ui::confirm("Confirma?"));
  EXPECT_EQ(ui::inputBox("T", "L", "x"), std::nullopt);  // unscripted input is a cancel
  s.queueInput("digitado");
  EXPECT_EQ(ui::inputBox("T", "L"), "digitado");
  {
    // The inner block sets the wait screen's life: it counts as open until `w` is destroyed, while
    // the recorded messages outlive it.
    auto w = ui::openWait("Passo 1 aguarde...");
    w->setMessage("Passo 2 aguarde...");
    EXPECT_EQ(s.openWaitScreens(), 1);
  }
  EXPECT_EQ(s.openWaitScreens(), 0);
  EXPECT_EQ(s.waitMessages(), (std::vector<std::string>{"Passo 1 aguarde...", "Passo 2 aguarde..."}));
}

TEST(Screens, RegistryCreatesByClassName) {
  ui::registerScreen("TF_Teste", [](QWidget* parent) {
    auto* w = new QLabel(parent);
    w->setObjectName("F_Teste");
    return w;
  });
  EXPECT_TRUE(ui::isScreenRegistered("TF_Teste"));
  EXPECT_FALSE(ui::isScreenRegistered("TF_Nada"));
  EXPECT_EQ(ui::createScreen("TF_Nada"), nullptr);
  std::unique_ptr<QWidget> w(ui::createScreen("TF_Teste"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->objectName(), "F_Teste");
}

TEST(Splash, TimerStopsWhenBarIsFullAndMissingGifIsHarmless) {
  TF_Splash s;
  s.MostraGif = true;
  s.TempWindows = "/nonexistent-folder";
  s.show();
  EXPECT_EQ(s.Image1->movie(), nullptr);
  s.ProgressBar1->setMaximum(3);
  s.Timer1->start(1);
  // Bounded to 50 passes, so a timer that never stops fails the next check instead of hanging the
  // test.
  for (int i = 0; i < 50 && s.Timer1->isActive(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(2);
  EXPECT_FALSE(s.Timer1->isActive());
  EXPECT_EQ(s.ProgressBar1->value(), 3);
}

// The program's own input box: as wide as its title plus a title bar's icon and buttons
// (about 100 px), and it gives back what was typed.
TEST(Messages, TheInputBoxIsWideEnoughForItsTitle) {
  ui::QtService qt;
  ui::ScopedService in(qt);
  const QString titulo = "Informe a quantidade que o cliente deixou";
  int largura = 0, precisa = 0;
  QTimer procura;
  // Polls because the dialog does not exist yet when the timer starts; ticks before it is up find
  // no modal QInputDialog and return.
  QObject::connect(&procura, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    procura.stop();
    // Measured while the dialog is open, and kept in locals for the checks made after inputBox has
    // returned.
    largura = d->width();
    precisa = QFontMetrics(QApplication::font()).horizontalAdvance(titulo) + 100;
    auto* e = d->findChild<QLineEdit*>();
    // The box opens holding "5"; with all of it selected the typed "3" replaces it, so the
    // expected answer is exactly "3".
    e->selectAll();
    QTest::keyClicks(e, "3");
    d->accept();
  });
  procura.start(10);
  const auto r = ui::inputBox(titulo.toStdString(), "Quantidade", "5");
  EXPECT_EQ(r, std::optional<std::string>("3"));
  EXPECT_GE(largura, precisa);
}

// A box closes back onto the window it was asked over: that window is active again with
// the field the screen gave the focus meanwhile, so the keys typed next go to it.
TEST(Messages, AfterABoxTheWindowAndItsFieldHaveTheKeysAgain) {
  ui::QtService qt;
  ui::ScopedService in(qt);
  QWidget tela;
  auto* lay = new QVBoxLayout(&tela);
  auto* primeiro = new QLineEdit(&tela);
  auto* segundo = new QLineEdit(&tela);
  lay->addWidget(primeiro);
  lay->addWidget(segundo);
  tela.show();
  tela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
  primeiro->setFocus();
  for (const bool pergunta : {true, false}) {
    SCOPED_TRACE(pergunta ? "question" : "input");
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
      QWidget* caixa = QApplication::activeModalWidget();
      if (!caixa) return;
      procura.stop();
      // Return takes the default button: Yes for the question, and for the input box its initial
      // "1" unchanged.
      QTest::keyClick(caixa, Qt::Key_Return);
    });
    procura.start(10);
    if (pergunta)
      EXPECT_TRUE(ui::confirm("Confirma a alteração do registro?"));
    else
      EXPECT_EQ(ui::inputBox("Informe", "Quantidade", "1"), std::optional<std::string>("1"));
    segundo->setFocus();
    // Activation comes back through events, so the focus may settle late. The result is not tested
    // here; the two checks below report a time-out.
    QTest::qWaitFor([&] { return QApplication::focusWidget() == segundo; }, 1000);
    EXPECT_EQ(QApplication::activeWindow(), &tela);
    EXPECT_EQ(QApplication::focusWidget(), segundo);
    // The second round must also start with the focus away from `segundo`, or its check would pass
    // without any focus change.
    primeiro->setFocus();
  }
}
