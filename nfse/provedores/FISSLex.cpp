// FISSLex: ABRASF 1.00 on SOAP 1.1 under the literal namespace "FISS-LEX", each operation
// holding one lower-case parameter named after its message. The queries take the content of
// their message without its root, and the lot, RPS and note queries answer one level deeper
// than the layout, so they have readers of their own.
#include <map>

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNsFISSLex = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";

class TNFSeW_FISSLex : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrOutrasInformacoes = 0;
    OutrasInformacoesAposStatus = true;
  }
};

// The lot and the cancellation go escaped in their parameter, the queries' content as it
// is; an operation without answer elements gives the whole Body content.
std::map<std::string, TOperacaoServico> OperacoesFISSLex() {
  struct Op { const char *nome, *servico, *parametro, *acao, *resposta, *mensagem; bool escapar; };
  static const Op ops[] = {
      {"Recepcionar", "WS_RecepcionarLoteRps", "Enviarloterpsenvio", "AWS_RECEPCIONARLOTERPS", "Enviarloterpsresposta",
       "EnviarLoteRpsResposta", true},
      {"ConsultarLote", "WS_ConsultaLoteRps", "Consultarloterpsenvio", "AWS_CONSULTALOTERPS", "", "", false},
      {"ConsultarSituacao", "WS_ConsultarSituacaoLoteRps", "Consultarsituacaoloterpsenvio",
       "AWS_CONSULTARSITUACAOLOTERPS", "Consultarsituacaoloterpsresposta", "", false},
      {"ConsultarNFSePorRps", "WS_ConsultaNfsePorRps", "Consultarnfserpsenvio", "AWS_CONSULTANFSEPORRPS", "", "", false},
      {"ConsultarNFSe", "WS_ConsultaNfse", "Consultarnfseenvio", "AWS_CONSULTANFSE", "", "", false},
      {"Cancelar", "WS_CancelarNfse", "Cancelarnfseenvio", "AWS_CANCELARNFSE", "Cancelarnfseresposta",
       "CancelarNfseResposta", true}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = std::string("FISS-LEXaction/") + op.acao + ".Execute";
    o.elemento = std::string("fiss:") + op.servico + ".Execute";
    o.entrada = std::string("fiss:") + op.parametro;
    o.entradaComoEsta = !op.escapar;
    if (*op.resposta) o.respostas = {op.resposta};
    // The lot's and the cancellation's answers come escaped in their element; the others
    // as markup, whose texts are not decoded again.
    o.respostaEscapada = *op.mensagem != '\0';
    o.namespaces = {"xmlns:fiss=\"FISS-LEX\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceFISSLex : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarEspacosEntreTags(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderFISSLex : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    ConfigAssinar().LoteRps = true;
    SetXmlNameSpace(kNsFISSLex);
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_FISSLex>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceFISSLex>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesFISSLex();
    return t;
  }

  // The queries are validated as built, then sent without their root; a query whose root
  // is not exactly the layout's is refused, never sent empty.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
    if (r.Erros.Count() > 0) return;
    std::string raiz;
    switch (metodo) {
      case tmConsultarSituacao: raiz = "ConsultarSituacaoLoteRpsEnvio"; break;
      case tmConsultarLote: raiz = "ConsultarLoteRpsEnvio"; break;
      case tmConsultarNFSePorRps: raiz = "ConsultarNfseRpsEnvio"; break;
      case tmConsultarNFSe: raiz = "ConsultarNfseEnvio"; break;
      default: return;
    }
    const std::string conteudo =
        ConteudoDaMensagem(r, "<" + raiz + " xmlns=\"" + kNsFISSLex + "\">", "</" + raiz + ">");
    if (r.Erros.Count() == 0) r.ArquivoEnvio = conteudo;
  }

  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    r.Situacao = "3";
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    r.Sucesso = r.Erros.Count() == 0;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const std::string situacao = xml::Texto(doc.Raiz(), "SituacaoLoteRps");
    if (!situacao.empty()) r.Situacao = situacao;
    const auto* lista = xml::Filho(xml::Filho(doc.Raiz(), "Consultarloterpsresposta"), "ListaNfse");
    if (!lista) return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
    if (LerItens(r, lista)) r.Situacao = "4";
  }

  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    r.Sucesso = r.Erros.Count() == 0;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* no = xml::Filho(xml::Filho(doc.Raiz(), "Consultarnfserpsresposta"), "CompNfse");
    if (!no) no = xml::Filho(doc.Raiz(), "ComplNfse");
    if (!no) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    if (!ProcessarNFSeRetornada(no, r)) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    const auto* inf = xml::Achar(no, "InfNfse");
    r.NumeroNota = xml::Texto(inf, "Numero");
    r.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
    r.Data = xml::DataHora(inf, "DataEmissao");
  }

  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    r.Sucesso = r.Erros.Count() == 0;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* lista = xml::Filho(xml::Filho(doc.Raiz(), "Consultarnfseresposta"), "ListaNfse");
    if (!lista) return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
    LerItens(r, lista);
  }

 private:
  // The list's CompNfse entries (else its ComplNfse), each stored in the note of its RPS:
  // X203 without an entry, or at the first that has no note in it.
  bool LerItens(TNFSeWebserviceResponse& r, const _xmlNode* lista) {
    std::vector<const _xmlNode*> itens;
    for (const char* nome : {"CompNfse", "ComplNfse"}) {
      for (const auto* c = lista->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) itens.push_back(c);
      if (!itens.empty()) break;
    }
    if (itens.empty()) {
      Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return false;
    }
    for (const auto* item : itens)
      if (!ProcessarNFSeRetornada(item, r)) {
        Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
        return false;
      }
    return true;
  }
};

}  // namespace

NFSE_PROVEDOR(FISSLex) { return RegistrarProvider<TRUDaNFSeProviderFISSLex>(proFISSLex); }

}  // namespace nfse
