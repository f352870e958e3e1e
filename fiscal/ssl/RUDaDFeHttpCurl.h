#pragma once
// The HTTP back-end of the fiscal facade on the network layer (libcurl with OpenSSL):
// the server's certificate is always verified, TLS 1.2 at least, the client certificate
// presented from the loaded PKCS#12 data, the proxy of the facade, and the facade's
// time-out in milliseconds for the whole exchange. SSLType LT_TLSv1_3 asks for TLS 1.3;
// every other choice means TLS 1.2 or later.
#include <atomic>

#include "fiscal/ssl/RUDaDFeSSL.h"

namespace fiscal {

class TDFeHttpCurl : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpCurl(TDFeSSL& owner) : TDFeSSLHttpClass(owner) {}
  void ConfigurarConexao() override;
  std::string GetLastErrorDesc() override { return ultimoErro_; }
  void Execute() override;
  void Abortar() override { abortar_ = true; }
  // Copies what it needs of the facade now, so the requests that follow (in another
  // thread) no longer read the facade.
  void FixarConfiguracao();

 private:
  void CopiarDoFacade();
  bool fixa_ = false;
  std::atomic<bool> abortar_{false};
  std::string ultimoErro_;
  std::string certificado_, senha_, proxy_, proxyUsuario_, proxySenha_, arquivoCAs_;
  int timeOut_ = 5000;
  bool tls13_ = false;
};

}  // namespace fiscal
