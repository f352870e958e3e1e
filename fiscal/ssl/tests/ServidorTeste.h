#pragma once
// A loopback HTTPS server that plays the tax authority: it runs on a free port for the
// life of the object and, when given the test authority, requires a client certificate
// issued by it.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace fiscal_teste {

struct ServidorHttps {
  httplib::SSLServer server;
  int port = 0;
  std::thread t;
  ServidorHttps(const std::string& cert, const std::string& chave, const std::string& caClientes = "")
      : server(cert.c_str(), chave.c_str(), caClientes.empty() ? nullptr : caClientes.c_str()) {
    // The client reads the system's trusted certificates in the middle of the handshake,
    // which takes seconds on a loaded machine or under a memory checker: the server's own
    // 5 s would drop it.
    server.set_read_timeout(60, 0);
    server.set_write_timeout(60, 0);
    // An answer goes out at once, as a real server's does: with Nagle's algorithm the last
    // small segment waits for the client's delayed acknowledgement, about 40 ms a request.
    server.set_tcp_nodelay(true);
  }
  void Iniciar() {
    port = server.bind_to_any_port("127.0.0.1");
    t = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string Url(const std::string& caminho) const { return "https://127.0.0.1:" + std::to_string(port) + caminho; }
  ~ServidorHttps() {
    server.stop();
    if (t.joinable()) t.join();
  }
};

}  // namespace fiscal_teste
