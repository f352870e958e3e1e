/*
 * Builds a fresh test database with the access tables and two roles, 1 with full access and 2
 * without, and scripts the message boxes. The logged user and role are globals, so they are zeroed
 * before and after each test. A derived fixture that overrides SetUp or TearDown must call the
 * ones here.
 */
#pragma once
// A database with the tables of users, roles, functions and grants, for the tests of
// this area, and a few helpers to add rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "access/Logado.h"
#include "access/Senha.h"
#include "TabelasTeste.h"
#include "access/TabelasAcesso.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

class BaseAcesso : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyAccessTables(c());
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL)");
    UsuarioLogado = 0;
    PapelLogado = 0;
  }
  void TearDown() override {
    UsuarioLogado = 0;
    PapelLogado = 0;
  }
  db::Connection& c() { return db_.conn(); }

  // `senha` hashed unless `plain`; nullopt for NULL.
  std::int64_t addUser(const std::string& nome, std::optional<std::string> senha, int papel = 2, bool ativo = true,
                       bool plain = false) {
    db::Param s = senha ? db::Param(plain ? *senha : acesso::HashSenha(*senha)) : db::Param(nullptr);
    // Returns the new row's key. An active user is stored with Ativo NULL, an inactive one with
    // 'N'.
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tusuario (Nome, Senha, Papel, Ativo) VALUES (:pN, :pS, :pP, :pA)",
                    {{"pN", nome}, {"pS", s}, {"pP", std::int64_t{papel}},
                     {"pA", ativo ? db::Param(nullptr) : db::Param(std::string("N"))}})
            .lastInsertId);
  }
  // Deletes before inserting, so a key set twice keeps one row with the last value.
  void setConfig(const std::string& chave, const std::string& valor) {
    c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
    c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Login', :pC, :pD)",
                {{"pC", chave}, {"pD", valor}});
  }
  std::string senhaDe(std::int64_t controle) {
    // The user must exist, since the first row is read without a check.
    return c().query("SELECT Senha FROM tusuario WHERE Controle = :pC", {{"pC", controle}})[0]["Senha"].asString();
  }

  // in_ refers to s_, so it must stay declared after it.
  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};
