#pragma once
// The tables of the money side that other areas read and write: cash accounts
// (tcaixaconta), purchases (tcompras, titemcompra), complementary notes (tcompl,
// titemcompl) with their natures of operation (tnaturezaoperacao), and the corrections
// of products a salesperson mixed up (tinversao; tinv with its items titeminv).
// Money columns are exact decimals.
#include <vector>

#include "platform/db/schema.h"

namespace financeiro {

std::vector<schema::Table> TabelasCaixa();
std::vector<schema::Table> TabelasCompra();
std::vector<schema::Table> TabelasComplementar();
std::vector<schema::Table> TabelasInversao();

// All of the above, in that order.
std::vector<schema::Table> TabelasFinanceiro();

}  // namespace financeiro
