#pragma once
// The edit lock of a row of tusuario or tpapel (column `Edit`): "A" while a workstation
// alters it, "E" while one deletes it, NULL when free. Taking the lock is one conditional
// statement, so two workstations never both hold it.
#include <cstdint>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace acesso {

// The row's lock ("" when free), or nothing when the row does not exist.
std::optional<std::string> EstadoTrava(db::Connection& conn, const std::string& tabela, std::int64_t controle);
// Takes the lock with `marca` ("A" or "E"); false when another holds it or the row is gone.
bool Trava(db::Connection& conn, const std::string& tabela, std::int64_t controle, const std::string& marca);
// Releases the lock `marca` of the row (a lock of another kind is left alone).
void Destrava(db::Connection& conn, const std::string& tabela, std::int64_t controle, const std::string& marca);
// Clears whatever lock the row has ("Efetuar desbloqueio").
void Desbloqueia(db::Connection& conn, const std::string& tabela, std::int64_t controle);

}  // namespace acesso
