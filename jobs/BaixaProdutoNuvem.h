#pragma once
// Taking a product of the cloud catalogue into the local product registry: a new local
// product (stock 0, key from the numbering range) made from the catalogue row, after the
// user's optional correction of its basic data, queued for the branches and for the
// cloud registry in the insert's transaction. A bar code that is not a valid GTIN is
// refused, as are a bar code, manufacturer code or name already in the local registry.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace jobs {

// The values the correction screen may change; -1: no durability / validity.
struct DadosBasicos {
  std::string Produto;
  std::string Custo, Lucro, Venda;  // decimal texts with a point ("12.50")
  std::int64_t Durabilidade = -1;
  std::int64_t Validade = -1;
};

struct BaixaNuvem {
  // Answers false when the user cancelled; may change the values.
  std::function<bool(DadosBasicos&)> corrige;
  // Receives the names of the workers to start once the product is saved.
  std::function<void(const std::vector<std::string>&)> iniciaTarefas;
};

// Downloads catalogue row `id` (read on `nuvem`) into `local`. Shows the refusals and the
// success through the message service; answers the new product's Controle, or nothing
// when nothing was written.
std::optional<std::int64_t> BaixaProdutoNuvem(db::Connection& local, db::Connection& nuvem, std::int64_t id,
                                              const BaixaNuvem& passos);

}  // namespace jobs
