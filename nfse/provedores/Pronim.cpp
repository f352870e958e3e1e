// Pronim: the first ABRASF layout with the fixed header "tem:cabecalho" in the SOAP header,
// each message escaped in "tem:xmlEnvio" of an operation of its generation or query
// service, and the ABRASF namespace taken off every message: validated with it, then sent
// and signed without it. 2.02 and 2.03 the same on ABRASF 2, the message in CDATA and the
// header built from the version. The service's root is the municipality's table's
// NameSpace (refused before sending without it).
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNsAbrasfV1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
constexpr const char* kNsAbrasfV2 = "http://www.abrasf.org.br/nfse.xsd";

// Every declaration of the layout's namespace taken off the message.
void TirarNameSpace(std::string& m, const std::string& ns) {
  const std::string declaracao = " xmlns=\"" + ns + "\"";
  for (auto i = m.find(declaracao); i != std::string::npos; i = m.find(declaracao, i)) m.erase(i, declaracao.size());
}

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

// The operations of the generation and query services, each its message in
// "tem:xmlEnvio" (escaped; in CDATA on 2.02 and 2.03).
class TRUDaNFSeXWebservicePronim : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebservicePronim(TRUDaNFSeX& o, TMetodo m, std::string url, std::string raiz, bool cdata = false)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)), raiz_(std::move(raiz)), cdata_(cdata) {}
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
  // 2.02 and 2.03 only (the first layout's provider never asks for them).
  std::string RecepcionarSincrono(const std::string& c, const std::string& m) override {
    return Chamar("EnviarLoteRpsSincrono", kGeracao, "EnviarLoteRpsSincronoResposta", c, m);
  }
  std::string GerarNFSe(const std::string& c, const std::string& m) override {
    return Chamar("GerarNfse", kGeracao, "GerarNfseResposta", c, m, "GerarNfseResponseResult");
  }
  std::string ConsultarNFSePorFaixa(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfsePorFaixa", kConsultas, "ConsultarNfseFaixaResposta", c, m, "ConsultarNfseResult");
  }
  std::string ConsultarNFSeServicoPrestado(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfseServicoPrestado", kConsultas, "ConsultarNfseServicoPrestadoResposta", c, m);
  }
  std::string ConsultarNFSeServicoTomado(const std::string& c, const std::string& m) override {
    return Chamar("ConsultarNfseServicoTomado", kConsultas, "ConsultarNfseServicoTomadoResposta", c, m);
  }
  std::string SubstituirNFSe(const std::string& c, const std::string& m) override {
    return Chamar("SubstituirNfse", kGeracao, "SubstituirNfseResposta", c, m);
  }

 private:
  static constexpr const char* kGeracao = "/INFSEGeracao/";
  static constexpr const char* kConsultas = "/INFSEConsultas/";
  // The header in the SOAP header; the answer, escaped, in the operation's Result.
  std::string Chamar(const std::string& operacao, const char* servico, const std::string&, const std::string& cab,
                     const std::string& msg, std::string resultado = "") {
    if (resultado.empty()) resultado = operacao + "Result";
    const std::string corpo = "<tem:" + operacao + "><tem:xmlEnvio>" + (cdata_ ? EnvolverCDATA(msg) : Escapar(msg)) +
                              "</tem:xmlEnvio></tem:" + operacao + ">";
    return ConteudoTexto(
        ExecutarComHeader(raiz_ + servico + operacao, corpo, cab, {resultado}, {"xmlns:tem=\"" + raiz_ + "/\""}));
  }
  std::string raiz_;
  bool cdata_;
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
    TirarNameSpace(r.ArquivoEnvio, kNsAbrasfV1);
    if (metodo == tmRecepcionar) Assinar(r, ConfigAssinar().LoteRps, ConfigMsgDados().LoteRps);
  }
};

// ---- 2.02 and 2.03 ------------------------------------------------------------------------

// Whole amounts without decimals; the rate for a company of the Simples Nacional, the
// retention's responsible only when the ISS is withheld, the taker's country only abroad.
// The RPS declares no namespace of its own, so its signature holds once the message's is
// taken off.
class TNFSeW_Pronim202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // Called by GerarXml with the note in hand, so the note's own rules hold over the
  // settings it resets.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    Gerador.Opcoes.SuprimirDecimais = true;
    GerarNSRps = false;
    if (NFSe->OptanteSimplesNacional == snSim) NrOcorrAliquota = 1;
    if (NFSe->Servico.Valores.IssRetido != stRetencao) NrOcorrRespRetencao = -1;
    if (NFSe->Tomador.Endereco.CodigoMunicipio != "9999999") NrOcorrCodigoPaisTomador = -1;
  }
};

class TRUDaNFSeProviderPronim202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.LoteRps = a.RpsGerarNFSe = a.CancelarNFSe = true;
    Versao("2.02", "202", "nfse_v2-02.xsd");
  }

 protected:
  // The header names the version by its digits ("202"); the lot's versao attribute keeps
  // the layout's form ("2.02"), the only one its schema takes.
  void Versao(const std::string& dados, const std::string& atrib, const std::string& schema) {
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = dados;
    ConfigMsgDados().DadosCabecalho =
        "<tem:cabecalho versao=\"" + atrib + "\"><tem:versaoDados>" + dados + "</tem:versaoDados></tem:cabecalho>";
    SetSchema(schema);
  }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Pronim202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebservicePronim>(Owner(), metodo, GetWebServiceURL(metodo),
                                                        NameSpaceDoAmbiente(), true);
  }
  // The lot and the cancellation are signed once the namespace is off (the RPS of the
  // issue at once, written without one of its own, is signed as it is built).
  void AssinarEmitir(TNFSeEmiteResponse&) override {}
  void AssinarCancelaNFSe(TNFSeCancelaNFSeResponse&) override {}
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    try {
      NameSpaceDoAmbiente();
    } catch (const std::exception& e) {
      return r.Erro("X999", e.what());
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    if (r.Erros.Count() > 0) return;
    TirarNameSpace(r.ArquivoEnvio, kNsAbrasfV2);
    if (metodo == tmRecepcionar) Assinar(r, ConfigAssinar().LoteRps, ConfigMsgDados().LoteRps);
    if (metodo == tmRecepcionarSincrono) Assinar(r, ConfigAssinar().LoteRps, ConfigMsgDados().LoteRpsSincrono, true);
    if (metodo == tmCancelarNFSe) Assinar(r, ConfigAssinar().CancelarNFSe, ConfigMsgDados().CancelarNFSe);
  }
};

// 2.03: Pronim 2.02 with its version's numbers.
class TRUDaNFSeProviderPronim203 : public TRUDaNFSeProviderPronim202 {
 public:
  using TRUDaNFSeProviderPronim202::TRUDaNFSeProviderPronim202;
  void Configuracao() override {
    TRUDaNFSeProviderPronim202::Configuracao();
    Versao("2.03", "203", "nfse_v2-03.xsd");
  }
};

}  // namespace

NFSE_PROVEDOR(Pronim) {
  return RegistrarProvider<TRUDaNFSeProviderPronim>(proPronim, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderPronim202>(proPronim, {ve202}) &&
         RegistrarProvider<TRUDaNFSeProviderPronim203>(proPronim, {ve203});
}

}  // namespace nfse
