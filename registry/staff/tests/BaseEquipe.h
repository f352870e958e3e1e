#pragma once
// A database with the tables a real installation has for the staff registries (core,
// locks, access, products, staff, sales and the time clock's), a logged-in
// administrator, and helpers for people, sales, marks and settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/Logado.h"
#include "platform/db/db.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

class BaseEquipe : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { PapelLogado = 0; UsuarioLogado = 0; }
  db::Connection& c() { return db_.conn(); }

  std::int64_t pessoa(const std::string& tabela, const std::string& nome, const std::string& extra = "",
                      const std::string& valores = "");
  std::int64_t usuario(const std::string& nome);
  // An employee tied to `usuario` with `marcas` time marks on `dia`.
  std::int64_t funcionarioComMarcas(std::int64_t usuario, int marcas, const std::string& dia);
  void setConfig(const std::string& chave, const std::string& valor);
  // Role 2 gets the functions of `tela`, those of `negadas` refused.
  void papelBalcao(const std::vector<std::string>& negadas, const char* tela);

  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};
