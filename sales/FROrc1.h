#pragma once
// TF_ROrc and TF_ROrc1: the A4 quote prints; TF_ROrc1 with a products section and a services section (the items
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
  std::string cnpj;  // masked; printed beside the name when there is one
};
struct EmpresaVenda;
// The company lines the sale's A4 prints (address, city with the phones), and the CNPJ.
EmpresaImpressao EmpresaImpressaoDe(const EmpresaVenda& e);

// `secoes`: TF_ROrc1, products and services in their own sections with their sums (an
// empty section is left out); otherwise TF_ROrc, one list of every item. `meiaFolha`:
// TF_ROrcMC, the one list on half an A4 sheet.
report::Document ImprimeOrcamentoA4(db::Connection& c, const std::string& documento, const std::string& numero,
                                    const EmpresaImpressao& empresa, const rtl::DateTime& impressao,
                                    bool secoes = true, bool meiaFolha = false);

}  // namespace vendas
