// Which of the screens the main window opens are registered in this build. Run in a
// process of its own so that no test's fake screens are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "access/TelasAcesso.h"
#include "app/MenuPrincipal.h"
#include "platform/db/db.h"
#include "platform/ui/screens.h"

TEST(TelasPrincipal, ListsWhichScreensTheWindowOpensAreRegistered) {
  db::Connection semServidor;  // the screens are only registered, never made
  static const std::string semLeitor;
  acesso::registerAccessScreens(semServidor, semLeitor);
  const auto telas = principal::TelasAbertas();
  std::string registradas, faltam;
  for (const std::string& t : telas) (ui::isScreenRegistered(t) ? registradas : faltam) += " " + t;
  std::cout << "Registered:" << registradas << "\nNot registered yet:" << faltam << "\n";
  RecordProperty("registered", registradas);
  for (const char* t : {"TF_Usuario", "TF_Papel", "TF_Login", "TF_LoginBio"})
    EXPECT_NE(registradas.find(std::string(" ") + t), std::string::npos) << t;
  for (const char* t : {"TF_Cli", "TF_Configuracao", "TF_Geral", "TF_NFeCancelada", "TF_ConProdutoFilialTodos",
                        "TF_PontoMarcacaoBio", "TF_OrdemServico", "TF_ConCliente"})
    EXPECT_TRUE(std::binary_search(telas.begin(), telas.end(), t)) << t;
}
