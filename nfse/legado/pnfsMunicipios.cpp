// The older generation's municipality names and codes over the current generation's one table
// of (IBGE, SIAFI) pairs: a name per pair (pnfsMunicipiosDados.h, from the same script), the
// pairs the older list lacks left out of all three lookups, and the older codes below every
// state's codes.
#include <array>
#include <cstddef>
#include <string>

#include "nfse/RUDaNFSeXCodigosSIAFI.h"
#include "nfse/RUDaNFSeXCodigosSIAFIDados.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/pnfsMunicipiosDados.h"
#include "platform/rtl/format.h"

namespace nfse::legado {
namespace {

using municipios::kCodigosAntigos;
using municipios::kNomes;
using siafi::kPares;
using siafi::kUltimoSIAFI;

constexpr bool temSIAFI(std::size_t i) { return kNomes[i].texto != nullptr && !kNomes[i].semSIAFI; }

// Slot s holds the IBGE code of SIAFI code s in the older list, 0 where it has none.
constexpr std::array<std::int32_t, kUltimoSIAFI + 1> montaPorSIAFI() {
  std::array<std::int32_t, kUltimoSIAFI + 1> slots{};
  for (std::size_t i = 0; i < std::size(kPares); ++i)
    if (temSIAFI(i)) slots[kPares[i].siafi] = kPares[i].ibge;
  return slots;
}
constexpr auto kPorSIAFI = montaPorSIAFI();

constexpr bool nomesAlinhados() {
  if (std::size(kNomes) != std::size(kPares)) return false;
  for (std::size_t i = 0; i < std::size(kPares); ++i)
    if (kNomes[i].ibge != kPares[i].ibge) return false;
  return true;
}
static_assert(nomesAlinhados(), "the older generation's names must follow the pairs one to one");

bool branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string CodIBGEToCidade(std::int32_t codigo) {
  for (const auto& a : kCodigosAntigos)
    if (a.ibge == codigo) return a.texto;
  const int i = siafi::PosicaoPorIBGE(codigo);
  if (i < 0 || kNomes[static_cast<std::size_t>(i)].texto == nullptr) return {};
  return kNomes[static_cast<std::size_t>(i)].texto;
}

std::string CodIBGEToCodSIAFI(std::int32_t codigo) {
  const int i = siafi::PosicaoPorIBGE(codigo);
  if (i < 0 || !temSIAFI(static_cast<std::size_t>(i))) return {};
  return siafi::TextoSIAFI(kPares[static_cast<std::size_t>(i)].siafi);
}

std::string CodSIAFIToCodIBGE(const std::string& codigo) {
  std::size_t ini = 0, fim = codigo.size();
  while (ini < fim && branco(codigo[ini])) ++ini;
  while (fim > ini && branco(codigo[fim - 1])) --fim;
  std::size_t p = ini;
  const bool negativo = p < fim && codigo[p] == '-';
  if (p < fim && (codigo[p] == '-' || codigo[p] == '+')) ++p;
  if (p == fim) throw rtl::ConvertError("'" + codigo + "' não é um valor inteiro válido");
  // Any count of digits: the value only matters while it can still name a slot.
  std::int32_t v = 0;
  for (; p < fim; ++p) {
    const char c = codigo[p];
    if (c < '0' || c > '9') throw rtl::ConvertError("'" + codigo + "' não é um valor inteiro válido");
    if (v <= kUltimoSIAFI) v = v * 10 + (c - '0');
  }
  const std::int32_t ibge = !negativo && v <= kUltimoSIAFI ? kPorSIAFI[static_cast<std::size_t>(v)] : 0;
  return ibge == 0 ? "-1" : std::to_string(ibge);
}

}  // namespace nfse::legado
