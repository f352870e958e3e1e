#pragma once
// The printed list and the spreadsheet export of the registry screens. The screens build
// the rows; the report layer installs the preview and the export when it is linked in.
#include <functional>
#include <string>
#include <vector>

namespace acesso {

struct Listagem {
  std::string relatorio;  // report class, "TF_RUsuario"
  std::string titulo;     // "Listagem de Usuarios"
  std::vector<std::string> colunas;
  std::vector<std::vector<std::string>> linhas;
  // Per column, the spreadsheet date format its dd/mm/yyyy cells are exported in
  // ("dd/mmm/yy"); empty or missing: the text as it stands.
  std::vector<std::string> formatosData;
  // Lines of the summary (totals), printed above the record count.
  std::vector<std::string> totais;
  // A line under the company's saying what was searched; empty: none.
  std::string descricao;
};

// Previews a landscape list report (company lines, "Imp:" date and time, column heads,
// one line per row, "Quatidade de Registros:"). Until the report layer installs one, an
// error box says that printing is not available.
std::function<void(const Listagem&)>& ImprimeListagem();
// Writes the columns in row 1 and the rows below them, one cell per column, into a new
// spreadsheet and opens it. Until the report layer installs one, an error box says that exporting is not
// available.
std::function<void(const Listagem&)>& ExportaListagem();

}  // namespace acesso
