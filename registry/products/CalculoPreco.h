#pragma once
// The price and profit of a product from its cost: the sale price follows the cost and
// the profit percentage, and a typed price gives back the percentage. Both answer
// nothing when the inputs do not allow the calculation (a cost or profit of zero or
// less), so the field keeps what it had.
#include <optional>

#include "platform/rtl/decimal.h"

namespace produtos {

// cost + cost × profit / 100, rounded to cents; only for cost > 0 and profit > 0.
std::optional<rtl::Decimal> CalculaVenda(std::optional<rtl::Decimal> custo, std::optional<rtl::Decimal> lucro);
// price × 100 / cost − 100, rounded to two decimals (negative when the price is below
// the cost); only for cost > 0 and price > 0.
std::optional<rtl::Decimal> CalculaLucro(std::optional<rtl::Decimal> custo, std::optional<rtl::Decimal> venda);

}  // namespace produtos
