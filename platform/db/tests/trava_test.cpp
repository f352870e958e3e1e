#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/db/trava.h"
#include "platform/testing/testing.h"

using testing_support::TestDatabase;
using namespace std::chrono_literals;

namespace {

struct Estacoes : ::testing::Test {
  TestDatabase banco;
  db::Connection a, b;
  void SetUp() override {
    a.connect(banco.params());
    b.connect(banco.params());
  }
  std::int64_t linhas() { return banco.conn().query("SELECT COUNT(*) AS n FROM ttrava")[0]["n"].asInt(); }
};

// The first use in a database without the table makes it; while one holds a name no
// other gets it, other names stay free, and the release (or the holder's end) frees it.
TEST_F(Estacoes, OneHolderPerNameUntilReleased) {
  std::optional<db::Trava> daA;
  daA.emplace(a, "gravacao.tcli", 0ms, 60s);
  ASSERT_TRUE(daA->obtida());
  EXPECT_FALSE(db::Trava(b, "gravacao.tcli", 0ms, 60s).obtida());
  EXPECT_FALSE(db::Trava(b, "gravacao.tcli", 200ms, 60s).obtida());
  EXPECT_TRUE(db::Trava(b, "gravacao.tproduto", 0ms, 60s).obtida());
  EXPECT_EQ(linhas(), 1);
  daA->libera();
  EXPECT_EQ(linhas(), 0);
  {
    db::Trava daB(b, "gravacao.tcli", 0ms, 60s);
    EXPECT_TRUE(daB.obtida());
    EXPECT_FALSE(db::Trava(a, "gravacao.tcli", 0ms, 60s).obtida());
  }
  EXPECT_TRUE(db::Trava(a, "gravacao.tcli", 0ms, 60s).obtida());
}

// A waiter gets the name as soon as the holder lets it go within its wait.
TEST_F(Estacoes, AWaiterGetsItWhenTheHolderReleases) {
  std::optional<db::Trava> daA;
  daA.emplace(a, "atualiza", 0ms, 60s);
  ASSERT_TRUE(daA->obtida());
  std::thread solta([&] {
    std::this_thread::sleep_for(300ms);
    daA.reset();
  });
  db::Trava daB(b, "atualiza", 30s, 60s);
  solta.join();
  EXPECT_TRUE(daB.obtida());
}

// A holder that died leaves its row; once its hold lapses the next takes it over, and the
// old holder, if it was only slow, learns it lost the lock and cannot free the new one's.
TEST_F(Estacoes, ALapsedHoldIsTakenOverAndTheOldHolderCannotFreeIt) {
  db::Trava velha(a, "produtofilialtodos", 0ms, 3600s);
  ASSERT_TRUE(velha.obtida());
  EXPECT_TRUE(velha.renova());
  EXPECT_FALSE(db::Trava(b, "produtofilialtodos", 0ms, 60s).obtida());
  banco.conn().execute("UPDATE ttrava SET Validade = UTC_TIMESTAMP() - INTERVAL 1 SECOND");
  db::Trava nova(b, "produtofilialtodos", 0ms, 60s);
  ASSERT_TRUE(nova.obtida());
  EXPECT_FALSE(velha.renova());
  velha.libera();
  EXPECT_EQ(linhas(), 1);
  db::Connection c;
  c.connect(banco.params());
  EXPECT_FALSE(db::Trava(c, "produtofilialtodos", 0ms, 60s).obtida());
}

// Taken inside a transaction it would be committed with it and its wait would block on
// the other's row: refused.
TEST_F(Estacoes, RefusedInsideATransaction) {
  db::Transaction t(a);
  EXPECT_THROW(db::Trava(a, "gravacao.tcli", 0ms, 60s), db::Error);
}

}  // namespace
