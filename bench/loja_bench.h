#pragma once
// What the generator of the three-year shop and the list bench share: the shop's last day,
// which the bench takes as today.
namespace loja_bench {
inline constexpr const char* kFim = "2026-11-30";
}  // namespace loja_bench
