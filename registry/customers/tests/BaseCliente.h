/*
 * Fixtures for the customer screens derive from this class: tabelas() supplies the schema, and the
 * key returned by cliente() is what veiculo() takes as owner and linha() reads back.
 */
#pragma once
// A database with the core, access, product and customer tables, a logged-in
// administrator, and helpers to add customers, vehicles and settings.
#include <string>

#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "registry/customers/TabelasCliente.h"
#include "registry/products/TabelasProduto.h"
#include "registry/tests/BaseRegistro.h"

class BaseCliente : public BaseRegistro {
 protected:
  BaseCliente() : BaseRegistro("Cadastro de Cliente") {}
  std::vector<schema::Table> tabelas() const override {
    auto t = lib::coreTables();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& p : produtos::TabelasProduto()) t.push_back(p);
    for (auto& k : clientes::TabelasCliente()) t.push_back(k);
    return t;
  }

  // extra and valores continue the column and value lists, so each starts with a comma and they
  // must pair up in order: ", Pessoa, Cidade" goes with ", 'J', 'SANTOS'", quotes included.
  std::int64_t cliente(const std::string& nome, const std::string& extra = "", const std::string& valores = "") {
    return insere("tcli", "Nome", nome, extra, valores);
  }
  void veiculo(std::int64_t dono, const std::string& placa, const std::string& km = "") {
    // An empty km is bound as NULL rather than as empty text; the plate goes in as given, with or
    // without its hyphen.
    c().execute("INSERT INTO tveic (Cliente, Placa, KmMediaDia) VALUES (:pC, :pP, :pK)",
                {{"pC", dono}, {"pP", placa}, {"pK", km.empty() ? db::Param(nullptr) : db::Param(km)}});
  }
  db::Row linha(std::int64_t controle) { return linhaDe("tcli", controle); }
};
