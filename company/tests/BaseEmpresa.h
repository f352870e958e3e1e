/*
 * Gives a test a temporary database with the core, access, company and TabelasBloqueio tables, and
 * a key path of its own. The lists are joined first and then added and applied in one go.
 */
#pragma once
// A database with the tables of a real installation that the company record uses.
#include "access/TabelasAcesso.h"
#include "company/TabelasEmpresa.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace empresa_teste {

inline void AplicaTabelas(db::Connection& c) {
  std::vector<schema::Table> t = lib::coreTables();
  for (auto& x : lib::TabelasBloqueio()) t.push_back(x);
  for (auto& x : acesso::TabelasAcesso()) t.push_back(x);
  for (auto& x : empresa::TabelasEmpresa()) t.push_back(x);
  schema::add(t);
  schema::apply(c, t);
}

struct BaseEmpresa {
  BaseEmpresa() {
    secrets::setKeyFile(chaves / "vorlen.key");
    AplicaTabelas(db.conn());
  }
  // Declared before db, so the folder that holds the key path is destroyed after the database.
  testing_support::TempDir chaves;
  testing_support::TestDatabase db;
  db::Connection& c() { return db.conn(); }
};

}  // namespace empresa_teste
