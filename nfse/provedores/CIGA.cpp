// CIGA: ABRASF 1.00 with the header and the message in CDATA sections on the ABRASF
// actions; its service answers an error with an HTML page, read as the answer's message.
#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

class TNFSeW_CIGA : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrCodigoPaisTomador = -1;
  }
};

std::map<std::string, TOperacaoServico> OperacoesCIGA() {
  struct Op { const char *nome, *elemento, *acao; };
  static const Op ops[] = {{"Recepcionar", "RecepcionarLoteRpsRequest", "RecepcionarLoteRps"},
                           {"ConsultarLote", "ConsultarLoteRpsRequest", "ConsultarLoteRps"},
                           {"ConsultarSituacao", "ConsultarSituacaoLoteRpsRequest", "ConsultarSituacaoLoteRps"},
                           {"ConsultarNFSePorRps", "ConsultarNfseRpsRequest", "ConsultarNfsePorRps"},
                           {"ConsultarNFSe", "ConsultarNfseRequest", "ConsultarNfse"},
                           {"Cancelar", "CancelarNfseRequest", "CancelarNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = std::string(kRaizAcoesAbrasf) + "/" + op.acao;
    o.elemento = std::string("nfse:") + op.elemento;
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.cdata = true;
    o.respostas = {"outputXML"};
    o.namespaces = {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\""};
  }
  return t;
}

// An error page, whatever its HTTP status, becomes the answer's message list: the text of
// its error div (or, without one, the page's title) as one message without a code.
class TRUDaNFSeXWebserviceCIGA : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    if (rtl::LowerCase(xml).find("<!doctype html>") == std::string::npos) {
      // The answer, escaped in outputXML, taken in as markup.
      const std::string corpo = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
      if (corpo.find('<') == std::string::npos) return corpo;
      fiscal::TDocumentoXml doc(corpo);
      const auto* saida = xml::Achar(doc.Raiz(), "outputXML");
      return saida ? TirarDeclaracaoXml(fiscal::TextoDe(saida)) : corpo;
    }
    auto trecho = [&](const std::string& de, const std::string& ate) -> std::string {
      const auto i = xml.find(de);
      if (i == std::string::npos) return "";
      const auto f = xml.find(ate, i + de.size());
      return f == std::string::npos ? "" : xml.substr(i + de.size(), f - i - de.size());
    };
    std::string texto = trecho("<div class=\"error\">", "</div>");
    if (texto.empty()) texto = trecho("<title>", "</title>");
    if (texto.empty()) texto = "Página de erro sem mensagem";
    // A line break of the page's text separates words: it reads as a blank.
    texto = DecodificarEntidades(texto);
    for (char& c : texto)
      if (c == '\r' || c == '\n') c = ' ';
    return "<a><ListaMensagemRetorno><MensagemRetorno><Codigo></Codigo><Mensagem>" + EscaparTags(rtl::Trim(texto)) +
           "</Mensagem><Correcao></Correcao></MensagemRetorno></ListaMensagemRetorno></a>";
  }

 protected:
  void LevantarExcecaoHttp(int) override {}
};

class TRUDaNFSeProviderCIGA : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
    ConfigAssinar().LoteRps = true;
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_CIGA>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceCIGA>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesCIGA();
    return t;
  }
  // The cancellation's answer: read from Cancelamento (or RetCancelamento), or from its
  // NfseCancelamento when it has one; the request it confirms and, when given, the
  // confirmation's outcome.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (r.ArquivoRetorno.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    try {
      fiscal::TDocumentoXml doc(r.ArquivoRetorno);
      LerMensagensRetorno(doc.Raiz(), r, "ListaMensagemRetorno", "MensagemRetorno");
      r.Sucesso = r.Erros.Count() == 0;
      const auto* no = xml::Filho(doc.Raiz(), "Cancelamento");
      if (!no) no = xml::Filho(doc.Raiz(), "RetCancelamento");
      if (!no) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
      if (const auto* n = xml::Filho(no, "NfseCancelamento")) no = n;
      auto& ret = r.RetCancelamento;
      ret.DataHora = xml::DataHora(no, "DataHoraCancelamento");
      if (ret.DataHora.isNull()) ret.DataHora = xml::DataHora(no, "DataHora");
      const auto* pedido = xml::Filho(xml::Filho(no, "Pedido"), "InfPedidoCancelamento");
      if (!pedido) return Erro(r, "X999", "Erro de Conexão: o retorno do cancelamento não tem o pedido.");
      ret.NumeroNota = xml::Texto(xml::Filho(pedido, "IdentificacaoNfse"), "Numero");
      if (const auto* conf = xml::Filho(no, "InfConfirmacaoCancelamento")) {
        ret.Sucesso = xml::Texto(conf, "Sucesso");
        ret.DataHora = xml::DataHora(conf, "DataHora");
      }
      r.DataCanc = ret.DataHora;
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
  }
};

}  // namespace

NFSE_PROVEDOR(CIGA) { return RegistrarProvider<TRUDaNFSeProviderCIGA>(proCIGA); }

}  // namespace nfse
