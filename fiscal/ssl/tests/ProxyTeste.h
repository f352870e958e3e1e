#pragma once
// A loopback HTTP proxy for the tests: it accepts CONNECT (the way an HTTPS request goes
// through a proxy), records the request line and the Proxy-Authorization header, and
// relays bytes both ways.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace fiscal_teste {

class ProxyTeste {
 public:
  ProxyTeste();
  ~ProxyTeste();
  int porta() const { return porta_; }
  std::vector<std::string> conexoes;  // "CONNECT host:port" lines seen
  std::string autorizacao;            // the last Proxy-Authorization value

 private:
  void Atender(int cliente);
  int escuta_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::thread t_;
  std::vector<std::thread> trabalhos_;
};

}  // namespace fiscal_teste
