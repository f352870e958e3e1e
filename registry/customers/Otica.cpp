/*
 * Computes near powers from the distance powers and the addition, and reads and stores a
 * customer's prescription in totica. The values stay display text in the struct; they become
 * decimals only while GrauPerto calculates, and empty text becomes NULL on writing.
 */
#include "registry/customers/Otica.h"

#include <stdexcept>

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/decimal.h"

using rtl::Decimal;

namespace clientes {
namespace {

Decimal numero(const std::string& t) {
  const auto d = Decimal::parseDisplay(t);
  if (!d) throw std::invalid_argument("'" + t + "' não é um valor numérico válido");
  return *d;
}

db::Param texto(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }

}  // namespace

std::optional<std::string> GrauPerto(const std::string& longe, const std::string& adicao) {
  if (longe.size() <= 1 || adicao.empty() || (longe[0] != '+' && longe[0] != '-')) return std::nullopt;
  const Decimal f = numero(longe.substr(1, 5)), a = numero(adicao);
  // The sign was cut off with substr, so f is a magnitude, and a negative power is taken from the
  // addition. With addition "2,00", "+1,25" gives 3,25 and "-2,50" gives -0,50.
  const Decimal v = longe[0] == '+' ? f + a : a - f;
  // The comparisons below put the sign back; a result of zero, as from "-2,00" and "2,00", carries
  // none.
  const std::string s = lib::RemoveMascara(v.display(2));  // drops the sign and the thousands point
  if (v > Decimal()) return "+" + s;
  if (v < Decimal()) return "-" + s;
  return s;
}

void CalculaPerto(Otica& o) {
  // An empty result leaves the old near power in place. If the left eye throws, the right one has
  // already been changed.
  if (auto d = GrauPerto(o.geLd, o.adicao)) o.gePd = *d;
  if (auto e = GrauPerto(o.geLe, o.adicao)) o.gePe = *e;
}

std::optional<Otica> LeOtica(db::Connection& c, std::int64_t cliente) {
  const auto r = c.query("SELECT GeLd, GeLe, GePd, GePe, Gcd, Gce, Eixod, Eixoe, Adicao, Dnp FROM totica WHERE"
                         " Cliente = :pCli ORDER BY Controle LIMIT 1",
                         {{"pCli", cliente}});
  if (r.empty()) return std::nullopt;
  const auto& l = r[0];
  // The initialisation is positional, so this order has to follow the fields of Otica.
  return Otica{l["GeLd"].asString(), l["GeLe"].asString(), l["GePd"].asString(),  l["GePe"].asString(),
               l["Gcd"].asString(),  l["Gce"].asString(),  l["Eixod"].asString(), l["Eixoe"].asString(),
               l["Adicao"].asString(), l["Dnp"].asString()};
}

void GravaOtica(db::Connection& c, std::int64_t cliente, const Otica& o) {
  const db::Params p{{"pC", cliente},         {"pGeLd", texto(o.geLd)},   {"pGeLe", texto(o.geLe)},
                     {"pGePd", texto(o.gePd)}, {"pGePe", texto(o.gePe)},   {"pGcd", texto(o.gcd)},
                     {"pGce", texto(o.gce)},   {"pEixod", texto(o.eixod)}, {"pEixoe", texto(o.eixoe)},
                     {"pAdicao", texto(o.adicao)}, {"pDnp", texto(o.dnp)}};
  // Looking first decides between insert and update; the update writes all ten values, so a field
  // left blank replaces its earlier value with NULL.
  if (c.query("SELECT Controle FROM totica WHERE Cliente = :pC", {{"pC", cliente}}).empty())
    c.execute("INSERT INTO totica (Cliente, GeLd, GeLe, GePd, GePe, Gcd, Gce, Eixod, Eixoe, Adicao, Dnp) VALUES"
              " (:pC, :pGeLd, :pGeLe, :pGePd, :pGePe, :pGcd, :pGce, :pEixod, :pEixoe, :pAdicao, :pDnp)",
              p);
  else
    c.execute("UPDATE totica SET GeLd = :pGeLd, GeLe = :pGeLe, GePd = :pGePd, GePe = :pGePe, Gcd = :pGcd, Gce = :pGce,"
              " Eixod = :pEixod, Eixoe = :pEixoe, Adicao = :pAdicao, Dnp = :pDnp WHERE Cliente = :pC",
              p);
}

}  // namespace clientes
