#pragma once
// The tables of users, roles, access functions and grants, and their seed rows.
#include <string>
#include <vector>

#include "platform/db/schema.h"

namespace db {
class Connection;
}

namespace acesso {

// The shapes of tusuario, tpapel, tfuncao and tpapelfuncao, for the schema list:
//   schema::add(acesso::TabelasAcesso());
std::vector<schema::Table> TabelasAcesso();

// Seeds, each added only when missing: role 1 "ADMINISTRADOR" (full access), user
// "ADMIN" of that role with the hash of the installation's factory password, the support
// role "VORLEN" (full access) and the support user "VORLEN" with the hash of the
// installation's support password (no typed password when that setting is empty).
void SemeiaTabelasAcesso(db::Connection& conn, const std::string& senhaFabrica,
                         const std::string& senhaSuporte);

}  // namespace acesso
