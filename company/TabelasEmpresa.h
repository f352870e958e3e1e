#pragma once
// The company's own tables: the one row of `tempresa`, the SAT device row `tsat` and the
// state tax rates `testado`. (The mail account, modem and certificate rows are declared
// with the core tables.)
#include <vector>

#include "platform/db/schema.h"

namespace db {
class Connection;
}

namespace empresa {

std::vector<schema::Table> TabelasEmpresa();

// The single rows the company screen writes: the company row (Controle 1) and one row in
// each of tconfigemail, tmodem, tsat and tcertificadodigital, inserted when missing, so a
// save never writes into an empty table.
void GaranteLinhasEmpresa(db::Connection& c);

}  // namespace empresa
