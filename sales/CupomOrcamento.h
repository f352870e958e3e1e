#pragma once
// The quote as a non-fiscal receipt in the receipt printer's tagged text: the company,
// the salesperson and dates, the customer and vehicle, the mechanics, one pair of lines
// per item spread over the printer's columns, the amounts and the observation.
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

struct OpcoesCupom {
  int colunas = 48;
  bool imprimeCnpj = false;  // VendaOrcImprimiCNPJImpressaoCupomNaoFiscal "SIM"
  rtl::DateTime impressao;
};

// Throws std::runtime_error when the quote does not exist.
std::string TextoCupomOrcamento(db::Connection& c, const std::string& documento, const std::string& numero,
                                const OpcoesCupom& o);

}  // namespace vendas
