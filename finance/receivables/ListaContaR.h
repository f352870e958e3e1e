#pragma once
// The receivables list of TF_ContaR as a statement with every user value bound (the
// printed list runs the same one), the subtitle of the printed list, and the colour of a
// list row.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "sales/LancamentoCaixa.h"

namespace receber {

struct FiltroContaR {
  int campo = 0;         // 0 every searchable column, 1 customer, 2 number, 3 origin number, 4 fiscal
                         // number, 5 nosso número, 6 payment type, 7 notes, 8 agreement
  std::string texto;     // quick-search text
  char status = 'A';     // 'A' open, 'Q' settled, 'B' written off, 'T' all
  char data = 'V';       // 'L' launch date, 'V' due date
  int periodo = 2;       // 0 this month from the day, 1 between dates, 2 every row
  std::string dia = "1"; // the day of period 0
  rtl::Date inicio, fim; // period 1, inclusive
  std::string recorrente;  // "", " And Recorrente IS NOT NULL" or " And Recorrente IS NULL"
};
extern const char* const kItensPeriodo[3];

vendas::ConsultaSql SqlContaR(const FiltroContaR& f, const rtl::Date& hoje);

// "Periodo: ..." with the date kind, the status and the typed text.
std::string SubtituloContaR(const FiltroContaR& f);

// The colour of a row by the first rule that matches; nothing for the default colours.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::optional<Rgb> CorContaR(const db::Row& l, bool pintaAvulsa, const rtl::Date& hoje);

// The customer's last 50 sales and last 50 counter sales, newest first: "Origem"
// ("VENDA", "BALCAO"), "Vendedor", Placa, Veiculo, Km, Data, Documento, Numero,
// CustoReal, Total, VlrMargem, Margem.
db::Result HistoricoCliente(db::Connection& c, std::int64_t cliente);

}  // namespace receber
