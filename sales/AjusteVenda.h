#pragma once
// Changes of a whole sale's figures: the header discount spread over the rows, and the
// discount or surcharge applied to every unit price, in percent or as an amount. Exact
// decimals, every figure to cents; no screen here.
#include <vector>

#include "sales/Documento.h"

namespace vendas {

// Spreads the header discount `valor` over the rows in proportion to their subtotals
// (the last row with a subtotal takes the cents the rounding leaves, so the rows add up
// to `valor`). False, with nothing changed, when the subtotals add up to zero.
bool EspalhaDesconto(std::vector<ItemDocumento>& itens, rtl::Decimal valor);

enum class Ajuste { AcrescimoPercentual, DescontoPercentual, AcrescimoValor, DescontoValor };

// Clears the rows' discounts and changes every unit price: by `valor` percent, or by the
// row's share of the amount `valor` (in proportion to its subtotal) divided by its
// quantity. False, with nothing changed, when an amount is to be shared over subtotals
// that add up to zero.
bool AjustaPrecos(std::vector<ItemDocumento>& itens, Ajuste tipo, rtl::Decimal valor);

}  // namespace vendas
