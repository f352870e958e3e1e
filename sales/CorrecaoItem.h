#pragma once
// The F5 and F6 keys of the quote and sale editors on the item being entered: its
// description personalised, its product's basic data corrected.
#include <cstdint>
#include <functional>
#include <string>

#include "sales/Documento.h"

class QWidget;
class TF_ProdCorDadBasico;

namespace db {
class Connection;
}

namespace vendas {

// F5: the description typed in the box, in upper case; an empty or cancelled box keeps it.
void PersonalizaDescricao(ItemDocumento& item);

// F6: the product's basic data corrected in its dialog (shown through `mostra`), saved with
// its branch and cloud queues, the scheduled-maintenance dates recomputed when durability or
// validity is set; `item` takes the new price and description. False when the product is
// gone or the correction was cancelled (then the box says the item was not updated).
bool CorrigeDadosBasicos(db::Connection& c, std::int64_t produto, const std::string& cnpjEmpresa, QWidget* parent,
                         const std::function<void(TF_ProdCorDadBasico&)>& mostra, ItemDocumento& item);

}  // namespace vendas
