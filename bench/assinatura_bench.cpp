// Signing and verifying a 50-item NF-e-shaped document with an A1 certificate (RSA-2048,
// SHA-1 as the NF-e layout asks), against the floor of one RSA-2048 private-key
// operation on this machine as `openssl speed rsa2048` measures it. The two are measured
// in turns, round after round, so that the load of a shared machine weighs on both
// alike; the medians of the rounds are compared. Printed, not asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <iostream>
#include <string>

#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"

namespace {

// Milliseconds per call, calling for about a second (as long as the floor's own run, so
// both see the same load of the machine).
double Medir(const auto& f) {
  using relogio = std::chrono::steady_clock;
  const auto inicio = relogio::now();
  int vezes = 0;
  do {
    f();
    ++vezes;
  } while (relogio::now() - inicio < std::chrono::seconds(1));
  return std::chrono::duration<double, std::milli>(relogio::now() - inicio).count() / vezes;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Milliseconds per RSA-2048 signature from `openssl speed -seconds 1 rsa2048`.
double PisoOpenSSL() {
  FILE* f = popen("openssl speed -seconds 1 rsa2048 2>/dev/null", "r");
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
  const int rodadas = 9;
  std::vector<double> ambos, assinar, verificar, rsa, piso, razao;
  for (int r = 0; r < rodadas; ++r) {
    ambos.push_back(Medir([&] {
      assinado = ssl.Assinar(doc, "NFe", "infNFe");
      ssl.VerificarAssinatura(assinado, erro, "infNFe");
    }));
    piso.push_back(PisoOpenSSL());
    if (piso.back() > 0) razao.push_back(ambos.back() / piso.back());
  }
  // Each step alone, for the record.
  for (int r = 0; r < 3; ++r) {
    assinar.push_back(Medir([&] { assinado = ssl.Assinar(doc, "NFe", "infNFe"); }));
    verificar.push_back(Medir([&] { ssl.VerificarAssinatura(assinado, erro, "infNFe"); }));
    rsa.push_back(Medir([&] { ssl.CalcHash("SignedInfo", fiscal::dgstSHA1, fiscal::outBinary, true); }));
  }
  std::printf("documento de 50 itens: %zu bytes; medianas de %d rodadas\n", doc.size(), rodadas);
  std::printf("assinar e verificar: %.3f ms\n", Mediana(ambos));
  std::printf("assinar:   %.3f ms\n", Mediana(assinar));
  std::printf("verificar: %.3f ms\n", Mediana(verificar));
  std::printf("uma assinatura RSA com a chave do certificado: %.3f ms\n", Mediana(rsa));
  if (!razao.empty())
    std::printf("openssl speed rsa2048 (uma assinatura): %.3f ms; assinar+verificar = %.2f x o piso "
                "(rodadas de %.2f a %.2f x)\n",
                Mediana(piso), Mediana(razao), *std::min_element(razao.begin(), razao.end()),
                *std::max_element(razao.begin(), razao.end()));
  return 0;
}
