// The ISSNatal provider (ABRASF 1.00, every RPS and the lot signed): a lot of 50 RPS
// built, each RPS and the lot signed, and written by the provider, against signing the
// same prebuilt texts alone; and its lot query's answer of 50 NFS-e read into notes,
// against libxml2 parsing it. Rounds alternate the two sides; the medians are compared,
// with the machine's load. Printed, not asserted.
#include <cstdio>
#include <fstream>
#include <string>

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
      << "[2408102]\nNome=Natal\nUF=RN\nProvedor=ISSNatal\nHomRecepcionar=https://127.0.0.1:1/nfse\n"
         "ProRecepcionar=https://127.0.0.1:1/nfse\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(2408102);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < kRps; ++i) {
    auto& n = c.NotasFiscais().New().NFSe;
    nfse_teste::PreencherRps(n, std::to_string(i + 1));
    n.Servico.CodigoMunicipio = n.Tomador.Endereco.CodigoMunicipio = "2408102";
    n.Tomador.Endereco.UF = "RN";
  }

  // The lot around the RPS as the provider writes it, to sign alone with the RPS.
  c.GerarLote("1", kRps, nfse::meLoteAssincrono);
  const std::string& enviado = c.WebService().Gerar.ArquivoEnvio;
  const std::string abertura = SemDeclaracao(enviado.substr(0, enviado.find("<ListaRps>") + 10));
  const std::string fechamento = enviado.substr(enviado.rfind("</ListaRps>"));
  const Carga antes = CargaDaMaquina();
  MedirLote(c, "ISSNatal", nfse::meLoteAssincrono, "InfRps", abertura,
            fechamento.substr(0, fechamento.find("<Signature")) + fechamento.substr(fechamento.find("</Signature>") + 12),
            "EnviarLoteRpsEnvio");

  std::string resposta =
      std::string("<ConsultarLoteRpsResposta xmlns=\"") + kNs + "\"><ListaNfse>";
  for (int i = 0; i < kRps; ++i) resposta += CompNfseV1(201 + i, i + 1, 1, "2408102/RN", "2408102/RN");
  resposta += "</ListaNfse></ConsultarLoteRpsResposta>";
  MedirLeitura("ISSNatal", resposta, [&] {
    c.NotasFiscais().Clear();
    c.NotasFiscais().LoadFromLoteNfse(resposta);
    return c.NotasFiscais().Count();
  });
  const Carga depois = CargaDaMaquina();
  std::printf("carga da maquina: %.2f antes, %.2f depois (1 min)\n", antes.um, depois.um);
  return 0;
}
