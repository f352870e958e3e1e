// The Tiplan 2.03 provider: a lot of 50 RPS built, signed and written by the provider
// against signing the same prebuilt lot alone; and an answer of 50 NFS-e read into notes
// against libxml2 parsing it. Rounds of timed runs, the medians compared. Printed, not
// asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "nfse_lote.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace {

constexpr int kRps = 50;
constexpr int kRodadas = 7, kVezes = 5;

// The median over rounds of the time of one run, each round the mean of kVezes runs.
double Mediana(const std::function<void()>& f) {
  std::vector<double> t;
  for (int r = 0; r < kRodadas; ++r)
    t.push_back(cronometra([&] {
                  for (int i = 0; i < kVezes; ++i) f();
                }) /
                kVezes);
  return resume(t).mediana;
}

}  // namespace

int main() {
  nfse_teste::Instalacao inst;
  // A municipality on Tiplan 2.03.
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3501905]\nNome=Amparo\nUF=SP\nProvedor=Tiplan\nVersao=2.03\nHomRecepcionar=https://127.0.0.1:1/nfse\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(3501905);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));

  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(nfse_bench::SemDeclaracao(c.NotasFiscais().Items(i).GerarXML()));
  std::string lote = "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_1\" "
                     "versao=\"2.03\"><NumeroLote>1</NumeroLote><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                     "<InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>50</QuantidadeRps><ListaRps>";
  for (const auto& r : rps) lote += r;
  lote += "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";

  auto gerar = [&] {
    c.GerarLote("1", kRps, nfse::meLoteAssincrono);
    if (c.WebService().Gerar.Erros.Count()) std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  };
  auto soAssinar = [&] { c.SSL().Assinar(lote, "EnviarLoteRpsEnvio", "LoteRps", "", "", "", "Id"); };
  const Carga antes = CargaDaMaquina();
  const double g = Mediana(gerar), s = Mediana(soAssinar);
  std::printf("Tiplan 2.03: lote de %d RPS gerado, assinado e escrito: %.2f ms; so a assinatura do mesmo lote: %.2f ms; "
              "razao %.2f (alvo <= 1.5)\n",
              kRps, g, s, g / s);

  std::string resposta = "<EnviarLoteRpsSincronoResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse>";
  for (int i = 0; i < kRps; ++i) {
    const auto a = rps[i].find("<InfDeclaracaoPrestacaoServico");
    const auto b = rps[i].rfind("</Rps>");
    resposta += nfse_teste::MunicipioV2::CompNfseDe(std::to_string(i + 1), rps[i].substr(a, b - a));
  }
  resposta += "</ListaNfse></EnviarLoteRpsSincronoResposta>";
  nfse_bench::MedirLeitura("Tiplan 2.03", resposta, [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
    return c.NotasFiscais().Count();
  });
  const Carga depois = CargaDaMaquina();
  std::printf("carga da maquina (1 min): %.2f antes, %.2f depois\n", antes.um, depois.um);
  return 0;
}
