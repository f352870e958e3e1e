#pragma once
// A loopback HTTPS server playing the e-signature service: every request is recorded
// (method, target with its query, the Authorization header, the body and, for uploads,
// the multipart fields parsed by the server), and each path answers what the test set.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fiscal/ssl/tests/CertificadosTeste.h"

struct PedidoRecebido {
  std::string metodo, alvo, autorizacao, corpo;
  std::vector<std::pair<std::string, std::string>> campos;  // multipart text fields, in order
  std::string arquivo, nomeArquivo;                         // the multipart file part
};

class ServicoAssinaturaTeste {
 public:
  ServicoAssinaturaTeste();
  ~ServicoAssinaturaTeste();
  // The answer of "METHOD /path" (without the query).
  void responde(const std::string& rota, int status, const std::string& corpo,
                const std::string& tipo = "application/json");
  std::vector<PedidoRecebido> pedidos();
  // Every answer waits this long first (a slow service).
  void demora(std::chrono::milliseconds d) { atraso_ = d; }
  std::string base() const { return base_; }
  const std::string& ca() const { return certs_.ca; }

 private:
  fiscal_teste::CertificadosTeste certs_;
  httplib::SSLServer s_;
  std::thread t_;
  std::string base_;
  std::mutex m_;
  std::atomic<std::chrono::milliseconds> atraso_{std::chrono::milliseconds(0)};
  std::map<std::string, std::tuple<int, std::string, std::string>> respostas_;
  std::vector<PedidoRecebido> pedidos_;
};
