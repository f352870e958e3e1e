// ModernizacaoPublica: ABRASF 2.02 (its schema "nfse_v202.xsd", with the cancellation's
// reason); each operation a "def:" element with the header and the message escaped in
// "Nfsecabecmsg" and "Nfsedadosmsg", no SOAP action, no client certificate; the answer
// escaped under the operation's Return; the service's errors as "Erro" elements.
#include <map>

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

constexpr const char* kNsServico = "http://nfse.modernizacaopublica.com.br";

// The RPS's Id with its number, series and type.
class TNFSeW_ModernizacaoPublica202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    GerarIDRps = true;
  }

 protected:
  void DefinirIDRps() override {
    const auto& i = NFSe->IdentificacaoRps;
    NFSe->InfID.ID = "rps" + Digitos(i.Numero) + i.Serie + provider_.TipoRPSToStr(i.Tipo);
  }
};

std::map<std::string, TOperacaoServico> OperacoesModernizacaoPublica() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.elemento = "def:" + operacao;
    o.cabecalho = "Nfsecabecmsg";
    o.entrada = "Nfsedadosmsg";
    o.respostas = {operacao + "Return", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:def=\"" + std::string(kNsServico) + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceModernizacaoPublica202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(
        TirarEspacosEntreTags(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderModernizacaoPublica202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().CancPreencherMotivo = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v202.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_ModernizacaoPublica202>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t =
        std::make_unique<TRUDaNFSeXWebserviceModernizacaoPublica202>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesModernizacaoPublica();
    return t;
  }

  // The service's errors: each "Erro" of the list (or of the node itself) with its ErroID,
  // ErroMensagem and ErroSolucao. An answer in the ABRASF message form is read as well.
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    TRUDaNFSeProviderABRASFv2::LerMensagensRetorno(raiz, r, lista, mensagem);
    const auto* no = xml::Filho(raiz, lista);
    if (!no) no = raiz;
    for (const auto* c = no ? no->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Erro") continue;
      r.Erro(rtl::Trim(xml::Texto(c, "ErroID")), rtl::Trim(xml::Texto(c, "ErroMensagem")),
             rtl::Trim(xml::Texto(c, "ErroSolucao")));
    }
  }
};

}  // namespace

NFSE_PROVEDOR(ModernizacaoPublica) {
  return RegistrarProvider<TRUDaNFSeProviderModernizacaoPublica202>(proModernizacaoPublica);
}

}  // namespace nfse
