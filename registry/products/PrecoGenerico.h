#pragma once
// The minimum sale price of a generic product by the purchase-price rules (tprodutoregcom:
// per product, a cost bracket with its margin and the share that is labour), asked from
// the product list and the lookup dialog with Ctrl+R.
#include <cstdint>

#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace produtos {

struct PrecoGenerico {
  rtl::Decimal venda, peca, maoDeObra;
};

// price = cost + cost × margin / 100; labour = price × labour share / 100; part = the rest.
PrecoGenerico CalculaPrecoGenerico(rtl::Decimal custo, rtl::Decimal lucro, rtl::Decimal desmembra);

// Asks the real cost, finds the product's rule for it and shows the prices (or why not).
void MostraPrecoGenerico(db::Connection& c, std::int64_t produto);

}  // namespace produtos
