// The older service-invoice generation's municipality lookups, 1,000,000 each way, against
// reading the same results from a plain array by index in the same run; and the heap
// allocations a lookup makes besides its result text. Prints; asserts nothing.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "nfse/legado/pnfsConversao.h"

namespace {
long gAlocacoes = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++gAlocacoes;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace nfse::legado;

constexpr int kVoltas = 1'000'000;
constexpr int kRepeticoes = 7;

// A run of `kVoltas` calls of `f` over the inputs in turn; the result lengths are summed so
// that no call is left out.
template <class Entrada, class F>
Medida mede(const std::vector<Entrada>& entradas, F f, std::size_t& soma) {
  std::vector<double> tempos;
  for (int r = 0; r < kRepeticoes; ++r)
    tempos.push_back(cronometra([&] {
      for (int i = 0; i < kVoltas; ++i) soma += f(entradas[static_cast<std::size_t>(i) % entradas.size()]).size();
    }));
  return resume(tempos);
}

// Heap allocations per call beyond those of the result text itself (a copy of the same text).
template <class Entrada, class F>
double alocacoesAlemDoResultado(const std::vector<Entrada>& entradas, F f) {
  long proprias = 0;
  for (const auto& e : entradas) {
    const std::string esperado = f(e);
    const long antes = gAlocacoes;
    const std::string r = f(e);
    const long lookup = gAlocacoes - antes;
    const long copia0 = gAlocacoes;
    const std::string copia(esperado.data(), esperado.size());
    proprias += lookup - (gAlocacoes - copia0);
    if (r != esperado) std::printf("resultado instável para um código\n");
  }
  return static_cast<double>(proprias) / static_cast<double>(entradas.size());
}

void linha(const char* nome, const Medida& m, const Medida& base) {
  std::printf("%-28s mediana %8.2f ms (mín %.2f, máx %.2f); índice simples %7.2f ms; razão %.2f\n", nome, m.mediana,
              m.minimo, m.maximo, base.mediana, m.mediana / base.mediana);
}

}  // namespace

int main() {
  // Every municipality's code and SIAFI text, with some codes and texts that have none.
  std::vector<std::int32_t> ibge;
  std::vector<std::string> siafi;
  for (int s = 0; s <= 9999; ++s) {
    const std::string t = std::to_string(s);
    const std::string i = CodSIAFIToCodIBGE(t);
    siafi.push_back(t);
    if (i != "-1") ibge.push_back(std::stoi(i));
  }
  ibge.push_back(1504752);
  ibge.push_back(2000000);
  std::vector<std::string> siafiDe, ibgeDe, nomeDe;
  for (auto c : ibge) siafiDe.push_back(CodIBGEToCodSIAFI(c)), nomeDe.push_back(CodIBGEToCidade(c));
  for (const auto& s : siafi) ibgeDe.push_back(CodSIAFIToCodIBGE(s));
  std::vector<std::size_t> posIBGE(ibge.size()), posSIAFI(siafi.size());
  for (std::size_t i = 0; i < posIBGE.size(); ++i) posIBGE[i] = i;
  for (std::size_t i = 0; i < posSIAFI.size(); ++i) posSIAFI[i] = i;

  std::size_t soma = 0;
  const Carga carga = CargaDaMaquina();
  std::printf("%d consultas por medida, %d medidas; carga da máquina %.2f %.2f %.2f\n", kVoltas, kRepeticoes,
              carga.um, carga.cinco, carga.quinze);
  linha("IBGE -> SIAFI", mede(ibge, [](std::int32_t c) { return CodIBGEToCodSIAFI(c); }, soma),
        mede(posIBGE, [&](std::size_t i) { return std::string(siafiDe[i]); }, soma));
  linha("SIAFI -> IBGE", mede(siafi, [](const std::string& s) { return CodSIAFIToCodIBGE(s); }, soma),
        mede(posSIAFI, [&](std::size_t i) { return std::string(ibgeDe[i]); }, soma));
  linha("IBGE -> nome", mede(ibge, [](std::int32_t c) { return CodIBGEToCidade(c); }, soma),
        mede(posIBGE, [&](std::size_t i) { return std::string(nomeDe[i]); }, soma));
  std::printf("alocações por consulta além do resultado: IBGE->SIAFI %.3f, SIAFI->IBGE %.3f, IBGE->nome %.3f\n",
              alocacoesAlemDoResultado(ibge, [](std::int32_t c) { return CodIBGEToCodSIAFI(c); }),
              alocacoesAlemDoResultado(siafi, [](const std::string& s) { return CodSIAFIToCodIBGE(s); }),
              alocacoesAlemDoResultado(ibge, [](std::int32_t c) { return CodIBGEToCidade(c); }));
  std::printf("(soma de controle %zu)\n", soma);
  return 0;
}
