/*
 * Joins the table lists of several areas into one schema for the base fixture, logs a user in, and
 * inserts the rows that tests start from.
 */
#include "BaseEquipe.h"

#include "access/TabelasAcesso.h"
#include "company/TabelasEmpresa.h"
#include "app/TabelasSemeadas.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "registry/products/TabelasProduto.h"
#include "registry/staff/TabelasEquipe.h"
#include "sales/TabelasVenda.h"

std::vector<schema::Table> BaseEquipe::tabelas() const {
  std::vector<schema::Table> t;
  for (const auto& lista : {app::TabelasSemeadas(), lib::coreTables(), lib::TabelasBloqueio(), acesso::TabelasAcesso(),
                            produtos::TabelasProduto(), equipe::TabelasEquipe(), vendas::TabelasVenda(),
                            empresa::TabelasEmpresa()})
    t.insert(t.end(), lista.begin(), lista.end());
  return t;
}

// The login comes after the base set-up, and TearDown returns it to 0 so that it does not outlast
// the test.
void BaseEquipe::SetUp() {
  BaseRegistro::SetUp();
  UsuarioLogado = 1;
}

std::int64_t BaseEquipe::usuario(const std::string& nome) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tusuario (Nome, Papel) VALUES (:pN, 1)", {{"pN", nome}}).lastInsertId);
}

// The employee goes in first because its new key links the marks. Every mark has the same day and
// hour, and `marcas` 0 leaves just the employee.
std::int64_t BaseEquipe::funcionarioComMarcas(std::int64_t u, int marcas, const std::string& dia) {
  const auto f = static_cast<std::int64_t>(
      c().execute("INSERT INTO tfunc (Nome, Usuario) VALUES ('FUNC', :pU)", {{"pU", u}}).lastInsertId);
  for (int i = 0; i < marcas; ++i)
    c().execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao, HoraMarcacao) VALUES (:pF, :pD, '08:00:00')",
                {{"pF", f}, {"pD", dia}});
  return f;
}
