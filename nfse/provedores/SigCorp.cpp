// SigCorp: two layouts that share only the name.
// 2.03 (also the municipalities the table names without a version): a generic SOAP service
// taking the ABRASF header and message escaped in "tem:" operations, the cancellation as
// CancelaNota; the dates of its answers in the order the municipality's Params
// "FormatoData" names, and its cancellation confirmed one level deeper than the layout's.
// 2.04: the message alone in CDATA, in "ws:" operations of the municipality table's
// NameSpace of the environment in use (refused before sending without it), the actions
// that namespace followed by "#".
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

constexpr const char* kNamespaceServico = "http://tempuri.org/";

// The order of a date's day, month and year in an answer.
enum class OrdemData { AnoMesDia, DiaMesAno, MesDiaAno };

// The order "FormatoData" names for the dates of one kind ("NFSe", "Rps", "Canc"): day
// first when it holds kind + "DDMMAAAA", month first when it holds kind + "MMDDAAAA"
// (tested last, so it wins); year first otherwise.
OrdemData OrdemDe(const TRUDaNFSeXConfigParams& params, const std::string& tipo) {
  if (params.ParamTemValor("FormatoData", tipo + "MMDDAAAA")) return OrdemData::MesDiaAno;
  if (params.ParamTemValor("FormatoData", tipo + "DDMMAAAA")) return OrdemData::DiaMesAno;
  return OrdemData::AnoMesDia;
}

// A date of an answer in that order, its three numbers apart by "/" or "-", with the time
// after a "T" or a blank when it has one; no date when the text is empty or not a date.
rtl::DateTime DataNaOrdem(const std::string& t, OrdemData ordem) {
  rtl::DateTime d;
  if (t.size() < 10) return d;
  auto n = [&t](std::size_t de, std::size_t tamanho) { return std::atoi(t.substr(de, tamanho).c_str()); };
  if (ordem == OrdemData::AnoMesDia)
    d.date = {n(0, 4), n(5, 2), n(8, 2)};
  else if ((t[2] == '/' || t[2] == '-') && t[5] == t[2])
    d.date = ordem == OrdemData::DiaMesAno ? rtl::Date{n(6, 4), n(3, 2), n(0, 2)} : rtl::Date{n(6, 4), n(0, 2), n(3, 2)};
  if (t.size() >= 19 && (t[10] == 'T' || t[10] == ' ')) d.time = {n(11, 2), n(14, 2), n(17, 2), 0};
  return d.date.isValid() ? d : rtl::DateTime{};
}

// ---- 2.03 -----------------------------------------------------------------------------------

// Two decimals in the rate; the federal taxes, the ISS and the discounts always written,
// zero included.
class TNFSeW_SigCorp203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
        NrOcorrDescIncond = NrOcorrDescCond = 1;
  }
};

// A returned note's dates in the orders "FormatoData" names, read at each reading; the
// cancellation's date is its DataHoraCancelamento.
class TNFSeR_SigCorp203 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  rtl::DateTime LerDataEmissao(const _xmlNode* no) override { return Ler(no, "DataEmissao", "NFSe"); }
  rtl::DateTime LerDataEmissaoRps(const _xmlNode* no) override { return Ler(no, "DataEmissao", "Rps"); }
  rtl::DateTime LerDataHoraCancelamento(const _xmlNode* no) override {
    return Ler(no, "DataHoraCancelamento", "Canc");
  }

 private:
  rtl::DateTime Ler(const _xmlNode* no, const char* filho, const std::string& tipo) {
    return DataNaOrdem(xml::Texto(no, filho), OrdemDe(provider_.ConfigGeral().Params, tipo));
  }
};

std::map<std::string, TOperacaoServico> OperacoesSigCorp203() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, abrasf] : OperacoesAbrasfV2()) {
    const std::string operacao = nome == "Cancelar" ? "CancelaNota" : abrasf;
    auto& o = t[nome];
    o.acao = kNamespaceServico + operacao;
    o.elemento = "tem:" + operacao;
    o.cabecalho = "tem:nfseCabecMsg";
    o.entrada = "tem:nfseDadosMsg";
    // The synchronous lot is answered under the asynchronous lot's root.
    o.respostas = {operacao + "Result", nome == "RecepcionarSincrono" ? "EnviarLoteRpsResposta"
                                                                      : RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:tem=\"" + std::string(kNamespaceServico) + "\""};
  }
  return t;
}

// Both layouts' answers: escaped, with a declaration and line breaks.
class TRUDaNFSeXWebserviceSigCorp : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderSigCorp203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().QuebradeLinha = "|";
    auto& a = ConfigAssinar();
    a.Rps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2.0.3.xsd");
    const auto& params = ConfigGeral().Params;
    ordemEmissao_ = OrdemDe(params, "NFSe");
    ordemCancelamento_ = OrdemDe(params, "Canc");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SigCorp203>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_SigCorp203>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSigCorp>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSigCorp203();
    return t;
  }
  // The lot's receipt month first; the emission and cancellation dates in the orders
  // "FormatoData" names.
  rtl::DateTime LerDataRetorno(const _xmlNode* no, std::string_view filho) override {
    const std::string texto = xml::Texto(no, filho);
    if (filho == "DataRecebimento") return DataNaOrdem(texto, OrdemData::MesDiaAno);
    if (filho == "DataEmissao") return DataNaOrdem(texto, ordemEmissao_);
    return DataNaOrdem(texto, ordemCancelamento_);
  }
  // The confirmation under Cancelamento, its date DataHoraCancelamento, the request's
  // identification from its own children.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    try {
      const auto documento = DocumentoDe(r.ArquivoRetorno);
      r.Sucesso = r.Erros.Count() == 0;
      const auto* ret = xml::Filho(documento->Raiz(), "RetCancelamento");
      if (!ret) return Erro(r, "X209", "Retorno do Cancelamento não encontrado.");
      const auto* nfse = xml::Filho(ret, "NfseCancelamento");
      if (!nfse) return Erro(r, "X210", "Nfse do Cancelamento não encontrada.");
      const auto* canc = xml::Filho(nfse, "Cancelamento");
      const auto* conf = canc ? xml::Filho(canc, "Confirmacao") : nullptr;
      if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
      r.RetCancelamento.DataHora = DataNaOrdem(xml::Texto(conf, "DataHoraCancelamento"), ordemCancelamento_);
      r.DataCanc = r.RetCancelamento.DataHora;
      // A confirmation without its request names no note: the answer was cut short.
      const auto* inf = xml::Filho(xml::Filho(conf, "Pedido"), "InfPedidoCancelamento");
      const auto* ident = inf ? xml::Filho(inf, "IdentificacaoNfse") : nullptr;
      if (!ident) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
      auto& pedido = r.RetCancelamento.Pedido;
      const std::string id = ConfigAssinar().IncluirURI ? ConfigGeral().Identificador : "ID";
      std::string valorId;
      fiscal::AtributoDe(inf, id, valorId);
      pedido.InfID.ID = rtl::Trim(valorId);
      pedido.CodigoCancelamento = xml::Texto(inf, "CodigoCancelamento");
      pedido.IdentificacaoNfse = {xml::Texto(ident, "Numero"), xml::Texto(ident, "Cnpj"),
                                  xml::Texto(ident, "InscricaoMunicipal"), xml::Texto(ident, "CodigoMunicipio")};
      r.RetCancelamento.NumeroNota = pedido.IdentificacaoNfse.Numero;
      r.RetCancelamento.Sucesso = "true";
      r.Sucesso = r.Erros.Count() == 0;
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
  }

 private:
  OrdemData ordemEmissao_ = OrdemData::AnoMesDia, ordemCancelamento_ = OrdemData::AnoMesDia;
};

// ---- 2.04 -----------------------------------------------------------------------------------

class TNFSeW_SigCorp204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrCepTomador = NrOcorrAliquota = 1;
    NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

// Each operation a "ws:" element holding the message in CDATA in "xml", in the namespace
// of the environment in use.
std::map<std::string, TOperacaoServico> OperacoesSigCorp204(const std::string& ns) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, abrasf] : OperacoesAbrasfV2()) {
    const std::string operacao = nome == "ConsultarNFSePorFaixa" ? "ConsultarNfseFaixa" : abrasf;
    auto& o = t[nome];
    o.acao = ns + "#" + operacao;
    o.elemento = "ws:" + operacao;
    o.entrada = "xml";
    o.cdata = true;
    o.respostas = {operacao + "Result", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:ws=\"" + ns + "\""};
  }
  return t;
}

class TRUDaNFSeProviderSigCorp204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.QuebradeLinha = "|";
    g.ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SigCorp204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string ns = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSigCorp>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSigCorp204(ns);
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SigCorp) {
  return RegistrarProvider<TRUDaNFSeProviderSigCorp203>(proSigCorp) &&
         RegistrarProvider<TRUDaNFSeProviderSigCorp204>(proSigCorp, {ve204});
}

}  // namespace nfse
