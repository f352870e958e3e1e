// Loading a municipality of the older service-invoice generation from the shipped
// "Cidades.ini" (5,571 municipalities) and its provider's file, checksums checked, against
// reading the same two files plainly with platform/ini in the same run. Prints; asserts
// nothing.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/testing/caminhos.h"
#include "bench/medida.h"
#include "nfse/legado/configuracao/pnfsConfiguracao.h"
#include "platform/ini/ini.h"

namespace {

constexpr int kRepeticoes = 21;

Medida mede(const std::function<void()>& f) {
  std::vector<double> tempos;
  for (int r = 0; r < kRepeticoes; ++r) tempos.push_back(cronometra(f));
  return resume(tempos);
}

}  // namespace

int main() {
  const std::string pasta = testing_support::CaminhoFonte("nfse/legado/ArqINI");
  std::size_t soma = 0;
  const Medida carga = mede([&] {
    std::string p = pasta;
    soma += nfse::legado::CarregarMunicipio(4106902, p, pasta, {}).ConfigURL.ProRecepcaoLoteRPS.size();
  });
  const Medida plano = mede([&] {
    const ini::IniFile cidades(pasta + "/Cidades.ini");
    const ini::IniFile provedor(pasta + "/" + cidades.readString("4106902", "Provedor") + ".ini");
    soma += provedor.readString("URL_P", "RecepcaoLoteRPS_4106902").size();
  });
  const Carga c = CargaDaMaquina();
  std::printf("carga do municipio (mediana/min/max ms): %.2f %.2f %.2f\n", carga.mediana, carga.minimo, carga.maximo);
  std::printf("platform/ini simples (mediana/min/max ms): %.2f %.2f %.2f\n", plano.mediana, plano.minimo,
              plano.maximo);
  std::printf("razao (medianas): %.2f   carga da maquina: %.1f %.1f %.1f   (%zu)\n", carga.mediana / plano.mediana,
              c.um, c.cinco, c.quinze, soma);
}
