/*
 * Prepares the database the stock tests run on. SetUp joins the table lists of several areas into
 * one schema, applies it, writes the role and company rows, and sets the login values that
 * TearDown resets. A derived fixture must call this SetUp before its own inserts, since the tables
 * don't exist earlier. The helpers write by direct SQL, so the program's own saves and checks
 * don't run.
 */
#include "BaseEstoque.h"

#include "access/TabelasAcesso.h"
#include "app/TabelasSemeadas.h"
#include "finance/TabelasFinanceiro.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "registry/customers/TabelasCliente.h"
#include "registry/products/TabelasProduto.h"
#include "registry/stock/TabelasEstoque.h"
#include "sales/TabelasVenda.h"

void BaseEstoque::SetUp() {
  std::vector<schema::Table> t;
  for (const auto& lista : {app::TabelasSemeadas(), lib::coreTables(), lib::TabelasBloqueio(), acesso::TabelasAcesso(),
                            produtos::TabelasProduto(), clientes::TabelasCliente(), vendas::TabelasVenda(),
                            estoque::TabelasEstoque(), financeiro::TabelasFinanceiro()})
    t.insert(t.end(), lista.begin(), lista.end());
  // The company record with the CNPJ the branch queues compare (declared by the company
  // area; until it is, no branch is queued).
  t.push_back(schema::table("tempresa", {schema::controle(), {"CNPJ", "varchar(14)"}}));
  schema::add(t);
  schema::apply(c(), t);
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  c().execute("INSERT INTO tempresa (Controle, CNPJ) VALUES (1, '11444777000161')");
  // Matches the role inserted above with AcessoCompleto 'S'.
  PapelLogado = 1;
  UsuarioLogado = 1;
}

std::int64_t BaseEstoque::produto(const std::string& nome, int grupo) {
  // A group of 0, the default, or below is stored as NULL, not as a group number.
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tproduto (Produto, Grupo) VALUES (:pN, :pG)",
                  {{"pN", nome}, {"pG", grupo > 0 ? db::Param(std::int64_t{grupo}) : db::Param(nullptr)}})
          .lastInsertId);
}

void BaseEstoque::setConfig(const std::string& chave, const std::string& valor) {
  // Deleting first lets a test set the same key twice and still leave one row.
  c().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Filial', :pC, :pD)",
              {{"pC", chave}, {"pD", valor}});
}

void BaseEstoque::outraFilial() {
  c().execute("INSERT INTO tfilial (Nome, CpfCnpj) VALUES ('FILIAL 2', '11222333000181')");
}
