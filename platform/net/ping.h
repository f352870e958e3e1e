#pragma once
// PingHost, the TCP reachability probe: 0 when `host` accepted a TCP connection on
// `port` within `timeoutMs`; 10 when the time-out passed; otherwise the socket's error
// code (1 when the system gave none). Throws std::invalid_argument "Host inválido" for
// an empty host and "Porta inválida" for port 0. A host starting with a digit is an
// address, anything else a name to resolve. While it waits it calls `idle` (the screen
// passes one that processes events) every few milliseconds; when `idle` returns false
// the probe is abandoned and answers 10.
#include <functional>
#include <string>

namespace net {

int PingHost(int timeoutMs, const std::string& host, int port,
             const std::function<bool()>& idle = {});

}  // namespace net
