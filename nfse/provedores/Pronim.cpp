// Pronim: the first ABRASF layout with the fixed header "tem:cabecalho" in the SOAP header,
// each message escaped in "tem:xmlEnvio" of an operation of its generation or query
// service, and the ABRASF namespace taken off every message: validated with it, then sent
// and signed without it. The service's root is the municipality's table's NameSpace
// (refused before sending without it).
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNsAbrasfV1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";

// The values always written; the withheld ISS after the net value, when it has one.
class TNFSeW_Pronim : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrOutrasRet = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll =
        NrOcorrValorIss = NrOcorrBaseCalc = NrOcorrAliquota = 1;
    NrOcorrValorISSRetido_1 = -1;
    NrOcorrValorISSRetido_2 = 0;
  }
};

class TRUDaNFSeXWebservicePronim : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebservicePronim(TRUDaNFSeX& o, TMetodo m, std::string url, std::string raiz)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), raiz_(std::move(raiz)) {}
  std::string Recepcionar(const std::string& c, const std::string& m) override {
    return Chamar("RecepcionarLoteRps", kGeracao, "EnviarLoteRpsResposta", c, m);
  }
  std::string ConsultarSituacao(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarSituacaoLoteRps", kConsultas, "ConsultarSituacaoLoteRpsResposta", c, m);
  }
  std::string ConsultarLote(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarLoteRps", kConsultas, "ConsultarLoteRpsResposta", c, m);
  }
  std::string ConsultarNFSePorRps(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfsePorRps", kConsultas, "ConsultarNfseRpsResposta", c, m);
  }
  std::string ConsultarNFSe(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfse", kConsultas, "ConsultarNfseResposta", c, m);
  }
  std::string Cancelar(const std::string& c, const std::string& m) override {
    return Chamar("CancelarNfse", kGeracao, "CancelarNfseResposta", c, m);
  }

 private:
  static constexpr const char* kGeracao = "/INFSEGeracao/";
  static constexpr const char* kConsultas = "/INFSEConsultas/";
  // The header in the SOAP header; the answer, escaped, in the operation's Result.
  std::string Chamar(const std::string& operacao, const char* servico, const std::string&, const std::string& cab,
                     const std::string& msg) {
    const std::string corpo =
        "<tem:" + operacao + "><tem:xmlEnvio>" + Escapar(msg) + "</tem:xmlEnvio></tem:" + operacao + ">";
    return ConteudoTexto(ExecutarComHeader(raiz_ + servico + operacao, corpo, cab, {operacao + "Result"},
                                           {"xmlns:tem=\"" + raiz_ + "/\""}));
  }
  std::string raiz_;
};

class TRUDaNFSeProviderPronim : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigAssinar().LoteRps = true;
    ConfigGeral().Identificador = "id";
    ConfigGeral().UseCertificateHTTP = false;
    SetXmlNameSpace(kNsAbrasfV1);
    ConfigMsgDados().DadosCabecalho =
        "<tem:cabecalho versao=\"1.00\"><tem:versaoDados>1.00</tem:versaoDados></tem:cabecalho>";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Pronim>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebservicePronim>(Owner(), metodo, GetWebServiceURL(metodo),
                                                        NameSpaceDoAmbiente());
  }
  // The lot is signed once its namespace is off, so its signature holds over what is sent.
  void AssinarEmitir(TNFSeEmiteResponse&) override {}
  // Validated as built; then without the ABRASF namespace, and the lot signed.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    try {
      NameSpaceDoAmbiente();
    } catch (const std::exception& e) {
      return r.Erro("X999", e.what());
    }
    TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
    if (r.Erros.Count() > 0) return;
    const std::string declaracao = std::string(" xmlns=\"") + kNsAbrasfV1 + "\"";
    std::string& m = r.ArquivoEnvio;
    for (auto i = m.find(declaracao); i != std::string::npos; i = m.find(declaracao, i)) m.erase(i, declaracao.size());
    if (metodo == tmRecepcionar) Assinar(r, ConfigAssinar().LoteRps, ConfigMsgDados().LoteRps);
  }
};

}  // namespace

NFSE_PROVEDOR(Pronim) { return RegistrarProvider<TRUDaNFSeProviderPronim>(proPronim, {ve100}); }

}  // namespace nfse
