// NF-e timings, printed and never asserted, rounds alternating program and floor in the
// same run (median and fastest of each, the median and lowest of the rounds' ratios, and
// the machine's load):
// - a 50-item note built in the model, written as XML and validated against the NF-e 4.00
//   schema (signing is measured with the transport layer), against libxml2 serialising
//   the same note's tree and validating that tree against the same compiled schema;
// - a 990-item note read back into the model, against libxml2 parsing the same text into
//   a tree (target: at most 2).
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "fiscal/nfe/tests/NotaTeste.h"

namespace {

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

void Imprime(const char* nome, const char* piso, const std::vector<double>& p, const std::vector<double>& f,
             const char* alvo) {
  std::vector<double> r;
  for (std::size_t i = 0; i < p.size(); ++i) r.push_back(p[i] / f[i]);
  const Medida mp = resume(p), mf = resume(f), mr = resume(r);
  std::printf("%s: mediana %.3f ms (mínimo %.3f); %s: mediana %.3f ms (mínimo %.3f); razão mediana %.2f, mínima %.2f%s\n",
              nome, mp.mediana, mp.minimo, piso, mf.mediana, mf.minimo, mr.mediana, mr.minimo, alvo);
}

}  // namespace

int main() {
  xmlInitParser();
  const Carga carga = CargaDaMaquina();
  std::printf("carga da máquina %.2f %.2f %.2f\n", carga.um, carga.cinco, carga.quinze);
  // A component loads its schema once and validates every note against it; the floor
  // validates with the same schema compiled once by libxml2.
  const fiscal::TSchemaXML schema(fiscal::teste::kSchemaNFe);
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(fiscal::teste::kSchemaNFe.c_str());
  xmlSchemaPtr compilado = xmlSchemaParse(pc);
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(compilado);
  std::string texto50;
  {
    fiscal::TNFe n = nota(50);
    fiscal::TNFeW w(n);
    w.GerarXml();
    texto50 = w.Gerador.ArquivoFormatoXML;
  }
  xmlDocPtr arvore50 = xmlReadMemory(texto50.data(), static_cast<int>(texto50.size()), nullptr, nullptr, XML_PARSE_NONET);
  if (!arvore50 || xmlSchemaValidateDoc(vc, arvore50) != 0) {
    std::fprintf(stderr, "a nota de 50 itens não valida\n");
    return 1;
  }
  std::vector<double> caminho, piso;
  for (int rodada = 0; rodada < 24; ++rodada) {
    const double p = cronometra([&] {
      fiscal::TNFe n = nota(50);
      fiscal::TNFeW w(n);
      w.GerarXml();
      std::string erros;
      if (!schema.Validar(w.Gerador.ArquivoFormatoXML, erros) || !w.Gerador.ListaDeAlertas.empty()) {
        std::fprintf(stderr, "nota inválida: %s\n", erros.c_str());
        std::exit(1);
      }
    });
    const double f = cronometra([&] {
      xmlChar* saida = nullptr;
      int tamanho = 0;
      xmlDocDumpMemory(arvore50, &saida, &tamanho);
      const int valida = xmlSchemaValidateDoc(vc, arvore50);
      xmlFree(saida);
      if (valida != 0 || tamanho <= 0) std::exit(1);
    });
    if (rodada < 3) continue;  // warm-up of both
    caminho.push_back(p);
    piso.push_back(f);
  }
  std::printf("NF-e de 50 itens (%zu bytes), %zu rodadas alternadas\n", texto50.size(), caminho.size());
  Imprime("montar, escrever e validar", "piso libxml2 serializa e valida a mesma árvore", caminho, piso, "");
  xmlFreeDoc(arvore50);
  xmlSchemaFreeValidCtxt(vc);
  xmlSchemaFree(compilado);
  xmlSchemaFreeParserCtxt(pc);

  // Reading a 990-item note, each round parsing the same text with libxml2 alone first.
  fiscal::TNFe grande = nota(990);
  fiscal::TNFeW w(grande);
  w.GerarXml();
  const std::string xml = w.Gerador.ArquivoFormatoXML;
  std::vector<double> arvore, leitura;
  for (int rodada = 0; rodada < 14; ++rodada) {
    const double f = cronometra([&] {
      xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
      if (!doc) std::exit(1);
      xmlFreeDoc(doc);
    });
    fiscal::TNFe lida;
    const double p = cronometra([&] { lida.SetXMLString(xml); });
    fiscal::TNFeW outra(lida);
    outra.GerarXml();
    if (lida.Det.Count() != 990 || outra.Gerador.ArquivoFormatoXML != xml) {
      std::fprintf(stderr, "a nota de 990 itens não voltou igual\n");
      return 1;
    }
    if (rodada < 3) continue;  // warm-up of both
    arvore.push_back(f);
    leitura.push_back(p);
  }
  std::printf("NF-e de 990 itens (%zu bytes), %zu rodadas alternadas\n", xml.size(), leitura.size());
  Imprime("leitura no modelo", "piso libxml2 em árvore", leitura, arvore, " (alvo <= 2)");
  return 0;
}
