#pragma once
// A reader of dBase tables (".DBF", levels III to 5): the field list, then the records in
// the table's physical order, deleted ones left out. Texts come out as UTF-8 from the
// table's code page (Windows-1252 for the Windows drivers, DOS 850 otherwise); dates as
// dates, an empty date as none; numbers as their text, trimmed.
//
//   auto t = importacao::LeDbf("/dados/NETCLI.DBF");
//   for (const auto& r : t.registros) std::string nome = t.texto(r, "CLI_NOME");
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace importacao {

struct CampoDbf {
  std::string nome;  // upper case, as the header holds it
  char tipo = 'C';   // 'C' text, 'D' date, 'N'/'F' number, 'L' logical, others read as text
  int tamanho = 0, decimais = 0;
};

struct TabelaDbf {
  std::vector<CampoDbf> campos;
  std::vector<std::vector<std::string>> registros;  // per record, one value per field
  // The value of the field of that name (empty when the table has no such field).
  std::string texto(const std::vector<std::string>& registro, const std::string& campo) const;
  // A date field: none when empty or not a valid date.
  std::optional<rtl::Date> data(const std::vector<std::string>& registro, const std::string& campo) const;
};

// Throws std::runtime_error naming the file when it is not a dBase table or is cut short.
TabelaDbf LeDbf(const std::filesystem::path& arquivo);

}  // namespace importacao
