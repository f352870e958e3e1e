// Municipality codes both ways over the one built-in table of pairs: by IBGE code through
// a binary search of the ascending pairs, by SIAFI code through a dense index of slots
// made from the same pairs when the program is compiled.
#include <algorithm>
#include <array>
#include <string>

#include "nfse/RUDaNFSeXCodigosSIAFI.h"
#include "nfse/RUDaNFSeXCodigosSIAFIDados.h"
#include "nfse/RUDaNFSeXConversao.h"
#include "platform/rtl/format.h"

namespace nfse {
namespace {

using siafi::kPares;
using siafi::kUltimoSIAFI;

// Slot s holds the IBGE code of SIAFI code s, 0 where no municipality has it.
constexpr std::array<std::int32_t, kUltimoSIAFI + 1> montaPorSIAFI() {
  std::array<std::int32_t, kUltimoSIAFI + 1> slots{};
  for (const auto& p : kPares) slots[p.siafi] = p.ibge;
  return slots;
}
constexpr auto kPorSIAFI = montaPorSIAFI();

constexpr bool crescentePorIBGE() {
  for (std::size_t i = 1; i < std::size(kPares); ++i)
    if (kPares[i - 1].ibge >= kPares[i].ibge) return false;
  return true;
}
constexpr bool umParaUm() {
  std::size_t cheios = 0;
  for (auto v : kPorSIAFI) cheios += v != 0;
  return cheios == std::size(kPares) && kPorSIAFI[0] == 0;
}
static_assert(crescentePorIBGE(), "municipality pairs must ascend by IBGE code");
static_assert(umParaUm(), "a SIAFI code may name one municipality only");

}  // namespace

namespace siafi {

int PosicaoPorIBGE(std::int32_t codigo) {
  const auto* fim = std::end(kPares);
  const auto* p = std::lower_bound(std::begin(kPares), fim, codigo,
                                   [](const ParMunicipio& par, std::int32_t c) { return par.ibge < c; });
  return p != fim && p->ibge == codigo ? static_cast<int>(p - std::begin(kPares)) : -1;
}

std::string TextoSIAFI(unsigned v) {
  std::string s(4, '0');
  for (int i = 3; i >= 0; --i, v /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return s;
}

}  // namespace siafi

std::string CodIBGEToCodSIAFI(std::int32_t codigo) {
  const int i = siafi::PosicaoPorIBGE(codigo);
  if (i >= 0) return siafi::TextoSIAFI(kPares[static_cast<std::size_t>(i)].siafi);
  if (codigo >= 1 && codigo <= 9999) return std::to_string(codigo);
  return {};
}

std::string CodSIAFIToCodIBGE(const std::string& codigo) {
  const std::int64_t v = rtl::StrToInt64(codigo);
  const std::int32_t ibge = v >= 0 && v <= kUltimoSIAFI ? kPorSIAFI[static_cast<std::size_t>(v)] : 0;
  return ibge == 0 ? "-1" : std::to_string(ibge);
}

}  // namespace nfse
