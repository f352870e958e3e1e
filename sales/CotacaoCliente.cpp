/*
 * Finds the latest quotation that shares a phone or plate with a customer, and records which
 * phones made the match. The search collects the customer's phones and plates, runs one statement
 * at one or two cut-off times, then drops the result if its operator fails the seller checks. The
 * quotation it returns is the input of the linking step, which reads the customer's phones again
 * and writes one row per matching phone. A quotation matched only by plate therefore links no
 * rows.
 */
#include "sales/CotacaoCliente.h"

#include <vector>

#include "lib/ConsultaCampo.h"
#include "lib/SequenciaMecanico.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"

namespace vendas {
namespace {

// ":pX0, :pX1, ..." with each value bound.
std::string lista(const std::string& prefixo, const std::vector<std::string>& v, db::Params& p) {
  // The names (pF0, pF1, ...) go into the SQL and the values only into p, so the caller must run
  // the statement with the same p. An empty v gives an empty text, which is not valid inside IN (
  // ).
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string n = prefixo + std::to_string(i);
    r += (i ? ", :" : ":") + n;
    p.set(n, v[i]);
  }
  return r;
}

}  // namespace

std::optional<CotacaoCliente> CotacaoRecenteDoCliente(db::Connection& c, std::int64_t cliente,
                                                      const rtl::DateTime& agora) {
  auto cli = c.query("SELECT Telefone, Telefone2, Celular, Celular2 FROM tcli WHERE Controle = :pC", {{"pC", cliente}});
  if (cli.empty()) return std::nullopt;
  std::vector<std::string> fones;
  for (const char* k : {"Telefone", "Telefone2"})
    if (lib::ValidaTelefone(cli[0][k].asString())) fones.push_back(cli[0][k].asString());
  for (const char* k : {"Celular", "Celular2"})
    if (lib::ValidaCelular(cli[0][k].asString())) fones.push_back(cli[0][k].asString());
  // The placeholder keeps the IN list from being empty when no phone is valid; the plates can
  // still match. The plates get the same treatment below.
  if (fones.empty()) fones.push_back("0");
  std::vector<std::string> placas;
  for (const auto& r : c.query("Select Placa From tveic Where Cliente =:pCli", {{"pCli", cliente}}))
    placas.push_back(r["Placa"].asString());
  if (placas.empty()) placas.push_back("0");

  // The phone list appears three times in the statement but is bound once, because the names
  // repeat. Landlines and mobiles share that list, so any of them can match any of the three phone
  // columns.
  const auto busca = [&](const rtl::DateTime& corte) -> std::optional<CotacaoCliente> {
    db::Params p;
    const std::string f = lista("pF", fones, p), pl = lista("pP", placas, p);
    p.set("pCorte", corte);
    auto r = c.query("Select Controle,Operador,Telefone,Celular,Celular2 From tcotacao Where (Telefone IN (" + f +
                         ") Or Celular IN (" + f + ") Or Celular2 IN (" + f + ") Or Placa IN (" + pl +
                         ")) And TIMESTAMP(Data, Hora) <= :pCorte Order By Data DESC, Hora DESC LIMIT 1",
                     p);
    if (r.empty()) return std::nullopt;
    return CotacaoCliente{r[0]["Controle"].asInt(), r[0]["Operador"].asInt(), r[0]["Telefone"].asString(),
                          r[0]["Celular"].asString(), r[0]["Celular2"].asString()};
  };
  std::optional<CotacaoCliente> q;
  const std::string horas = lib::RetornaConfiguracao(c, "DefiniQtdHorasAssociarCotacao");
  const auto h = rtl::TryStrToTime(horas + ":00");
  // The setting is read as hours by adding ":00", so "02" becomes 02:00. An empty or unreadable
  // one skips this first search.
  if (!horas.empty() && h) {
    // Today's date with the clock time of now minus those hours.
    const std::int64_t segundos = (agora.time.hour * 3600 + agora.time.minute * 60 + agora.time.second) -
                                  (h->hour * 3600 + h->minute * 60);
    const std::int64_t s = ((segundos % 86400) + 86400) % 86400;
    // At 14:30:15 with "02", 52215 - 7200 = 45015 seconds, which splits into 12:30:15.
    q = busca({agora.date, {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)}});
  }
  // Runs only when the first search found nothing, so an older quotation wins over a recent one:
  // at 14:30 with "02", one from 10:00 is taken before one from 13:00.
  if (!q) q = busca(agora);
  if (!q) return std::nullopt;
  // A refused operator ends the search; no older quotation is tried in its place.
  auto v = c.query("SELECT Ativo FROM tvend WHERE Controle = :pC", {{"pC", q->operador}});
  if (v.empty() || v[0]["Ativo"].asString() == "N") return std::nullopt;
  if (lib::RetornaConfiguracao(c, "SomenteDefiniVendedorBaseadoCotacaoTiverPonto") == "SIM" &&
      !lib::VerificaVendedorBateuPonto(c, std::to_string(q->operador), agora.date))
    return std::nullopt;
  return q;
}

int AssociaCotacaoCliente(db::Connection& c, const CotacaoCliente& q, std::int64_t cliente, std::int64_t vendedor,
                          const rtl::DateTime& agora) {
  auto cli = c.query("SELECT Telefone, Telefone2, Celular, Celular2 FROM tcli WHERE Controle = :pC", {{"pC", cliente}});
  if (cli.empty()) return 0;
  const auto v = [&](const char* k) { return cli[0][k].asString(); };
  std::vector<std::string> fones;
  // The numbers are compared as plain text, so the same number stored with and without a mask does
  // not match.
  if (lib::ValidaTelefone(q.telefone) && (q.telefone == v("Telefone") || q.telefone == v("Telefone2")))
    fones.push_back(q.telefone);
  for (const auto* m : {&q.celular, &q.celular2})
    if (lib::ValidaCelular(*m) && (*m == v("Celular") || *m == v("Celular2"))) fones.push_back(*m);
  // Opened after the early return and the phone checks; the commit comes after the last insert, so
  // the links are recorded together.
  db::Transaction t(c);
  for (const auto& f : fones)
    c.execute("insert into tcotacaocliente ( Cotacao, Cliente, Fone, Operador, Vendedor, Data, Hora) values ( :pCotacao, "
              ":pCliente, :pFone, :pOperador, :pVendedor, :pData, :pHora)",
              {{"pCotacao", q.controle}, {"pCliente", cliente}, {"pFone", f}, {"pOperador", q.operador},
               {"pVendedor", vendedor}, {"pData", agora.date}, {"pHora", agora.time}});
  t.commit();
  return static_cast<int>(fones.size());
}

}  // namespace vendas
