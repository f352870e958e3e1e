// The main window's menu items "Lancamento Complementar" and "Nota Complementar" open
// screens that this area registers.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/MenuPrincipal.h"
#include "finance/compl/TelasCompl.h"
#include "platform/db/db.h"
#include "platform/ui/screens.h"

TEST(TelasCompl, TheMainWindowsNoteItemsOpenRegisteredScreens) {
  db::Connection semServidor;  // the screens are only registered, never made
  EXPECT_FALSE(ui::isScreenRegistered("TF_Complementar"));
  complementar::registraTelasCompl(semServidor);
  const auto telas = principal::TelasAbertas();
  for (const char* t : {"TF_Complementar", "TF_ListCompl"}) {
    EXPECT_TRUE(std::find(telas.begin(), telas.end(), t) != telas.end()) << t;
    EXPECT_TRUE(ui::isScreenRegistered(t)) << t;
  }
}
