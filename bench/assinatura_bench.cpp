// Signing and verifying a 50-item NF-e-shaped document with an A1 certificate (RSA-2048,
// SHA-1 as the NF-e layout asks), against the floor of one RSA-2048 private-key
// operation on this machine as `openssl speed rsa2048` measures it. Printed, not asserted.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>

#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"

namespace {

// Milliseconds per call: the best of several batches, so that other work on the machine
// weighs less.
double Medir(int vezes, const auto& f) {
  double melhor = 1e9;
  for (int lote = 0; lote < 5; ++lote) {
    const auto inicio = std::chrono::steady_clock::now();
    for (int i = 0; i < vezes; ++i) f();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count() / vezes;
    if (ms < melhor) melhor = ms;
  }
  return melhor;
}

// Milliseconds per RSA-2048 signature from `openssl speed -seconds 2 rsa2048`.
double PisoOpenSSL() {
  FILE* f = popen("openssl speed -seconds 2 rsa2048 2>/dev/null", "r");
  if (!f) return 0;
  char linha[512];
  double ms = 0;
  while (fgets(linha, sizeof linha, f)) {
    double sign = 0, verify = 0;
    if (std::sscanf(linha, "rsa 2048 bits %lfs %lfs", &sign, &verify) == 2) ms = sign * 1000;
  }
  pclose(f);
  return ms;
}

}  // namespace

int main() {
  fiscal_teste::CertificadosTeste certs;
  fiscal::TDFeSSL ssl;
  ssl.setSSLCryptLib(fiscal::cryOpenSSL);
  ssl.setSSLXmlSignLib(fiscal::xsLibXml2);
  ssl.setArquivoPFX(certs.pfx);
  ssl.setSenha(certs.senha);
  ssl.CarregarCertificado();
  const std::string doc = fiscal_teste::DocumentoNFe(50);
  std::string assinado = ssl.Assinar(doc, "NFe", "infNFe");
  std::string erro;
  if (!ssl.VerificarAssinatura(assinado, erro, "infNFe")) {
    std::cerr << "assinatura não confere: " << erro << "\n";
    return 1;
  }
  const int vezes = 50;
  const double assinar = Medir(vezes, [&] { assinado = ssl.Assinar(doc, "NFe", "infNFe"); });
  const double verificar = Medir(vezes, [&] { ssl.VerificarAssinatura(assinado, erro, "infNFe"); });
  const double rsa = Medir(vezes, [&] { ssl.CalcHash("SignedInfo", fiscal::dgstSHA1, fiscal::outBinary, true); });
  const double piso = PisoOpenSSL();
  std::printf("documento de 50 itens: %zu bytes\n", doc.size());
  std::printf("assinar:   %.3f ms\n", assinar);
  std::printf("verificar: %.3f ms\n", verificar);
  std::printf("assinar e verificar: %.3f ms\n", assinar + verificar);
  std::printf("uma assinatura RSA com a chave do certificado: %.3f ms\n", rsa);
  if (piso > 0)
    std::printf("openssl speed rsa2048 (uma assinatura): %.3f ms; assinar+verificar = %.2f x o piso\n", piso,
                (assinar + verificar) / piso);
  return 0;
}
