// Centi: ABRASF 2.02 over REST. Each request is a JSON object holding the message with the
// web-service user and password; one RPS at a time (GerarNfse), the query by RPS and the
// cancellation. The messages have no Id attributes (the service's schema has none), so each
// signature covers its whole message; the retained ISS is coded 1 (retained) and 2 (not).
#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// The service's root: its schema's namespace is this root followed by "/files/nfse.xsd".
constexpr const char* kRaizCenti = "http://www.centi.com.br";

std::string NamespaceCenti() { return std::string(kRaizCenti) + "/files/nfse.xsd"; }

class TNFSeW_Centi202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    FormatoAliq = fiscal::tcDe2;
    FormatoItemListaServico = provider_.ConfigGeral().Params.TemParametro("NaoFormatarItemServico")
                                  ? filsSemFormatacao
                                  : filsSemFormatacaoSemZeroEsquerda;
    NrOcorrCodTribMun_1 = 1;
    NrOcorrIssRetido = 0;
    NrOcorrValorIss = NrOcorrDescCond = NrOcorrRespRetencao = NrOcorrExigibilidadeISS = NrOcorrCodigoCNAE =
        NrOcorrCompetencia = NrOcorrOptanteSimplesNacional = NrOcorrIncentCultural = -1;
    GerarIDDeclaracao = false;
  }
};

// The returned notes of the layout, with what Centi writes besides: the RPS number as the
// text of InfNfse's IdentificacaoRps, Status, Observacao and IssRetido in InfNfse, the
// declaration directly in DeclaracaoPrestacaoServico, and the service's totals worked out
// from the values it read.
class TNFSeR_Centi202 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  void LerInfNfse(const _xmlNode* inf) override {
    TNFSeR_ABRASFv2::LerInfNfse(inf);
    const auto* dec = xml::Filho(inf, "DeclaracaoPrestacaoServico");
    if (dec && !xml::Filho(dec, "InfDeclaracaoPrestacaoServico")) LerDeclaracao(dec);
    bool ok = false;
    if (const auto* ir = xml::Filho(inf, "IdentificacaoRps"); ir && !xml::Filho(ir, "Numero"))
      NFSe->IdentificacaoRps.Numero = rtl::Trim(fiscal::TextoDe(ir));
    if (const std::string status = xml::Texto(inf, "Status"); !status.empty()) NFSe->StatusRps = StrToStatusRPS(ok, status);
    if (const std::string obs = xml::Texto(inf, "Observacao"); !obs.empty()) NFSe->InformacoesComplementares = obs;
    if (xml::Filho(inf, "IssRetido"))
      NFSe->Servico.Valores.IssRetido = provider_.StrToSituacaoTributaria(ok, xml::Texto(inf, "IssRetido"));
    auto& v = NFSe->Servico.Valores;
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorIssRetido = v.IssRetido == stRetencao ? v.ValorIss : Decimal();
    v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido -
                         v.DescontoIncondicionado - v.DescontoCondicionado;
  }
};

// The JSON body of every call; the answer's element under the root it names.
class TRUDaNFSeXWebserviceCenti202 : public TRUDaNFSeXWebserviceRest2 {
 public:
  TRUDaNFSeXWebserviceCenti202(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceRest2(o, m, std::move(url), "POST", "application/json") {
    // JSON travels in UTF-8, the only charset its readers take.
    corpoWindows1252_ = false;
  }
  // "Homologacao" in the test environment, empty in production.
  std::string Operacao() const {
    return owner_.Configuracoes().WebServices().AmbienteCodigo() == 2 ? "Homologacao" : "";
  }
  std::string GerarNFSe(const std::string&, const std::string& msg) override {
    return Chamar("/IServiceNfse/GerarNfse", "GerarNfseResposta", msg);
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Chamar("/IServiceNfse/ConsultarNfseRps", "ConsultarNfseRpsResposta", msg);
  }
  std::string Cancelar(const std::string&, const std::string& msg) override {
    return Chamar("/IServiceNfse/CancelarNfse", "CancelarNfseResposta", msg);
  }

 private:
  std::string Chamar(const std::string& caminho, const std::string& resposta, const std::string& msg) {
    return Executar(kRaizCenti + caminho + Operacao(), msg, {resposta}, {});
  }
};

class TRUDaNFSeProviderCenti202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    g.CancPreencherCodVerificacao = true;
    // The schema has no Id attributes: every signature covers its message.
    g.Identificador.clear();
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarFaixaNfse = false;
    s.EnviarUnitario = s.ConsultarRps = s.CancelarNfse = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsSubstituirNFSe = true;
    // The RPS is signed once it stands in its message (see AssinarEmitir).
    a.RpsGerarNFSe = false;
    a.LoteGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    SetXmlNameSpace(NamespaceCenti());
    SetSchema("nfse.xsd");
  }
  // 1 retained, 2 not; no code for the other situations.
  std::string SituacaoTributariaToStr(TnfseSituacaoTributaria v) override {
    return v == stRetencao ? "1" : v == stNormal ? "2" : "";
  }
  // The service answers with the code it was sent (its schema's 1 yes, 2 no) or with 0 for
  // no: both read as not retained, so a note read back keeps the situation it was sent with.
  TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, const std::string& s) override {
    ok = true;
    const std::string t = rtl::Trim(s);
    if (t == "0" || t == "2") return stNormal;
    if (t == "1") return stRetencao;
    if (t.empty()) return stNenhum;
    ok = false;
    return stNormal;
  }
  std::string SituacaoTributariaDescricao(TnfseSituacaoTributaria v) override {
    switch (v) {
      case stRetencao: return "1 - Sim";
      case stNormal: return "0 - Não";
      case stSubstituicao: return "2 - Substituição";
      default: return "";
    }
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Centi202>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_Centi202>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceCenti202>(Owner(), metodo, GetWebServiceURL(metodo));
  }

  // Without Id attributes a signature covers its whole document: the RPS's, last in Rps,
  // once GerarNfseEnvio holds it; the cancellation's, last in Pedido.
  void AssinarEmitir(TNFSeEmiteResponse& r) override {
    TDocElement rps = ConfigMsgDados().XmlRps;
    rps.InfElemento.clear();
    Assinar(r, ConfigAssinar().LoteGerarNFSe, rps);
  }
  void AssinarCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    TDocElement pedido = ConfigMsgDados().CancelarNFSe;
    pedido.InfElemento.clear();
    Assinar(r, ConfigAssinar().CancelarNFSe, pedido);
  }

  // One RPS at a time: the batch modes are not offered.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meUnitario) return Erro(r, "X001", "Serviço não implementado pelo Provedor.");
    TRUDaNFSeProviderABRASFv2::PrepararEmitir(r);
  }
  // The cancellation is not validated: its schema gives the motive the verification code's
  // type, nine characters.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo != tmCancelarNFSe) TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }

  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado.");
    if (i.CodVerificacao.empty()) return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string motivo = rtl::Trim(i.MotCancelamento);
    auto el = [](const std::string& nome, const std::string& valor) {
      return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
    };
    r.ArquivoEnvio = "<CancelarNfseEnvio" + NameSpace(ConfigMsgDados().CancelarNFSe) +
                     "><Pedido><InfPedidoCancelamento><IdentificacaoNfse>" + el("Numero", i.NumeroNFSe) +
                     "<CpfCnpj>" + GetCpfCnpj(e.CNPJ) + "</CpfCnpj>" + GetInscMunic(e.InscMun) +
                     el("CodigoMunicipio", ConfigGeral().CodIBGE) + el("CodigoVerificacao", i.CodVerificacao) +
                     (motivo.empty() ? "" : el("DescricaoCancelamento", motivo)) + el("Id", i.ChaveNFSe) +
                     "</IdentificacaoNfse>" + el("CodigoCancelamento", i.CodCancelamento) +
                     "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>";
  }

  // The cancelled note comes back in ListaNfse: its Status 3 confirms the cancellation, any
  // other status (or a note without one) is no confirmation.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
    if (!lista) return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
    const auto* comp = xml::Filho(lista, "CompNfse");
    if (!comp) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    const auto* inf = xml::Filho(xml::Filho(comp, "Nfse"), "InfNfse");
    if (!inf || xml::Texto(inf, "Status") != "3") return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
    r.RetCancelamento.NumeroNota = xml::Texto(inf, "Numero");
    r.RetCancelamento.Sucesso = "true";
    r.Sucesso = r.Erros.Count() == 0;
  }
};

}  // namespace

NFSE_PROVEDOR(Centi) { return RegistrarProvider<TRUDaNFSeProviderCenti202>(proCenti); }

}  // namespace nfse
