// EL 2.04, the program's own class on the municipality file of an installation: a lot of
// 50 RPS built, signed and written (each RPS and the lot signed), against signing
// the same prebuilt texts alone; and its lot query's answer of 50 NFS-e read by the
// provider's own reader, against libxml2 parsing it. Printed, not asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/medida.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse_lote.h"

using namespace nfse_bench;

namespace {

// The provider's reader of the lot query's answer, reached as the transport hands it.
struct Leitor : nfse::TRUDaNFSeXProvider {
  static constexpr auto Lote = &Leitor::TratarRetornoConsultaLoteRps;
};

constexpr const char* kNs = "http://www.abrasf.org.br/nfse.xsd";

}  // namespace

int main() {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[1100205]\nNome=Porto Velho\nUF=RO\nProvedor=EL\nVersao=2.04\nProRecepcionar=https://127.0.0.1:1/nfse\n"
         "HomRecepcionar=https://127.0.0.1:1/nfse\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(1100205);
  c.Provider()->ConfigSchemas().Validar = false;
  constexpr int kRps = 50;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));
  const Carga antes = CargaDaMaquina();
  MedirLote(c, "EL 2.04", nfse::meLoteAssincrono, "InfDeclaracaoPrestacaoServico",
            std::string("<EnviarLoteRpsEnvio xmlns=\"") + kNs +
                "\"><LoteRps Id=\"Lote_1\" versao=\"2.04\"><NumeroLote>1</NumeroLote><Prestador><CpfCnpj><Cnpj>11222333000181"
                "</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador><QuantidadeRps>50"
                "</QuantidadeRps><ListaRps>",
            "</ListaRps></LoteRps></EnviarLoteRpsEnvio>", "EnviarLoteRpsEnvio");

  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  std::string resposta = std::string("<ConsultarLoteRpsResposta xmlns=\"") + kNs + "\"><Situacao>4</Situacao><ListaNfse>";
  for (int i = 0; i < kRps; ++i) {
    const auto a = rps[i].find("<InfDeclaracaoPrestacaoServico");
    const auto b = rps[i].rfind("</Rps>");
    resposta += nfse_teste::MunicipioV2::CompNfseDe(std::to_string(101 + i), rps[i].substr(a, b - a));
  }
  resposta += "</ListaNfse></ConsultarLoteRpsResposta>";
  auto& p = *c.Provider();
  MedirLeitura("EL 2.04, leitor do provedor", resposta, [&] {
    c.NotasFiscais().Clear();
    nfse::TNFSeConsultaLoteRpsResponse r;
    r.ArquivoRetorno = resposta;
    (p.*Leitor::Lote)(r);
    return c.NotasFiscais().Count();
  });
  std::printf("carga da maquina (1 min): %.2f antes, %.2f depois\n", antes.um, CargaDaMaquina().um);
  return 0;
}
