/*
 * Gathers what identifies this workstation and writes it to its row in tconexao on connecting and
 * disconnecting. Each event has two forms: one writes values already gathered, the other gathers
 * them first on a background thread and then calls the first. The public address decides whether
 * anything is written, since gathering stops without it. Errors are turned into false on the way,
 * so callers see no exception from the statements or from the gathering.
 */
#include "lib/RegistroConexao.h"

#include <unistd.h>

#include "lib/system_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/segundo_plano.h"

namespace lib {

namespace {

// The length counts bytes, not characters.
std::string corta(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// The environment variable comes first and the system's host name is the fallback. If both fail
// the name is empty, and the connection is still recorded.
std::string nomeComputador() {
  std::string nome = RetornaVariavelAmbiente("COMPUTERNAME");
  if (nome.empty()) {
    char buf[256] = {};
    // The buffer starts zeroed and its last byte is never offered, so the name ends in a zero even
    // when it is cut.
    if (::gethostname(buf, sizeof buf - 1) == 0) nome = buf;
  }
  return nome;
}

// Parameters shared by the connection and disconnection statements. The clock is read once, so
// date and time belong to the same moment even around midnight.
db::Params comuns(const DadosEstacao& d) {
  const rtl::DateTime agora = rtl::DateTime::now();
  return {{"pMac", corta(d.MacAdress, 17)},   {"pNomePC", corta(d.NomePC, 30)},
          {"pNomeUsuario", corta(d.NomeUsuario, 30)}, {"pIPLocal", corta(d.IPLocal, 15)},
          {"pIPExterno", corta(d.IPExterno, 15)}, {"pData", agora.date},
          {"pHora", rtl::Time{agora.time.hour, agora.time.minute, agora.time.second, 0}}};
}

}  // namespace

bool ColetaDadosEstacao(const std::string& paginaIPExterno, DadosEstacao& d) {
  d.IPExterno = RetornaIPExterno(paginaIPExterno);
  // Checked first, so a failed page lookup leaves the other fields as they were.
  if (d.IPExterno.empty()) return false;
  d.MacAdress = RetornaMacAddress();
  d.NomePC = nomeComputador();
  d.NomeUsuario = RetornaUsuarioWindows();
  d.IPLocal = RetornaIPLocal();
  d.SO = RetornaVersaoWindows();
  return true;
}

bool RegistraConexao(db::Connection& conn, const DadosEstacao& d) {
  try {
    db::Params p = comuns(d);
    p.set("pSO", corta(d.SO, 50));
    p.set("pServidor", std::string(conn.params().host == "localhost" ? "SIM" : "NAO"));
    // The address is cut here just as in comuns; otherwise a longer one would never match its
    // stored form and each connection would try to insert a new row.
    const bool existe =
        !conn.query("SELECT Controle FROM tconexao WHERE MacAdress = :pMac", {{"pMac", corta(d.MacAdress, 17)}})
             .empty();
    if (existe)
      conn.execute(
          "UPDATE tconexao SET DataConexao = :pData, HoraConexao = :pHora, NomePC = :pNomePC, "
          "NomeUsuario = :pNomeUsuario, IPLocal = :pIPLocal, IPExterno = :pIPExterno, SO = :pSO, "
          "Servidor = :pServidor, Status = 'Conectado' WHERE MacAdress = :pMac",
          p);
    else
      conn.execute(
          "INSERT INTO tconexao (MacAdress, DataRegistro, HoraRegistro, DataConexao, HoraConexao, "
          "NomePC, NomeUsuario, IPLocal, IPExterno, SO, Servidor, Status) VALUES (:pMac, :pData, "
          ":pHora, :pData, :pHora, :pNomePC, :pNomeUsuario, :pIPLocal, :pIPExterno, :pSO, "
          ":pServidor, 'Conectado')",
          p);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// The public address comes from a web page: asked off the user-interface thread, which
// keeps processing events meanwhile.
bool coletaEmSegundoPlano(const std::string& paginaIPExterno, DadosEstacao& d) {
  bool ok = false;
  try {
    // The lambda writes to ok and d by reference, so both are read only after this call returns.
    ui::EmSegundoPlano([&] { ok = ColetaDadosEstacao(paginaIPExterno, d); });
  } catch (const std::exception&) {
    return false;
  }
  return ok;
}

}  // namespace

bool RegistraConexao(db::Connection& conn, const std::string& paginaIPExterno) {
  DadosEstacao d;
  // Only the gathering leaves this thread; the statements on conn run here, and not at all when
  // gathering fails.
  return coletaEmSegundoPlano(paginaIPExterno, d) && RegistraConexao(conn, d);
}

bool RegistraDesconexao(db::Connection& conn, const DadosEstacao& d) {
  try {
    // An address without a row matches nothing, and the answer is still true.
    conn.execute(
        "UPDATE tconexao SET DataDesconexao = :pData, HoraDesconexao = :pHora, NomePC = :pNomePC, "
        "NomeUsuario = :pNomeUsuario, IPLocal = :pIPLocal, IPExterno = :pIPExterno, "
        "Status = 'Desconectado' WHERE MacAdress = :pMac",
        comuns(d));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool RegistraDesconexao(db::Connection& conn, const std::string& paginaIPExterno) {
  DadosEstacao d;
  return coletaEmSegundoPlano(paginaIPExterno, d) && RegistraDesconexao(conn, d);
}

}  // namespace lib
