// Test entry for tests with screens: a QApplication on the platform named by
// QT_QPA_PLATFORM (offscreen under CTest), the Brazilian locale and a scripted message
// service; waits block the user's input as in the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/testing/testing.h"
#include "platform/ui/bloqueio_entrada.h"
#include "platform/ui/messages.h"

int main(int argc, char** argv) {
  if (!testing_support::useBrazilianLocale()) return 1;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ui::ScriptedService scripted;
  ui::ScopedService installed(scripted);
  ui::ScopedQtInputBlocker bloqueio;
  return RUN_ALL_TESTS();
}
