/*
 * Turns the first usable IPv4 interface address into a network prefix, then probes that prefix's
 * addresses in order until one accepts, the caller stops the search or the range ends.
 */
#include "app/ProcuraServidor.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/net/ping.h"

namespace app {

std::string PrefixoRedeLocal() {
  ifaddrs* lista = nullptr;
  if (::getifaddrs(&lista) != 0) return {};
  std::string endereco;
  for (ifaddrs* i = lista; i && endereco.empty(); i = i->ifa_next) {
    // An interface may have no address, so the null test must come before the family is read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    char texto[INET_ADDRSTRLEN] = {};
    const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
    if (::inet_ntop(AF_INET, &a->sin_addr, texto, sizeof texto)) endereco = texto;
  }
  ::freeifaddrs(lista);
  const auto ponto = endereco.rfind('.');
  return ponto == std::string::npos ? std::string() : endereco.substr(0, ponto + 1);
}

std::string ProcuraServidorRede(const std::string& prefixo, int porta, int tempoMs,
                                const std::function<bool(int, const std::string&)>& aviso) {
  if (prefixo.empty()) return {};
  bool continua = true;
  for (int n = 2; n <= 255 && continua; ++n) {
    const std::string endereco = prefixo + std::to_string(n);
    if (aviso && !aviso(n - 2, endereco)) break;
    // A refusal during the wait ends the loop through `continua`, but a probe that still returns 0
    // is answered first.
    const int r = net::PingHost(tempoMs, endereco, porta, [&] {
      if (aviso && !aviso(-1, endereco)) continua = false;
      return continua;
    });
    if (r == 0) return endereco;
  }
  return {};
}

}  // namespace app
