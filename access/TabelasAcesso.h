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

// The seeds of the schema step that creates the tables, each added only when missing:
// role 1 "ADMINISTRADOR" (full access) and user "ADMIN" of that role with the hash of the
// installation's factory password. They run once, at that step (or at the creation of a
// new database): a deleted ADMIN does not come back.
void SemeiaAdministrador(db::Connection& conn, const std::string& senhaFabrica);
// The seeds of a later step, each added only when missing: the support role "VORLEN"
// (full access) and the support user "VORLEN" with the hash of the installation's
// support password (no typed password when that setting is empty).
void SemeiaSuporte(db::Connection& conn, const std::string& senhaSuporte);
// Both, in one transaction.
void SemeiaTabelasAcesso(db::Connection& conn, const std::string& senhaFabrica,
                         const std::string& senhaSuporte);

}  // namespace acesso
