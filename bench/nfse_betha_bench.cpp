// Betha 2.02, the program's own class on the municipality file of an installation: a lot of
// 50 RPS built and signed, against signing the same prebuilt texts alone; and its answer of
// 50 NFS-e read by the provider's own reader, against libxml2 parsing it. Printed, not
// asserted.
#include <libxml/parser.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/tests/MunicipioTeste.h"
#include "nfse_lote.h"

using namespace nfse_bench;

namespace {

// The provider's reader of a synchronous lot's answer, reached as the transport hands it.
struct Leitor : nfse::TRUDaNFSeXProvider {
  static constexpr auto Emitir = &Leitor::TratarRetornoEmitir;
};

constexpr const char* kNs = "http://www.betha.com.br/e-nota-contribuinte-ws";

}  // namespace

int main() {
  fiscal_teste::Instalacao inst;
  std::ofstream(inst.programa / "RUDaNFSeXServicos.ini")
      << "[1200203]\nNome=Cruzeiro do Sul\nUF=AC\nProvedor=Betha\nVersao=2.02\nProRecepcionar=https://127.0.0.1:1/nfse\n"
         "HomRecepcionar=https://127.0.0.1:1/nfse\nProNameSpace="
      << kNs << "\nHomNameSpace=" << kNs << "\nProXMLNameSpace=" << kNs << "\nHomXMLNameSpace=" << kNs << "\n";
  nfse::TRUDaNFSeX c;
  nfse_teste::Preparar(c, inst.dir.path());
  c.Configuracoes().Arquivos().Salvar = false;
  c.Configuracoes().Geral().setCodigoMunicipio(1200203);
  c.Provider()->ConfigSchemas().Validar = false;
  constexpr int kRps = 50;
  for (int i = 0; i < kRps; ++i) nfse_teste::PreencherRps(c.NotasFiscais().New().NFSe, std::to_string(i + 1));
  MedirLote(c, "Betha 2.02", nfse::meLoteSincrono, "InfDeclaracaoPrestacaoServico",
            std::string("<EnviarLoteRpsSincronoEnvio xmlns=\"") + kNs +
                "\"><LoteRps Id=\"lote1\" versao=\"2.02\"><NumeroLote>1</NumeroLote><ListaRps>",
            "</ListaRps></LoteRps></EnviarLoteRpsSincronoEnvio>", "EnviarLoteRpsSincronoEnvio");

  std::vector<std::string> rps;
  for (int i = 0; i < kRps; ++i) rps.push_back(c.NotasFiscais().Items(i).GerarXML());
  nfse_teste::MunicipioV2 m;
  std::string resposta = std::string("<EnviarLoteRpsSincronoResposta xmlns=\"") + kNs + "\"><ListaNfse>";
  for (const auto& r : rps) {
    const auto a = r.find("<InfDeclaracaoPrestacaoServico");
    const auto b = r.rfind("</Rps>");
    resposta += m.CompNfse(r.substr(a, b - a));
  }
  resposta += "</ListaNfse></EnviarLoteRpsSincronoResposta>";
  auto& p = *c.Provider();
  std::size_t lidas = 0;
  MedirLeitura("Betha 2.02, leitor do provedor", resposta, [&] {
    c.NotasFiscais().Clear();
    nfse::TNFSeEmiteResponse r;
    r.ModoEnvio = nfse::meLoteSincrono;
    r.ArquivoRetorno = resposta;
    (p.*Leitor::Emitir)(r);
    return lidas = c.NotasFiscais().Count();
  });
  return lidas == kRps ? 0 : 1;
}
