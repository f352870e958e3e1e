// Tinus: ABRASF 1.00 to 1.02 with the message itself in each "tin:" operation element, the
// namespace and the SOAP action by layout version and environment; on 1.00 the message's
// root goes as "Arg", and 1.02 is on the ABRASF namespace and schema.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The two roots differ only in their host name.
constexpr const char* kHostProducao = "www.tinus.com.br";
constexpr const char* kHostHomologacao = "www2.tinus.com.br";
constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/nfse.xsd";

std::string RaizTinus(bool homologacao) { return std::string("http://") + (homologacao ? kHostHomologacao : kHostProducao); }

class TNFSeW_Tinus : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    NrOcorrAliquota = 0;
    NrOcorrValorIss = 1;
    // A company of the Simples Nacional always writes its rate.
    if (NFSe && NFSe->OptanteSimplesNacional == snSim) NrOcorrAliquota = 1;
  }
};

// `raizAcao` begins each action; the answer is the operation's "...Result".
std::map<std::string, TOperacaoServico> OperacoesTinus(const std::string& ns, const std::string& raizAcao) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV1()) {
    auto& o = t[nome];
    o.acao = raizAcao + operacao + "." + operacao;
    o.elemento = "tin:" + operacao;
    o.respostas = {operacao + "Result"};
    o.namespaces = {"xmlns:tin=\"" + ns + "\""};
  }
  return t;
}

class TRUDaNFSeProviderTinus : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  bool Homologacao() { return Owner().Configuracoes().WebServices().AmbienteCodigo() == 2; }
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    // In homologation the messages are built and signed on the homologation root: a
    // signed message whose namespaces were changed afterwards would not verify.
    SetXmlNameSpace(RaizTinus(Homologacao()));
    SetSchema("nfsetempuri.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Tinus>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const bool v102 = ConfigGeral().Versao == ve102;
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    // The action stays on the production root in homologation.
    t->Operacoes = OperacoesTinus(v102 ? kNsAbrasf : RaizTinus(Homologacao()),
                                  v102 ? std::string(kNsAbrasf) + "/WSNFSE." : RaizTinus(false) + "/WSNFSE.");
    return t;
  }
  // Validated against the published schema, whose namespace is the production root (a
  // message of homologation is validated on that root); then on 1.00 the message's root
  // becomes "Arg", outside every signed element.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const std::string enviada = r.ArquivoEnvio;
    if (Homologacao()) TrocarTodas(r.ArquivoEnvio, kHostHomologacao, kHostProducao);
    TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
    r.ArquivoEnvio = enviada;
    if (r.Erros.Count() > 0) return;
    if (ConfigGeral().Versao != ve100) return;
    static const std::map<TMetodo, std::string> raizes = {
        {tmRecepcionar, "EnviarLoteRpsEnvio"},         {tmConsultarSituacao, "ConsultarSituacaoLoteRpsEnvio"},
        {tmConsultarLote, "ConsultarLoteRpsEnvio"},     {tmConsultarNFSePorRps, "ConsultarNfseRpsEnvio"},
        {tmConsultarNFSe, "ConsultarNfseEnvio"},        {tmCancelarNFSe, "CancelarNfseEnvio"}};
    const auto raiz = raizes.find(metodo);
    if (raiz == raizes.end()) return;
    TrocarTodas(r.ArquivoEnvio, "<" + raiz->second, "<Arg");
    TrocarTodas(r.ArquivoEnvio, "</" + raiz->second + ">", "</Arg>");
  }
};

class TRUDaNFSeProviderTinus102 : public TRUDaNFSeProviderTinus {
 public:
  using TRUDaNFSeProviderTinus::TRUDaNFSeProviderTinus;
  void Configuracao() override {
    TRUDaNFSeProviderTinus::Configuracao();
    ConfigGeral().Identificador = "Id";
    SetXmlNameSpace(kNsAbrasf);
    // The lot carries the ABRASF layout's version, as its schema asks.
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
    SetSchema("nfse.xsd");
  }
};

}  // namespace

NFSE_PROVEDOR(Tinus) {
  return RegistrarProvider<TRUDaNFSeProviderTinus>(proTinus, {ve100, ve101}) &&
         RegistrarProvider<TRUDaNFSeProviderTinus102>(proTinus, {ve102});
}

}  // namespace nfse
