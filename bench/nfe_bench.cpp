// Time to build a 50-item NF-e in the model, write its XML and validate it against the
// NF-e 4.00 schema (signing is measured with the transport layer); prints milliseconds
// per note, the best of several rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace {

double ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

fiscal::TNFe nota50Itens() {
  using namespace fiscal;
  TNFe n = teste::NotaBase();
  n.Det.Clear();
  for (int i = 1; i <= 50; ++i) teste::ItemSimples(n, i);
  n.Total.ICMSTot.vProd = 1050;
  n.Total.ICMSTot.vNF = 1050;
  n.pag[0].vPag = 1050;
  return n;
}

}  // namespace

int main() {
  using clock = std::chrono::steady_clock;
  double melhorMontar = 1e9, melhorEscrever = 1e9, melhorValidar = 1e9, melhorTotal = 1e9;
  std::size_t tamanho = 0;
  // A component loads its schema once and validates every note against it.
  const auto c0 = clock::now();
  const fiscal::TSchemaXML schema(fiscal::teste::kSchemaNFe);
  const double carga = ms(clock::now() - c0);
  for (int rodada = 0; rodada < 20; ++rodada) {
    const auto t0 = clock::now();
    fiscal::TNFe n = nota50Itens();
    const auto t1 = clock::now();
    fiscal::TNFeW w(n);
    w.GerarXml();
    const auto t2 = clock::now();
    std::string erros;
    const bool valida = schema.Validar(w.Gerador.ArquivoFormatoXML, erros);
    const auto t3 = clock::now();
    if (!valida || !w.Gerador.ListaDeAlertas.empty()) {
      std::fprintf(stderr, "nota inválida: %s\n", erros.c_str());
      return 1;
    }
    tamanho = w.Gerador.ArquivoFormatoXML.size();
    melhorMontar = std::min(melhorMontar, ms(t1 - t0));
    melhorEscrever = std::min(melhorEscrever, ms(t2 - t1));
    melhorValidar = std::min(melhorValidar, ms(t3 - t2));
    melhorTotal = std::min(melhorTotal, ms(t3 - t0));
  }
  std::printf("NF-e de 50 itens (%zu bytes): montar %.3f ms, escrever %.3f ms, validar %.3f ms, "
              "total %.3f ms (carga do schema, uma vez: %.3f ms)\n",
              tamanho, melhorMontar, melhorEscrever, melhorValidar, melhorTotal, carga);
  return 0;
}
