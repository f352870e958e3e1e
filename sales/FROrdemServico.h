#pragma once
// TF_ROrdemServico: one service order on an A4 page for the customer to sign: the
// company lines, the order's kind, number, salesperson and mechanic, the customer and the
// vehicle, the defects reported and found side by side, the signature line and the
// authorisation text.
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

report::Document ImprimeOrdemServico(db::Connection& c, const std::string& documento, const std::string& numero,
                                     const rtl::DateTime& impressao);

}  // namespace vendas
