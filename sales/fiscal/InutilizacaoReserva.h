#pragma once
// The NF-e or NFC-e number reserved for a sale whose note was never authorised, voided at
// the authority: the sale's lock, a look-up of the reserved note's key (a note the
// authority holds is recorded by issuing again, never voided), the voiding, and, only on
// the authority's 102, the voiding's record and the end of the reservation (the counter
// moved past the number) in one transaction. A number the authority already holds as
// voided is recorded from its answer, so a retry after a failed record completes it.
//
//   vendas::fiscal::PedidoInutilizacaoReserva p{.modelo = 65, .documento = "NC", .numero = "000123"};
//   if (vendas::fiscal::InutilizaNumeroReservado(c, nfe, p)) ...  // the sale may be issued anew
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}

namespace vendas::fiscal {

struct PedidoInutilizacaoReserva {
  int modelo = 55;
  std::string documento, numero;
  rtl::Date hoje = rtl::Date::today();
  // Puts the company's certificate on the component; throws with the message to show.
  std::function<void(::fiscal::TRUDaNFe&)> configuraCertificado;
};

// The number reserved for the sale's note of `modelo`; 0 when none.
int NumeroReservadoVenda(db::Connection& c, int modelo, const std::string& documento, const std::string& numero);

// True when the number was voided and the reservation ended (messages shown).
bool InutilizaNumeroReservado(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const PedidoInutilizacaoReserva& p);

}  // namespace vendas::fiscal
