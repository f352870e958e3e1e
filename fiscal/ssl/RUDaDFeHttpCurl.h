#pragma once
// The HTTP back-end of the fiscal facade on the network layer (libcurl with OpenSSL):
// the server's certificate is always verified, TLS 1.2 at least, the client certificate
// presented from the loaded PKCS#12 data (an A3 one with its key on the token), the proxy of the facade, and the facade's
// time-out in milliseconds for the whole exchange. SSLType LT_TLSv1_3 asks for TLS 1.3;
// every other choice means TLS 1.2 or later.
#include <atomic>
#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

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
  // An A3 certificate: its certificate and its key on the token, held for this back-end.
  std::shared_ptr<X509> certA3_;
  std::shared_ptr<EVP_PKEY> chaveA3_;
  int timeOut_ = 5000;
  bool tls13_ = false;
};

}  // namespace fiscal
