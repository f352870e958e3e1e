/*
 * Keeps the bank list filled from the slip component: seeding walks its collection types, gathers
 * one name per bank number and inserts the numbers `tbancos` lacks, leaving present rows as they
 * are. The list is read back sorted by name.
 */
#include "finance/boletos/Bancos.h"

#include <map>
#include <optional>
#include <set>

#include "boleto/RUDaBoleto.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"

namespace boletos {

using namespace boleto;

namespace {
bool soDigitos(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }
}  // namespace

db::Result Bancos(db::Connection& c) { return c.query("SELECT ID, CODIGO, NOME FROM tbancos ORDER BY NOME"); }

int SemeiaBancos(db::Connection& c) {
  // The numbers and names of the banks whose layouts the slip component carries.
  std::map<int, std::string> bancos;
  TRUDaBoleto b;
  for (int i = 1; i < EnumCount<TRUDaTipoCobranca>(); ++i) {
    b.Banco().SetTipoCobranca(static_cast<TRUDaTipoCobranca>(i));
    const int n = b.Banco().Numero();
    // The first type in enum order names the bank; later types with its number, and numbers of
    // zero or less, are dropped.
    if (n > 0 && !bancos.count(n)) bancos[n] = b.Banco().Nome();
  }
  // Inside the upgrade's own transaction, or in one of its own.
  std::optional<db::Transaction> t;
  if (!c.inTransaction()) t.emplace(c);
  {
    std::set<int> existentes;
    // Codes compare as numbers, so "1" and "001" both stand for bank 1; other text is skipped.
    for (const auto& r : c.query("SELECT CODIGO FROM tbancos"))
      if (soDigitos(r["CODIGO"].asString()))
        existentes.insert(std::stoi(r["CODIGO"].asString()));
    int novos = 0;
    for (const auto& [n, nome] : bancos) {
      if (existentes.count(n)) continue;
      c.execute("INSERT INTO tbancos (CODIGO, NOME) VALUES (:pC, :pN)",
                {{"pC", lib::CompletaZeros(std::to_string(n), 3)}, {"pN", nome}});
      ++novos;
    }
    if (t) t->commit();
    return novos;
  }
}


}  // namespace boletos
