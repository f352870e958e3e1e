#pragma once
// The e-mail campaign without its screen: the three kinds with their captions, the bodies
// of each customer (promotion, birthday, maintenance due in a period), the recipients of
// a list, the duplicate test and the log rows of `tmalaemailenviado`.
//
// Bodies stay in memory, one per message, in UTF-8; every text from the database is
// escaped once by the builders.
#include <cstdint>
#include <string>
#include <vector>

#include "jobs/RetornaHTML.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace marketing {

// The campaign kinds, by the customer registry's "Mala Direta:" item.
enum TipoMala { MalaPromocao = 0, MalaAniversario = 1, MalaManutencao = 2 };
// "Todos Listados", "Aniversariantes", "Manutenção Agendada": stored in `MalaDireta`.
std::string NomeMala(int tipo);

// What the customer registry hands over with a campaign: the kind, the birthday range
// (two-digit day and month texts) and the maintenance period.
struct ParametrosMala {
  std::string controle;  // the customers' keys joined by ","
  int tipo = MalaPromocao;
  std::string diaInicial = "01", mesInicial = "01", diaFinal = "31", mesFinal = "12";
  rtl::Date dataInicial, dataFinal;
};

// The `Obs` of a row that went out: birthdays "Aniversariantes de 01/03 a 31/03",
// maintenance "Manutenção 01/03/2026 a 31/03/2026", a promotion nothing.
std::string ObsMala(const ParametrosMala& p);

// One customer's body, its personal subject and, for maintenance, the deactivated
// vehicles' text. A maintenance body without items due on an active vehicle has an empty
// subject and is not sent.
struct CorpoMala {
  std::string html, assunto, desativados;
};
CorpoMala GeraHTMLMalaPromocao(db::Connection& c, std::int64_t cliente, const rtl::Date& hoje,
                               const jobs::ContextoHTML& x);
CorpoMala GeraHTMLMalaAniversario(db::Connection& c, std::int64_t cliente, const jobs::ContextoHTML& x);
CorpoMala GeraHTMLMalaManutencao(db::Connection& c, std::int64_t cliente, const rtl::Date& inicio,
                                 const rtl::Date& fim, const jobs::ContextoHTML& x);
// The body of the campaign's kind.
CorpoMala GeraCorpoMala(db::Connection& c, const ParametrosMala& p, std::int64_t cliente, const rtl::Date& hoje,
                        const jobs::ContextoHTML& x);

struct DestinatarioEmail {
  std::int64_t controle = 0;
  std::string nome, email, email2;
};
// The active customers of the list with at least one address, by name (only the first
// with `soPrimeiro`).
std::vector<DestinatarioEmail> DestinatariosEmail(db::Connection& c, const std::string& controle,
                                                  bool soPrimeiro = false);

// The customer already has a row of the campaign today that is not "Erro".
// The active customers of the list without any address (both blank): skipped, and
// counted as such in the campaign's final box.
int ClientesSemEmail(db::Connection& c, const std::string& controle);
bool JaRecebeuEmail(db::Connection& c, const std::string& malaDireta, std::int64_t cliente, const rtl::Date& hoje);

// One row of the log: the subject cut to 40 characters, each address only when valid,
// the note kept up to the column's size.
void RegistraEmail(db::Connection& c, const std::string& status, const std::string& malaDireta,
                   const std::string& assunto, const DestinatarioEmail& d, const std::string& obs,
                   const rtl::DateTime& quando);

}  // namespace marketing
