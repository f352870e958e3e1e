#pragma once
// The lookups of the quote and sale editors: F2 in the product code field and F1 in the
// customer field open the registry's lookup dialog, which writes its choice back into
// the editor's field.
#include <QString>
#include <functional>

class QComboBox;
class QDialog;
class QLineEdit;
class QWidget;

namespace db {
class Connection;
}

namespace vendas {

// The product lookup over `texto` with the access check "Visualizar" of "TF_ConProduto",
// tagged `tag` ("venda", "orcamento") so that its choice is written into `codigo` (emptied
// first); shown by `mostra`. True when a code was written back.
bool ConsultaProdutoDoDocumento(db::Connection& c, QWidget* tela, const char* tag, QLineEdit* codigo,
                                const QString& texto, const std::function<void(QDialog&)>& mostra);

// The customer lookup over the name typed in `cliente`, tagged `tag` ("F_Venda", "F_Orc");
// its choice sets the screen's property "Cliente" and the name in `cliente`. True when a
// customer was chosen.
bool ConsultaClienteDoDocumento(db::Connection& c, QWidget* tela, const char* tag, QComboBox* cliente,
                                const std::function<void(QDialog&)>& mostra);

}  // namespace vendas
