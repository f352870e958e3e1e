/*
 * Reads one row of phone columns and hands its four numbers to FormataTelefones, which checks each
 * number, masks the valid ones and joins them. No row gives empty text, as does a row without a
 * valid number.
 */
#include "lib/Telefones.h"

#include "lib/validators.h"
#include "platform/db/db.h"

namespace lib {

std::string FormataTelefones(const std::string& fixo1, const std::string& fixo2, const std::string& celular1,
                             const std::string& celular2) {
  std::string r;
  // The blank goes in only when r already holds a number, so numbers left out cause no leading or
  // double blank.
  const auto junta = [&r](const std::string& t) {
    if (!r.empty()) r += " ";
    r += t;
  };
  for (const auto* f : {&fixo1, &fixo2})
    if (ValidaTelefone(*f)) junta(MascaraTelefone(*f));
  for (const auto* m : {&celular1, &celular2})
    if (ValidaCelular(*m)) junta(MascaraCelular(*m));
  return r;
}

std::string RetornaTelefonesEmpresa(db::Connection& c) {
  auto r = c.query("SELECT Telefone, Fax, Celular, Celular2 FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty()) return {};
  return FormataTelefones(r[0]["Telefone"].asString(), r[0]["Fax"].asString(), r[0]["Celular"].asString(),
                          r[0]["Celular2"].asString());
}

std::string RetornaTelefonesCliente(db::Connection& c, std::int64_t cliente) {
  auto r = c.query("SELECT Telefone, Telefone2, Celular, Celular2 FROM tcli WHERE Controle = :pC", {{"pC", cliente}});
  if (r.empty()) return {};
  return FormataTelefones(r[0]["Telefone"].asString(), r[0]["Telefone2"].asString(), r[0]["Celular"].asString(),
                          r[0]["Celular2"].asString());
}

}  // namespace lib
