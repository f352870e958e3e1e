/*
 * Prepares the e-mail side of a campaign: picks the recipients from `tcli`, builds the subject and
 * HTML body for one customer and keeps the log in `tmalaemailenviado`. GeraCorpoMala chooses the
 * body by campaign kind, and the HTML itself comes from the `jobs` builders. No state is held
 * between calls, so the log is the only memory of what was sent. JaRecebeuEmail finds a row of
 * RegistraEmail only when both get the same `malaDireta` text and the same day.
 */
#include "finance/marketing/MalaEmail.h"

#include "finance/marketing/ChavesMala.h"
#include "lib/ConsultaCampo.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace marketing {
namespace {

// A NULL column reads as empty text; a recipient may well have only one of the two addresses.
std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }

std::string primeiroNome(db::Connection& c, std::int64_t cliente) {
  return jobs::PrimeiroNome(lib::RetornaValorCampo(c, "Nome", "tcli", "Controle", std::to_string(cliente)));
}

db::Param nulo(const std::string& v) { return v.empty() ? db::Param(nullptr) : db::Param(v); }

}  // namespace

// A kind that is neither birthday nor maintenance falls through to the last name, just as
// GeraCorpoMala falls through to the promotion.
std::string NomeMala(int tipo) {
  return tipo == MalaAniversario ? "Aniversariantes" : tipo == MalaManutencao ? "Manutenção Agendada" : "Todos Listados";
}

// Day and month are joined as given, without padding: "1", "3", "15", "3" gives "Aniversariantes
// de 1/3 a 15/3".
std::string ObsMala(const ParametrosMala& p) {
  if (p.tipo == MalaAniversario)
    return "Aniversariantes de " + p.diaInicial + "/" + p.mesInicial + " a " + p.diaFinal + "/" + p.mesFinal;
  if (p.tipo == MalaManutencao) return "Manutenção " + rtl::DateToStr(p.dataInicial) + " a " + rtl::DateToStr(p.dataFinal);
  return {};
}

CorpoMala GeraHTMLMalaPromocao(db::Connection& c, std::int64_t cliente, const rtl::Date& hoje,
                               const jobs::ContextoHTML& x) {
  return {jobs::RetornaHTMLPromocao(c, cliente, hoje, x), primeiroNome(c, cliente) + " promoção por tempo limitado", {}};
}

CorpoMala GeraHTMLMalaAniversario(db::Connection& c, std::int64_t cliente, const jobs::ContextoHTML& x) {
  return {jobs::RetornaHTMLAniversariante(c, cliente, x), "Feliz Aniversario " + primeiroNome(c, cliente), {}};
}

CorpoMala GeraHTMLMalaManutencao(db::Connection& c, std::int64_t cliente, const rtl::Date& inicio,
                                 const rtl::Date& fim, const jobs::ContextoHTML& x) {
  // Unlike the other two kinds, the subject comes from the builder along with the body, and the
  // third member is filled from `desativados`.
  const jobs::CorpoManutencao m = jobs::RetornaHTMLManutencaoAgendada(c, cliente, inicio, fim, x);
  return {m.html, m.assunto, m.desativados};
}

CorpoMala GeraCorpoMala(db::Connection& c, const ParametrosMala& p, std::int64_t cliente, const rtl::Date& hoje,
                        const jobs::ContextoHTML& x) {
  if (p.tipo == MalaAniversario) return GeraHTMLMalaAniversario(c, cliente, x);
  if (p.tipo == MalaManutencao) return GeraHTMLMalaManutencao(c, cliente, p.dataInicial, p.dataFinal, x);
  return GeraHTMLMalaPromocao(c, cliente, hoje, x);
}

// One filled address is enough, and NULL and blanks count alike as missing. With `soPrimeiro` the
// result is the first by name, not the first key in `controle`.
std::vector<DestinatarioEmail> DestinatariosEmail(db::Connection& c, const std::string& controle, bool soPrimeiro) {
  db::Params p;
  const std::string em = MarcadoresChaves(controle, p);
  std::vector<DestinatarioEmail> r;
  for (const auto& l : c.query("SELECT Controle, Nome, Email, Email2 FROM tcli WHERE Controle IN (" + em +
                                   ") AND (TRIM(IFNULL(Email, '')) <> '' OR TRIM(IFNULL(Email2, '')) <> '') AND Ativo "
                                   "IS NULL ORDER BY Nome" +
                                   (soPrimeiro ? " LIMIT 1" : ""),
                               p))
    r.push_back({l["Controle"].asInt(), s(l, "Nome"), s(l, "Email"), s(l, "Email2")});
  return r;
}

// Counts what DestinatariosEmail leaves out for lack of an address. Customers whose `Ativo` is not
// NULL appear in neither result, so the two need not add up to the number of keys.
int ClientesSemEmail(db::Connection& c, const std::string& controle) {
  db::Params p;
  const std::string em = MarcadoresChaves(controle, p);
  const auto r = c.query("SELECT COUNT(*) AS n FROM tcli WHERE Controle IN (" + em +
                             ") AND TRIM(IFNULL(Email, '')) = '' AND TRIM(IFNULL(Email2, '')) = '' AND Ativo IS NULL",
                         p);
  return static_cast<int>(r[0]["n"].asInt());
}

// Rows with status 'Erro' are passed over, so a failed customer can be tried again the same day.
bool JaRecebeuEmail(db::Connection& c, const std::string& malaDireta, std::int64_t cliente, const rtl::Date& hoje) {
  return !c.query("SELECT Controle FROM tmalaemailenviado WHERE MalaDireta = :pM AND Cliente = :pC AND Data = :pD "
                  "AND Status <> 'Erro'",
                  {{"pM", malaDireta}, {"pC", cliente}, {"pD", hoje}})
              .empty();
}

void RegistraEmail(db::Connection& c, const std::string& status, const std::string& malaDireta,
                   const std::string& assunto, const DestinatarioEmail& d, const std::string& obs,
                   const rtl::DateTime& quando) {
  // An address that fails validation is logged as NULL, but the row is still written.
  const auto valido = [](const std::string& e) { return lib::ValidaEmail(e) ? db::Param(e) : db::Param(nullptr); };
  c.execute("insert into tmalaemailenviado ( Status, MalaDireta, Assunto, Cliente, Email, Email2, Data, Hora, Obs) "
            "values ( :pStatus, :pMalaDireta, :pAssunto, :pCliente, :pEmail, :pEmail2, :pData, :pHora, :pObs)",
            {{"pStatus", status},
             {"pMalaDireta", malaDireta},
             {"pAssunto", nulo(rtl::Utf8Copy(assunto, 1, 40))},
             {"pCliente", d.controle},
             {"pEmail", valido(d.email)},
             {"pEmail2", valido(d.email2)},
             {"pData", quando.date},
             {"pHora", quando.time},
             {"pObs", nulo(rtl::Utf8Copy(obs, 1, 255))}});
}

}  // namespace marketing
