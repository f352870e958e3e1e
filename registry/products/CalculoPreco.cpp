#include "registry/products/CalculoPreco.h"

using rtl::Decimal;

namespace produtos {
namespace {

__extension__ typedef __int128 i128;

// n / d rounded once, half away from zero (d > 0).
std::int64_t divide(i128 n, i128 d) {
  const bool negativo = n < 0;
  if (negativo) n = -n;
  i128 q = n / d;
  if ((n % d) * 2 >= d) ++q;
  return static_cast<std::int64_t>(negativo ? -q : q);
}

constexpr i128 E = Decimal::kScale;

}  // namespace

std::optional<Decimal> CalculaVenda(std::optional<Decimal> custo, std::optional<Decimal> lucro) {
  if (!custo || !lucro || !custo->isPositive() || !lucro->isPositive()) return std::nullopt;
  // cost × (100 + profit) / 100 in cents, rounded once.
  const i128 n = static_cast<i128>(custo->raw()) * (100 * E + lucro->raw());
  return Decimal::fromRaw(divide(n, 100 * E * 100) * 100);
}

std::optional<Decimal> CalculaLucro(std::optional<Decimal> custo, std::optional<Decimal> venda) {
  if (!custo || !venda || !custo->isPositive() || !venda->isPositive()) return std::nullopt;
  // price × 100 / cost in hundredths of a percent, rounded once, less 100 %.
  const std::int64_t h = divide(static_cast<i128>(venda->raw()) * 10000, custo->raw()) - 10000;
  return Decimal::fromRaw(h * 100);
}

}  // namespace produtos
