#pragma once
// The NCM/NBS lookup of the product registry and the mass update in the installation's
// approximate-tax table, read by the fiscal table reader (fiscal::TRUDaIBPTax).
#include <filesystem>
#include <optional>
#include <string>

#include "fiscal/lookups/RUDaIBPTax.h"

namespace db {
class Connection;
}

namespace produtos {

// The table file of the installation: the work folder, "TabelaIBPTax", the company's state
// and the installed table version (tconf.IBPTax), ".csv".
std::filesystem::path ArquivoIBPTax(db::Connection& c);

// The row of the code, or the text of why there is none: the standard error text of a
// file missing or unreadable, a code of fewer than four digits, a code not in the table. A
// file that cannot be read is deleted, so that the next lookup takes a fresh copy. Shows
// nothing: it may run off the screen's thread.
struct ResultadoNCM {
  std::optional<fiscal::TRUDaIBPTaxRegistro> registro;
  std::string erro;
};
ResultadoNCM ProcuraNCM(const std::filesystem::path& arquivo, const std::string& codigo);

// ProcuraNCM with its failure shown in a box, for the mass update: the row of the code,
// or nothing after the box that says why.
std::optional<fiscal::TRUDaIBPTaxRegistro> ConsultaNCM(const std::filesystem::path& arquivo,
                                                       const std::string& codigo);

// The memo under the NCM field: the description, then "Fed. Nac. ", "Fed. Imp. ",
// "Estadual " and "Municipal " with their rates, one per line, each with "." and at
// least two decimals ("13.45", "0.00").
std::string TextoMemoNCM(const fiscal::TRUDaIBPTaxRegistro& i);

}  // namespace produtos
