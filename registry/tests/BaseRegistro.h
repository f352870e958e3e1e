#pragma once
// The database the registry tests share: the registry's tables applied on a database of
// the test's own, the roles ADMINISTRADOR (1, full access) and BALCAO (2) with the
// administrator logged in, the scripted message service, and helpers for rows, settings,
// the counter role's rights and the cloud queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "access/Logado.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

class BaseRegistro : public ::testing::Test {
 protected:
  // `modulo` is the settings' module that setConfig writes ("Produto").
  explicit BaseRegistro(std::string modulo) : modulo_(std::move(modulo)) {}

  // The tables a test of the registry needs, in the order they are applied.
  virtual std::vector<schema::Table> tabelas() const = 0;

  void SetUp() override;
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return db_.conn(); }

  // A row of `tabela` with `coluna` = `nome` and the `extra` columns (", Ativo") set to
  // `valores` (", 'N'"); answers its Controle.
  std::int64_t insere(const std::string& tabela, const std::string& coluna, const std::string& nome,
                      const std::string& extra, const std::string& valores);
  db::Row linhaDe(const std::string& tabela, std::int64_t controle);
  // The setting `chave` of the registry's module, replacing any earlier value.
  void setConfig(const std::string& chave, const std::string& valor);
  // Role 2 gets the functions of `tela`, those of `negadas` refused, the rest granted,
  // and becomes the logged-in role.
  void papelBalcao(const std::vector<std::string>& negadas, const char* tela);
  // The cloud queue as "Tabela:Item:Acao", in order.
  std::vector<std::string> filaNuvem();

  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};

 private:
  std::string modulo_;
};
