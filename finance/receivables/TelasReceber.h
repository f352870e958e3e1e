#pragma once
// Registers the receivables screens.
namespace db {
class Connection;
}

namespace receber {

void registraTelasReceber(db::Connection& conn);

}  // namespace receber
