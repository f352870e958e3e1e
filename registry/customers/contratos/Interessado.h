#pragma once
// The interested persons of a cloud telephony call log: the log read into rows (its first
// line names the columns), each number's customer status in the branches, the list's
// filter and the SMS recipients of the filtered rows.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace contratos {

struct ListaInteressados {
  std::vector<std::string> colunas;            // the twelve of the header, then "Cliente"
  std::vector<std::vector<std::string>> linhas;  // thirteen texts each
  int colunaAddress = 1, colunaStart = 4;
};

// One line of the log: fields split on commas, a field in double quotes may hold commas
// (the quotes removed, a doubled quote inside kept as one).
std::vector<std::string> CamposCSV(const std::string& linha);

// Reads the log's text. Throws std::runtime_error naming the line for a line with fewer
// than twelve fields and for a date-and-time (fields 5 and 6, "dd/mm/yyyy hh:nn:ss") that
// is not one. The number (field 2) keeps its digits without leading zeros. `cliente`
// answers a valid phone or mobile's status ("S", "D" or ""); it is asked once per distinct
// number; `progresso` is told each line read (the header included).
ListaInteressados LeInteressados(const std::string& texto,
                                 const std::function<std::string(const std::string& numero)>& cliente,
                                 const std::function<void(int lida, int total, const std::string& numero)>& progresso = {});

// The choices of "Mostrar:".
inline constexpr const char* kMostrar[] = {"Todos Listados", "Não Cadastrados", "Todos Cadastrados",
                                           "Cadastrados Ativo", "Cadastrados Desativado"};
// The indexes of the rows whose number contains `texto` and that `mostrar` admits, in
// descending order of `Start`.
std::vector<std::size_t> FiltraInteressados(const ListaInteressados& l, const std::string& texto, int mostrar);

// The SMS recipients of the filtered rows: the valid mobiles, each once, joined by ",".
struct DestinatariosSMS {
  std::string numeros;
  int validos = 0, semCelular = 0;
};
DestinatariosSMS DestinatariosInteressados(const ListaInteressados& l, const std::vector<std::size_t>& filtradas);

}  // namespace contratos
