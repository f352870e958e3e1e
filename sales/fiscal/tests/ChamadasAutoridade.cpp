/*
 * Checks recorded calls with non-fatal expectations, so one run reports every failing call.
 */
#include "sales/fiscal/tests/ChamadasAutoridade.h"

#include <gtest/gtest.h>

void ConfereChamadasForaDaTela(const std::vector<ChamadaAutoridade>& chamadas, const std::vector<int>& servicos,
                               std::thread::id threadDaTela) {
  std::vector<int> vistos;
  for (const auto& ch : chamadas) {
    // Only adjacent repeats merge: 1, 1, 2, 1 becomes 1, 2, 1.
    if (vistos.empty() || vistos.back() != ch.servico) vistos.push_back(ch.servico);
    EXPECT_NE(ch.thread, threadDaTela) << "service " << ch.servico;
    EXPECT_TRUE(ch.esperaAberta) << "service " << ch.servico;
    EXPECT_TRUE(ch.repintou) << "service " << ch.servico;
  }
  EXPECT_EQ(vistos, servicos);
}
