#pragma once
// TF_ROrc1: the A4 quote print with a products section and a services section (the items
// whose TIS is "09"), the customer, vehicle and salesperson in the title and the amounts
// in the summary. Prepared from the database; the screen previews it.
#include <string>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

// The company lines of the title (from the company record).
struct EmpresaImpressao {
  std::string empresa, endereco, cidade, cabecalho1, cabecalho2;
};

report::Document ImprimeOrcamentoA4(db::Connection& c, const std::string& documento, const std::string& numero,
                                    const EmpresaImpressao& empresa, const rtl::DateTime& impressao);

}  // namespace vendas
