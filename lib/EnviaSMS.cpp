/*
 * Sends text messages through an HTTP gateway and records the outcome. For a customer, EnviaSMS
 * picks the row and hands EnviaCelulares a sending function; EnviaCelulares decides which numbers
 * to try, calls that function for each and writes one log row for the attempt. That row is also
 * what later calls read to avoid repeating a message or an error on the same day. EnviaSMSEmpresa
 * sends straight to the company's numbers without that log. Both copy a sent message to the
 * central database, where a failed copy does not undo the success.
 */
#include "lib/EnviaSMS.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

#include "lib/validators.h"
#include "platform/net/http.h"
#include "platform/rtl/format.h"
#include "platform/ui/segundo_plano.h"

namespace lib {
namespace {

// The keys of a "1,2,3" list, each checked to be a number.
db::Params chaves(const std::string& lista, std::string& marcadores) {
  // Values are bound, and only the generated names enter the statement: "3, 7" gives the markers
  // ":pK0, :pK1" with pK0 = 3 and pK1 = 7. The caller passes marcadores empty, since the names are
  // appended to it. Empty items, as in "3,,7" or after a final comma, are skipped.
  db::Params p;
  std::size_t de = 0;
  int n = 0;
  while (de <= lista.size()) {
    const auto ate = lista.find(',', de);
    std::string k = lista.substr(de, ate == std::string::npos ? std::string::npos : ate - de);
    while (!k.empty() && k.front() == ' ') k.erase(0, 1);
    while (!k.empty() && k.back() == ' ') k.pop_back();
    if (!k.empty()) {
      // Eighteen digits always fit in 64 signed bits, so stoll below cannot overflow. A sign is
      // refused as well, because only digits pass.
      if (k.find_first_not_of("0123456789") != std::string::npos || k.size() > 18)
        throw std::invalid_argument("Código inválido na lista: " + k);
      const std::string nome = "pK" + std::to_string(n++);
      marcadores += (marcadores.empty() ? ":" : ", :") + nome;
      p.set(nome, static_cast<std::int64_t>(std::stoll(k)));
    }
    if (ate == std::string::npos) break;
    de = ate + 1;
  }
  // An empty list would leave "IN ()", which is a syntax error; "IN (NULL)" is valid and matches
  // no row.
  if (marcadores.empty()) marcadores = "NULL";
  return p;
}

}  // namespace

void CopiaCentralSMS(const AmbienteSMS& a, const RespostaSMS& r, const std::string& id, const char* origem) {
  if (!a.central) return;
  // The connection is local, so it lasts only for this one insert and leaves the caller's
  // connection and its transaction alone.
  db::Connection c;
  c.connect(*a.central);
  c.execute("INSERT INTO tmessage (id, direction, mid, mfrom, mto, text, timestamp, Origem) VALUES "
            "(:pId, :pDirection, :pMid, :pFrom, :pTo, :pText, :pTimestamp, :pOrigem)",
            {{"pId", id},
             {"pDirection", r.direction},
             {"pMid", r.id},
             {"pFrom", r.from.empty() ? db::Param(nullptr) : db::Param(r.from)},
             {"pTo", r.to},
             {"pText", r.text},
             {"pTimestamp", rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", a.agora())},
             {"pOrigem", std::string(origem)}});
}

namespace {

// NULL and empty text become the same, so callers need only test for empty.
std::string s(const db::Row& r, const char* campo) { return r[campo].isNull() ? std::string() : r[campo].asString(); }

// Counts characters, not bytes: in UTF-8 the bytes after the first of a character have the form
// 10xxxxxx, and the inner loop takes them along. "Olá!" cut to 3 gives "Olá", which is 4 bytes. A
// plain substr could split the accented letter and leave invalid text for the database.
std::string corta(const std::string& t, std::size_t n) {
  std::size_t i = 0, k = 0;
  while (i < t.size() && k < n) {
    ++k, ++i;
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
  }
  return t.substr(0, i);
}

}  // namespace

RespostaSMS EnviaMensagemGateway(const GatewaySMS& g, const std::string& numero, const std::string& texto) {
  // The members in the gateway's published order: "to", "from", "contents" ("type", "text").
  nlohmann::ordered_json conteudo;
  conteudo["type"] = "text";
  conteudo["text"] = texto;
  nlohmann::ordered_json corpo;
  corpo["to"] = "55" + numero;
  corpo["from"] = "";
  corpo["contents"] = nlohmann::ordered_json::array({conteudo});
  net::HttpRequest req;
  req.method = "POST";
  req.url = g.url;
  req.headers = {{"Content-Type", "application/json"}, {"X-API-Token", g.token}};
  // dump throws when the text is not valid UTF-8, so such a message fails here, before a request
  // is made.
  req.body = corpo.dump();
  const net::HttpResponse resp = net::httpRequest(req, g.opcoes);
  if (!resp.ok())
    throw std::runtime_error("O serviço de SMS respondeu " + std::to_string(resp.status) + ": " + corta(resp.body, 200));
  // An answer that passes ok() but cannot be read throws as well, so the callers count the number
  // as not sent.
  return LeRespostaSMS(resp.body);
}

// A missing member gives an empty text, but one of another type makes value throw, as does an
// answer that is not an object. Only the id is required.
RespostaSMS LeRespostaSMS(const std::string& corpo) {
  try {
    const auto j = nlohmann::json::parse(corpo);
    RespostaSMS r;
    r.id = j.value("id", "");
    r.from = j.value("from", "");
    r.to = j.value("to", "");
    r.direction = j.value("direction", "");
    if (j.contains("contents") && j["contents"].is_array() && !j["contents"].empty())
      r.text = j["contents"][0].value("text", "");
    // Caught by the handler just below, so the caller sees the general message and not this one.
    if (r.id.empty()) throw std::runtime_error("sem id");
    return r;
  } catch (const std::exception&) {
    throw std::runtime_error("O serviço de SMS deu uma resposta inválida.");
  }
}

bool EnviaCelulares(db::Connection& c, std::int64_t cliente, const std::string& celular, const std::string& celular2,
                    const LogSMS& l, const std::function<void(const std::string& numero)>& envia) {
  const std::string hoje = rtl::FormatDateTime("yyyy-mm-dd", l.agora);
  const auto nulo = [](const std::string& v) { return v.empty() ? db::Param(nullptr) : db::Param(v); };
  const auto registroDeHoje = [&](const std::string& filtro, db::Params p) {
    p.set("pM", nulo(l.malaDireta));
    p.set("pC", cliente);
    p.set("pD", hoje);
    // The operator <=> treats two NULLs as equal. A message without a campaign is logged with
    // MalaDireta NULL, and a plain "=" would never find that row again.
    return !c.query("SELECT Controle FROM tmalasmsenviado WHERE MalaDireta <=> :pM AND Cliente = :pC AND Data = :pD "
                    "AND " + filtro,
                    p)
                .empty();
  };
  // A number served today, in either column.
  const auto servido = [&](const std::string& n) {
    return registroDeHoje("((Celular = :pN AND StatusCelular = :pS) OR (Celular2 = :pN AND StatusCelular2 = :pS))",
                 {{"pN", n}, {"pS", l.sucesso}});
  };
  const std::string numeros[] = {celular, celular2};
  std::string nota, estado[2];
  bool pulou = false, tentou = false, saiu = false;
  for (int i = 0; i < 2; ++i) {
    const std::string& n = numeros[i];
    if (n.empty()) continue;
    // An invalid number skips the lookup and goes on to be noted as an error below.
    if (l.umaVezPorDia && ValidaCelular(n) && servido(n)) {
      pulou = true;
      continue;
    }
    tentou = true;
    if (!ValidaCelular(n)) {
      nota = i == 0 ? "Cel 1 numero inval " : "Cel 2 numero inva";
      estado[i] = "Erro";
      continue;
    }
    try {
      envia(n);
      estado[i] = l.sucesso;
      saiu = true;
    } catch (const std::exception& e) {
      const std::string erro = e.what();
      nota = i == 0 ? "Cel 1 " + erro + " " : nota + "Cel 2 " + erro;
      estado[i] = "Erro";
    }
  }
  // Nothing was left to try. A skipped number means the campaign already reached this customer
  // today; with both numbers empty, a successful row of today is looked for instead. Either way no
  // new row is written.
  if (!tentou && l.umaVezPorDia && (pulou || registroDeHoje("Status = :pS", {{"pS", l.sucesso}}))) return true;
  // The row is dropped only when no number went out. If the first number is sent and the second
  // fails, the row must be kept: it has Status "Erro" but StatusCelular "Enviado", and that is how
  // servido knows to skip the first number on the next run with umaVezPorDia. If the second then
  // fails again, this line prevents another "Erro" row.
  if (!nota.empty() && !saiu && l.umErroPorDia && registroDeHoje("Status = 'Erro'", {})) return false;
  auto coluna = [](const std::string& n) {
    // An empty number or one of another length is stored as NULL; its status column still tells
    // what happened to it.
    return n.size() == 10 || n.size() == 11 ? db::Param(n) : db::Param(nullptr);
  };
  const std::string obs = nota.empty() ? l.obsPadrao : nota;
  c.execute("INSERT INTO tmalasmsenviado (Status, MalaDireta, Assunto, Cliente, Celular, Celular2, StatusCelular, "
            "StatusCelular2, Data, Hora, Obs) VALUES (:pS, :pM, :pA, :pC, :pC1, :pC2, :pS1, :pS2, :pD, :pH, :pO)",
            {{"pS", nota.empty() ? l.sucesso : std::string("Erro")},
             {"pM", nulo(l.malaDireta)},
             {"pA", l.assunto.empty() ? db::Param(nullptr) : db::Param(corta(l.assunto, 40))},
             {"pC", cliente},
             {"pC1", coluna(numeros[0])},
             {"pC2", coluna(numeros[1])},
             {"pS1", nulo(estado[0])},
             {"pS2", nulo(estado[1])},
             {"pD", hoje},
             {"pH", rtl::FormatDateTime("hh:nn:ss", l.agora)},
             {"pO", obs.empty() ? db::Param(nullptr) : db::Param(corta(obs, 255))}});
  return nota.empty();
}

bool EnviaSMS(db::Connection& c, const AmbienteSMS& a, const std::string& lista, const std::string& malaDireta,
              const std::string& assunto, const std::string& texto, const std::string& obsPadrao, bool umaVezPorDia) {
  std::string marcadores;
  const db::Params p = chaves(lista, marcadores);
  const auto r = c.query("SELECT Controle, Nome, Celular, Celular2 FROM tcli WHERE Controle IN (" + marcadores +
                             ") AND (Celular IS NOT NULL OR Celular2 IS NOT NULL) AND Ativo IS NULL ORDER BY Nome",
                         p);
  // Also the result when the list is empty or when the customers in it are inactive or have no
  // mobile.
  if (r.empty()) return false;
  const auto& cli = r[0];
  const auto emp = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string cnpj = emp.empty() ? "" : s(emp[0], "CNPJ");
  LogSMS l;
  l.malaDireta = malaDireta;
  l.assunto = assunto;
  l.obsPadrao = obsPadrao;
  l.umaVezPorDia = umaVezPorDia;
  // Read once, so the lookups for today and the logged date and time agree even if sending runs
  // past midnight.
  l.agora = a.agora();
  // The gateway and the central copy off the calling thread: the screen that sends keeps
  // repainting; the log rows stay on the caller's connection and thread.
  return EnviaCelulares(c, cli["Controle"].asInt(), s(cli, "Celular"), s(cli, "Celular2"), l,
                        [&](const std::string& n) {
                          // The inner function holds n and the surrounding variables by reference,
                          // and EnviaCelulares marks the number as sent as soon as this returns.
                          // Both rely on the work being finished by then and on a gateway failure
                          // coming back as an exception.
                          ui::EmSegundoPlano([&] {
                            const RespostaSMS resp = EnviaMensagemGateway(a.gateway, n, texto);
                            // Without this inner try a failed copy would reach EnviaCelulares,
                            // which would log a delivered message as "Erro" and leave the number
                            // open to a second sending.
                            try {
                              CopiaCentralSMS(a, resp, cnpj, "C");
                            } catch (const std::exception&) {
                              // The message went out; only its copy is missing.
                            }
                          });
                        });
}

bool EnviaSMSEmpresa(db::Connection& c, const AmbienteSMS& a, const std::string& lista, const std::string& texto) {
  std::string marcadores;
  const db::Params p = chaves(lista, marcadores);
  bool enviou = false;
  for (const auto& e : c.query("SELECT Controle, EmpresaRazaoSocial, Celular, Celular2 FROM tempresa WHERE Controle IN (" +
                                   marcadores + ") AND (Celular IS NOT NULL OR Celular2 IS NOT NULL)",
                               p)) {
    for (const char* campo : {"Celular", "Celular2"}) {
      const std::string n = s(e, campo);
      if (n.empty() || !ValidaCelular(n)) continue;
      try {
        const RespostaSMS resp = EnviaMensagemGateway(a.gateway, n, texto);
        // Set before the copy, so that a failed copy still counts as sent. Failures are swallowed
        // per number, and the remaining numbers and companies are still tried.
        enviou = true;
        try {
          CopiaCentralSMS(a, resp, "00000000000000", "A");
        } catch (const std::exception&) {
        }
      } catch (const std::exception&) {
      }
    }
  }
  return enviou;
}

namespace {

std::string telefones(const db::Result& r, const char* fixo1, const char* fixo2, const char* movel1,
                      const char* movel2) {
  // The reads of r[0] below need a row; an unknown customer ends here with an empty text.
  if (r.empty()) return {};
  std::string t;
  // The blank goes before each number except the first, so invalid numbers leave no gaps.
  // Landlines come before mobiles.
  auto poe = [&t](const std::string& n) { t += (t.empty() ? "" : " ") + n; };
  for (const char* c : {fixo1, fixo2})
    if (ValidaTelefone(r[0][c].asString())) poe(MascaraTelefone(r[0][c].asString()));
  for (const char* c : {movel1, movel2})
    if (ValidaCelular(r[0][c].asString())) poe(MascaraCelular(r[0][c].asString()));
  return t;
}

}  // namespace

std::string RetornaTelefonesEmpresa(db::Connection& c) {
  return telefones(c.query("SELECT Telefone, Fax, Celular, Celular2 FROM tempresa ORDER BY Controle LIMIT 1"),
                   "Telefone", "Fax", "Celular", "Celular2");
}

std::string RetornaTelefonesCliente(db::Connection& c, std::int64_t cliente) {
  return telefones(c.query("SELECT Telefone, Telefone2, Celular, Celular2 FROM tcli WHERE Controle = :pC",
                           {{"pC", cliente}}),
                   "Telefone", "Telefone2", "Celular", "Celular2");
}

}  // namespace lib
