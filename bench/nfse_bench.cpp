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
#include "nfse_lote.h"

using namespace nfse_bench;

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
  MedirLeitura("ABRASF v2", resposta, [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
    return c.NotasFiscais().Count();
  });
  return 0;
}
