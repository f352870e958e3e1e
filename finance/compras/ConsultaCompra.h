#pragma once
// The tools of the purchase and order lists: a document's description for the clipboard,
// and the corrections of a purchase's supplier and of a vehicle plate typed wrongly in its
// observation, carried to the order the purchase came from. Each addresses the document
// by (Documento, Numero, Fornecedor); a correction is one transaction.
#include <cstdint>
#include <string>

#include "finance/compras/Compra.h"

namespace db {
class Connection;
}

namespace compras {

// One line per item ("2 - PNEU 175/70 Unit. R$ 11,00 Total R$ 22,00 "), an empty line,
// "Total Geral R$ " and the total, an empty line and the observation; each line ended by
// a line break. `k.documento` "PED" reads the order. Empty when there is no such document.
std::string DescricaoDocumento(db::Connection& c, const ChaveCompra& k);

// Moves the purchase, its items, its payables and the order it came from (with the
// order's items) to `fornecedor`. Answers the refusal; empty when done.
std::string CorrigeFornecedorCompra(db::Connection& c, const ChaveCompra& k, std::int64_t fornecedor);

// The plate correction: `errada` and `certa` in the old or the Mercosul format, `errada`
// found as typed (case included) in the observation, then every occurrence replaced by
// `certa` whatever its case, in the purchase and in its order. Answers the refusal
// ("Placa errada invalida.", "Placa errada não encontrada na observação.", "Placa certa
// invalida."); empty when done. `certa` empty: only `errada` is checked.
std::string CorrigePlacaCompra(db::Connection& c, const ChaveCompra& k, const std::string& errada,
                               const std::string& certa);
bool PlacaValida(const std::string& placa);

}  // namespace compras
