// Publica: ABRASF 1.00 on the service's own schema, with the RPS's payment condition (up
// to ten instalments), the issue of one RPS under GerarNfseEnvio, the NFS-e query as a
// range of fifteen-digit numbers and its own reading of the query by RPS. Each operation
// "ns2:" + its name in the service's root from the municipality's table (NameSpace,
// refused before sending without it), the message in CDATA inside "XML".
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

// The messages' namespace: the table's XMLNameSpace, else the one of the published schema.
constexpr const char* kNsPublica = "http://www.publica.inf.br";

// A number as the service keeps it: fifteen digits, zero-padded (not a number: zeros).
std::string Numero15(const std::string& numero) {
  long long v = 0;
  try {
    std::size_t fim = 0;
    v = std::stoll(numero, &fim);
    if (fim != numero.size() || v < 0) v = 0;
  } catch (const std::exception&) {
    v = 0;
  }
  std::string t = std::to_string(v);
  return std::string(t.size() < 15 ? 15 - t.size() : 0, '0') + t;
}

class TNFSeW_Publica : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    NrOcorrCodigoCnae = NrOcorrCodTribMun = NrOcorrRegimeEspecialTributacao = -1;
    NrOcorrInformacoesComplemetares = 0;
  }

 protected:
  // The last child of InfRps: each instalment, none without instalments.
  void GerarCondicaoPagamento() override {
    if (NFSe->CondicaoPagamento.Parcelas.Count() == 0) return;
    Gerador.wGrupo("CondicaoPagamento");
    GerarParcelas();
    Gerador.wGrupo("/CondicaoPagamento");
  }
  void GerarParcelas() override {
    const auto& parcelas = NFSe->CondicaoPagamento.Parcelas;
    for (std::size_t i = 0; i < parcelas.Count(); ++i) {
      const auto& p = parcelas[i];
      Gerador.wGrupo("Parcelas");
      Gerador.wCampo(fiscal::tcStr, "#55", "Condicao", 1, 15, 1, provider_.CondicaoPagToStr(p.Condicao),
                     "Condição de pagamento");
      Gerador.wCampo(fiscal::tcStr, "#56", "Parcela", 1, 3, 1, p.Parcela, "Numero da Parcela");
      wValor(fiscal::tcDe2, "#57", "Valor", 1, 18, 1, p.Valor, "Valor da Parcela");
      Gerador.wCampo(fiscal::tcStr, "#58", "DataVencimento", 10, 10, 1,
                     p.DataVencimento.isNull() ? std::string() : rtl::FormatDateTime("yyyy-mm-dd", p.DataVencimento.date),
                     "Data de vencimento");
      Gerador.wGrupo("/Parcelas");
    }
    AlertarParcelasAcimaDoMaximo();
  }
};

// The payment condition of an RPS or of a returned note, after the layout's fields.
class TNFSeR_Publica : public TNFSeR_ABRASFv1 {
 public:
  using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;

 protected:
  void LerComuns(const _xmlNode* inf) override {
    TNFSeR_ABRASFv1::LerComuns(inf);
    const auto* cp = xml::Filho(inf, "CondicaoPagamento");
    if (!cp) return;
    for (const auto* p = cp->children; p; p = p->next) {
      if (p->type != XML_ELEMENT_NODE || fiscal::NomeLocal(p) != "Parcelas") continue;
      auto& parcela = NFSe->CondicaoPagamento.Parcelas.New();
      bool ok = false;
      parcela.Condicao = provider_.StrToCondicaoPag(ok, xml::Texto(p, "Condicao"));
      parcela.Parcela = xml::Texto(p, "Parcela");
      parcela.Valor = xml::Valor(p, "Valor");
      parcela.DataVencimento = xml::DataHora(p, "DataVencimento");
    }
  }
};

// Each operation "ns2:" + its name with the message in CDATA in "XML", no action; the
// answer, escaped, in "return".
std::map<std::string, TOperacaoServico> OperacoesPublica(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, elemento] : std::map<std::string, std::string>{{"Recepcionar", "RecepcionarLoteRps"},
                                                                          {"GerarNFSe", "GerarNfse"},
                                                                          {"ConsultarLote", "ConsultarLoteRps"},
                                                                          {"ConsultarSituacao", "ConsultarSituacaoLoteRps"},
                                                                          {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                                                          {"ConsultarNFSe", "ConsultarNfseFaixa"},
                                                                          {"Cancelar", "CancelarNfse"}}) {
    auto& o = t[nome];
    o.elemento = "ns2:" + elemento;
    o.entrada = "XML";
    o.cdata = true;
    o.respostas = {"return"};
    o.namespaces = {"xmlns:ns2=\"" + raiz + "/\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderPublica : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    auto& g = ConfigGeral();
    g.Identificador = "id";
    g.UseCertificateHTTP = false;
    g.CancPreencherMotivo = true;
    g.ServicosDisponibilizados.EnviarUnitario = true;
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarSituacao = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSe = a.CancelarNFSe =
        a.LoteGerarNFSe = true;
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(kNsPublica));
    auto& m = ConfigMsgDados();
    m.ConsultarNFSe.DocElemento = "ConsultarNfseFaixaEnvio";
    m.GerarNFSe.InfElemento = "InfRps";
    m.GerarNFSe.DocElemento = "Rps";
    // The lot's version attribute, which the service's schema requires: the table's version.
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = VersaoNFSeToStr(g.Versao);
    SetSchema("schema_nfse_v03.xsd");
  }
  std::string NaturezaOperacaoDescricao(TnfseNaturezaOperacao v) override {
    if (v == no511) return "511 - ISS devido para outro município (Simples Nacional)";
    return TRUDaNFSeProviderABRASFv1::NaturezaOperacaoDescricao(v);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Publica>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_Publica>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesPublica(NameSpaceDoAmbiente());
    return t;
  }

  // One RPS: the signed RPS alone under GerarNfseEnvio.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    if (r.ModoEnvio != meUnitario) return TRUDaNFSeProviderABRASFv1::GerarMsgDadosEmitir(r, p);
    const std::string& ns = ConfigMsgDados().GerarNFSe.xmlns;
    r.ArquivoEnvio = "<GerarNfseEnvio" + (ns.empty() ? "" : " xmlns=\"" + ns + "\"") + ">" + p.Xml + "</GerarNfseEnvio>";
  }
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meUnitario) return TRUDaNFSeProviderABRASFv1::TratarRetornoEmitir(r);
    LerRetornoComNotas(r);
  }

  // The queries' signature stands right after their Prestador, where the service's schema
  // puts it (the signature covers the whole message, wherever it stands in it).
  void AssinarConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override {
    TRUDaNFSeProviderABRASFv1::AssinarConsultaSituacao(r);
    AssinaturaAposPrestador(r);
  }
  void AssinarConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    TRUDaNFSeProviderABRASFv1::AssinarConsultaLoteRps(r);
    AssinaturaAposPrestador(r);
  }
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv1::AssinarConsultaNFSe(r);
    AssinaturaAposPrestador(r);
  }

  // The range of the given numbers, each written with fifteen digits (and kept so).
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    auto& i = r.InfConsultaNFSe;
    i.NumeroIniNFSe = Numero15(i.NumeroIniNFSe);
    i.NumeroFinNFSe = Numero15(i.NumeroFinNFSe);
    r.Metodo = tmConsultarNFSe;
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string& ns = ConfigMsgDados().ConsultarNFSe.xmlns;
    r.ArquivoEnvio = "<ConsultarNfseFaixaEnvio" + (ns.empty() ? "" : " xmlns=\"" + ns + "\"") + "><Prestador><Cnpj>" +
                     Digitos(e.CNPJ) + "</Cnpj>" + GetInscMunic(e.InscMun) + "</Prestador><Faixa><NumeroNfseInicial>" +
                     i.NumeroIniNFSe + "</NumeroNfseInicial><NumeroNfseFinal>" + i.NumeroFinNFSe +
                     "</NumeroNfseFinal></Faixa></ConsultarNfseFaixaEnvio>";
  }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    r.InfCancelamento.NumeroNFSe = Numero15(r.InfCancelamento.NumeroNFSe);
    TRUDaNFSeProviderABRASFv1::PrepararCancelaNFSe(r);
  }

  // The answer to the query by RPS: the note under ListaNfse (or ComplNfse under the
  // root), possibly inside a tcCompNfse, with its cancellation and link. An answer without
  // the note, a cancellation without its confirmation or a note without InfNfse is an
  // error, and nothing is stored.
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.ArquivoRetorno.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    LerMensagensRetorno(doc.Raiz(), r, "ListaMensagemRetorno", "MensagemRetorno");
    const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
    const auto* comp = lista ? xml::Filho(lista, "CompNfse") : xml::Filho(doc.Raiz(), "ComplNfse");
    if (!comp) {
      if (r.Erros.Count() == 0) Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      return;
    }
    if (const auto* tc = xml::Filho(comp, "tcCompNfse")) comp = tc;
    if (const auto* canc = xml::Filho(comp, "NfseCancelamento")) {
      const auto* conf = xml::Filho(canc, "Confirmacao");
      if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
      r.Data = xml::DataHora(conf, "DataHora");
      r.DataCanc = r.Data;
      r.DescSituacao = "Nota Cancelada";
    }
    const auto* inf = xml::Filho(xml::Filho(comp, "Nfse"), "InfNfse");
    if (!inf) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    std::string link = xml::Texto(inf, "LinkVisualizacaoNfse");
    for (auto i = link.find("&amp;"); i != std::string::npos; i = link.find("&amp;", i + 1)) link.replace(i, 5, "&");
    r.Link = link;
    std::string id;
    fiscal::AtributoDe(inf, "id", id);
    r.idNota = rtl::LowerCase(rtl::Trim(id));
    Owner().NotasFiscais().Clear();
    if (!ProcessarNFSeRetornada(comp, r)) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  static void AssinaturaAposPrestador(TNFSeWebserviceResponse& r) {
    std::string& m = r.ArquivoEnvio;
    const auto a = m.find("<Signature");
    const auto b = m.find("</Signature>", a == std::string::npos ? 0 : a);
    const auto prestador = m.find("</Prestador>");
    if (a == std::string::npos || b == std::string::npos || prestador == std::string::npos || prestador > a) return;
    const std::string assinatura = m.substr(a, b + 12 - a);
    m.erase(a, assinatura.size());
    m.insert(prestador + 12, assinatura);
  }
};

}  // namespace

NFSE_PROVEDOR(Publica) { return RegistrarProvider<TRUDaNFSeProviderPublica>(proPublica); }

}  // namespace nfse
