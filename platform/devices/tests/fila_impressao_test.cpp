// Raw jobs on a private print server's raw queue: the bytes arrive as sent, each job
// appended; an unknown queue is an error.
#include <gtest/gtest.h>

#include "platform/devices/escpos.h"
#include "platform/testing/cups_privado.h"

TEST(FilaImpressao, TrabalhoRawChegaIntactoEFilaInexistenteFalha) {
  testing_support::CupsPrivado cups;
  if (!cups.erro.empty()) GTEST_SKIP() << cups.erro;
  const std::string um = devices::EscPosDeTags("</zera><n>LOJA</n>\nÁgua R$ 1,00\n</corte_total>", 2, 48);
  const std::string dois = std::string("\x1b@bytes\x00\xff\x1dV\x00", 12);
  devices::EnviaRaw("RAW:fila", um);
  EXPECT_EQ(cups.espera(um.size()), um);
  devices::EnviaRaw("RAW:fila", dois);
  EXPECT_EQ(cups.espera(um.size() + dois.size()), um + dois);
  try {
    devices::EnviaRaw("RAW:nao_existe", um);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Fila de impressão nao_existe"), std::string::npos) << e.what();
  }
}
