// The Thema provider: a lot of 50 RPS built, each RPS and the lot signed, and written by
// the provider, against signing the same prebuilt texts alone; and its answer of 50 NFS-e
// read into notes, against libxml2 parsing it. Rounds alternate the two sides; the medians
// are compared, with the machine's load. Printed, not asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse_lote.h"

using namespace nfse_bench;

namespace {

constexpr int kRps = 50;
constexpr const char* kNs = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";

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

  const Carga antes = CargaDaMaquina();
  MedirLote(c, "Thema", nfse::meLoteAssincrono, "InfRps",
            std::string("<EnviarLoteRpsEnvio xmlns=\"") + kNs +
                "\"><LoteRps id=\"Lote_1\"><NumeroLote>1</NumeroLote><Cnpj>11222333000181</Cnpj>"
                "<InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>50</QuantidadeRps><ListaRps>",
            "</ListaRps></LoteRps></EnviarLoteRpsEnvio>", "EnviarLoteRpsEnvio", "id");

  std::string resposta = std::string("<EnviarLoteRpsResposta xmlns=\"") + kNs +
                         "\"><NumeroLote>1</NumeroLote><Protocolo>TH-1</Protocolo><ListaNfse>";
  for (int i = 0; i < kRps; ++i) resposta += CompNfseV1(701 + i, i + 1, 51, "3501905/SP", "1505304/PA", "id");
  resposta += "</ListaNfse></EnviarLoteRpsResposta>";
  MedirLeitura("Thema", resposta, [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
    return c.NotasFiscais().Count();
  });
  const Carga depois = CargaDaMaquina();
  std::printf("carga da maquina: %.2f antes, %.2f depois (1 min)\n", antes.um, depois.um);
  return 0;
}
