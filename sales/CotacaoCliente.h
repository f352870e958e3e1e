#pragma once
// The latest phone quotation of a customer (by the customer's valid phones or the plates
// of its vehicles) made up to a cut-off, whose operator is an active seller (clocked in
// today when SomenteDefiniVendedorBaseadoCotacaoTiverPonto is "SIM"), and the links that
// record the phones by which the quotation was recognised as the customer's.
//
//   if (auto q = vendas::CotacaoRecenteDoCliente(c, cliente, agora)) ... q->operador
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

struct CotacaoCliente {
  std::int64_t controle = 0, operador = 0;
  std::string telefone, celular, celular2;
};

// DefiniQtdHorasAssociarCotacao ("02"): first the quotations made up to that many hours
// before now (today's date, that clock time), then up to now; without a valid setting,
// once up to now.
std::optional<CotacaoCliente> CotacaoRecenteDoCliente(db::Connection& c, std::int64_t cliente,
                                                      const rtl::DateTime& agora);

// One tcotacaocliente row per phone of the quotation that is one of the customer's
// (landline with landlines, mobiles with mobiles), in one transaction. Answers the rows written.
int AssociaCotacaoCliente(db::Connection& c, const CotacaoCliente& q, std::int64_t cliente, std::int64_t vendedor,
                          const rtl::DateTime& agora);

}  // namespace vendas
