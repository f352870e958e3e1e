#pragma once
// Certificates made by the tests with the openssl command: a test authority, a server
// certificate for 127.0.0.1 and a company's A1 certificate (PKCS#12 with a password)
// whose subject carries the company name and its CNPJ after ":", both issued by it; and
// a second authority that nobody trusts with a server certificate of its own.
#include <filesystem>
#include <string>

#include "platform/testing/testing.h"

namespace fiscal_teste {

struct CertificadosTeste {
  explicit CertificadosTeste(int diasCliente = 365);
  testing_support::TempDir dir;
  std::string ca, servidorCert, servidorChave;  // PEM files
  std::string estranhoCert, estranhoChave;      // server certificate of the untrusted authority
  std::string clienteCert;                      // PEM of the company certificate
  std::string pfx;                              // PKCS#12 file
  std::string senha = "s3nh@-A1";
  std::string cnpj = "11222333000181";
  std::string razao = "AUTO PECAS TESTE LTDA";
};

// An NF-e-shaped document (namespace, NFe/infNFe with its Id, identification, parties,
// `itens` items, totals) with the UTF-8 declaration, unsigned.
std::string DocumentoNFe(int itens);
inline const char* kIdNFe = "NFe35240111222333000181550010000012341123456786";

// A self-signed company certificate that expired `diasVencido` days ago, as a PKCS#12
// file with `senha`.
void CriarPFXVencido(const std::string& arquivo, const std::string& senha, int diasVencido = 3);

// Runs a shell command of the test (openssl, xmlsec1); true on exit status 0.
bool Executar(const std::string& comando);

}  // namespace fiscal_teste
