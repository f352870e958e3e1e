#pragma once
// A table read from another shop system's database, whatever its format: the field list,
// then the rows in the order the reader gives them. Every value is text: texts as UTF-8,
// trimmed of the padding of fixed-width fields; dates as "yyyymmdd" (an empty one as
// empty text); numbers as their plain text with a decimal point, whatever the locale;
// logicals as "T"/"F"; NULL as empty text.
//
//   auto t = importacao::LeDbf("/dados/NETCLI.DBF");
//   for (const auto& r : t.registros) std::string nome = t.texto(r, "CLI_NOME");
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace importacao {

struct Campo {
  std::string nome;  // as the source names it
  char tipo = 'C';   // 'C' text, 'D' date, 'N' number, 'L' logical
  int tamanho = 0, decimais = 0;
};

struct Tabela {
  std::vector<Campo> campos;
  std::vector<std::vector<std::string>> registros;  // per row, one value per field
  // The value of the field of that name (empty when the table has no such field).
  std::string texto(const std::vector<std::string>& registro, const std::string& campo) const;
  // A date field: none when empty or not a valid date.
  std::optional<rtl::Date> data(const std::vector<std::string>& registro, const std::string& campo) const;
  // The rows in the order of the field's text (the order of an index on it); rows of the
  // same text keep their order.
  void ordenaPor(const std::string& campo);
};

// A date as the tables hold it ("yyyymmdd").
std::string TextoData(const rtl::Date& d);
// A floating-point number in its shortest plain text ("1234.5"), whatever the locale.
std::string TextoNumero(double v);

}  // namespace importacao
