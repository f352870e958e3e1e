#pragma once
// The crypto back-end on OpenSSL 3: an A1 certificate from PKCS#12 data and its
// password, its data (serial, subject, issuer, validity, DER, thumbprint), digests and
// signatures with its private key, and public certificates from Base64 X.509 data.
//
// A certificate by serial number (A3: a smart card or token) is read from the tokens of
// the facade's PKCS#11 module, its private key opened there with `Senha` as the PIN; the
// store listing is the certificates of those tokens.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "fiscal/ssl/RUDaDFeSSL.h"

namespace fiscal {

class TDFeSSLCryptOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptOpenSSL(TDFeSSL& owner) : TDFeSSLCryptClass(owner) {}
  ~TDFeSSLCryptOpenSSL() override;

  void CarregarCertificadoDeDadosPFX() override;
  void LerInfoCertificadoCarregado() override;
  void CarregarCertificadoDeNumeroSerie() override;
  void LerCertificadosStore() override;
  std::string SelecionarCertificado() override;
  void Clear() override;
  std::string Versao() override;
  std::string CalcHash(const std::string& dados, TSSLDgst digest, bool assina) override;
  bool ValidarHash(const std::string& dados, TSSLDgst digest, const std::string& hashRaw, bool assinado) override;
  void DescarregarCertificado() override;
  bool CarregarCertificadoPublico(const std::string& dadosX509Base64) override;
  std::string CertificadoPEM() override;

  EVP_PKEY* ChavePrivada() const { return chave_; }
  X509* Certificado() const { return cert_; }

 protected:
  const char* NomeClasse() const override { return "TDFeSSLCryptOpenSSL"; }

 private:
  void Liberar();
  EVP_PKEY* chave_ = nullptr;
  X509* cert_ = nullptr;
  bool a3_ = false;
  EVP_MD_CTX* assinadores_[dgstSHA512 + 1] = {};  // set up signatures of the loaded key, by digest
};

// The OpenSSL digest of a digest kind; raises for kinds this build does not offer.
const EVP_MD* DigestOpenSSL(TSSLDgst digest);

}  // namespace fiscal
