// DSF: one municipal system in three layouts. 1.00: the "V3" operations with the header and
// the message in CDATA sections of arg0 and arg1, a fixed header of version 3 and the
// ABRASF namespace as the first layout's schema spells it (one slash after the scheme).
// 2.00: the message itself inside the operation's element, sent without namespace. 2.03:
// the same, with the queries, the cancellation and the single RPS signed as well.
#include <map>
#include <string_view>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/nfse.xsd";
// The namespace of the first layout's published schema and of DSF's fixed header.
constexpr const char* kNsAbrasfUmaBarra = "http:/www.abrasf.org.br/nfse.xsd";

// ---- layout 1.00 ------------------------------------------------------------------------

class TNFSeW_DSF : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrAliquota = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll =
        NrOcorrValorIss = 1;
  }
};

// Header and message in CDATA sections of arg0 and arg1; the answer, escaped, in return.
std::map<std::string, TOperacaoServico> OperacoesDSF() {
  const std::pair<const char*, std::pair<const char*, const char*>> ops[] = {
      {"Recepcionar", {"RecepcionarLoteRpsV3", "EnviarLoteRpsResposta"}},
      {"ConsultarLote", {"ConsultarLoteRpsV3", "ConsultarLoteRpsResposta"}},
      {"ConsultarSituacao", {"ConsultarSituacaoLoteRpsV3", "ConsultarSituacaoLoteRpsResposta"}},
      {"ConsultarNFSePorRps", {"ConsultarNfsePorRpsV3", "ConsultarNfseRpsResposta"}},
      {"ConsultarNFSe", {"ConsultarNfseV3", "ConsultarNfseResposta"}},
      {"Cancelar", {"CancelarNfseV3", "CancelarNfseResposta"}}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, op] : ops) {
    auto& o = t[nome];
    o.elemento = std::string("nfse:") + op.first;
    o.cabecalho = "arg0";
    o.entrada = "arg1";
    o.cdata = true;
    o.respostas = {"return", op.second};
    o.namespaces = {"xmlns:nfse=\"" + std::string(kNsAbrasf) + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceDSF : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderDSF : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigAssinar().LoteRps = ConfigAssinar().CancelarNFSe = true;
    // Written in the namespace the service and the schema take, before anything is signed,
    // so the signatures cover the message as it is sent.
    SetXmlNameSpace(kNsAbrasfUmaBarra);
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib;
    ConfigMsgDados().DadosCabecalho = "<ns2:cabecalho versao=\"3\" xmlns:ns2=\"" + std::string(kNsAbrasfUmaBarra) +
                                      "\"><versaoDados>3</versaoDados></ns2:cabecalho>";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_DSF>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceDSF>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesDSF();
    return t;
  }
};

// ---- layouts 2.00 and 2.03 ----------------------------------------------------------------

class TNFSeW_DSF200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    GerarNSRps = false;
  }
};

// The ABRASF operations, the range query under a name of the service's own: the message
// itself inside an element of the operation's bare name, no action, the answer's element
// as it comes.
std::map<std::string, TOperacaoServico> OperacoesDSF200() {
  auto t = OperacoesAbrasfV2Request("nfse:", "", "xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\"", "", "",
                                    {{"ConsultarNFSePorFaixa", "ConsultarNfseFaixa"}});
  constexpr std::string_view kRequest = "Request";
  for (auto& [nome, o] : t) {
    o.elemento.resize(o.elemento.size() - kRequest.size());
    o.acao.clear();
    o.respostas = {RespostasAbrasfV2().at(nome)};
    o.respostaEscapada = false;
  }
  return t;
}

class TRUDaNFSeXWebserviceDSF200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

// The message's root start tag with ` xmlns="ns"` added.
std::string ComNamespacePadrao(std::string t, const std::string& ns) {
  auto i = t.find('<');
  while (i != std::string::npos && i + 1 < t.size() && t[i + 1] == '?') i = t.find('<', i + 1);
  if (i == std::string::npos) return t;
  const auto fim = t.find_first_of(" />", i);
  if (fim != std::string::npos) t.insert(fim, " xmlns=\"" + ns + "\"");
  return t;
}

class TRUDaNFSeProviderDSF200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().QuebradeLinha = "&#xD;&#xA;";
    ConfigAssinar().Rps = ConfigAssinar().LoteRps = true;
    // The service takes its messages without namespace: they are written and signed so.
    SetXmlNameSpace("");
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_DSF200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceDSF200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesDSF200();
    return t;
  }
  // The namespace of the schema the message is checked against; empty: none.
  virtual std::string NamespaceDoSchema() const { return kNsAbrasf; }
  // Checked in the schema's namespace; sent as written, without one.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const std::string ns = NamespaceDoSchema();
    if (ns.empty()) return TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    const std::string enviado = r.ArquivoEnvio;
    r.ArquivoEnvio = ComNamespacePadrao(enviado, ns);
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    r.ArquivoEnvio = enviado;
  }
};

class TRUDaNFSeProviderDSF203 : public TRUDaNFSeProviderDSF200 {
 public:
  using TRUDaNFSeProviderDSF200::TRUDaNFSeProviderDSF200;
  void Configuracao() override {
    TRUDaNFSeProviderDSF200::Configuracao();
    auto& a = ConfigAssinar();
    a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSePorFaixa = a.ConsultarNFSeServicoPrestado =
        a.ConsultarNFSeServicoTomado = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    SetSchema("nfse_v2-03_ima.xsd");
  }

 protected:
  // DSF's 2.03 schema has no namespace.
  std::string NamespaceDoSchema() const override { return ""; }
};

}  // namespace

NFSE_PROVEDOR(DSF) {
  return RegistrarProvider<TRUDaNFSeProviderDSF>(proDSF, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderDSF200>(proDSF, {ve200}) &&
         RegistrarProvider<TRUDaNFSeProviderDSF203>(proDSF, {ve203});
}

}  // namespace nfse
