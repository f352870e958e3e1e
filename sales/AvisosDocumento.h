#pragma once
// Texts and questions the quote and sale editors share around their save and cancel.
#include <string>

namespace vendas {

// The refusal of a document without a salesperson; when no active salesperson is
// registered at all, it also says where one is added.
std::string TextoSemVendedor(bool haVendedores);

// Cancel of a document whose items were typed: asks before they are thrown away. True
// when there is nothing to lose or the user confirms.
bool ConfirmaDescartarItens(bool haItens);

}  // namespace vendas
