#pragma once
// What the service-invoice benches share: a stretch timed in turns for a while, the
// median of rounds, a lot of RPS built and signed by a provider against signing the same
// prebuilt texts alone, and an answer read into notes against libxml2 parsing it alone.
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "nfse/RUDaNFSeX.h"

namespace nfse_bench {

inline double Medir(const auto& f) {
  using relogio = std::chrono::steady_clock;
  const auto inicio = relogio::now();
  int vezes = 0;
  do {
    f();
    ++vezes;
  } while (relogio::now() - inicio < std::chrono::milliseconds(700));
  return std::chrono::duration<double, std::milli>(relogio::now() - inicio).count() / vezes;
}

inline double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline std::string SemDeclaracao(const std::string& x) { return x.rfind("<?xml", 0) == 0 ? x.substr(x.find("?>") + 2) : x; }

// A returned note of the ABRASF 1.00 layout for RPS `rps` as the benches' lots send it
// (nfse_teste::PreencherRps: values, service, issuer and taker), numbered `numero` by
// the municipality of `local` ("code/UF"); the taker lives in `tomador` ("code/UF").
// `id` is the name of InfNfse's identifying attribute.
inline std::string CompNfseV1(int numero, int rps, int natureza, const std::string& local, const std::string& tomador,
                              const std::string& id = "Id") {
  const std::string n = std::to_string(numero), r = std::to_string(rps);
  const std::string cod = local.substr(0, local.find('/')), uf = local.substr(local.find('/') + 1);
  const std::string codT = tomador.substr(0, tomador.find('/')), ufT = tomador.substr(tomador.find('/') + 1);
  return "<CompNfse><Nfse><InfNfse " + id + "=\"N" + n + "\"><Numero>" + n + "</Numero><CodigoVerificacao>CV" + n +
         "</CodigoVerificacao><DataEmissao>2024-03-05T10:20:30</DataEmissao><IdentificacaoRps><Numero>" + r +
         "</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps><DataEmissaoRps>2024-03-05</DataEmissaoRps>"
         "<NaturezaOperacao>" + std::to_string(natureza) + "</NaturezaOperacao><OptanteSimplesNacional>2"
         "</OptanteSimplesNacional><IncentivadorCultural>2</IncentivadorCultural><Competencia>2024-03-05</Competencia>"
         "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis><IssRetido>2</IssRetido>"
         "<ValorIss>50.00</ValorIss><BaseCalculo>1000.00</BaseCalculo><Aliquota>0.05</Aliquota><ValorLiquidoNfse>993.50"
         "</ValorLiquidoNfse></Valores><ItemListaServico>14.01</ItemListaServico><Discriminacao>Troca de oleo e filtro"
         "</Discriminacao><CodigoMunicipio>" + cod + "</CodigoMunicipio></Servico><PrestadorServico>"
         "<IdentificacaoPrestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
         "</IdentificacaoPrestador><RazaoSocial>AUTO PECAS TESTE LTDA</RazaoSocial></PrestadorServico><TomadorServico>"
         "<IdentificacaoTomador><CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj></IdentificacaoTomador><RazaoSocial>JOAO DA SILVA"
         "</RazaoSocial><Endereco><Endereco>Rua B</Endereco><Numero>10</Numero><Bairro>Centro</Bairro><CodigoMunicipio>" +
         codT + "</CodigoMunicipio><Uf>" + ufT + "</Uf><Cep>68270000</Cep></Endereco></TomadorServico><OrgaoGerador>"
         "<CodigoMunicipio>" + cod + "</CodigoMunicipio><Uf>" + uf + "</Uf></OrgaoGerador></InfNfse></Nfse></CompNfse>";
}

// A lot of `rps` RPS of one layout: built and signed by the component's provider, against
// signing the prebuilt RPS (`infRps` their signed element) and the prebuilt lot around
// them (`envio` holding `lote`) alone, each signed by its attribute `id`. Prints the
// medians and their ratio.
inline void MedirLote(nfse::TRUDaNFSeX& c, const char* layout, nfse::TmodoEnvio modo, const std::string& infRps,
               const std::string& abertura, const std::string& fechamento, const std::string& envio,
               const std::string& id = "Id") {
  const std::size_t n = c.NotasFiscais().Count();
  std::vector<std::string> rps;
  for (std::size_t i = 0; i < n; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string lote = abertura;
  for (const auto& r : rps) lote += SemDeclaracao(c.SSL().Assinar(r, "Rps", infRps, "", "", "", id));
  lote += fechamento;
  auto gerar = [&] {
    c.GerarLote("1", static_cast<int>(n), modo);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  auto soAssinar = [&] {
    std::string todos;
    for (const auto& r : rps) todos += c.SSL().Assinar(r, "Rps", infRps, "", "", "", id);
    c.SSL().Assinar(lote, envio, "LoteRps", "", "", "", id);
  };
  std::vector<double> g, s;
  for (int rodada = 0; rodada < 5; ++rodada) {
    g.push_back(Medir(gerar));
    s.push_back(Medir(soAssinar));
  }
  std::printf("%s: lote de %zu RPS gerado e assinado: %.2f ms; so as assinaturas: %.2f ms; razao %.2f (alvo <= 1.5)\n",
              layout, n, Mediana(g), Mediana(s), Mediana(g) / Mediana(s));
}

// An answer read by `ler` (which gives how many notes the component then holds), against
// libxml2 parsing the same text alone, in alternating rounds. Prints the medians and their
// ratio.
inline void MedirLeitura(const char* layout, const std::string& resposta, const std::function<std::size_t()>& ler) {
  std::size_t notas = 0;
  auto lerTudo = [&] { notas = ler(); };
  auto libxml2 = [&] {
    xmlDocPtr d = xmlReadMemory(resposta.data(), static_cast<int>(resposta.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlFreeDoc(d);
  };
  std::vector<double> l, x;
  for (int rodada = 0; rodada < 5; ++rodada) {
    l.push_back(Medir(lerTudo));
    x.push_back(Medir(libxml2));
  }
  std::printf("%s: resposta lida nas notas (%zu notas): %.2f ms; libxml2 so analisando: %.3f ms; razao %.1f (alvo <= 3)\n",
              layout, notas, Mediana(l), Mediana(x), Mediana(l) / Mediana(x));
}

}  // namespace nfse_bench
