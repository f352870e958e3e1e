#pragma once
// A database with the tables a real installation has for the staff registries (core,
// locks, access, products, staff, sales and the time clock's), a logged-in
// administrator, and helpers for people, sales, marks and settings.
#include <string>
#include <vector>

#include "registry/tests/BaseRegistro.h"

class BaseEquipe : public BaseRegistro {
 protected:
  BaseEquipe() : BaseRegistro("Cadastro") {}
  std::vector<schema::Table> tabelas() const override;
  void SetUp() override;
  void TearDown() override {
    BaseRegistro::TearDown();
    UsuarioLogado = 0;
  }

  std::int64_t pessoa(const std::string& tabela, const std::string& nome, const std::string& extra = "",
                      const std::string& valores = "") {
    return insere(tabela, "Nome", nome, extra, valores);
  }
  std::int64_t usuario(const std::string& nome);
  // An employee tied to `usuario` with `marcas` time marks on `dia`.
  std::int64_t funcionarioComMarcas(std::int64_t usuario, int marcas, const std::string& dia);
};
