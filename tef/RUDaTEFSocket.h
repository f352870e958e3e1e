#pragma once
// A blocking TCP client with a receive time-out, reporting errors by the socket error
// numbers the payment managers' protocols name (10054 reset, 10057 not connected,
// 10060 time-out, 10061 refused).
#include <string>

namespace tef {

class TRUDaTEFSocket {
 public:
  static constexpr int kReset = 10054, kNaoConectado = 10057, kTempoEsgotado = 10060, kRecusada = 10061;
  ~TRUDaTEFSocket() { Fechar(); }
  int Conectar(const std::string& host, const std::string& porta);
  void Fechar();
  int Enviar(const std::string& dados);
  // Reads up to `terminador` (not returned) waiting at most `timeoutMs`; data that came
  // after the terminator is kept for the next read.
  int ReceberAte(const std::string& terminador, int timeoutMs, std::string& dados);
  int UltimoErro() const { return erro_; }
  std::string TextoErro() const;

 private:
  int fd_ = -1;
  int erro_ = 0;
  std::string pendente_;
};

}  // namespace tef
