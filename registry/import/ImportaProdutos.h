#pragma once
// Products brought from other shop systems into tproduto, one transaction per run (see
// ImportaClientes.h); each row written is queued as the product registry's save queues it.
#include <functional>
#include <string>
#include <vector>

#include "registry/import/ImportaClientes.h"

namespace importacao {

// The NetPlus products of NETEST.DBF: a product whose name tproduto already has is left as
// it is, the others are inserted with their barcode (only a valid GTIN of digits), unit,
// cost, profit, price, stock, minimum and maximum, last sale and purchase dates (empty:
// none), NCM without mask, origin and CEST. The count is every row read. A failure rolls
// the whole run back and throws.
ResultadoImportacao ImportaProdutosNetPlus(db::Connection& c, const Tabela& t, const Progresso& progresso = {});

// The menu item "Sistema NetPlus" of the product registry.
void SistemaQuarvela1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza);

}  // namespace importacao
