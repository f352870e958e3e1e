#pragma once
// The online slip query: the filter of the bank's list query, the query itself through
// the slip component's web-service driver, following the bank's continuation to the last
// page, and the text log of the answers.
#include <string>
#include <vector>

#include "finance/receivables/RetornoBoleto.h"
#include "platform/rtl/datetime.h"

namespace receber {

struct FiltroOnline {
  int campo = 0;            // 0 every searchable, 1 "CPF - CNPJ", 2 "Cod. Estado Titulo"
  std::string texto;        // the filter text
  int periodo = 1;          // 0 this month from the day, 1 between dates
  std::string dia = "1";
  rtl::Date inicio, fim;
  char status = 'B';        // 'A' open, 'B' written off, paid, protested and the rest
  char data = 'M';          // 'R' registration, 'M' movement, 'V' due date
};

struct ConsultaOnline {
  std::vector<TituloPago> titulos;  // every answer of every page, in the bank's order
  std::string log;                  // the log text (empty without titles)
  int paginas = 0;
};
// Sets the component's filter and asks the bank page after page. A filter text that is
// not a whole number with "Cod. Estado Titulo", or a day that is not one, throws
// std::invalid_argument before the bank is asked; the bank's refusals reach the caller
// as the component's exception, with the pages read before it kept in `parcial`.
ConsultaOnline ConsultaBoletos(boleto::TRUDaBoleto& b, const FiltroOnline& f, const rtl::Date& hoje,
                               ConsultaOnline* parcial = nullptr);

// The log's file name for a query at `quando`: "yyyy.mm.dd.hh.nn.ss.zzz-RetornoConsulta.txt".
std::string NomeLogConsulta(const rtl::DateTime& quando);

}  // namespace receber
