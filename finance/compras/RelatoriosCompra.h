#pragma once
// The printed lists of purchases over a period (both dates included): the purchases of the
// period, by supplier (one line per purchase or per item), by buyer, by product (all or
// one), and by product group (the group's items, the groups by purchased total, and the
// groups' purchases beside their sales). Each is chosen by the heading of its filter form.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "screens/Listagem.h"

namespace db {
class Connection;
}

namespace compras {

enum class RelatorioCompra {
  Dia,
  FornecedorPadrao,
  FornecedorDetalhe,
  CompradorPadrao,
  ProdutoTodos,
  ProdutoDetalhe,
  GrupoAninhado,
  GrupoDetalhe,
  GrupoComparativo
};

// The report of a filter form's heading ("Compras por Fornecedor Padrão", ...); nothing
// for another heading.
std::optional<RelatorioCompra> RelatorioDoTitulo(const std::string& titulo);
// The subject the report needs chosen: "Fornecedor", "Comprador", "Produto", "Grupo" or
// empty when it needs none.
std::string AssuntoDoRelatorio(RelatorioCompra r);

// The list of `r` for the subject `chave` (0 when it has none) from `inicio` to `fim`.
acesso::Listagem MontaRelatorioCompra(db::Connection& c, RelatorioCompra r, std::int64_t chave, const rtl::Date& inicio,
                                      const rtl::Date& fim);

// A total as the summaries print it: "R$ 1.234,56", "R$ ,50" below 1.
std::string TotalRelatorio(const rtl::Decimal& v);

}  // namespace compras
