/*
 * Works out when a sold item is next due for maintenance and writes that date to the past sales of
 * a product. RecalculaAgendamento reads the sale items with their vehicles and passes each one's
 * figures to ProximaManutencao, which does the date arithmetic without touching the database.
 */
#include "registry/products/Agendamento.h"

#include "lib/date_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace produtos {
namespace {

// The whole number of a column's text; 0 for empty text or "0".
std::int64_t numero(const std::string& texto) {
  std::string t = texto;
  // A decimal column ("50.00") counts by its whole part.
  if (const auto p = t.find('.'); p != std::string::npos && t.find_first_not_of('0', p + 1) == std::string::npos)
    t.erase(p);
  // Tested after the cut, so ".00" also counts as 0.
  if (t.empty()) return 0;
  return rtl::StrToInt64(t);
}

}  // namespace

std::optional<rtl::Date> ProximaManutencao(const rtl::Date& venda, const std::string& durabilidade,
                                           const std::string& kmMediaDia, const std::string& validade) {
  std::optional<rtl::Date> km, val;
  const std::int64_t d = numero(durabilidade), k = numero(kmMediaDia), v = numero(validade);
  // The test k > 0 guards the division and k < d ensures at least one day: 10000 km at 50 km a day
  // gives 200 days.
  if (d != 0 && k > 0 && k < d) km = venda.addDays(d / k);  // the calendar day of the real division
  // A validity of 6 gives 180 days, which would win over the 200 above.
  if (v != 0) val = venda.addDays(v * 30);
  if (!km && !val) return std::nullopt;
  rtl::Date cedo = km && val ? std::min(*km, *val) : km ? *km : *val;
  return lib::RetornaProximoDiaUtil(cedo);
}

int RecalculaAgendamento(db::Connection& c, std::int64_t produto, const std::string& durabilidade,
                         const std::string& validade, ProgressoAgendamento* progresso) {
  if (!schema::columnExists(c, "titemvenda", "Agendamento") || !schema::columnExists(c, "tveic", "KmMediaDia")) return 0;
  // The join leaves out items whose plate has no vehicle.
  const auto itens = c.query(
      "SELECT titemvenda.Controle, titemvenda.NumMaterial, titemvenda.Data, titemvenda.Placa, tveic.KmMediaDia "
      "FROM titemvenda, tveic WHERE titemvenda.Placa = tveic.Placa AND titemvenda.NumMaterial = :pP",
      {{"pP", std::to_string(produto)}});
  if (progresso) progresso->inicio(itens.size());
  int feitos = 0;
  for (const auto& i : itens) {
    // Caught per item: a bad figure or failed update is not counted and does not reach the caller.
    try {
      if (progresso) progresso->item(i["Placa"].asString());
      const auto data = ProximaManutencao(i["Data"].asDate(), durabilidade, i["KmMediaDia"].asString(), validade);
      db::Params p{{"pC", i["Controle"].asInt()}};
      // Without a date, null replaces any date left from earlier figures.
      if (data) p.set("pAgendamento", *data);
      else p.set("pAgendamento", nullptr);
      c.execute("UPDATE titemvenda SET Agendamento = :pAgendamento WHERE Controle = :pC", p);
      ++feitos;
    } catch (const std::exception& e) {
      ui::showError("recalcular manutenção agendada", e.what());
    }
  }
  return feitos;
}

}  // namespace produtos
