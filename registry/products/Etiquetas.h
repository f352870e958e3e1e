#pragma once
// Product labels: a sheet of 3 × 10 adhesive labels (Pimaco 6180/6182 and similar, on
// Letter paper) and a run of labels on the receipt printer, as tagged ESC/POS text.
#include <cstdint>
#include <string>

#include "platform/report/document.h"

namespace produtos {

struct Etiqueta {
  std::int64_t controle = 0;
  std::string produto, codigoFornecedor, marca;
  std::string codigo;  // the digits drawn as the EAN-13 bar code
};

// The bar-code digits of the key: left-padded with zeros to 12 digits plus the EAN-13
// check digit.
std::string CodigoDoControle(std::int64_t controle);

// `quantidade` labels of the same product, ten rows of three per page.
report::Document EtiquetasFolha(const Etiqueta& e, int quantidade);

// The receipt printer's text: reset, then per label the company's name, the bar code,
// brand and manufacturer code (when there are), the product's name and a full cut.
std::string EtiquetasCupom(const Etiqueta& e, int quantidade, const std::string& empresa);

}  // namespace produtos
