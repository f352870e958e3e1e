// ISSRio and ISSRecife: ABRASF 1.00 with each message escaped in "inputXML" under the
// service's root, and the issue of one RPS at once in their own GerarNfseEnvio, whose
// RPS goes under the municipality's schema: ISSRio's message is rewritten so before it is
// validated and sent, ISSRecife's by its transport.
#include <map>

#include "fiscal/xml/DocumentoXml.h"

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNsAbrasfV1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
constexpr const char* kRaizISSRio = "http://notacarioca.rio.gov.br";
constexpr const char* kRaizISSRecife = "http://nfse.recife.pe.gov.br";

const std::string kDeclaracaoAbrasf = std::string("xmlns=\"") + kNsAbrasfV1 + "\"";

class TNFSeW_ISSRio : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  bool Recife = false;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    FormatoItemListaServico = filsSemFormatacao;
    if (!Recife) return;
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss = 1;
    NrOcorrAliquota = 0;
    NrOcorrValorTotalRecebido = 1;
  }
};

// ISSRecife: the RPS of the issue at once goes under Recife's schema, the layout's
// namespace kept under the prefix "ns2".
class TRUDaNFSeXWebserviceISSRecife : public TRUDaNFSeXWebserviceInputXml {
 public:
  using TRUDaNFSeXWebserviceInputXml::TRUDaNFSeXWebserviceInputXml;
  std::string GerarNFSe(const std::string& cab, const std::string& msg) override {
    msgOrig_ = msg;
    std::string m = msg;
    TrocarTodas(m, kDeclaracaoAbrasf,
           std::string("xmlns:ns2=\"") + kNsAbrasfV1 + "\" xmlns=\"" + kRaizISSRecife +
               "/WSNacional/XSD/1/nfse_recife_v01.xsd\"");
    return TRUDaNFSeXWebserviceInputXml::GerarNFSe(cab, m);
  }
};

class TRUDaNFSeProviderISSRio : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().ServicosDisponibilizados.EnviarUnitario = true;
    if (Recife()) {
      auto& a = ConfigAssinar();
      a.Rps = a.LoteRps = a.CancelarNFSe = true;
    } else {
      ConfigGeral().QuebradeLinha = "&#xA;";
      ConfigAssinar().CancelarNFSe = true;
    }
    SetXmlNameSpace(kNsAbrasfV1);
    SetSchema("nfse.xsd");
    ConfigSchemas().GerarNFSe = "nfse_pcrj_v01.xsd";
    // Recife publishes no schema, and the layout's has no ValorTotalRecebido.
    ConfigSchemas().Validar = !Recife();
  }

 protected:
  virtual bool Recife() const { return false; }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    auto w = std::make_unique<TNFSeW_ISSRio>(*this);
    w->Recife = Recife();
    return w;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    std::unique_ptr<TRUDaNFSeXWebservice> t;
    if (Recife())
      t = std::make_unique<TRUDaNFSeXWebserviceISSRecife>(Owner(), metodo, GetWebServiceURL(metodo));
    else
      t = std::make_unique<TRUDaNFSeXWebserviceInputXml>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesInputXml(Recife() ? kRaizISSRecife : kRaizISSRio);
    return t;
  }
  // The issue at once: the RPS alone in GerarNfseEnvio, without prefix.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    if (r.ModoEnvio != meUnitario) return TRUDaNFSeProviderABRASFv1::GerarMsgDadosEmitir(r, p);
    const std::string& ns = ConfigMsgDados().GerarNFSe.xmlns;
    r.ArquivoEnvio = "<GerarNfseEnvio" + (ns.empty() ? std::string() : " xmlns=\"" + ns + "\"") + ">" + p.Xml +
                     "</GerarNfseEnvio>";
  }
  // The note of the issue at once answered as the published schemas have it, directly
  // under the answer's root, or in a ListaNfse as the layout's services answer.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meUnitario || r.ArquivoRetorno.empty()) return TRUDaNFSeProviderABRASFv1::TratarRetornoEmitir(r);
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    if (!xml::Filho(doc.Raiz(), "CompNfse")) return TRUDaNFSeProviderABRASFv1::TratarRetornoEmitir(r);
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    if (!LerNotas(r, r.ArquivoRetorno)) return;
    r.Sucesso = r.Erros.Count() == 0;
  }
  // ISSRio's RPS of the issue at once goes under Rio's schema, each InfRps declaring the
  // layout's namespace; the message is validated as it is sent, after that change.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo == tmGerar && !Recife()) {
      std::string& m = r.ArquivoEnvio;
      TrocarTodas(m, kDeclaracaoAbrasf, std::string("xmlns=\"") + kRaizISSRio + "/WSNacional/XSD/1/nfse_pcrj_v01.xsd\"");
      TrocarTodas(m, "<InfRps Id=", "<InfRps " + kDeclaracaoAbrasf + " Id=");
    }
    TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
  }
};

class TRUDaNFSeProviderISSRecife : public TRUDaNFSeProviderISSRio {
 public:
  using TRUDaNFSeProviderISSRio::TRUDaNFSeProviderISSRio;

 protected:
  bool Recife() const override { return true; }
};

}  // namespace

NFSE_PROVEDOR(ISSRio) {
  return RegistrarProvider<TRUDaNFSeProviderISSRio>(proISSRio) &&
         RegistrarProvider<TRUDaNFSeProviderISSRecife>(proISSRecife);
}

}  // namespace nfse
