#pragma once
// The customer search of the registry list and of the lookup dialog: the condition and
// order for the field chooser, the gender and person filters, the birthday and
// scheduled-maintenance lists and the search by vehicle plate, every typed value a bound
// parameter.
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
class Params;
}  // namespace db

namespace clientes {

struct FiltroCliente {
  // The registry list's chooser: 0 "Todos Pesquisáveis", 1 "Placa", 2 "Controle", 3
  // "Nome - Razão Social", 4 "Apelido - Fantasia", 5 "CPF - CNPJ", 6 "RG - Insc.
  // Estadual", 7 "Todos os Telefones", 8 "Todos os Emails", 9 "Cidade". The lookup dialog
  // uses items 0 to 7, searches neither e-mail nor city, lists active customers only and
  // applies the person filter to every term.
  int campo = 0;
  std::string criterio;
  std::string genero = "T";  // "T", "M", "F", "O"
  std::string pessoa = "T";  // "T", "F", "J"
  int mala = 0;              // 0 all listed, 1 birthdays, 2 scheduled maintenance
  std::string diaMesInicial, diaMesFinal;  // "mm-dd"
  rtl::Date dataInicial, dataFinal;
  bool consulta = false;  // the lookup dialog's rules
};

// The plate criterion is too short to search (fewer than 3 characters without mask).
bool PlacaCurta(const std::string& criterio);

// " WHERE ... ORDER BY ..." for `f`, its values bound in `p`; nothing when the chooser is
// on "Placa" with a criterion too short to search (no query should run).
std::optional<std::string> CondicaoCliente(db::Connection& c, const FiltroCliente& f, db::Params& p);

// The row limit as the query gets it: the digits of `limite`, or 50000 when it is empty,
// not all digits or too long to be a count.
std::string LimiteLinhas(const std::string& limite);

// The columns of the list: every field of the grid and the composed address.
std::string ColunasListaCliente();

// The customers with a sale item whose next maintenance falls in the period (empty in a
// build without the sales), as a condition on tcli.Controle.
std::string CondicaoManutencao(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim);

}  // namespace clientes
