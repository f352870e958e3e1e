#pragma once
// TF_RConfiguracao, the printed list of the configuration centre, and the spreadsheet
// export of the same rows.
#include <filesystem>
#include <string>

#include "screens/Listagem.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

// The company lines of the report heading.
struct EmpresaRelatorio {
  std::string nome, rua, numero, bairro, cidade, estado, telefone;
};

// The company row (Controle 1) of `tempresa`; empty lines while this build declares no
// company table.
EmpresaRelatorio LeEmpresaRelatorio(db::Connection& conn);

// A4 landscape: the list's title, the company lines,
// "Imp:" with `impresso`, the column heads of `l`, one line per row and "Quantidade de
// Registros:" with the count.
report::Document TF_RConfiguracao(const acesso::Listagem& l, const EmpresaRelatorio& empresa,
                                  const rtl::DateTime& impresso);

// The column titles in row 1 and the rows from row 2 of a new xlsx file; false when it
// cannot be written.
bool GravaPlanilha(const acesso::Listagem& l, const std::filesystem::path& arquivo);

// Installs the preview and the spreadsheet export of the registry lists
// (acesso::ImprimeListagem / ExportaListagem) on this report and this spreadsheet.
void InstalaListagens(db::Connection& conn);
