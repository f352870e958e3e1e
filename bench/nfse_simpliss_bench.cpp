// SimplISS 2.03 (every RPS and the lot signed) on the municipality file of an
// installation: a lot of 50 RPS built, signed and written, against signing the same
// prebuilt texts alone; and its lot query's answer of 50 NFS-e read by the provider's own
// reader, against libxml2 parsing it. Printed, not asserted.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/medida.h"
#include "bench/nfse_lote_v2.h"
#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

using namespace nfse_bench;

int main() {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[3543402]\nNome=Ribeirao Preto\nUF=SP\nProvedor=SimplISS\nVersao=2.03\nProRecepcionar=https://127.0.0.1:1/nfse\n"
         "HomRecepcionar=https://127.0.0.1:1/nfse\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(3543402);
  c.Provider()->ConfigSchemas().Validar = false;
  constexpr int kRps = 50;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));
  // The lot's start as the provider writes it, to sign alone around the prebuilt RPS.
  c.GerarLote("1", kRps, nfse::meLoteAssincrono);
  const std::string& enviado = c.WebService().Gerar.ArquivoEnvio;
  const std::string abertura = SemDeclaracao(enviado.substr(0, enviado.find("<ListaRps>") + 10));
  const Carga antes = CargaDaMaquina();
  MedirLoteEConsultaV2(c, "SimplISS 2.03", abertura);
  std::printf("carga da maquina (1 min): %.2f antes, %.2f depois\n", antes.um, CargaDaMaquina().um);
  return 0;
}
