#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/FSplash.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt_service.h"
#include "platform/ui/segundo_plano.h"

namespace {

// The screen of the workstation: processes its events as the Qt service does, and runs
// `duranteEspera` once, on the screen's thread, the first time a wait lets it do so.
class TelaQt : public ui::ScriptedService {
 public:
  std::function<void()> duranteEspera;
  void processEvents() override {
    if (duranteEspera) std::exchange(duranteEspera, nullptr)();
    QApplication::processEvents();
  }
};

// A screen with a button that counts its clicks (by mouse or by the space bar).
struct Tela {
  QWidget janela;
  QPushButton* botao = new QPushButton("Emitir", &janela);
  int cliques = 0;
  Tela() {
    QObject::connect(botao, &QPushButton::clicked, [this] { ++cliques; });
    janela.resize(200, 100);
    botao->setGeometry(10, 10, 100, 30);
    janela.show();
  }
};

// A click and a press of the space bar on `b`, as the window system delivers them: made
// here and posted (from any thread) by `posta`.
class CliqueETecla {
 public:
  explicit CliqueETecla(QPushButton* b) : b_(b) {
    const QPointF meio(b->width() / 2.0, b->height() / 2.0);
    const QPointF global = b->mapToGlobal(meio);
    eventos_.push_back(new QMouseEvent(QEvent::MouseButtonPress, meio, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    eventos_.push_back(new QMouseEvent(QEvent::MouseButtonRelease, meio, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    eventos_.push_back(new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    eventos_.push_back(new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
  }
  ~CliqueETecla() { qDeleteAll(eventos_); }
  void posta() {
    for (QEvent* e : eventos_) QCoreApplication::postEvent(b_, e);
    eventos_.clear();
  }

 private:
  QPushButton* b_;
  std::vector<QEvent*> eventos_;
};

// Waits on the worker thread, at most five seconds, until `feito` holds.
bool Espera(const std::atomic<bool>& feito) {
  for (int i = 0; i < 500 && !feito; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return feito;
}

}  // namespace

TEST(SegundoPlano, ResultAndExceptionComeBackOnTheCallingThread) {
  TelaQt tela;
  ui::ScopedService in(tela);
  const auto daTela = std::this_thread::get_id();

  const auto [valor, thread] = ui::EmSegundoPlano([] { return std::make_pair(std::string("100"), std::this_thread::get_id()); });
  EXPECT_EQ(valor, "100");
  EXPECT_NE(thread, daTela);

  std::thread::id lancou;
  try {
    ui::EmSegundoPlano([&] {
      lancou = std::this_thread::get_id();
      throw std::runtime_error("Rejeição: Duplicidade de NF-e");
    });
    ADD_FAILURE() << "the step's exception was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Rejeição: Duplicidade de NF-e");
    EXPECT_EQ(std::this_thread::get_id(), daTela);
  }
  EXPECT_NE(lancou, daTela);
}

TEST(SegundoPlano, TheScreenGoesOnButTheUserCannotActOnIt) {
  // As the program runs (the Qt service) and as the screens' tests run (boxes scripted, the
  // screen's events not processed during the wait): the input posted during the step never
  // reaches the button, not even once the call is over.
  ui::QtService qt;
  TelaQt scripted;  // processes events too, and acts during the wait
  ui::ScriptedService semEventos;
  for (ui::Service* servico : {static_cast<ui::Service*>(&qt), static_cast<ui::Service*>(&scripted),
                               static_cast<ui::Service*>(&semEventos)}) {
    ui::ScopedService in(*servico);
    Tela tela;
    std::atomic<bool> disparou{false}, postado{false};
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { disparou = true; });
    relogio.start(10);
    // The user clicks the button while the wait lets the screen repaint.
    scripted.duranteEspera = [&] { QTest::mouseClick(tela.botao, Qt::LeftButton); };

    CliqueETecla durante(tela.botao);
    const bool timerDuranteOPasso = ui::EmSegundoPlano([&] {
      durante.posta();
      postado = true;
      // A step that ends within the first short wait processes nothing and blocks
      // nothing; this one lasts longer, as an authority's answer does.
      if (servico == &semEventos) std::this_thread::sleep_for(std::chrono::milliseconds(60));
      return servico == &semEventos || Espera(disparou);
    });
    EXPECT_TRUE(postado);
    EXPECT_TRUE(timerDuranteOPasso);
    QApplication::processEvents();
    EXPECT_EQ(tela.cliques, 0);

    // The same input outside a wait acts: the block, not the events, kept the button still.
    CliqueETecla depois(tela.botao);
    depois.posta();
    QApplication::processEvents();
    EXPECT_EQ(tela.cliques, 2);
  }
}

TEST(SegundoPlano, TheWaitScreenAndWindowsOpenedMeanwhileTakeInput) {
  TelaQt tela;
  ui::ScopedService in(tela);
  Tela janela;
  TF_Splash espera;
  auto* pararEspera = new QPushButton("Parar", &espera);
  int paradas = 0;
  QObject::connect(pararEspera, &QPushButton::clicked, [&] { ++paradas; });
  espera.show();
  std::unique_ptr<Tela> aberta;
  int fechou = 0;
  std::atomic<bool> agiu{false};
  tela.duranteEspera = [&] {
    aberta = std::make_unique<Tela>();  // a box the screen opens while the step runs
    QTest::mouseClick(aberta->botao, Qt::LeftButton);
    QTest::mouseClick(pararEspera, Qt::LeftButton);
    QTest::mouseClick(janela.botao, Qt::LeftButton);
    fechou = janela.janela.close() ? 1 : 0;
    agiu = true;
  };
  // The step lasts until the user has acted, however slow the machine.
  ui::EmSegundoPlano([&] { Espera(agiu); });
  ASSERT_TRUE(aberta);
  EXPECT_EQ(aberta->cliques, 1);
  EXPECT_EQ(paradas, 1);
  EXPECT_EQ(janela.cliques, 0);
  EXPECT_EQ(fechou, 0);
  EXPECT_TRUE(janela.janela.isVisible());  // the screen that started the step is not closed under it
}

TEST(SegundoPlano, AWaitScreenKeepsTheScreenBeneathStillWhileWorkRunsUnderIt) {
  // Work that repaints through the wait screen itself (an upgrade, a restore) lets the
  // screen's events run: a second click on the button that started it must not start it
  // again, and the input made meanwhile is not delivered once the wait is over.
  ui::QtService qt;
  ui::ScopedService in(qt);
  Tela tela;
  int emitidas = 0;
  CliqueETecla durante(tela.botao);
  QObject::connect(tela.botao, &QPushButton::clicked, [&] {
    ++emitidas;
    const auto espera = ui::openWait("Efetuando configuração importante aguarde...");
    durante.posta();
    espera->setMessage("Alterando a tabela tprodutos aguarde...");
    espera->setProgress(1, 2);
  });
  QTest::mouseClick(tela.botao, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(emitidas, 1);

  CliqueETecla depois(tela.botao);
  depois.posta();
  QApplication::processEvents();
  EXPECT_EQ(emitidas, 2);  // with no wait open the button acts again
}

// What the step says from its thread reaches the wait screen from the calling thread,
// each stage once; the passes run on the caller.
TEST(SegundoPlano, TheStepsStagesReachTheWaitScreenFromTheCallingThread) {
  ui::ScriptedService servico;
  ui::ScopedService in(servico);
  auto espera = ui::openWait("Começando aguarde...");
  ui::Andamento andamento;
  const auto chamador = std::this_thread::get_id();
  std::vector<std::thread::id> passos;
  std::atomic<bool> mostrouPrimeira{false};
  const int r = ui::EmSegundoPlano(
      [&] {
        andamento.etapa("Primeira etapa aguarde...", "a");
        while (!mostrouPrimeira) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        andamento.etapa("Última etapa aguarde...", "c");
        return 7;
      },
      [&] {
        passos.push_back(std::this_thread::get_id());
        if (andamento.mostra(*espera) && andamento.atual().first == "Primeira etapa aguarde...") mostrouPrimeira = true;
      });
  EXPECT_EQ(r, 7);
  andamento.mostra(*espera);  // the last stage, when it came after the last pass
  EXPECT_FALSE(andamento.mostra(*espera));  // shown once
  ASSERT_FALSE(passos.empty());
  for (const auto& id : passos) EXPECT_EQ(id, chamador);
  EXPECT_EQ(servico.waitMessages(), (std::vector<std::string>{"Começando aguarde...", "Primeira etapa aguarde...",
                                                               "Última etapa aguarde..."}));
  EXPECT_EQ(servico.waitDetails(), (std::vector<std::string>{"a", "c"}));
}
