#pragma once
// Opens the product picker for a rule screen: after the access check "Visualizar" of
// TF_ConProduto, with the screen's tag ("regracompraproduto", "regrasucataproduto") and
// `criterio` as the quick search; the picker writes the chosen key into the screen's
// EditCodigo. False when the picker was refused or is not available.
#include <QString>

class QWidget;

namespace db {
class Connection;
}

namespace estoque {

bool EscolheProduto(db::Connection& conn, QWidget* tela, const char* tag, const QString& criterio);

}  // namespace estoque
