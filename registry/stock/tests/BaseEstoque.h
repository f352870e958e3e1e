#pragma once
// A database with the tables a real installation has for the stock rules (core, locks,
// access, products, customers and vehicles, sales, stock rules, purchases, complementary
// notes and mix-ups), a logged-in
// administrator, and helpers for products, settings and branches.
#include <gtest/gtest.h>

#include <string>

#include "access/Logado.h"
#include "platform/db/db.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

class BaseEstoque : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { PapelLogado = 0; UsuarioLogado = 0; }
  db::Connection& c() { return db_.conn(); }
  std::int64_t conta(const std::string& sql) { return c().query(sql)[0].at(0).asInt(); }
  std::int64_t produto(const std::string& nome, int grupo = 0);
  void setConfig(const std::string& chave, const std::string& valor);
  // Another active branch, so that changes are queued.
  void outraFilial();

  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};
