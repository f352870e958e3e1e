/*
 * Loads the mechanics' order, checks a candidate row against the list in memory and writes the
 * list back. A save deletes the stored rows and inserts the new ones inside one transaction, so an
 * error on a row leaves before the commit.
 */
#include "registry/staff/MecSequencia.h"

#include "platform/db/db.h"

namespace equipe {

std::vector<LinhaSequencia> LeSequencia(db::Connection& c) {
  std::vector<LinhaSequencia> out;
  // The left join keeps a position whose mechanic is gone from tmec.
  for (const auto& l : c.query("Select tmecsequencia.Mecanico, tmecsequencia.Sequencia, tmecsequencia.Ativo, tmec.Nome"
                               " From tmecsequencia LEFT JOIN tmec ON tmecsequencia.Mecanico=tmec.Controle"
                               " Order By Sequencia"))
    out.push_back({l["Mecanico"].asString(), l["Nome"].asString(), l["Sequencia"].asString(),
                   l["Ativo"].asString() == "S" ? "SIM" : "NAO"});
  return out;
}

std::optional<std::string> ChecaLinhaSequencia(const std::vector<LinhaSequencia>& lista, const LinhaSequencia& nova) {
  // The first clashing row decides the message, the mechanic being compared before the position.
  for (const auto& l : lista) {
    if (l.mecanico == nova.mecanico) return "Mecanico já existente na lista.";
    if (l.sequencia == nova.sequencia) return "Sequencia já existente na lista.";
  }
  return std::nullopt;
}

namespace {

std::int64_t posicao(const std::string& s) {
  // The length limit comes before stoll, which ten digits cannot overflow; "2147483648" passes
  // here and fails the range test below.
  if (s.empty() || s.size() > 10) throw db::Error("Sequencia inválida: " + s);
  for (char ch : s)
    if (ch < '0' || ch > '9') throw db::Error("Sequencia inválida: " + s);
  const long long v = std::stoll(s);
  if (v > 2147483647LL) throw db::Error("Sequencia inválida: " + s);
  return v;
}

}  // namespace

void GravaSequencia(db::Connection& c, const std::vector<LinhaSequencia>& lista) {
  db::Transaction t(c);
  c.execute("Delete From tmecsequencia");
  for (const auto& l : lista)
    c.execute("insert into tmecsequencia ( Mecanico, Sequencia, Ativo) values ( :pMecanico, :pSequencia, :pAtivo)",
              {{"pMecanico", std::stoll(l.mecanico)},
               {"pSequencia", posicao(l.sequencia)},
               {"pAtivo", std::string(l.ativo == "SIM" ? "S" : "N")}});
  t.commit();
}

}  // namespace equipe
