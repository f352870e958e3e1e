// A service-invoice lot of 50 RPS built and signed by the provider (each RPS and the lot
// signed, as the ABRASF v2 and v1 test providers ask), against signing the same prebuilt
// texts alone; and reading an answer of 50 NFS-e into notes, against libxml2 parsing it.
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

std::string SemDeclaracao(const std::string& x) { return x.rfind("<?xml", 0) == 0 ? x.substr(x.find("?>") + 2) : x; }

// A lot of `rps` RPS of one layout: built and signed by the component's provider, against
// signing the prebuilt RPS (`infRps` their signed element) and the prebuilt lot around
// them (`envio` holding `lote`) alone. Prints the medians and their ratio.
void MedirLote(nfse::TRUDaNFSeX& c, const char* layout, nfse::TmodoEnvio modo, const std::string& infRps,
               const std::string& abertura, const std::string& fechamento, const std::string& envio) {
  const std::size_t n = c.NotasFiscais().Count();
  std::vector<std::string> rps;
  for (std::size_t i = 0; i < n; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string lote = abertura;
  for (const auto& r : rps) lote += SemDeclaracao(c.SSL().Assinar(r, "Rps", infRps, "", "", "", "Id"));
  lote += fechamento;
  auto gerar = [&] {
    c.GerarLote("1", static_cast<int>(n), modo);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  auto soAssinar = [&] {
    std::string todos;
    for (const auto& r : rps) todos += c.SSL().Assinar(r, "Rps", infRps, "", "", "", "Id");
    c.SSL().Assinar(lote, envio, "LoteRps", "", "", "", "Id");
  };
  std::vector<double> g, s;
  for (int rodada = 0; rodada < 5; ++rodada) {
    g.push_back(Medir(gerar));
    s.push_back(Medir(soAssinar));
  }
  std::printf("%s: lote de %zu RPS gerado e assinado: %.2f ms; so as assinaturas: %.2f ms; razao %.2f (alvo <= 1.5)\n",
              layout, n, Mediana(g), Mediana(s), Mediana(g) / Mediana(s));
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

  MedirLote(c, "ABRASF v2", nfse::meLoteSincrono, "InfDeclaracaoPrestacaoServico",
            "<EnviarLoteRpsSincronoEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_1\" "
            "versao=\"2.04\"><NumeroLote>1</NumeroLote><ListaRps>",
            "</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>", "EnviarLoteRpsSincronoEnvio");
  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());

  // The same lot on the ABRASF v1 layout, the asynchronous lot of the v1 test provider.
  {
    nfse::TRUDaNFSeX v1;
    nfse_teste::Preparar(v1, inst.dir.path());
    v1.Configuracoes().Arquivos().Salvar = false;
    v1.Configuracoes().Geral().setCodigoMunicipio(3501905);
    v1.Provider()->ConfigSchemas().Validar = false;
    for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(v1.NotasFiscais().New().NFSe, std::to_string(i + 1));
    MedirLote(v1, "ABRASF v1", nfse::meLoteAssincrono, "InfRps",
              "<EnviarLoteRpsEnvio xmlns=\"http:/www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_1\"><NumeroLote>1"
              "</NumeroLote><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>50"
              "</QuantidadeRps><ListaRps>",
              "</ListaRps></LoteRps></EnviarLoteRpsEnvio>", "EnviarLoteRpsEnvio");
  }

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

  std::vector<double> l, x;
  for (int rodada = 0; rodada < 5; ++rodada) {
    l.push_back(Medir(ler));
    x.push_back(Medir(libxml2));
  }
  std::printf("resposta de %d NFS-e lida nas notas: %.2f ms; libxml2 so analisando: %.3f ms; razao %.1f (alvo <= 3)\n",
              kRps, Mediana(l), Mediana(x), Mediana(l) / Mediana(x));
  return 0;
}
