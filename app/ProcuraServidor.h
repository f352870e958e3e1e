#pragma once
// The search of the local network for a database server: the addresses of the
// workstation's own network, probed one after another on the server port.
#include <functional>
#include <string>

namespace app {

// The first IPv4 address of the workstation's active network interfaces, loopback left
// out, cut after its last dot ("192.168.0.15" gives "192.168.0."); empty when the
// workstation has no such address.
std::string PrefixoRedeLocal();

// Probes `porta` of prefixo + 2 … prefixo + 255 in order, each with PingHost and
// `tempoMs`, and answers the first address whose port accepted a connection, or empty.
// `aviso(posicao, endereco)` is called before each probe (posicao counts the probes done,
// 0 … 253) and while a probe waits with posicao -1; it lets the screen repaint, and false
// from it stops the search.
std::string ProcuraServidorRede(const std::string& prefixo, int porta, int tempoMs,
                                const std::function<bool(int posicao, const std::string& endereco)>& aviso);

}  // namespace app
