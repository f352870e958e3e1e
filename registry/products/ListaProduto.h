#pragma once
// The statement of the product registry's list: the quick filter over its chooser (a text
// column, "Todos Pesquisáveis", or a date item against the period), the group, brand and
// stock-level filters, ordered by the item's column and then by the key, so the list can
// be read a page at a time. No LIMIT: the grid adds it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "registry/products/BuscaProduto.h"

namespace produtos {

struct FiltroListaProduto {
  // The chooser: 0 "Todos Pesquisáveis", 1 name, 2 key, 3 bar code, 4 manufacturer code,
  // 5 location, 6 price date, 7 last purchase, 8 last sale.
  int item = 0;
  std::string texto;                        // as typed
  std::optional<std::int64_t> grupo, marca;  // nothing: every group, every brand
  std::string estoque = "T";                 // "A" above the maximum, "B" below the minimum, "T" all
  rtl::Date inicio, fim;                     // the period of the date items
};

// The SELECT of the list, its values bound in `p`. A typed text narrows by `trigramas`
// where that pays (null: by the LIKE alone).
std::string ConsultaListaProduto(const FiltroListaProduto& f, ContagensTrigramas* trigramas, db::Params& p);

}  // namespace produtos
