#pragma once
// A database with the core tables, the access tables and the product tables, a logged-in
// administrator, and a few helpers to add products.
#include <string>

#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "registry/products/TabelasProduto.h"
#include "registry/tests/BaseRegistro.h"

class BaseProduto : public BaseRegistro {
 protected:
  BaseProduto() : BaseRegistro("Produto") {}
  std::vector<schema::Table> tabelas() const override {
    auto t = lib::coreTables();
    for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
    for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
    for (auto& p : produtos::TabelasProduto()) t.push_back(p);
    return t;
  }

  std::int64_t produto(const std::string& nome, const std::string& extra = "", const std::string& valores = "") {
    return insere("tproduto", "Produto", nome, extra, valores);
  }
  db::Row linha(std::int64_t controle) { return linhaDe("tproduto", controle); }
  // Role 2 gets the catalogue's functions of `tela`, `negadas` refused, the rest granted.
  void papelBalcao(const std::vector<std::string>& negadas, const char* tela = "TF_Prod") {
    BaseRegistro::papelBalcao(negadas, tela);
  }
};
