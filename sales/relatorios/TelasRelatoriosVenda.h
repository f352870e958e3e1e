#pragma once
// The sales reports' filter windows and the regional consult, registered by class name.
namespace db {
class Connection;
}

namespace relvenda {

void registraTelasRelatoriosVenda(db::Connection& conn);

}  // namespace relvenda
