#pragma once
// Registers the card-payment screens: "TF_TEF" (opened by the payment entry and the
// main window's TEF menu) and the TEF console "TFormPrincipal".
namespace db {
class Connection;
}

namespace vendas {
void registraTelasTEF(db::Connection& conn);
}
