// Betha: the first layout (1.00, each message's root prefixed "ns3" in the Betha namespace
// with its children unqualified, the message itself the SOAP body, the RPS's payment
// condition with its instalments) and version 2.02 ("tns:" operations with the header and
// the message escaped, Ids "lote" and "rps" followed by the numbers).
#include <libxml/tree.h>

#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

constexpr const char* kNamespaceBetha = "http://www.betha.com.br/e-nota-contribuinte-ws";

// ---- first layout -------------------------------------------------------------------------

struct TextoCondicao {
  TnfseCondicaoPagamento condicao;
  const char* texto;
};
constexpr TextoCondicao kCondicoes[] = {{cpAVista, "A_VISTA"},
                                        {cpNaApresentacao, "NA_APRESENTACAO"},
                                        {cpAPrazo, "A_PRAZO"},
                                        {cpCartaoDebito, "CARTAO_DEBITO"},
                                        {cpCartaoCredito, "CARTAO_CREDITO"}};

class TNFSeW_Betha : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
    NrOcorrOutrasInformacoes = 0;
    NrOcorrValorISSRetido_1 = -1;
    NrOcorrValorISSRetido_2 = 0;
    NrOcorrInscEstTomador = 0;
    if (NFSe && NFSe->OptanteSimplesNacional == snSim) NrOcorrAliquota = 1;
  }

 protected:
  // The last child of InfRps: in cash, the condition alone; in instalments, their count
  // and each instalment.
  void GerarCondicaoPagamento() override {
    const auto& c = NFSe->CondicaoPagamento;
    const bool aPrazo = c.QtdParcela > 0 && c.Condicao == cpAPrazo;
    Gerador.wGrupo("CondicaoPagamento");
    Gerador.wCampo(fiscal::tcStr, "#53", "Condicao", 1, 15, 1,
                   aPrazo ? provider_.CondicaoPagToStr(c.Condicao) : std::string("A_VISTA"), "Forma de Pagamento");
    if (aPrazo) {
      wInteiro("#54", "QtdParcela", 1, 3, 1, c.QtdParcela, "Quantidade de Parcelas");
      GerarParcelas();
    }
    Gerador.wGrupo("/CondicaoPagamento");
  }
  void GerarParcelas() override {
    const auto& parcelas = NFSe->CondicaoPagamento.Parcelas;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
      const auto& p = parcelas[i];
      Gerador.wGrupo("Parcelas");
      Gerador.wCampo(fiscal::tcStr, "#55", "Parcela", 1, 3, 1, p.Parcela, "Numero da Parcela");
      Gerador.wCampo(fiscal::tcStr, "#56", "DataVencimento", 10, 10, 1,
                     p.DataVencimento.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", p.DataVencimento.date),
                     "Data de vencimento");
      wValor(fiscal::tcDe2, "#57", "Valor", 1, 18, 1, p.Valor, "Valor da Parcela");
      Gerador.wGrupo("/Parcelas");
    }
    AlertarParcelasAcimaDoMaximo();
  }
};

class TNFSeR_Betha : public TNFSeR_ABRASFv1 {
 public:
  using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
  bool LerXml() override {
    TNFSeR_ABRASFv1::LerXml();
    if (tpXML == txmlNFSe) return true;
    fiscal::TDocumentoXml doc(Arquivo);
    const auto* inf = xml::Achar(doc.Raiz(), "InfRps");
    const auto* cp = inf ? xml::Filho(inf, "CondicaoPagamento") : nullptr;
    if (!cp) return true;
    auto& c = NFSe->CondicaoPagamento;
    bool ok = false;
    c.Condicao = provider_.StrToCondicaoPag(ok, xml::Texto(cp, "Condicao"));
    c.QtdParcela = xml::Inteiro(cp, "QtdParcela");
    for (const auto* p = cp->children; p; p = p->next) {
      if (p->type != XML_ELEMENT_NODE || fiscal::NomeLocal(p) != "Parcelas") continue;
      auto& parcela = c.Parcelas.New();
      parcela.Parcela = xml::Texto(p, "Parcela");
      // The due date as the writer gives it (day/month/year), or as ISO.
      parcela.DataVencimento = xml::DataDiaMesAno(xml::Texto(p, "DataVencimento"));
      parcela.Valor = xml::Valor(p, "Valor");
    }
    return true;
  }
};

// The message itself is the body, without action; the answer's root directly in it.
std::map<std::string, TOperacaoServico> OperacoesBetha() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, raiz] : std::map<std::string, std::string>{
           {"Recepcionar", "EnviarLoteRpsResposta"},
           {"ConsultarLote", "ConsultarLoteRpsResposta"},
           {"ConsultarSituacao", "ConsultarSituacaoLoteRpsResposta"},
           {"ConsultarNFSePorRps", "ConsultarNfseRpsResposta"},
           {"ConsultarNFSe", "ConsultarNfseResposta"},
           {"Cancelar", "CancelarNfseResposta"}})
    t[nome].respostas = {raiz};
  return t;
}

class TRUDaNFSeXWebserviceBetha : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(TirarPrefixosNs(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderBetha : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().DetalharServico = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    SetXmlNameSpace(kNamespaceBetha);
    ConfigMsgDados().ConsultarNFSeRps.DocElemento = "ConsultarNfsePorRpsEnvio";
    ConfigMsgDados().XmlRps.xmlns.clear();
    SetSchema("***");
    auto& s = ConfigSchemas();
    s.Recepcionar = "servico_enviar_lote_rps_envio_v01.xsd";
    s.ConsultarSituacao = "servico_consultar_situacao_lote_rps_envio_v01.xsd";
    s.ConsultarLote = "servico_consultar_lote_rps_envio_v01.xsd";
    s.ConsultarNFSeRps = "servico_consultar_nfse_rps_envio_v01.xsd";
    s.ConsultarNFSe = "servico_consultar_nfse_envio_v01.xsd";
    s.CancelarNFSe = "servico_cancelar_nfse_envio_v01.xsd";
  }
  std::string CondicaoPagToStr(TnfseCondicaoPagamento v) override {
    for (const auto& c : kCondicoes)
      if (c.condicao == v) return c.texto;
    return "";
  }
  TnfseCondicaoPagamento StrToCondicaoPag(bool& ok, const std::string& s) override {
    for (const auto& c : kCondicoes)
      if (rtl::UpperCase(s) == c.texto) {
        ok = true;
        return c.condicao;
      }
    ok = false;
    return cpAVista;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Betha>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_Betha>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceBetha>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesBetha();
    return t;
  }
  // Each RPS, signed before the lot's root is prefixed, declares the prefix it will be in
  // scope of.
  std::string DeclaracoesNoRps(const TNFSeParamsResponse&) override {
    return " xmlns:ns3=\"" + std::string(kNamespaceBetha) + "\"";
  }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    Prefixar(r, "EnviarLoteRpsEnvio", [&] { TRUDaNFSeProviderABRASFv1::PrepararEmitir(r); });
  }
  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    Prefixar(r, "ConsultarSituacaoLoteRpsEnvio", [&] { TRUDaNFSeProviderABRASFv1::PrepararConsultaSituacao(r); });
  }
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    Prefixar(r, "ConsultarLoteRpsEnvio", [&] { TRUDaNFSeProviderABRASFv1::PrepararConsultaLoteRps(r); });
  }
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    Prefixar(r, "ConsultarNfsePorRpsEnvio", [&] { TRUDaNFSeProviderABRASFv1::PrepararConsultaNFSeporRps(r); });
  }
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    Prefixar(r, "ConsultarNfseEnvio", [&] { TRUDaNFSeProviderABRASFv1::PrepararConsultaNFSe(r); });
  }
  // The cancellation's signed Pedido stays unprefixed: the prefix stays empty for it.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    Prefixar(r, "CancelarNfseEnvio", [&] { TRUDaNFSeProviderABRASFv1::PrepararCancelaNFSe(r); }, false);
  }

 private:
  // The layout's message, written with the Betha namespace as the default one, goes out
  // with its root "ns3:" in that namespace and its children unqualified. A message whose
  // root is not written as expected is refused, naming the start tag it lacks; the
  // signing that follows finds the root under its prefix.
  template <class F>
  void Prefixar(TNFSeWebserviceResponse& r, const std::string& raiz, F&& preparar, bool assinarPrefixado = true) {
    auto& m = ConfigMsgDados();
    m.Prefixo.clear();
    preparar();
    if (r.Erros.Count() > 0) return;
    const std::string inicio = "<" + raiz + " xmlns=\"" + kNamespaceBetha + "\">", fim = "</" + raiz + ">";
    const std::string conteudo = ConteudoDaMensagem(r, inicio, fim);
    if (r.Erros.Count() > 0) return;
    r.ArquivoEnvio = "<ns3:" + raiz + " xmlns:ns3=\"" + kNamespaceBetha + "\">" + conteudo + "</ns3:" + raiz + ">";
    if (assinarPrefixado) m.Prefixo = "ns3";
  }
};

// ---- version 2.02 -------------------------------------------------------------------------

class TNFSeW_Betha202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
    NrOcorrCodigoPaisServico = -1;
    if (NFSe) {
      NrOcorrRespRetencao = NFSe->Servico.Valores.IssRetido == stNormal ? -1 : 0;
      NrOcorrCodigoPaisTomador = NFSe->Tomador.Endereco.CodigoMunicipio == "9999999" ? 1 : -1;
    }
  }

 protected:
  void DefinirIDDeclaracao() override { NFSe->InfID.ID = "rps" + Digitos(NFSe->IdentificacaoRps.Numero); }
};

std::map<std::string, TOperacaoServico> OperacoesBetha202() {
  struct Op { const char *nome, *operacao, *acao, *resposta; };
  static const Op ops[] = {
      {"Recepcionar", "RecepcionarLoteRps", "RecepcionarLoteRpsEnvio", "EnviarLoteRpsResposta"},
      {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono", "RecepcionarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoResposta"},
      {"GerarNFSe", "GerarNfse", "GerarNfseEnvio", "GerarNfseResposta"},
      {"ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaEnvio", "ConsultarNfseFaixaResposta"},
      {"ConsultarNFSePorRps", "ConsultarNfsePorRps", "ConsultarNfseRpsEnvio", "ConsultarNfseRpsResposta"},
      {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoEnvio",
       "ConsultarNfseServicoPrestadoResposta"},
      {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomado", "ConsultarNfseServicoTomadoEnvio",
       "ConsultarNfseServicoTomadoResposta"},
      {"Cancelar", "CancelarNfse", "CancelarNfseEnvio", "CancelarNfseResposta"},
      // The service spells the substitution's answer so.
      {"SubstituirNFSe", "SubstituirNfse", "SubstituirNfseEnvio", "SubstutuirNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = op.acao;
    o.elemento = std::string("tns:") + op.operacao;
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {"return", op.resposta};
    o.namespaces = {"xmlns:tns=\"" + std::string(kNamespaceBetha) + "\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderBetha202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = "2.02";
    ConfigWebServices().VersaoAtrib = "2.02";
    SetXmlNameSpace(kNamespaceBetha);
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v202.xsd");
  }
  std::string GerarIdLote(const std::string& numero) override {
    const auto& id = ConfigGeral().Identificador;
    return id.empty() ? "" : " " + id + "=\"lote" + numero + "\"";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Betha202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesBetha202();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Betha) {
  return RegistrarProvider<TRUDaNFSeProviderBetha>(proBetha, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderBetha202>(proBetha, {ve202});
}

}  // namespace nfse
