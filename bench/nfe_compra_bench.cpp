// A supplier's authorised NF-e of 500 items read by the purchase import (parsed into the
// model, its signature checked on the bytes, its protocol matched to the note, the
// header and the duplicates taken), against libxml2 parsing the same bytes into a tree,
// rounds alternating in the same run. Median and fastest of each, the median and lowest
// of the rounds' ratios (target: at most 2) and the machine's load are printed; nothing
// is asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "finance/compras/NFeCompra.h"
#include "finance/compras/tests/NotaFornecedor.h"

int main() {
  using namespace compras_teste;
  constexpr int kItens = 500;
  std::string xml;
  {
    fiscal_teste::AmbienteNFe a;
    Nota n;
    for (int i = 1; i <= kItens; ++i) {
      char gtin[16];
      std::snprintf(gtin, sizeof gtin, "789%09d", i);
      n.itens.push_back({"SEM GTIN", "2", 1.5, "0", "5102", "UN", "PECA " + std::string(gtin)});
    }
    n.vNF = "1500.00";
    n.duplicatas = {{{2026, 4, 10}, "750.00"}, {{2026, 5, 10}, "750.00"}};
    xml = Autoriza(a, n).xml;
  }
  xmlInitParser();
  const auto importa = [&] {
    const compras::NFeRecebida r = compras::LeNFeRecebida(xml);
    const compras::CabecalhoNFe c = compras::CabecalhoDaNFe(r.nfe);
    const auto parcelas = compras::ParcelasDaNFe(r.nfe);
    if (r.nfe.Det.Count() != kItens || c.parcelas != 2 || parcelas.size() != 2) {
      std::fprintf(stderr, "a nota de %d itens não foi lida inteira\n", kItens);
      std::exit(1);
    }
  };
  const auto arvore = [&] {
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) std::exit(1);
    xmlFreeDoc(doc);
  };
  for (int i = 0; i < 3; ++i) {  // warm-up of both
    importa();
    arvore();
  }
  std::vector<double> leitura, piso, razao;
  for (int rodada = 0; rodada < 21; ++rodada) {
    const double p = cronometra(arvore), l = cronometra(importa);
    piso.push_back(p);
    leitura.push_back(l);
    razao.push_back(l / p);
  }
  const Carga carga = CargaDaMaquina();
  const Medida l = resume(leitura), p = resume(piso), r = resume(razao);
  std::printf("carga da máquina %.2f %.2f %.2f\nNF-e de fornecedor de %d itens (%zu bytes, nfeProc assinado), %zu "
              "rodadas alternadas: leitura da importação mediana %.2f ms (mínimo %.2f); piso libxml2 em árvore "
              "mediana %.2f ms (mínimo %.2f); razão mediana %.2f, mínima %.2f (alvo <= 2)\n",
              carga.um, carga.cinco, carga.quinze, kItens, xml.size(), leitura.size(), l.mediana, l.minimo, p.mediana,
              p.minimo, r.mediana, r.minimo);
  return 0;
}
