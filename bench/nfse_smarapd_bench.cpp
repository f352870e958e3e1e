// SmarAPD 2.04, the program's own class on the municipality file of an installation: a lot
// of 50 RPS built, signed and written (each RPS and the lot signed), against signing the
// same prebuilt texts alone; and its lot query's answer of 50 NFS-e read by the provider's
// own reader, against libxml2 parsing it. Printed, not asserted.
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
      << "[3201308]\nNome=Cariacica\nUF=ES\nProvedor=SmarAPD\nVersao=2.04\nProRecepcionar=https://127.0.0.1:1/nfse\n"
         "HomRecepcionar=https://127.0.0.1:1/nfse\nHomNameSpace=http://nfse.abrasf.smarapd.example\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(3201308);
  c.Provider()->ConfigSchemas().Validar = false;
  for (int i = 0; i < 50; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));
  const Carga antes = CargaDaMaquina();
  MedirLoteEConsultaV2(c, "SmarAPD 2.04",
                       "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps Id=\"Lote_1\" "
                       "versao=\"2.04\"><NumeroLote>1</NumeroLote><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj>"
                       "</CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador><QuantidadeRps>50"
                       "</QuantidadeRps><ListaRps>");
  std::printf("carga da maquina (1 min): %.2f antes, %.2f depois\n", antes.um, CargaDaMaquina().um);
  return 0;
}
