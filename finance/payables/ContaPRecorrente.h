#pragma once
// Recurring payable templates (`tcontasprecorrente`): the checks of their save, the save
// itself, and the generation that writes each active template's instalment of the current
// month or year into `tcontasp` once. The generation locks the template row while it looks
// for the period's instalment and inserts it, so workstations opening the payables screen
// together write one instalment per template and period.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace pagar {

struct ContaPRecorrente {
  std::int64_t controle = 0;  // 0 on insert when no key was typed
  std::string nome;
  std::string frequencia;  // "Mensal" or "Anual"
  std::string dia;         // "dd" (monthly) or "dd/mm" (annual)
  std::string duracao;     // "Indeterminada" or "Definida"
  std::string mesAno;      // "mm/yyyy" (monthly) or "yyyy" (annual) when "Definida"
  rtl::Decimal valor;
  std::int64_t fornecedor = 0, tipoPagamento = 0;
  bool ativo = true;
};

// The first check of the save that fails, with the field it points to; nothing when the
// template may be saved. A day-month pair no year has (31/04) is refused; 29/02 is not.
struct RecusaRecorrente {
  std::string mensagem, campo;
};
std::optional<RecusaRecorrente> ValidaContaPRecorrente(const ContaPRecorrente& t, const rtl::Date& hoje);

// Inserts (answering the new key) or updates the template. An update gives its payment
// type to the template's open instalments; settled and written-off ones keep the type
// their cash entry was booked from. One transaction.
std::int64_t GravaContaPRecorrente(db::Connection& c, const ContaPRecorrente& t, bool insere);

// The instalment note: "[Recorrente Mensal Aluguel Loja com Duração Definida até 12/2026]".
std::string HistoricoRecorrente(const ContaPRecorrente& t);
// Whether a "Definida" template ended before the month of `hoje`.
bool RecorrenteVencido(const ContaPRecorrente& t, const rtl::Date& hoje);
// The due date of the period of `hoje`: day dd of the month (a day past the month's end
// is its last day) or dd/mm of the year (29/02 is 28/02 outside leap years); a null date
// for a day that cannot be read.
rtl::Date VencimentoRecorrente(const ContaPRecorrente& t, const rtl::Date& hoje);

struct ResultadoGeracao {
  std::vector<std::string> gerados;  // the "CP" numbers written
  std::vector<std::string> vencidos;  // names of expired templates
  std::vector<std::pair<std::string, std::string>> falhas;  // name, error text
};
// Writes the current period's instalment of every active template that has none yet,
// each in its own transaction; `progresso` (when set) hears each template's name.
ResultadoGeracao GeraContaPagarRecorrente(db::Connection& c, const rtl::Date& hoje,
                                          const std::function<void(int, int, const std::string&)>& progresso = {});

}  // namespace pagar
