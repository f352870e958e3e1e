/*
 * Plays both copies of the program in one process to check that the second is refused with a
 * message and the first one's main window is raised. The first copy holds the lock and its hidden
 * TF_VorlenAberto listens on the test's thread, while the second runs on a thread of its own.
 * Events must be pumped meanwhile, or the second copy would get no reply.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QUuid>
#include <atomic>
#include <thread>

#include "app/FPrincipal.h"
#include "app/FVorlenAberto.h"
#include "platform/os/single_instance.h"
#include "platform/ui/messages.h"

namespace {

// The second copy blocks on its socket, so it runs beside the first copy's event loop.
void segundaCopia(const QString& key) {
  std::atomic<bool> fim{false};
  std::thread t([&] {
    os::SingleInstance outra(key);
    EXPECT_FALSE(outra.tryLock());
    RecusaSegundaCopia(outra);
    fim = true;
  });
  QElapsedTimer relogio;
  relogio.start();
  while (!fim && relogio.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // The lambda uses locals of this function, so the thread has to end before they go.
  t.join();
  QApplication::processEvents();
}

TEST(VorlenAberto, SecondCopyIsRefusedAndTheMainWindowRaisedMaximised) {
  ui::ScriptedService ui;
  ui::ScopedService installed(ui);
  // A random key keeps the test apart from any running copy.
  const QString key = "VorlenTeste" + QUuid::createUuid().toString(QUuid::Id128);
  os::SingleInstance primeira(key);
  ASSERT_TRUE(primeira.tryLock());
  TF_VorlenAberto sentinela(primeira);
  EXPECT_TRUE(sentinela.Escutando());
  EXPECT_FALSE(sentinela.isVisible());
  EXPECT_EQ(sentinela.windowTitle(), "F_VorlenAberto");

  {
    auto principal = std::make_unique<TF_Principal>();
    principal->showMinimized();
    segundaCopia(key);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].box.text, "Sistema, ja esta em execução.");
    EXPECT_EQ(ui.boxes()[0].box.caption, "Mensagem do sistema");
    EXPECT_EQ(ui.boxes()[0].box.icon, ui::Icon::Exclamation);
    EXPECT_TRUE(principal->isMaximized());
    EXPECT_TRUE(principal->isVisible());
  }

  // Without a main window the second copy is still refused with the message.
  ui.clear();
  segundaCopia(key);
  EXPECT_EQ(ui.lastText(), "Sistema, ja esta em execução.");
}

}  // namespace
