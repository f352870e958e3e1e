// Desenvolve: ABRASF 2.03 with the message alone, escaped, in the "xml" element of each
// operation (the header never sent), no SOAP action and six operations; the service's
// namespace from the municipality's table.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Desenvolve203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrAliquota = 1;
    // Written when the note has one: the service's schema takes no empty CNAE.
    NrOcorrCodigoCNAE = 0;
  }
};

std::map<std::string, TOperacaoServico> OperacoesDesenvolve(const std::string& raiz) {
  static const std::map<std::string, std::pair<const char*, const char*>> ops = {
      {"Recepcionar", {"enviarLoteRpsEnvio", "EnviarLoteRpsResposta"}},
      {"RecepcionarSincrono", {"enviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoResposta"}},
      {"GerarNFSe", {"gerarNfseEnvio", "GerarNfseResposta"}},
      {"ConsultarLote", {"consultarLoteRpsEnvio", "ConsultarLoteRpsResposta"}},
      {"ConsultarNFSePorRps", {"consultarNfseRpsEnvio", "ConsultarNfseRpsResposta"}},
      {"Cancelar", {"cancelarNfseEnvio", "CancelarNfseResposta"}}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, op] : ops) {
    auto& o = t[nome];
    o.elemento = std::string("tns:") + op.first;
    o.entrada = "xml";
    o.respostas = {"return", op.second};
    o.respostaEscapada = true;
    o.namespaces = {"xmlns:tns=\"" + raiz + "\""};
  }
  return t;
}

class TRUDaNFSeProviderDesenvolve203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.ConsultarFaixaNfse = s.ConsultarServicoPrestado = s.ConsultarServicoTomado = s.SubstituirNfse = false;
    auto& a = ConfigAssinar();
    // The queries go unsigned: the service's schema has no signature in them.
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    SetSchema("nfsev203.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Desenvolve203>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesDesenvolve(NameSpaceDoAmbiente());
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Desenvolve) { return RegistrarProvider<TRUDaNFSeProviderDesenvolve203>(proDesenvolve); }

}  // namespace nfse
