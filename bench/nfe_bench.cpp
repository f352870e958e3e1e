// NF-e timings, printed and never asserted: building a 50-item note in the model,
// writing its XML and validating it against the NF-e 4.00 schema (signing is measured
// with the transport layer); and reading a 990-item note back into the model, against
// libxml2 parsing the same text into a tree in the same rounds. Each figure is the median
// of the rounds with their minimum.
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace {

double ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

fiscal::TNFe nota(int itens) {
  using namespace fiscal;
  TNFe n = teste::NotaBase();
  n.Det.Clear();
  for (int i = 1; i <= itens; ++i) teste::ItemSimples(n, i);
  n.Total.ICMSTot.vProd = rtl::Decimal::fromInt(21 * itens);
  n.Total.ICMSTot.vNF = rtl::Decimal::fromInt(21 * itens);
  n.pag[0].vPag = rtl::Decimal::fromInt(21 * itens);
  return n;
}

struct Medida {
  std::vector<double> v;
  void add(double x) { v.push_back(x); }
  double mediana() const {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : (s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2);
  }
  double minimo() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
};

}  // namespace

int main() {
  using clock = std::chrono::steady_clock;
  Medida montar, escrever, validar, total;
  std::size_t tamanho = 0;
  // A component loads its schema once and validates every note against it.
  const auto c0 = clock::now();
  const fiscal::TSchemaXML schema(fiscal::teste::kSchemaNFe);
  const double carga = ms(clock::now() - c0);
  for (int rodada = 0; rodada < 21; ++rodada) {
    const auto t0 = clock::now();
    fiscal::TNFe n = nota(50);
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
    montar.add(ms(t1 - t0));
    escrever.add(ms(t2 - t1));
    validar.add(ms(t3 - t2));
    total.add(ms(t3 - t0));
  }
  std::printf("NF-e de 50 itens (%zu bytes), mediana (mínimo): montar %.3f (%.3f) ms, escrever %.3f (%.3f) ms, "
              "validar %.3f (%.3f) ms, total %.3f (%.3f) ms (carga do schema, uma vez: %.3f ms)\n",
              tamanho, montar.mediana(), montar.minimo(), escrever.mediana(), escrever.minimo(), validar.mediana(),
              validar.minimo(), total.mediana(), total.minimo(), carga);

  // Reading a 990-item note, each round parsing the same text with libxml2 alone first.
  fiscal::TNFe grande = nota(990);
  fiscal::TNFeW w(grande);
  w.GerarXml();
  const std::string xml = w.Gerador.ArquivoFormatoXML;
  xmlInitParser();
  Medida arvore, leitura, escrita, razao;
  for (int rodada = 0; rodada < 11; ++rodada) {
    const auto t0 = clock::now();
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlFreeDoc(doc);
    const auto t1 = clock::now();
    fiscal::TNFe lida;
    lida.SetXMLString(xml);
    const auto t2 = clock::now();
    fiscal::TNFeW outra(lida);
    outra.GerarXml();
    const auto t3 = clock::now();
    if (!doc || lida.Det.Count() != 990 || outra.Gerador.ArquivoFormatoXML != xml) {
      std::fprintf(stderr, "a nota de 990 itens não voltou igual\n");
      return 1;
    }
    arvore.add(ms(t1 - t0));
    leitura.add(ms(t2 - t1));
    escrita.add(ms(t3 - t2));
    razao.add(ms(t2 - t1) / ms(t1 - t0));
  }
  std::printf("NF-e de 990 itens (%zu bytes), mediana (mínimo): libxml2 em árvore %.2f (%.2f) ms, "
              "leitura no modelo %.2f (%.2f) ms = %.1f µs por item, escrita %.2f (%.2f) ms; "
              "leitura / árvore na mesma rodada %.2f (%.2f)\n",
              xml.size(), arvore.mediana(), arvore.minimo(), leitura.mediana(), leitura.minimo(),
              1000 * leitura.mediana() / 990, escrita.mediana(), escrita.minimo(), razao.mediana(), razao.minimo());
  return 0;
}
