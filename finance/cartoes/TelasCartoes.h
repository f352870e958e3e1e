#pragma once
// Registers the card receivables screen TF_CartaoR.
namespace db {
class Connection;
}

namespace cartoes {
void registraTelasCartoes(db::Connection& conn);
}
