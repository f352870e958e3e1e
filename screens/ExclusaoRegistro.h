#pragma once
// The delete of a registry row against what refers to it. The columns that hold a row's
// key come from the schema list (each declared with refersTo or belongsTo by the area
// that owns its table), so a table added later is asked without another change. The
// check and the delete run in the delete's transaction: the referring rows are read with
// a locking read, so a document that takes the row while it is being deleted either is
// seen by the check or waits for the delete to end.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace acesso {

// A delete refused because other records hold the row; what() is the registry's refusal.
class RegistroEmUso : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tables with a row that refers to `controle` of `tabela` (refersTo), in the schema
// list's order; tables the connected database lacks hold nothing.
std::vector<std::string> TabelasQueReferem(db::Connection& c, const std::string& tabela, std::int64_t controle);
// Inside the caller's transaction: when some table refers to the row, throws
// RegistroEmUso with `recusa`; otherwise deletes the rows that belong to it (belongsTo)
// and the row itself.
void ApagaSemReferencias(db::Connection& c, const std::string& tabela, std::int64_t controle,
                         const std::string& recusa);

}  // namespace acesso
