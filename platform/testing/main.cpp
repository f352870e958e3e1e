// Test entry for tests without screens, under the Brazilian locale every workstation
// runs. A scripted message service is installed so no library call ever waits for a box.
#include <gtest/gtest.h>

#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

int main(int argc, char** argv) {
  if (!testing_support::useBrazilianLocale()) return 1;
  ::testing::InitGoogleTest(&argc, argv);
  ui::ScriptedService scripted;
  ui::ScopedService installed(scripted);
  return RUN_ALL_TESTS();
}
