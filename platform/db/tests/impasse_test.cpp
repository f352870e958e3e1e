// A deadlock victim is run again from the start, waiting a little longer each time; any
// other failure, and the last of the allowed deadlocks, reaches the caller unchanged.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <vector>

#include "platform/db/impasse.h"

namespace {

TEST(Impasse, VitimaRodaDeNovoAteDarCertoOuEsgotar) {
  struct Caso {
    unsigned codigo;     // what the first attempts fail with
    int falhas;          // how many attempts fail
    int tentativas;      // allowed attempts
    bool chegaAoChamador;
    int chamadas;        // attempts made
  };
  const Caso casos[] = {
      {1213, 3, 10, false, 4},   // deadlock: tried again until it passes
      {1467, 1, 10, false, 2},   // key counter read failed by a deadlock: the same
      {1213, 10, 10, true, 10},  // the last allowed deadlock reaches the caller
      {1062, 1, 10, true, 1},    // a duplicate key is not tried again
      {0, 1, 10, true, 1},       // nor an error without a server code
  };
  for (const Caso& c : casos) {
    int chamadas = 0;
    auto f = [&] {
      if (++chamadas <= c.falhas) throw db::Error("falhou", c.codigo);
      return 42;
    };
    if (c.chegaAoChamador) {
      try {
        db::RepeteNoImpasse(f, c.tentativas);
        ADD_FAILURE() << c.codigo << ": nada chegou ao chamador";
      } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), c.codigo);
      }
    } else {
      EXPECT_EQ(db::RepeteNoImpasse(f, c.tentativas), 42) << c.codigo;
    }
    EXPECT_EQ(chamadas, c.chamadas) << c.codigo;
  }
}

TEST(Impasse, CadaNovaTentativaEsperaUmPouco) {
  int chamadas = 0;
  std::vector<long long> esperas;
  EXPECT_THROW(db::RepeteNoImpasse(
                   [&] {
                     ++chamadas;
                     throw db::Error("Deadlock found when trying to get lock", 1213);
                   },
                   10, [&](std::chrono::milliseconds ms) { esperas.push_back(ms.count()); }),
               db::Error);
  EXPECT_EQ(chamadas, 10);
  // One wait before each new attempt (none after the last): at least a millisecond, at
  // most 5, 10, 20 ... doubling up to the ceiling.
  const long long tetos[] = {5, 10, 20, 40, 80, 160, 320, 320, 320};
  ASSERT_EQ(esperas.size(), std::size(tetos));
  for (std::size_t i = 0; i < esperas.size(); ++i) {
    EXPECT_GE(esperas[i], 1) << i;
    EXPECT_LE(esperas[i], tetos[i]) << i;
  }
}

}  // namespace
