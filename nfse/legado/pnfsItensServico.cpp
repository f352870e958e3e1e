// The description of a service list item from the built-in table.
#include <algorithm>
#include <iterator>
#include <string>

#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/pnfsItensServicoDados.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using itens::kItens;

// Equal neighbours fail as well as descending ones, so each key occurs once and the binary search
// below can stop at a single candidate.
constexpr bool crescente() {
  for (std::size_t i = 1; i < std::size(kItens); ++i)
    if (kItens[i - 1].chave >= kItens[i].chave) return false;
  return true;
}
static_assert(crescente(), "service items must ascend by key");

}  // namespace

std::string CodigoToDesc(const std::string& codigo) {
  // Leading zeros vanish in the conversion: "0105" searches for key 105. Text that is no number
  // becomes key 0 and takes the same search.
  const std::int64_t chave = rtl::StrToInt64Def(codigo, 0);
  const auto* p = std::lower_bound(std::begin(kItens), std::end(kItens), chave,
                                   [](const itens::Item& i, std::int64_t c) { return i.chave < c; });
  // The search stops at the first key not below the one sought, so equality must still be tested.
  return p != std::end(kItens) && p->chave == chave ? p->descricao : std::string();
}

}  // namespace nfse::legado
