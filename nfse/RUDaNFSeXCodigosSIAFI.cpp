// Municipality codes both ways over the one built-in table of pairs: by IBGE code through
// a dense index of each state's codes, by SIAFI code through a dense index of slots, both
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

// By IBGE code: each state's pairs (the code's first two digits) as a dense run of
// positions indexed by the code's first six digits, so that a lookup is one index and one
// comparison.
struct Faixa {
  std::int32_t menor = 0, maior = -1;  // first six digits; empty while maior < menor
  std::int32_t inicio = 0;             // where its run starts in kPosicoes
};
constexpr std::int32_t estado(std::int32_t ibge) { return ibge / 100000; }

constexpr std::array<Faixa, 100> montaFaixas() {
  std::array<Faixa, 100> faixas{};
  for (const auto& p : kPares) {
    Faixa& f = faixas[static_cast<std::size_t>(estado(p.ibge))];
    const std::int32_t seis = p.ibge / 10;
    if (f.maior < f.menor) f.menor = f.maior = seis;
    f.menor = std::min(f.menor, seis);
    f.maior = std::max(f.maior, seis);
  }
  std::int32_t inicio = 0;
  for (auto& f : faixas) {
    f.inicio = inicio;
    if (f.maior >= f.menor) inicio += f.maior - f.menor + 1;
  }
  return faixas;
}
constexpr auto kFaixas = montaFaixas();
constexpr std::size_t kTotalPosicoes = [] {
  const Faixa& f = kFaixas.back();
  return static_cast<std::size_t>(f.inicio + (f.maior >= f.menor ? f.maior - f.menor + 1 : 0));
}();

constexpr std::uint16_t kSemPar = 0xFFFF;
constexpr std::array<std::uint16_t, kTotalPosicoes> montaPosicoes() {
  std::array<std::uint16_t, kTotalPosicoes> posicoes{};
  for (auto& p : posicoes) p = kSemPar;
  for (std::size_t i = 0; i < std::size(kPares); ++i) {
    const Faixa& f = kFaixas[static_cast<std::size_t>(estado(kPares[i].ibge))];
    auto& destino = posicoes[static_cast<std::size_t>(f.inicio + kPares[i].ibge / 10 - f.menor)];
    if (destino != kSemPar) throw "two municipalities share their first six digits";
    destino = static_cast<std::uint16_t>(i);
  }
  return posicoes;
}
constexpr auto kPosicoes = montaPosicoes();
static_assert(std::size(kPares) < kSemPar, "positions must fit in 16 bits");

}  // namespace

namespace siafi {

int PosicaoPorIBGE(std::int32_t codigo) {
  if (codigo < 0 || estado(codigo) >= static_cast<std::int32_t>(kFaixas.size())) return -1;
  const Faixa& f = kFaixas[static_cast<std::size_t>(estado(codigo))];
  const std::int32_t seis = codigo / 10;
  if (seis < f.menor || seis > f.maior) return -1;
  const std::uint16_t i = kPosicoes[static_cast<std::size_t>(f.inicio + seis - f.menor)];
  return i != kSemPar && kPares[i].ibge == codigo ? i : -1;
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
