#pragma once
// Loopback servers of the lookup tests: an HTTPS server with the test authority's
// certificate for 127.0.0.1 (cpp-httplib), run on a free port for the life of the object.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/net/transfer.h"
#include "platform/testing/time_factor.h"

namespace empresa_teste {

struct ServidorHttps {
  fiscal_teste::CertificadosTeste certs;
  httplib::SSLServer servidor{certs.servidorCert.c_str(), certs.servidorChave.c_str()};
  int porta = 0;
  std::thread t;
  void inicia() {
    porta = servidor.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { servidor.listen_after_bind(); });
    while (!servidor.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~ServidorHttps() {
    if (t.joinable()) {
      servidor.stop();
      t.join();
    }
  }
  std::string url(const std::string& caminho) const { return "https://127.0.0.1:" + std::to_string(porta) + caminho; }
  // The client's options: this server's authority and a time-out of `tempoMs`, both
  // limits stretched by the tests' time factor like the servers' deliberate delays.
  net::TransferOptions opcoes(long tempoMs = 5000) const {
    net::TransferOptions o;
    o.caBundle = certs.ca;
    o.timeoutMs = testing_support::scaledMs(tempoMs);
    o.connectTimeoutMs = testing_support::scaledMs(3000L);
    return o;
  }
};

}  // namespace empresa_teste
