// Etherium: two layouts of one service. 2.03 on the default root of a SOAP toolkit, the
// operations unprefixed with the header and the message escaped, the results in
// "...Result" and the answers' dates month/day/year; 2.04 with the service's root from
// the municipality's table as namespace and, with "#", as action root, the message alone
// in the "xml" element.
#include <libxml/tree.h>

#include <cstdio>
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Kept without a trailing slash because the users of this root need different endings: the actions
// append "/" and the operation, while the namespace and the header append a bare "/".
constexpr const char* kRaizServicoPadrao = "http://tempuri.org";

// "12/31/2023" or "12/31/2023 10:20:30" (a "T" between the two as well); a date written
// otherwise is read as the layout's.
rtl::DateTime DataUSA(const _xmlNode* no, std::string_view filho) {
  // A text without "/" leaves before the month/day parsing, and that includes an absent slash in
  // an empty text, so DataHora alone decides what those become.
  const std::string t = xml::Texto(no, filho);
  if (t.find('/') == std::string::npos) return xml::DataHora(no, filho);
  int mes = 0, dia = 0, ano = 0, h = 0, m = 0, s = 0;
  char sep = 0;
  // The count of fields read tells how much of the text was there: 3 for a date alone, 6 with hour
  // and minute, 7 with seconds. The %c takes whatever single character stands between date and
  // time, which is how both the space and the "T" pass.
  const int lidos = std::sscanf(t.c_str(), "%d/%d/%d%c%d:%d:%d", &mes, &dia, &ano, &sep, &h, &m, &s);
  // The order of the tests matters: the month is proved to be 1 to 12 before daysInMonth is asked
  // about it. "31/12/2023" is refused because 31 is read as the month, and "02/30/2023" because
  // February is shorter; "05/04/2023" is accepted as 4 May.
  if (lidos < 3 || mes < 1 || mes > 12 || dia < 1 || dia > rtl::Date::daysInMonth(ano, mes))
    throw ERUDaNFSeException("Data inválida em " + std::string(filho) + ": " + t);
  // A time counts only from the minutes on: "12/31/2023 10:20" gives 10:20:00, while "12/31/2023
  // 10" stops at 5 fields and gives midnight.
  return {{ano, mes, dia}, {lidos >= 6 ? h : 0, lidos >= 6 ? m : 0, lidos >= 7 ? s : 0, 0}};
}

class TNFSeW_Etherium203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // The base runs first so that the two formats set here are the ones that remain.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsComFormatacao;
    FormatoAliq = fiscal::tcDe2;
  }
};

// The returned notes' dates month/day/year too.
class TNFSeR_Etherium203 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  rtl::DateTime LerDataHoraCancelamento(const _xmlNode* no) override { return DataUSA(no, "DataHora"); }
  rtl::DateTime LerDataEmissao(const _xmlNode* no) override { return DataUSA(no, "DataEmissao"); }
  rtl::DateTime LerDataEmissaoRps(const _xmlNode* no) override { return DataUSA(no, "DataEmissao"); }
};

// The synchronous lot is answered under the lot's reply root, which its path names
// after the operation.
class TRUDaNFSeXWebserviceEtherium203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceEtherium203(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    RetornoDecodificado = true;
  }
  // Works on the text the base class has already treated. The "...Result" name of the synchronous
  // operation is the test, so the answer of the asynchronous lot keeps EnviarLoteRpsResposta, the
  // name its own entry in OperacoesEtherium203 lists.
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    if (r.find("RecepcionarLoteRpsSincronoResult") == std::string::npos) return r;
    const std::string de = "EnviarLoteRpsResposta", para = "RecepcionarLoteRpsSincrono";
    // Replaces every occurrence, opening and closing tags alike, so the XML stays balanced. The
    // search resumes after the inserted text: a match at 10 is followed by a search from 36, since
    // the new name has 26 characters.
    for (auto i = r.find(de); i != std::string::npos; i = r.find(de, i + para.size())) r.replace(i, de.size(), para);
    return r;
  }
};

class TRUDaNFSeXWebserviceEtherium204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceEtherium204(TRUDaNFSeX& o, TMetodo m, std::string url)
      : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    RetornoDecodificado = true;
  }
  // Line breaks are cleaned after the base treatment, so the cleaning acts on the extracted answer
  // and not on the raw envelope.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

std::map<std::string, TOperacaoServico> OperacoesEtherium203() {
  // Pairs each method with the root expected inside its "...Result" element. The keys also decide
  // which methods get an operation at all, and each must exist in OperacoesAbrasfV2, since at()
  // throws on a missing one.
  static const std::map<std::string, const char*> resultados = {
      {"Recepcionar", "EnviarLoteRpsResposta"},        {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono"},
      {"GerarNFSe", "GerarNfseResposta"},              {"ConsultarLote", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa"}, {"ConsultarNFSePorRps", "ConsultarNfseRpsResposta"},
      {"Cancelar", "CancelarNfseResposta"},            {"SubstituirNFSe", "SubstituirNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, resultado] : resultados) {
    const std::string operacao = OperacoesAbrasfV2().at(nome);
    auto& o = t[nome];
    o.acao = std::string(kRaizServicoPadrao) + "/" + operacao;
    o.elemento = operacao;
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    // The outer "...Result" element comes first, then the root inside it. For RecepcionarSincrono
    // that root is the name TratarXmlRetornado writes, so the two must change together.
    o.respostas = {operacao + "Result", resultado};
    o.namespaces = {"xmlns=\"" + std::string(kRaizServicoPadrao) + "/\""};
  }
  return t;
}

std::map<std::string, TOperacaoServico> OperacoesEtherium204(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  // The pair is taken by value, so renaming the operation below leaves the shared table untouched.
  // The key stays as it was, which keeps the later lookup in RespostasAbrasfV2 valid.
  for (auto [nome, operacao] : OperacoesAbrasfV2()) {
    if (nome == "ConsultarNFSePorFaixa") operacao = "ConsultarNfseFaixa";
    auto& o = t[nome];
    // With a root R, the range query gets the action "R#ConsultarNfseFaixa" and the element
    // "ws:ConsultarNfseFaixa"; the "ws" prefix is bound to the same R in the namespaces below.
    o.acao = raiz + "#" + operacao;
    o.elemento = "ws:" + operacao;
    o.entrada = "xml";
    o.respostas = {operacao + "Result", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:ws=\"" + raiz + "\""};
  }
  return t;
}

class TRUDaNFSeProviderEtherium203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& s = ConfigGeral().ServicosDisponibilizados;
    // Neither query has an entry in OperacoesEtherium203, so enabling one here also needs an
    // operation there.
    s.ConsultarServicoPrestado = s.ConsultarServicoTomado = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    // The header's namespace is the same text, slash included, that OperacoesEtherium203 declares
    // for the envelope.
    ConfigMsgDados().DadosCabecalho = GetCabecalho(std::string(kRaizServicoPadrao) + "/");
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Etherium203>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_Etherium203>(*this);
    // The reader is a separate object, so the provider's setting has to be handed over each time
    // one is created.
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceEtherium203>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesEtherium203();
    return t;
  }
  // Covers the dates the provider itself reads from the answers; those inside a note go through
  // the overrides of TNFSeR_Etherium203. Both end in DataUSA, so they accept the same forms.
  rtl::DateTime LerDataRetorno(const _xmlNode* no, std::string_view filho) override { return DataUSA(no, filho); }
};

class TNFSeW_Etherium204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // As in the 2.03 writer, the base configuration comes first and these values are laid over it.
  // The list item format is left as the base has it.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrCepTomador = NrOcorrAliquota = 1;
    NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

class TRUDaNFSeProviderEtherium204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Etherium204>(*this); }
  // The service's root of the environment in use; a municipality without it is refused
  // before anything is sent.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceEtherium204>(Owner(), metodo, GetWebServiceURL(metodo));
    // The operations are rebuilt for each client, because the action and the namespace both depend
    // on the root of the environment at that moment.
    t->Operacoes = OperacoesEtherium204(NameSpaceDoAmbiente());
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Etherium) {
  // Both layouts share one provider identifier and are told apart by the version. Because of the
  // &&, 2.04 is registered only if the registration of 2.03 returned true.
  return RegistrarProvider<TRUDaNFSeProviderEtherium203>(proEtherium, {ve203}) &&
         RegistrarProvider<TRUDaNFSeProviderEtherium204>(proEtherium, {ve204});
}

}  // namespace nfse
