#pragma once
// Registers the payment entry and its dialogs in the screen registry, so the sale editor,
// the quote screen, the cash-desk closing and the point of sale open them by name.
namespace db {
class Connection;
}

namespace vendas {
void registraTelasPagamento(db::Connection& conn);
}
