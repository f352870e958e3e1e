// Sudoeste: ABRASF 2.02 on operations of a default-namespace service ("def:", the
// municipality table's NameSpace, refused before sending without it), without SOAP action,
// the header and the message escaped in Nfsecabecmsg and Nfsedadosmsg; the answer between
// "@@RETORNO" marks, its errors in Erro elements of its own.
#include <libxml/tree.h>

#include <map>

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

class TNFSeW_Sudoeste202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    GerarIDRps = true;
    DivAliq100 = true;
  }
};

std::map<std::string, TOperacaoServico> OperacoesSudoeste(const std::string& ns) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, abrasf] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.elemento = "def:" + abrasf;
    o.cabecalho = "Nfsecabecmsg";
    o.entrada = "Nfsedadosmsg";
    o.respostas = {abrasf + "Return", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:def=\"" + ns + "\""};
  }
  return t;
}

// The answer between its "@@RETORNO" marks, its escaped document taken in as markup,
// without the blanks between its tags nor its prefixes.
class TRUDaNFSeXWebserviceSudoeste202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    TrocarTodas(r, "@@RETORNO", "");
    return TirarPrefixosNs(TirarEspacosEntreTags(MarcacaoDoTextoEscapado(rtl::Trim(r))));
  }
};

class TRUDaNFSeProviderSudoeste202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().CancPreencherMotivo = true;
    auto& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = "2.02";
    w.AtribVerLote = "versao";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Sudoeste202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string ns = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSudoeste202>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSudoeste(ns);
    return t;
  }
  // The cancellation carries the reason, which the ABRASF 2.02 schema has not (the service
  // publishes none of its own): it goes as written.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo != tmCancelarNFSe) TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }
  // The errors are the Erro children of the list (or of the root), each with its code,
  // message and correction under either of their names.
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string&) override {
    const _xmlNode* no = xml::Filho(raiz, lista);
    if (!no) no = raiz;
    auto texto = [](const _xmlNode* e, const char* nome, const char* outro) {
      const std::string t = xml::Texto(e, nome);
      return t.empty() ? xml::Texto(e, outro) : t;
    };
    for (const _xmlNode* c = no ? no->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Erro") continue;
      auto& erro = r.Erros.New();
      erro.Codigo = texto(c, "Codigo", "ErroID");
      erro.Descricao = texto(c, "Mensagem", "ErroMensagem");
      erro.Correcao = texto(c, "Correcao", "ErroSolucao");
    }
  }
};

}  // namespace

NFSE_PROVEDOR(Sudoeste) { return RegistrarProvider<TRUDaNFSeProviderSudoeste202>(proSudoeste); }

}  // namespace nfse
