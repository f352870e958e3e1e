#pragma once
// The printed lists of the customer registry: TF_RCli, the customers of the list the user
// is looking at, and TF_RCliVeic, one customer followed by its vehicles. A4 landscape:
// the title "Listagem de Clientes" with the company lines and the print time, the column
// heads, one band per customer and "Quatidade de Registros:" with the count.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
class Result;
}  // namespace db

namespace clientes {

struct EmpresaCabecalho {
  std::string empresa, rua, bairro, cidade, estado, telefone;
};
// The company record's heading lines (empty when the database has no company table).
EmpresaCabecalho LeEmpresaCabecalho(db::Connection& c);

// `clientes`: rows with Controle, Nome, NomeFantasia, CpfCnpj, RgInscEst, Telefone,
// Telefone2, Celular, Celular2 and DataCadastro.
report::Document TF_RCli(const db::Result& clientes, const EmpresaCabecalho& e, const rtl::DateTime& impresso);
// The customer `controle` and its vehicles, newest first; a customer without vehicles
// still gets one vehicle band with empty values.
report::Document TF_RCliVeic(db::Connection& c, std::int64_t controle, const EmpresaCabecalho& e,
                             const rtl::DateTime& impresso);

}  // namespace clientes
