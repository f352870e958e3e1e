#pragma once
// The stale-stock highlights of the product lists (the registry and the lookup dialog):
// products of watched groups with stock and no recent purchase, yellow when the last sale
// was 15 to 30 days ago, red when it is older than 30 days (a missing date counts as long
// past); and the selections that list only such products.
#include <cstdint>
#include <string>
#include <vector>

#include "registry/products/Configuracoes.h"

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
class Params;
}  // namespace db

namespace produtos {

struct RegraDestaque {
  std::string gruposAmarelo, gruposVermelho;  // comma lists of group keys
  bool pintaAmarelo = false, pintaVermelho = false;
};

// The settings ProdutoDestaca...VendaNaoRealizada and ProdutoPinta...VendaNaoRealizada.
extern const std::vector<const char*> kChavesDestaque;
RegraDestaque RegraDestaqueDe(const Configuracoes& k);
RegraDestaque LeRegraDestaque(db::Connection& c);

enum class Destaque { Nenhum, Amarelo, Vermelho };

// `selecaoAmarelo` / `selecaoVermelho`: the list is that selection (every row that meets
// the dates is painted, whatever the painting settings).
Destaque DestaqueDe(const RegraDestaque& r, bool selecaoAmarelo, bool selecaoVermelho, double qtd, std::int64_t grupo,
                    const rtl::Date& ultimaCompra, const rtl::Date& ultimaVenda, const rtl::Date& hoje);

// The WHERE condition of the yellow or red selection on tproduto (its parameters set in
// `p`), or empty text when the group list holds no key. Only whole numbers of the list
// enter the statement.
std::string CondicaoSelecao(const RegraDestaque& r, bool amarelo, const rtl::Date& hoje, db::Params& p);

}  // namespace produtos
