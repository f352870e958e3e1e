#include "platform/db/trava.h"

#include <optional>
#include <random>
#include <thread>

namespace db {
namespace {

constexpr unsigned kErroChaveDuplicada = 1062;
constexpr unsigned kErroTabelaInexistente = 1146;

// This connection's session as a hold names it, and whether the session a holder's text
// names has ended (defined below, with the session-bound holds).
std::string TextoDestaSessao(Connection& c);
bool SessaoDoDonoTerminou(Connection& c, const std::string& dono);

}  // namespace

std::string NovoToken() {
  static thread_local std::mt19937_64 sorteio{std::random_device{}() ^
                                              (static_cast<std::uint64_t>(std::random_device{}()) << 32)};
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 2; ++i) {
    std::uint64_t v = sorteio();
    for (int j = 0; j < 16; ++j, v >>= 4) s += hex[v & 15];
  }
  return s;
}

std::vector<schema::Table> TabelasTrava() {
  return {schema::table("ttrava",
                        {{"Nome", "varchar(100)", true}, {"Dono", "varchar(200)", true}, {"Validade", "datetime", true}},
                        {{"Nome", {"Nome"}, true}}),
          schema::table("tgravacao",
                        {{"Conexao", "varchar(40)", true}, {"Gravacoes", "bigint(20)", true}, {"Data", "datetime", true}},
                        {{"Conexao", {"Conexao"}, true}})};
}

Trava::Trava(Connection& c, std::string nome, std::chrono::milliseconds espera, std::chrono::seconds validade)
    : c_(c), nome_(std::move(nome)), validade_(validade) {
  if (c_.inTransaction()) throw Error("A trava " + nome_ + " deve ser tomada fora de uma transação.");
  // The holder's token and its session: a holder whose program died gives the name up at
  // once, as a server's own lock would, not only when its hold lapses.
  dono_ = NovoToken() + "|" + TextoDestaSessao(c_);
  const auto limite = std::chrono::steady_clock::now() + espera;
  thread_local std::minstd_rand sorteio{std::random_device{}()};
  std::uniform_int_distribution<int> pausa(20, 80);
  while (!(obtida_ = tenta()) && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(pausa(sorteio)));
}

Trava::~Trava() {
  try {
    libera();
  } catch (...) {
  }
}

bool Trava::tenta() {
  const Params p{{"pN", nome_}, {"pD", dono_}, {"pS", static_cast<std::int64_t>(validade_.count())}};
  try {
    c_.execute("INSERT INTO ttrava (Nome, Dono, Validade) VALUES (:pN, :pD, UTC_TIMESTAMP() + INTERVAL :pS SECOND)", p);
    return true;
  } catch (const Error& e) {
    if (e.code() == kErroTabelaInexistente) {
      // A database older than the lock table (or being created): the table is made here.
      c_.execute(schema::createStatement(TabelasTrava().front()));
      return tenta();
    }
    // Another holds it (here, or its insert reached this node first), or the cluster
    // gave this statement up for another node's write of the same row.
    if (e.code() != kErroChaveDuplicada && !VitimaDeImpasse(e) && !ConexaoPerdida(e)) throw;
  }
  try {
    if (c_.execute("UPDATE ttrava SET Dono = :pD, Validade = UTC_TIMESTAMP() + INTERVAL :pS SECOND "
                   "WHERE Nome = :pN AND (Validade < UTC_TIMESTAMP() OR Dono = :pD)",
                   p).affectedRows == 1)
      return true;
    const auto r = c_.query("SELECT Dono FROM ttrava WHERE Nome = :pN", {{"pN", nome_}});
    if (r.empty()) return false;
    const std::string antigo = r[0]["Dono"].asString();
    if (!SessaoDoDonoTerminou(c_, antigo)) return false;
    return c_.execute("UPDATE ttrava SET Dono = :pD, Validade = UTC_TIMESTAMP() + INTERVAL :pS SECOND "
                      "WHERE Nome = :pN AND Dono = :pA",
                      {{"pN", nome_}, {"pD", dono_}, {"pA", antigo}, {"pS", static_cast<std::int64_t>(validade_.count())}})
               .affectedRows == 1;
  } catch (const Error& e) {
    if (!VitimaDeImpasse(e) && !ConexaoPerdida(e)) throw;
    return false;
  }
}

bool Trava::renova() {
  if (!obtida_) return false;
  obtida_ = c_.execute("UPDATE ttrava SET Validade = UTC_TIMESTAMP() + INTERVAL :pS SECOND "
                       "WHERE Nome = :pN AND Dono = :pD",
                       {{"pN", nome_}, {"pD", dono_}, {"pS", static_cast<std::int64_t>(validade_.count())}})
                .affectedRows == 1;
  return obtida_;
}

namespace {

// "sessao|<connection number>|<server>|<host>|<port>": the server is told apart by its
// host name and port as it reports them, the nodes of one machine's cluster included.
struct Sessao {
  std::string numero, servidor, host, porta;
  std::string texto() const { return "sessao|" + numero + "|" + servidor + "|" + host + "|" + porta; }
};

// The address is the server in use, never the connection's whole list of servers: asked
// by that list, another workstation would reach the first of them that answers, which
// after a move is not the holder's.
Sessao estaSessao(Connection& c) {
  const auto r = c.query("SELECT CONNECTION_ID() AS n, CONCAT(@@hostname, ':', @@port) AS s");
  const std::string atual = c.servidorAtual();
  const auto doisPontos = atual.rfind(':');
  return {r[0]["n"].asString(), r[0]["s"].asString(), atual.substr(0, doisPontos), atual.substr(doisPontos + 1)};
}

std::optional<Sessao> leSessao(const std::string& t) {
  std::vector<std::string> partes;
  std::size_t i = 0;
  for (std::size_t j; (j = t.find('|', i)) != std::string::npos; i = j + 1) partes.push_back(t.substr(i, j - i));
  partes.push_back(t.substr(i));
  if (partes.size() != 5 || partes[0] != "sessao") return std::nullopt;
  return Sessao{partes[1], partes[2], partes[3], partes[4]};
}

bool conexaoViva(Connection& c, const std::string& numero) {
  return !c.query("SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = :pI",
                  {{"pI", static_cast<std::int64_t>(std::stoll(numero))}})
              .empty();
}

// Whether the session `s` is still connected: asked of this server when it is the one,
// else of the holder's server at the address it reached it by. A server that does not
// answer took its sessions with it.
bool sessaoViva(Connection& c, const Sessao& eu, const Sessao& s) {
  if (s.servidor == eu.servidor) return conexaoViva(c, s.numero);
  ConnectParams p = c.params();
  p.host = s.host;
  p.port = static_cast<unsigned>(std::stoul(s.porta));
  p.unixSocket.clear();
  p.database.clear();
  p.connectTimeoutSeconds = 3;
  p.readTimeoutSeconds = 5;
  try {
    Connection outro;
    outro.connect(p);
    const auto r = outro.query("SELECT CONCAT(@@hostname, ':', @@port) AS s");
    return r[0]["s"].asString() == s.servidor && conexaoViva(outro, s.numero);
  } catch (const Error&) {
    return false;
  }
}

std::string TextoDestaSessao(Connection& c) { return estaSessao(c).texto(); }

bool SessaoDoDonoTerminou(Connection& c, const std::string& dono) {
  const auto barra = dono.find('|');
  const auto s = barra == std::string::npos ? std::nullopt : leSessao(dono.substr(barra + 1));
  return s && !sessaoViva(c, estaSessao(c), *s);
}

std::optional<std::string> donoDe(Connection& c, const std::string& nome) {
  const auto r = c.query("SELECT Dono FROM ttrava WHERE Nome = :pN", {{"pN", nome}});
  if (r.empty()) return std::nullopt;
  return r[0]["Dono"].asString();
}

}  // namespace

bool TravaDaSessaoMinha(Connection& c, const std::string& nome) {
  const auto dono = donoDe(c, nome);
  return dono && *dono == estaSessao(c).texto();
}

bool TravaDaSessaoComOutra(Connection& c, const std::string& nome, std::chrono::milliseconds espera) {
  const Sessao eu = estaSessao(c);
  const auto limite = std::chrono::steady_clock::now() + espera;
  for (;;) {
    const auto dono = donoDe(c, nome);
    if (!dono || *dono == eu.texto()) return false;
    const auto s = leSessao(*dono);
    if (!s || !sessaoViva(c, eu, *s)) return false;
    if (std::chrono::steady_clock::now() >= limite) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool TomaTravaDaSessao(Connection& c, const std::string& nome) {
  const Sessao eu = estaSessao(c);
  const Params p{{"pN", nome}, {"pD", eu.texto()}};
  try {
    c.execute("INSERT INTO ttrava (Nome, Dono, Validade) VALUES (:pN, :pD, UTC_TIMESTAMP())", p);
    return true;
  } catch (const Error& e) {
    if (e.code() == kErroTabelaInexistente && !c.inTransaction()) {
      c.execute(schema::createStatement(TabelasTrava().front()));
      return TomaTravaDaSessao(c, nome);
    }
    if (e.code() != kErroChaveDuplicada) throw;
  }
  const auto dono = donoDe(c, nome);
  if (!dono) return false;
  if (*dono == eu.texto()) return true;
  const auto s = leSessao(*dono);
  if (s && sessaoViva(c, eu, *s)) return false;
  // The holder is gone: taken over only if no one else took it over meanwhile.
  return c.execute("UPDATE ttrava SET Dono = :pD WHERE Nome = :pN AND Dono = :pV",
                   {{"pN", nome}, {"pD", eu.texto()}, {"pV", *dono}})
             .affectedRows == 1;
}

void LiberaTravaDaSessao(Connection& c, const std::string& nome) {
  c.execute("DELETE FROM ttrava WHERE Nome = :pN AND Dono = :pD", {{"pN", nome}, {"pD", estaSessao(c).texto()}});
}

void Trava::libera() {
  if (!obtida_) return;
  obtida_ = false;
  if (c_.connected()) c_.execute("DELETE FROM ttrava WHERE Nome = :pN AND Dono = :pD", {{"pN", nome_}, {"pD", dono_}});
}

}  // namespace db
