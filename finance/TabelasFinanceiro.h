#pragma once
// The tables of the money side that other areas read and write: cash accounts
// (tcaixaconta) and the payment types that post on them (ttipopagamento), purchases
// (tcompras, titemcompra), complementary notes (tcompl, titemcompl) with their natures of
// operation (tnaturezaoperacao), the corrections of products a salesperson mixed up
// (tinversao; tinv with its items titeminv) and the credits suppliers owe (tcreditor).
// Money columns are exact decimals.
#include <vector>

#include "platform/db/schema.h"

namespace financeiro {

std::vector<schema::Table> TabelasCaixa();
std::vector<schema::Table> TabelasCompra();
std::vector<schema::Table> TabelasComplementar();
std::vector<schema::Table> TabelasInversao();
std::vector<schema::Table> TabelasCredito();

// All of the above, in that order.
std::vector<schema::Table> TabelasFinanceiro();

}  // namespace financeiro
