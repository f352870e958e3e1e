// DBSeller: the first ABRASF layout and ABRASF 2.04, each operation "e:" + its name with
// the message alone in "xml" (CDATA on the first layout, escaped on 2.04), no SOAP action,
// the answer escaped in "return", and the service's own error element
// ErroWebServiceResposta read as an error. The first layout's operations are in a root
// made from the service's address and environment; 2.04's in the service's root from the
// municipality's table (NameSpace, refused before sending without it). Contass is the
// first-layout service under another provider name.
#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The operations: each "e:" element with the message in "xml"; the answer, escaped, in
// "return".
std::map<std::string, TOperacaoServico> OperacoesDBSeller(const std::map<std::string, std::string>& elementos,
                                                          const std::string& raiz, bool cdata) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, elemento] : elementos) {
    auto& o = t[nome];
    o.elemento = "e:" + elemento;
    o.entrada = "xml";
    o.cdata = cdata;
    o.respostas = {"return"};
    o.namespaces = {"xmlns:e=\"" + raiz + "\""};
    o.respostaEscapada = true;
  }
  return t;
}

// The service's own error: one error with its code and text, none when the text is empty.
// False when the answer has no such element.
bool LerErroWebService(const _xmlNode* raiz, TNFSeWebserviceResponse& r) {
  const auto* e = xml::Filho(raiz, "ErroWebServiceResposta");
  if (!e) return false;
  const std::string texto = xml::Texto(e, "MensagemErro");
  if (!texto.empty()) r.Erro(xml::Texto(e, "CodigoErro"), texto);
  return true;
}

// Without Id attributes the lot is signed over the whole message. No schema of the
// service's messages is published (its first layout writes them without a namespace, its
// 2.04 in one no ABRASF schema declares): they are not validated.
void SemIdNemSchema(TRUDaNFSeXProvider& p) {
  p.ConfigMsgDados().LoteRps.InfElemento.clear();
  p.ConfigMsgDados().LoteRpsSincrono.InfElemento.clear();
  p.ConfigSchemas().Validar = false;
}

// ---- first layout -------------------------------------------------------------------------

class TNFSeW_DBSeller : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrRegimeEspecialTributacao = -1;
  }
};

class TRUDaNFSeProviderDBSeller : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador.clear();
    ConfigAssinar().LoteRps = true;
    ConfigAssinar().IncluirURI = false;
    SemIdNemSchema(*this);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_DBSeller>(*this); }
  // The root of the operations: the scheme and host of the operation's address, then
  // "/webservice/index/" and the environment.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    std::string base = t->BaseURL();
    if (!base.empty() && base.back() == '/') base.pop_back();
    const bool producao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 1;
    t->Operacoes = OperacoesDBSeller({{"Recepcionar", "RecepcionarLoteRps"},
                                      {"ConsultarLote", "ConsultarLoteRps"},
                                      {"ConsultarSituacao", "ConsultarSituacaoLoteRps"},
                                      {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                      {"ConsultarNFSe", "ConsultarNfse"},
                                      {"Cancelar", "CancelarNfse"}},
                                     base + "/webservice/index/" + (producao ? "producao" : "homologacao"), true);
    return t;
  }
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    if (xml::Filho(raiz, lista) || !LerErroWebService(raiz, r))
      TRUDaNFSeProviderABRASFv1::LerMensagensRetorno(raiz, r, lista, mensagem);
  }
};

// Contass: DBSeller's first-layout service under its own name.
class TRUDaNFSeProviderContass : public TRUDaNFSeProviderDBSeller {
 public:
  using TRUDaNFSeProviderDBSeller::TRUDaNFSeProviderDBSeller;
};

// ---- 2.04 ---------------------------------------------------------------------------------

class TNFSeW_DBSeller204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    TagTomador = "TomadorServico";
    NrOcorrCodigoPaisTomador = NrOcorrCodigoPaisServico = -1;
    NrOcorrValorDeducoes = NrOcorrValorIss = NrOcorrAliquota = NrOcorrDescIncond = NrOcorrDescCond = NrOcorrOutrasRet =
        NrOcorrValTotTrib = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr =
            NrOcorrValorCsll = 1;
  }
};

class TRUDaNFSeProviderDBSeller204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().Identificador.clear();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigWebServices().AtribVerLote.clear();
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigAssinar().LoteRps = true;
    SemIdNemSchema(*this);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_DBSeller204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesDBSeller(OperacoesAbrasfV2(), NameSpaceDoAmbiente(), false);
    return t;
  }
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    if (xml::Filho(raiz, lista) || !LerErroWebService(raiz, r))
      TRUDaNFSeProviderABRASFv2::LerMensagensRetorno(raiz, r, lista, mensagem);
  }
  // The rendered services: the issuer and the criteria inside an inner ConsultarNfseEnvio,
  // without a page.
  void PrepararConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r) override {
    r.Metodo = tmConsultarNFSeServicoPrestado;
    const std::string raiz = Nome("ConsultarNfseServicoPrestadoEnvio");
    r.ArquivoEnvio = "<" + raiz + NameSpace(ConfigMsgDados().ConsultarNFSeServicoPrestado) + "><ConsultarNfseEnvio><" +
                     Nome("Prestador") + ">" + IdentificacaoPrestador() + "</" + Nome("Prestador") + ">" +
                     CriteriosServico(r.InfConsultaNFSe, false) + "</ConsultarNfseEnvio></" + raiz + ">";
  }
};

}  // namespace

NFSE_PROVEDOR(DBSeller) {
  return RegistrarProvider<TRUDaNFSeProviderDBSeller>(proDBSeller, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderDBSeller204>(proDBSeller, {ve204}) &&
         RegistrarProvider<TRUDaNFSeProviderContass>(proContass);
}

}  // namespace nfse
