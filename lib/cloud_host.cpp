/*
 * Finds a host that answers for a branch by trying the configured one, then the registry server,
 * and last the external address the registry holds. Each try goes through answers, and failures
 * end in empty text. The registry settings live in one process-wide object, to be filled before a
 * call that relies on the default argument.
 */
#include "lib/cloud_host.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "platform/net/ping.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

constexpr int kTimeoutMs = 5000;

int portNumber(const std::string& text) {
  const auto b = text.find_first_not_of(" \t");
  const std::string t =
      b == std::string::npos ? std::string() : text.substr(b, text.find_last_not_of(" \t") - b + 1);
  // Counts the characters stoi read, so "3306x" gives 4 of 5 and is refused below. A failed
  // conversion sets it to 0, which an empty text would also match, hence the t.empty() test.
  std::size_t used = 0;
  int port = 0;
  try {
    port = std::stoi(t, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (t.empty() || used != t.size() || port < 0 || port > 65535)
    throw std::invalid_argument("'" + text + "' não é um número de porta válido.");
  return port;
}

bool answers(const std::string& host, int port) {
  // Window events are processed while the ping waits, so the screen does not freeze, but other
  // handlers can run in the middle of RetornaHostNuvem.
  return net::PingHost(kTimeoutMs, host, port, [] {
           ui::service().processEvents();
           return true;
         }) == 0;
}

}  // namespace

namespace {
db::ConnectParams& nuvem() {
  static db::ConnectParams p;
  return p;
}
}  // namespace

db::ConnectParams ParametrosNuvem() { return nuvem(); }

void DefineParametrosNuvem(const db::ConnectParams& p) { nuvem() = p; }

std::string RetornaHostNuvem(const std::string& host, const std::string& hostEsp,
                             const std::string& porta, const std::string& exibeMsg,
                             const db::ConnectParams& nuvem) {
  const bool exibe = exibeMsg == "SIM";
  try {
    const int port = portNumber(porta);
    if (answers(host, port)) return host;
    if (hostEsp.empty()) {
      if (exibe)
        ui::showError("retortnar host por hostesp", "O dado hostesp esta vazio sem conteudo.");
      return {};
    }
    if (nuvem.host.empty() || !answers(nuvem.host, static_cast<int>(nuvem.port))) {
      if (exibe)
        ui::showError("verificar se o servidor nuvem esta online",
                      "Você esta sem internet ou o servidor nuvem esta fora do ar.");
      return {};
    }
    std::string externo;
    {
      // The block destroys adm before the external host is pinged, so the connection object is not
      // held through that wait.
      db::Connection adm;
      adm.connect(nuvem);
      auto rows = adm.query(
          "SELECT ServIpExterno FROM contrato WHERE CodigoInstalacao = :pCodigo",
          {{"pCodigo", hostEsp}});
      if (rows.empty()) {
        if (exibe)
          ui::showError("retornar host da nuvem",
                        "Não foi encontrado nenhum registro para o HostEsp informado.");
        return {};
      }
      externo = rows[0]["ServIpExterno"].asString();
    }
    // The external address is tried on the branch's own port, not on that of the registry.
    if (!externo.empty() && answers(externo, port)) return externo;
    if (exibe)
      ui::showError("verificar se o host esta online", "Host " + externo + " esta offline.");
    return {};
  } catch (const std::exception& e) {
    ui::showError("retornar host da nuvem", e.what());
    return {};
  }
}

}  // namespace lib
