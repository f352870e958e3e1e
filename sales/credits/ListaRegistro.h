#pragma once
// The list of an open-item register (credits, warranty claims, vouchers, mix-ups) as one
// statement with every typed value bound: the status, the quick-filter text on one or
// every searchable column, the period on the issue or the due date and the order; the
// subtitle of the printed list; the colour of a row by its due date.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "sales/LancamentoCaixa.h"

namespace creditos {

struct DefinicaoLista {
  std::string tabela;   // "tcreditor": its Quitacao, Emissao, Vencimento and Controle
  std::string selecao;  // "SELECT ... FROM tcreditor LEFT JOIN ..." up to the WHERE
  std::vector<std::string> colunasBusca;  // the quick filter's items 1..n, in order
  std::string desempate = "Controle";     // the order after the date
};

struct FiltroRegistro {
  int campo = 0;          // 0 every searchable column, n the nth one
  std::string texto;      // the quick-filter text
  int status = 0;         // 0 open, 1 settled, 2 all
  int data = 1;           // 0 by issue date, 1 by due date
  int periodo = 2;        // 0 this month from the day, 1 between dates, 2 every row
  std::string dia = "1";  // the day of period 0
  rtl::Date inicio, fim;  // period 1, inclusive
};
extern const char* const kItensPeriodo[3];

vendas::ConsultaSql SqlRegistro(const DefinicaoLista& d, const FiltroRegistro& f, const rtl::Date& hoje);

// "Periodo: ..." with the date kind, the status and the typed text.
std::string SubtituloRegistro(const FiltroRegistro& f);

// The background of an open row due before today (salmon) or today (light yellow);
// nothing for settled rows and every other one.
struct Cor {
  int r, g, b;
  bool operator==(const Cor&) const = default;
};
std::optional<Cor> CorRegistro(const db::Row& linha, const rtl::Date& hoje);

}  // namespace creditos
