// The Thema provider: a lot of 50 RPS built, each RPS and the lot signed, and written by
// the provider, against signing the same prebuilt texts alone; and its answer of 50 NFS-e
// read into notes, against libxml2 parsing it. Rounds alternate the two sides; the medians
// are compared. Printed, not asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace {

constexpr int kRps = 50, kRodadas = 7, kVezes = 10;
constexpr const char* kNs = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";

std::string SemDeclaracao(const std::string& x) { return x.rfind("<?xml", 0) == 0 ? x.substr(x.find("?>") + 2) : x; }

double Vezes(const std::function<void()>& f) {
  return cronometra([&] {
    for (int i = 0; i < kVezes; ++i) f();
  }) / kVezes;
}

// A returned note of the Thema layout for RPS `rps`.
std::string CompNfse(int numero, int rps) {
  const std::string n = std::to_string(numero), r = std::to_string(rps);
  return "<CompNfse><Nfse><InfNfse id=\"N" + n + "\"><Numero>" + n + "</Numero><CodigoVerificacao>TH" + n +
         "</CodigoVerificacao><DataEmissao>2024-03-05T10:20:30</DataEmissao><IdentificacaoRps><Numero>" + r +
         "</Numero><Serie>A1</Serie><Tipo>1</Tipo></IdentificacaoRps><DataEmissaoRps>2024-03-05</DataEmissaoRps>"
         "<NaturezaOperacao>51</NaturezaOperacao><OptanteSimplesNacional>2</OptanteSimplesNacional>"
         "<IncentivadorCultural>2</IncentivadorCultural><Competencia>2024-03-01</Competencia><Servico><Valores>"
         "<ValorServicos>1000.00</ValorServicos><IssRetido>2</IssRetido><BaseCalculo>1000.00</BaseCalculo>"
         "<Aliquota>0.05</Aliquota><ValorIss>50.00</ValorIss></Valores><ItemListaServico>14.01</ItemListaServico>"
         "<Discriminacao>Troca de oleo e filtro</Discriminacao><CodigoMunicipio>3501905</CodigoMunicipio></Servico>"
         "<PrestadorServico><IdentificacaoPrestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345"
         "</InscricaoMunicipal></IdentificacaoPrestador><RazaoSocial>OFICINA TESTE</RazaoSocial></PrestadorServico>"
         "<OrgaoGerador><CodigoMunicipio>3501905</CodigoMunicipio><Uf>SP</Uf></OrgaoGerador></InfNfse></Nfse></CompNfse>";
}

}  // namespace

int main() {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=Thema\nHomNameSpace=http://nfse.thema.example/nfse\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) {
    auto& n = c.NotasFiscais().New().NFSe;
    nfse_teste::PreencherRps(n, std::to_string(i + 1));
    n.NaturezaOperacao = nfse::no51;
  }

  // The prebuilt texts: each RPS as the writer gives it, the lot around them signed.
  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string lote = std::string("<EnviarLoteRpsEnvio xmlns=\"") + kNs +
                     "\"><LoteRps id=\"Lote_1\"><NumeroLote>1</NumeroLote><Cnpj>11222333000181</Cnpj>"
                     "<InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>50</QuantidadeRps><ListaRps>";
  for (const auto& r : rps) lote += SemDeclaracao(c.SSL().Assinar(r, "Rps", "InfRps", "", "", "", "id"));
  lote += "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";

  auto gerar = [&] {
    c.GerarLote("1", kRps, nfse::meLoteAssincrono);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  auto soAssinar = [&] {
    std::string todos;
    for (const auto& r : rps) todos += c.SSL().Assinar(r, "Rps", "InfRps", "", "", "", "id");
    c.SSL().Assinar(lote, "EnviarLoteRpsEnvio", "LoteRps", "", "", "", "id");
  };
  const Carga antes = CargaDaMaquina();
  std::vector<double> g, s;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    g.push_back(Vezes(gerar));
    s.push_back(Vezes(soAssinar));
  }
  const Medida mg = resume(g), ms_ = resume(s);
  std::printf("Thema: lote de %d RPS gerado, assinado e escrito: %.2f ms (%.2f a %.2f); so as assinaturas: %.2f ms "
              "(%.2f a %.2f); razao %.2f (alvo <= 1.5)\n",
              kRps, mg.mediana, mg.minimo, mg.maximo, ms_.mediana, ms_.minimo, ms_.maximo, mg.mediana / ms_.mediana);

  std::string resposta = std::string("<EnviarLoteRpsResposta xmlns=\"") + kNs +
                         "\"><NumeroLote>1</NumeroLote><Protocolo>TH-1</Protocolo><ListaNfse>";
  for (int i = 0; i < kRps; ++i) resposta += CompNfse(701 + i, i + 1);
  resposta += "</ListaNfse></EnviarLoteRpsResposta>";
  auto ler = [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
  };
  auto libxml2 = [&] {
    xmlDocPtr d = xmlReadMemory(resposta.data(), static_cast<int>(resposta.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlFreeDoc(d);
  };
  std::vector<double> l, x;
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    l.push_back(Vezes(ler));
    x.push_back(Vezes(libxml2));
  }
  const Medida ml = resume(l), mx = resume(x);
  std::printf("Thema: resposta de %d NFS-e lida nas notas (%zu notas): %.2f ms; libxml2 so analisando: %.3f ms; "
              "razao %.1f (alvo <= 3)\n",
              kRps, c.NotasFiscais().Count(), ml.mediana, mx.mediana, ml.mediana / mx.mediana);
  const Carga depois = CargaDaMaquina();
  std::printf("carga da maquina: %.2f antes, %.2f depois (1 min)\n", antes.um, depois.um);
  return 0;
}
