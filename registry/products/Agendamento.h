#pragma once
// The next scheduled maintenance of a sale item (titemvenda.Agendamento), one rule for
// the product save, the scheduled-maintenance menu and the mass update: the earlier of
// sale date + durability / the vehicle's average daily km (when that figure is above 0
// and below the durability) and sale date + validity × 30 days, moved to the first
// working day from there; nothing when neither can be computed.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace produtos {

// `durabilidade` (km), `kmMediaDia` and `validade` (months) as the columns hold them:
// empty text or "0" is not given; another text that is not a whole number throws
// rtl::ConvertError.
std::optional<rtl::Date> ProximaManutencao(const rtl::Date& venda, const std::string& durabilidade,
                                           const std::string& kmMediaDia, const std::string& validade);

// Gives every sale item of product `produto` whose plate is a registered vehicle its
// date by the rule above. `progresso` (may be empty) is told the item count once and
// each plate as it goes. A failing item shows "Ação: Tentativa de recalcular manutenção
// agendada." with its error and the pass goes on. Answers the number of items updated.
// In a build without the sale items or the vehicles there is nothing to recalculate.
struct ProgressoAgendamento {
  virtual ~ProgressoAgendamento() = default;
  virtual void inicio(std::size_t itens) = 0;
  virtual void item(const std::string& placa) = 0;
};
int RecalculaAgendamento(db::Connection& c, std::int64_t produto, const std::string& durabilidade,
                         const std::string& validade, ProgressoAgendamento* progresso = nullptr);

}  // namespace produtos
