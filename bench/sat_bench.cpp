// SAT timings, printed and never asserted: one 30-item sale through the device library
// played by the tests, from the model to the saved file (sale-form write, the call, the
// Base64 decode, the receipt read back into the model and saved), the device answering
// with a CF-e prepared beforehand; beside writing the full-form CF-e of the same sale in
// the same rounds. Each figure is the median of the rounds with their minimum. The sale
// includes what keeps it safe: the session number kept, the pending-sale journal written
// and removed, the received CF-e saved.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "fiscal/sat/tests/SATTeste.h"

namespace {

double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Medida {
  std::vector<double> v;
  double mediana() const {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[s.size() / 2];
  }
  double minimo() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
};

}  // namespace

int main() {
  sat_teste::SATTeste t;
  t.sat.ConfigArquivos.SalvarCFe = true;
  t.sat.OnGravarLog = nullptr;
  t.sat.Inicializar();
  t.Vender(30);
  fiscal::cfe::TCFe pronto;
  cfe_teste::PreencherVenda(pronto, 30);
  cfe_teste::CompletarComoDispositivo(pronto);
  t.dispositivo.cfePronto = pronto.GerarXML(false);

  Medida venda, escrita;
  constexpr int rodadas = 200;
  for (int i = 0; i < rodadas; ++i) {
    t.Vender(30);
    auto a = std::chrono::steady_clock::now();
    t.sat.EnviarDadosVenda();
    auto b = std::chrono::steady_clock::now();
    venda.v.push_back(ms(b - a));
    // Every sale has a file of its own: the one of this round is removed outside the clock,
    // so no round rewrites the file of the round before.
    std::filesystem::remove(t.sat.CFe.NomeArquivo);

    fiscal::cfe::TCFe c;
    cfe_teste::PreencherVenda(c, 30);
    cfe_teste::CompletarComoDispositivo(c);
    a = std::chrono::steady_clock::now();
    const std::string xml = c.GerarXML(false);
    b = std::chrono::steady_clock::now();
    escrita.v.push_back(ms(b - a));
    if (xml.empty()) return 1;
  }
  std::printf("SAT, venda de 30 itens, %d rodadas (mediana / mínimo, ms)\n", rodadas);
  std::printf("  venda pela biblioteca até o arquivo gravado: %.3f / %.3f\n", venda.mediana(), venda.minimo());
  std::printf("  escrita do CF-e completo da mesma venda:     %.3f / %.3f\n", escrita.mediana(), escrita.minimo());
  std::printf("  razão (alvo: até 4x):                        %.2fx\n",
              escrita.mediana() > 0 ? venda.mediana() / escrita.mediana() : 0.0);
  return 0;
}
