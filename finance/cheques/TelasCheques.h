#pragma once
// Registers the cheque screens TF_Cheque and TF_Cheque1.
namespace db {
class Connection;
}

namespace cheques {
void registraTelasCheques(db::Connection& conn);
}
