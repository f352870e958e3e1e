#pragma once
// A database with the core, access, product and customer tables, a logged-in
// administrator, and helpers to add customers, vehicles and settings.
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
#include "registry/customers/TabelasCliente.h"
#include "registry/products/TabelasProduto.h"

class BaseCliente : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = lib::coreTables();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& p : produtos::TabelasProduto()) t.push_back(p);
    for (auto& k : clientes::TabelasCliente()) t.push_back(k);
    schema::add(t);
    schema::apply(c(), t);
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL)");
    PapelLogado = 1;
  }
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return db_.conn(); }

  std::int64_t cliente(const std::string& nome, const std::string& extra = "", const std::string& valores = "") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcli (Nome" + extra + ") VALUES (:pN" + valores + ")", {{"pN", nome}}).lastInsertId);
  }
  void veiculo(std::int64_t dono, const std::string& placa, const std::string& km = "") {
    c().execute("INSERT INTO tveic (Cliente, Placa, KmMediaDia) VALUES (:pC, :pP, :pK)",
                {{"pC", dono}, {"pP", placa}, {"pK", km.empty() ? db::Param(nullptr) : db::Param(km)}});
  }
  db::Row linha(std::int64_t controle) {
    return c().query("SELECT * FROM tcli WHERE Controle = :pC", {{"pC", controle}})[0];
  }
  void setConfig(const std::string& chave, const std::string& valor) {
    c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
    c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Cadastro de Cliente', :pC, :pD)",
                {{"pC", chave}, {"pD", valor}});
  }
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
