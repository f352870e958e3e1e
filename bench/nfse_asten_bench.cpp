// An Asten lot of 50 RPS built, signed and written by the provider (each RPS and the lot
// signed, the token in every RPS and in the lot), against signing the same prebuilt texts
// alone; and reading Asten's answer of 50 NFS-e into notes, against libxml2 parsing it.
// Round after round, the medians compared. Printed, not asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/tests/MunicipioTeste.h"

namespace {

constexpr int kRps = 50, kRodadas = 7, kVezes = 5;

// The median of the rounds of `f`, each round `kVezes` runs.
double Mediana(const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < kRodadas; ++i)
    t.push_back(cronometra([&] {
                  for (int j = 0; j < kVezes; ++j) f();
                }) / kVezes);
  return resume(t).mediana;
}

}  // namespace

int main() {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[4314407]\nNome=Pelotas\nUF=RS\nProvedor=Asten\nVersao=2.02\nProRecepcionar=https://127.0.0.1:1/\n"
         "HomRecepcionar=https://127.0.0.1:1/\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(4314407);
  c.Configuracoes().Geral().Emitente.WSChaveAutoriz = "token-de-bench";
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));

  // The prebuilt texts: the RPS as the writer gives them, and the lot around them.
  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string lote = "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_1\" "
                     "versao=\"2.02\"><NumeroLote>1</NumeroLote><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                     "<InscricaoMunicipal>12345</InscricaoMunicipal><Token>token-de-bench</Token><QuantidadeRps>50"
                     "</QuantidadeRps><ListaRps>";
  for (const auto& r : rps)
    lote += nfse::SemDeclaracao(c.SSL().Assinar(r, "Rps", "InfDeclaracaoPrestacaoServico", "", "", "", "Id"));
  lote += "</ListaRps></LoteRps></EnviarLoteRpsEnvio>";

  const Carga antes = CargaDaMaquina();
  const double gerado = Mediana([&] {
    c.GerarLote("1", kRps, nfse::meLoteAssincrono);
    if (c.WebService().Gerar.Erros.Count())
      std::printf("erro: %s\n", c.WebService().Gerar.Erros[0].Descricao.c_str());
  });
  const double assinado = Mediana([&] {
    for (const auto& r : rps) c.SSL().Assinar(r, "Rps", "InfDeclaracaoPrestacaoServico", "", "", "", "Id");
    c.SSL().Assinar(lote, "EnviarLoteRpsEnvio", "LoteRps", "", "", "", "Id");
  });
  std::printf("Asten: lote de %d RPS gerado, assinado e escrito: %.2f ms; so as assinaturas: %.2f ms; razao %.2f "
              "(alvo <= 1.5)\n",
              kRps, gerado, assinado, gerado / assinado);

  // Asten's answer of 50 NFS-e.
  std::string resposta = "<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse>";
  for (int i = 0; i < kRps; ++i) {
    const auto a = rps[i].find("<InfDeclaracaoPrestacaoServico");
    const auto b = rps[i].rfind("</Rps>");
    resposta += nfse_teste::MunicipioV2::CompNfseDe(std::to_string(101 + i), rps[i].substr(a, b - a));
  }
  resposta += "</ListaNfse></ConsultarLoteRpsResposta>";
  const double lido = Mediana([&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
  });
  const double libxml2 = Mediana([&] {
    xmlDocPtr d = xmlReadMemory(resposta.data(), static_cast<int>(resposta.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlFreeDoc(d);
  });
  std::printf("Asten: resposta de %d NFS-e lida nas notas: %.2f ms (%zu notas); libxml2 so analisando: %.3f ms; razao "
              "%.1f (alvo <= 3)\n",
              kRps, lido, c.NotasFiscais().Count(), libxml2, lido / libxml2);
  const Carga depois = CargaDaMaquina();
  std::printf("carga da maquina: %.2f antes, %.2f depois (1 min)\n", antes.um, depois.um);
  return 0;
}
