#pragma once
// The item extras of the sale, quote and counter-sale editors that read or write the
// database: removing a row with the Delete key (a product and the split part its pricing
// rule added go together), the basic data of a product corrected from the item entry,
// and the durability and validity a workshop sale asks for, each saved with its
// replication queues in one transaction.
//
//   if (auto r = vendas::RemoveLinhaItem(c, itens, retornos, linha, coringas.desmembramento)) box(*r);
//   auto tarefas = vendas::GravaDadosBasicos(c, produto, dados, cnpj);   // throws: nothing written
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sales/Documento.h"

namespace db {
class Connection;
}

namespace vendas {

// Removes row `linha`. The split part (`desmembramento`, the ProdutoRegraDesmembramento
// code) right below a product with a pricing rule is refused ("Este item de desdobro não
// pode ser deletado."); a product with a pricing rule takes the split part below it
// along. Every per-row value (joker cost, order number and item) travels with its row;
// the defect links of a product go with its last row.
std::optional<std::string> RemoveLinhaItem(db::Connection& c, std::vector<ItemDocumento>& itens,
                                           std::vector<RetornoDefeito>& retornos, std::size_t linha,
                                           const std::string& desmembramento);

struct DadosProduto {
  std::string produto;
  rtl::Decimal custo, lucro, venda;
  int durabilidade = -1, validade = -1;  // -1: none (stored NULL)
};

// The basic data as the product registry holds them; none when the product is gone.
std::optional<DadosProduto> LeDadosBasicos(db::Connection& c, std::int64_t produto);
// The product's name, prices, durability and validity; queued for the branches and the
// cloud. Answers the workers to start once committed.
std::vector<std::string> GravaDadosBasicos(db::Connection& c, std::int64_t produto, const DadosProduto& d,
                                           const std::string& cnpjEmpresa);
// The durability (km) and validity (months) of a product, queued the same way.
std::vector<std::string> GravaDurabilidadeValidade(db::Connection& c, std::int64_t produto, int durabilidade,
                                                   int validade, const std::string& cnpjEmpresa);

}  // namespace vendas
