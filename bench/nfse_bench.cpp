// A service-invoice lot of 50 RPS built and signed by the provider (each RPS and the lot
// signed, as the ABRASF v2 test provider asks), against signing the same prebuilt texts
// alone; and reading an answer of 50 NFS-e into notes, against libxml2 parsing it.
// Measured in turns, round after round; the medians are compared. Printed, not asserted.
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace {

double Medir(const auto& f) {
  using relogio = std::chrono::steady_clock;
  const auto inicio = relogio::now();
  int vezes = 0;
  do {
    f();
    ++vezes;
  } while (relogio::now() - inicio < std::chrono::milliseconds(700));
  return std::chrono::duration<double, std::milli>(relogio::now() - inicio).count() / vezes;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  nfse_teste::Instalacao inst;
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  c.Provider()->ConfigSchemas().Validar = false;
  constexpr int kRps = 50;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));

  // The prebuilt texts: the RPS of each note, and the lot around them signed, as the
  // provider signs the lot over the signed RPS.
  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string lote = "<EnviarLoteRpsSincronoEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_1\" "
                     "versao=\"2.04\"><NumeroLote>1</NumeroLote><ListaRps>";
  for (const auto& r : rps) {
    const std::string assinado = c.SSL().Assinar(r, "Rps", "InfDeclaracaoPrestacaoServico", "", "", "", "Id");
    lote += assinado.rfind("<?xml", 0) == 0 ? assinado.substr(assinado.find("?>") + 2) : assinado;
  }
  lote += "</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>";

  auto gerar = [&] {
    c.GerarLote("1", kRps, nfse::meLoteSincrono);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  auto soAssinar = [&] {
    std::string todos;
    for (const auto& r : rps) todos += c.SSL().Assinar(r, "Rps", "InfDeclaracaoPrestacaoServico", "", "", "", "Id");
    c.SSL().Assinar(lote, "EnviarLoteRpsSincronoEnvio", "LoteRps", "", "", "", "Id");
  };

  // An answer of 50 NFS-e as the municipality sends it.
  nfse_teste::MunicipioV2 m;
  std::string resposta = "<EnviarLoteRpsSincronoResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse>";
  for (const auto& r : rps) {
    const auto a = r.find("<InfDeclaracaoPrestacaoServico");
    const auto b = r.rfind("</Rps>");
    resposta += m.CompNfse(r.substr(a, b - a));
  }
  resposta += "</ListaNfse></EnviarLoteRpsSincronoResposta>";
  auto ler = [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
  };
  auto libxml2 = [&] {
    xmlDocPtr d = xmlReadMemory(resposta.data(), static_cast<int>(resposta.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlFreeDoc(d);
  };

  std::vector<double> g, s, l, x;
  for (int rodada = 0; rodada < 5; ++rodada) {
    g.push_back(Medir(gerar));
    s.push_back(Medir(soAssinar));
    l.push_back(Medir(ler));
    x.push_back(Medir(libxml2));
  }
  std::printf("lote de %d RPS gerado e assinado: %.2f ms; so as assinaturas: %.2f ms; razao %.2f (alvo <= 1.5)\n", kRps,
              Mediana(g), Mediana(s), Mediana(g) / Mediana(s));
  std::printf("resposta de %d NFS-e lida nas notas: %.2f ms; libxml2 so analisando: %.3f ms; razao %.1f (alvo <= 3)\n",
              kRps, Mediana(l), Mediana(x), Mediana(l) / Mediana(x));
  return 0;
}
