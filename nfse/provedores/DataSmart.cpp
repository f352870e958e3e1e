// DataSmart: ABRASF 2.02, one RPS a call and no certificate; every request SOAP-encoded
// (the operation's element refers to the payload element by id) with the user, the
// password and the municipality's alias inside the payload; four operations; every answer
// read by its own readers, the service's messages wrapped in "gerarNfseResponse".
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

constexpr const char* kRaizDataSmart = "http://datasmart.nfse.example";

class TNFSeW_DataSmart202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrCodTribMun_1 = -1;
    GerarIDDeclaracao = false;
    GerarIDRps = true;
  }
};

class TRUDaNFSeXWebserviceDataSmart202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  std::string GerarNFSe(const std::string& cab, const std::string& msg) override {
    return Chamar("GerarNfse", "GerarNfseEnvio", cab, msg);
  }
  std::string ConsultarNFSePorFaixa(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio", cab, msg);
  }
  std::string ConsultarNFSePorRps(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarNfsePorRps", "ConsultarNfsePorRpsEnvio", cab, msg);
  }
  std::string Cancelar(const std::string& cab, const std::string& msg) override {
    return Chamar("CancelarNfse", "CancelarNfseEnvio", cab, msg);
  }
  TRUDaNFSeXWebserviceDataSmart202(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    RetornoDecodificado = true;  // the result escaped in outputXML is read where it stands
  }

  // Nothing of the user's data is written otherwise than escaped; the alias is the
  // municipality's in production, the service's demonstration base elsewhere.
  std::string DadosUsuario() {
    const auto& g = owner_.Configuracoes().Geral();
    const std::string prefeitura = owner_.Configuracoes().WebServices().AmbienteCodigo() == 1
                                       ? owner_.Provider()->ConfigGeral().Params.ValorParametro("AliasCidade")
                                       : "BANCO_DEMONSTRACAO";
    return "<Username>" + EscaparTags(g.Emitente.WSUser) + "</Username><Password>" + EscaparTags(g.Emitente.WSSenha) +
           "</Password><Prefeitura>" + EscaparTags(prefeitura) + "</Prefeitura>";
  }

 private:
  std::string Chamar(const std::string& acao, const std::string& envio, const std::string& cab, const std::string& msg) {
    msgOrig_ = msg;
    const std::string corpo = "<dat:" + acao + "><parameters href=\"#1\"/></dat:" + acao + "><nfse:" + envio +
                              " id=\"1\"><nfseCabecMsg>" + Escapar(cab) + "</nfseCabecMsg><nfseDadosMsg>" + Escapar(msg) +
                              "</nfseDadosMsg>" + DadosUsuario() + "</nfse:" + envio + ">";
    return Executar(std::string(kRaizDataSmart) + "/" + acao, corpo, {"return", "outputXML"},
                    {"xmlns:dat=\"" + std::string(kRaizDataSmart) + "/\"",
                     "xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\""});
  }
};

const xmlNode* Filho(const xmlNode* no, std::string_view nome) { return no ? xml::Filho(no, nome) : nullptr; }

class TRUDaNFSeProviderDataSmart202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meUnitario;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarServicoPrestado =
        s.ConsultarServicoTomado = s.SubstituirNfse = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_DataSmart202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceDataSmart202>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    Ler(r, [&](const xmlNode* raiz) { return Notas(r, raiz, false); });
  }
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    Ler(r, [&](const xmlNode* raiz) {
      const xmlNode* comp = Filho(raiz, "CompNfse");
      if (const auto* conf = Filho(Filho(comp, "NfseCancelamento"), "Confirmacao")) {
        r.DataCanc = xml::DataHora(conf, "DataHora");
        r.DescSituacao = "Nota Cancelada";
      }
      return Notas(r, raiz, true);
    });
  }
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    Owner().NotasFiscais().Clear();
    Ler(r, [&](const xmlNode* raiz) { return Notas(r, raiz, false); });
  }
  // An answer of errors, wherever the service put them, is read as such: the
  // cancellation's own element may carry its messages too.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    Ler(r, [&](const xmlNode* raiz) {
      const auto* resposta = Filho(Filho(raiz, "cancelarNfseResponse"), "CancelarNfseResposta");
      if (!resposta) return Erro(r, "X209", "Retorno do Cancelamento não encontrado."), false;
      LerMensagensRetorno(resposta, r, "ListaMensagemRetorno", "MensagemRetorno");
      if (r.Erros.Count() > 0) return false;
      const auto* nfse = Filho(Filho(resposta, "RetCancelamento"), "NfseCancelamento");
      if (!nfse) return Erro(r, "X210", "Nfse do Cancelamento não encontrada."), false;
      const auto* conf = Filho(nfse, "Confirmacao");
      if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada."), false;
      auto& ret = r.RetCancelamento;
      ret.DataHora = xml::DataHora(conf, "DataHora");
      r.DataCanc = ret.DataHora;
      const auto* inf = Filho(Filho(conf, "Pedido"), "InfPedidoCancelamento");
      ret.Pedido.CodigoCancelamento = xml::Texto(inf, "CodigoCancelamento");
      const auto* id = Filho(inf, "IdentificacaoNfse");
      ret.Pedido.IdentificacaoNfse.Numero = xml::Texto(id, "Numero");
      ret.Pedido.IdentificacaoNfse.InscricaoMunicipal = xml::Texto(id, "InscricaoMunicipal");
      ret.Pedido.IdentificacaoNfse.CodigoMunicipio = xml::Texto(id, "CodigoMunicipio");
      if (const auto* doc = Filho(id, "CpfCnpj")) {
        ret.Pedido.IdentificacaoNfse.Cnpj = xml::Texto(doc, "Cnpj");
        if (ret.Pedido.IdentificacaoNfse.Cnpj.empty()) ret.Pedido.IdentificacaoNfse.Cnpj = xml::Texto(doc, "Cpf");
      }
      ret.NumeroNota = ret.Pedido.IdentificacaoNfse.Numero;
      ret.Sucesso = "true";
      return true;
    });
  }

 private:
  // The frame of every reader: an empty answer is X201; the service's messages, when it
  // answered with them, are read and nothing else; else the operation's own part.
  // Success only when nothing went wrong.
  template <class F>
  void Ler(TNFSeWebserviceResponse& r, F&& propria) {
    r.Sucesso = false;
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    try {
      fiscal::TDocumentoXml doc(r.ArquivoRetorno);
      const xmlNode* raiz = doc.Raiz();
      if (const auto* mensagens = Filho(Filho(raiz, "gerarNfseResponse"), "GerarNfseResposta")) {
        LerMensagensRetorno(mensagens, r, "ListaMensagemRetorno", "MensagemRetorno");
        // An answer of messages that holds none is not the answer expected either.
        if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
        return;
      }
      if (propria(raiz)) r.Sucesso = r.Erros.Count() == 0;
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
  }
  // Every CompNfse of the root (the first only with `primeira`) stored in the note of
  // its RPS or a new one; X203 without one.
  bool Notas(TNFSeWebserviceResponse& r, const xmlNode* raiz, bool primeira) {
    bool achou = false;
    for (const xmlNode* c = raiz->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "CompNfse") continue;
      achou = true;
      if (!ProcessarNFSeRetornada(c, r)) {
        Erro(r, "X999", "Erro de Conexão: a NFS-e retornada não tem InfNfse.");
        return false;
      }
      if (primeira) break;
    }
    if (!achou) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    return achou;
  }
};

}  // namespace

NFSE_PROVEDOR(DataSmart) { return RegistrarProvider<TRUDaNFSeProviderDataSmart202>(proDataSmart); }

}  // namespace nfse
