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

constexpr bool temSIAFI(std::size_t i) { return !kNomes[i].texto.empty() && !kNomes[i].semSIAFI; }

// Pair i's SIAFI code as four digits when the older list has it, empty ('\0' first) when not.
using TextoSIAFI = std::array<char, 4>;
constexpr std::array<TextoSIAFI, std::size(kPares)> montaTextosSIAFI() {
  std::array<TextoSIAFI, std::size(kPares)> textos{};
  for (std::size_t i = 0; i < std::size(kPares); ++i)
    if (temSIAFI(i))
      for (unsigned v = kPares[i].siafi, d = 4; d-- > 0; v /= 10) textos[i][d] = static_cast<char>('0' + v % 10);
  return textos;
}
constexpr auto kTextosSIAFI = montaTextosSIAFI();

// Slot s holds the IBGE code of SIAFI code s in the older list, 0 where it has none.
constexpr std::array<std::int32_t, kUltimoSIAFI + 1> montaPorSIAFI() {
  std::array<std::int32_t, kUltimoSIAFI + 1> slots{};
  for (std::size_t i = 0; i < std::size(kPares); ++i)
    if (temSIAFI(i)) slots[kPares[i].siafi] = kPares[i].ibge;
  return slots;
}
constexpr auto kPorSIAFI = montaPorSIAFI();

// The answer of each slot as text: its IBGE code's seven digits, or "-1" where none.
struct TextoIBGE {
  std::array<char, 7> digitos{};
  std::uint8_t tamanho = 0;
};
constexpr std::array<TextoIBGE, kUltimoSIAFI + 1> montaTextos() {
  std::array<TextoIBGE, kUltimoSIAFI + 1> textos{};
  for (std::size_t s = 0; s < textos.size(); ++s) {
    if (kPorSIAFI[s] == 0) {
      textos[s] = {{'-', '1'}, 2};
      continue;
    }
    textos[s].tamanho = 7;
    for (std::int32_t v = kPorSIAFI[s], i = 6; i >= 0; v /= 10, --i)
      textos[s].digitos[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  }
  return textos;
}
constexpr auto kTextosPorSIAFI = montaTextos();

constexpr bool nomesAlinhados() {
  if (std::size(kNomes) != std::size(kPares)) return false;
  for (std::size_t i = 0; i < std::size(kPares); ++i)
    if (kNomes[i].ibge != kPares[i].ibge) return false;
  return true;
}
static_assert(nomesAlinhados(), "the older generation's names must follow the pairs one to one");
static_assert([] {
  for (const auto& p : kPares)
    if (p.ibge < 1000000 || p.ibge > 9999999) return false;
  return true;
}(), "IBGE codes have seven digits");

bool branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

[[noreturn]] void naoEInteiro(const std::string& texto) {
  throw rtl::ConvertError("'" + texto + "' não é um valor inteiro válido");
}

}  // namespace

std::string CodIBGEToCidade(std::int32_t codigo) {
  if (codigo < kPares[0].ibge) {
    for (const auto& a : kCodigosAntigos)
      if (a.ibge == codigo) return std::string(a.texto);
    return {};
  }
  const int i = siafi::PosicaoPorIBGE(codigo);
  return i < 0 ? std::string() : std::string(kNomes[static_cast<std::size_t>(i)].texto);
}

std::string CodIBGEToCodSIAFI(std::int32_t codigo) {
  const int i = siafi::PosicaoPorIBGE(codigo);
  if (i < 0) return {};
  const TextoSIAFI& t = kTextosSIAFI[static_cast<std::size_t>(i)];
  return t[0] == '\0' ? std::string() : std::string(t.data(), t.size());
}

std::string CodSIAFIToCodIBGE(const std::string& codigo) {
  // Four plain digits, as codes come: no trimming or sign to look for.
  if (codigo.size() == 4) {
    const auto* s = reinterpret_cast<const unsigned char*>(codigo.data());
    const unsigned d0 = s[0] - unsigned{'0'}, d1 = s[1] - unsigned{'0'}, d2 = s[2] - unsigned{'0'},
                   d3 = s[3] - unsigned{'0'};
    if (d0 <= 9 && d1 <= 9 && d2 <= 9 && d3 <= 9) {
      const unsigned v = ((d0 * 10 + d1) * 10 + d2) * 10 + d3;
      if (v > static_cast<unsigned>(kUltimoSIAFI)) return "-1";
      const TextoIBGE& t = kTextosPorSIAFI[v];
      return std::string(t.digitos.data(), t.tamanho);
    }
  }
  const char* p = codigo.data();
  const char* fim = p + codigo.size();
  while (p < fim && branco(*p)) ++p;
  while (fim > p && branco(fim[-1])) --fim;
  const bool negativo = p < fim && *p == '-';
  if (p < fim && (*p == '-' || *p == '+')) ++p;
  if (p == fim) naoEInteiro(codigo);
  // Any count of digits: the value only matters while it can still name a slot.
  std::int32_t v = 0;
  for (; p < fim; ++p) {
    const unsigned d = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (d > 9) naoEInteiro(codigo);
    v = v > kUltimoSIAFI ? v : v * 10 + static_cast<std::int32_t>(d);
  }
  if (negativo || v > kUltimoSIAFI) return "-1";
  const TextoIBGE& t = kTextosPorSIAFI[static_cast<std::size_t>(v)];
  return std::string(t.digitos.data(), t.tamanho);
}

}  // namespace nfse::legado
