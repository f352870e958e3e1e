#pragma once
// The core tables, the lock owners and this area's tables, registered and created in a
// test database.
#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"

inline void ApplyAccessTables(db::Connection& c) {
  auto t = lib::coreTables();
  for (auto& b : lib::TabelasBloqueio()) t.push_back(b);
  for (auto& a : acesso::TabelasAcesso()) t.push_back(a);
  schema::add(t);
  schema::apply(c, t);
}
