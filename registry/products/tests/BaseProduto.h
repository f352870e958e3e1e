#pragma once
// A database with the core tables, the access tables and the product tables, a logged-in
// administrator, and a few helpers to add products.
#include <gtest/gtest.h>

#include <string>

#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/products/TabelasProduto.h"

class BaseProduto : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = lib::coreTables();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& p : produtos::TabelasProduto()) t.push_back(p);
    schema::add(t);
    schema::apply(c(), t);
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL)");
    PapelLogado = 1;
  }
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return db_.conn(); }

  std::int64_t produto(const std::string& nome, const std::string& extra = "", const std::string& valores = "") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tproduto (Produto" + extra + ") VALUES (:pN" + valores + ")", {{"pN", nome}})
            .lastInsertId);
  }
  db::Row linha(std::int64_t controle) {
    return c().query("SELECT * FROM tproduto WHERE Controle = :pC", {{"pC", controle}})[0];
  }
  void setConfig(const std::string& chave, const std::string& valor) {
    c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
    c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Produto', :pC, :pD)",
                {{"pC", chave}, {"pD", valor}});
  }
  // Role 2 gets the catalogue's functions, `negadas` refused, the rest granted.
  void papelBalcao(const std::vector<std::string>& negadas, const char* tela = "TF_Prod");
  std::vector<std::string> filaNuvem() {
    std::vector<std::string> r;
    for (const auto& l : c().query("SELECT Tabela, Item, Acao FROM texportageral ORDER BY Controle"))
      r.push_back(l["Tabela"].asString() + ":" + l["Item"].asString() + ":" + l["Acao"].asString());
    return r;
  }

  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};
