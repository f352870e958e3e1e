// Citta: ABRASF 2.03 with the message itself as the SOAP body, sent without its default
// namespace and with its root "nfse:" (the lots under names of their own); the retained
// ISS coded 0, 1 and 2.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// Default namespace that ValidarSchema strips from the message before sending; it has to equal the
// one the layout writes.
constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/nfse.xsd";

// Turns on the RPS's Id after the base configuration has run, so that the base can't reset it.
class TNFSeW_Citta203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    GerarIDRps = true;
  }
};

// Derives each operation from the ABRASF table, setting just the SOAP action and the "nfse"
// prefix. ValidarSchema puts that prefix on the message's root, which would be unbound without
// this declaration.
std::map<std::string, TOperacaoServico> OperacoesCitta() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.acao = std::string(kRaizAcoesAbrasf) + "/" + operacao;
    o.namespaces = {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\""};
  }
  return t;
}

void Trocar(std::string& t, const std::string& de, const std::string& para) {
  // The search resumes after the inserted text. Callers replace "GerarNfseEnvio" with
  // "nfse:GerarNfseEnvio", which contains the original, so resuming at the same place would never
  // end. For the same reason the text sought must not be empty.
  for (auto i = t.find(de); i != std::string::npos; i = t.find(de, i + para.size())) t.replace(i, de.size(), para);
}

class TRUDaNFSeProviderCitta203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigWebServices().AtribVerLote = "versao";
    SetSchema("nfse_v2.0.3.xsd");
  }
  // 1 retained, 0 not, 2 by substitution, empty none; anything else is taken as retained
  // and reported as not recognised.
  TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, const std::string& s) override {
    ok = true;
    const std::string t = rtl::Trim(s);
    if (t == "1") return stRetencao;
    if (t == "0") return stNormal;
    if (t == "2") return stSubstituicao;
    if (t.empty()) return stNenhum;
    ok = false;
    return stRetencao;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Citta203>(*this); }
  // The standard SOAP 1.1 client is enough; what is particular to the service lies in the
  // operations table.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesCitta();
    return t;
  }
  // The message is validated as the layout writes it, then sent in the service's form.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    // With validation errors the message stays in the layout's form. The rewriting has to come
    // after validation, since the schema knows neither the prefixed roots nor the lower-case
    // "rps".
    if (r.Erros.Count() > 0) return;
    std::string& t = r.ArquivoEnvio;
    t = TirarNamespacePadrao(t, kNsAbrasf);
    // Replaces the name wherever it occurs, so one call covers the root's opening and closing
    // tags.
    auto raiz = [&](const std::string& de, const std::string& para) { Trocar(t, de, "nfse:" + para); };
    switch (metodo) {
      case tmRecepcionar:
        raiz("EnviarLoteRpsEnvio", "RecepcionarLoteRpsEnvio");
        // Only an Rps directly followed by the declaration is renamed to "rps"; the one nested
        // inside the declaration keeps its capital. The neighbouring text in the pattern is what
        // tells them apart.
        Trocar(t, "<Rps><InfDecla", "<rps><InfDecla");
        Trocar(t, "Servico></Rps>", "Servico></rps>");
        break;
      case tmRecepcionarSincrono:
        raiz("EnviarLoteRpsSincronoEnvio", "RecepcionarLoteRpsSincronoEnvio");
        Trocar(t, "<Rps><InfDecla", "<rps><InfDecla");
        Trocar(t, "Servico></Rps>", "Servico></rps>");
        break;
      case tmGerar: raiz("GerarNfseEnvio", "GerarNfseEnvio"); break;
      case tmConsultarLote: raiz("ConsultarLoteRpsEnvio", "ConsultarLoteRpsEnvio"); break;
      case tmConsultarNFSePorRps: raiz("ConsultarNfseRpsEnvio", "ConsultarNfseRpsEnvio"); break;
      // Here the root changes its name as well as gaining the prefix, as the two lot messages do;
      // the remaining cases only add the prefix.
      case tmConsultarNFSePorFaixa: raiz("ConsultarNfseFaixaEnvio", "ConsultarNfsePorFaixaEnvio"); break;
      case tmConsultarNFSeServicoPrestado: raiz("ConsultarNfseServicoPrestadoEnvio", "ConsultarNfseServicoPrestadoEnvio"); break;
      case tmConsultarNFSeServicoTomado: raiz("ConsultarNfseServicoTomadoEnvio", "ConsultarNfseServicoTomadoEnvio"); break;
      case tmCancelarNFSe: raiz("CancelarNfseEnvio", "CancelarNfseEnvio"); break;
      case tmSubstituirNFSe: raiz("SubstituirNfseEnvio", "SubstituirNfseEnvio"); break;
      default: break;
    }
  }
};

}  // namespace

// Registers the provider under proCitta, the one point through which the classes above, private to
// this unit, are reached.
NFSE_PROVEDOR(Citta) { return RegistrarProvider<TRUDaNFSeProviderCitta203>(proCitta); }

}  // namespace nfse
