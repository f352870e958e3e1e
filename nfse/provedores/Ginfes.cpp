// Ginfes and ISSFortaleza: two services on the Ginfes schemas of version 3 (ABRASF v1 with
// every message element prefixed "ns3" and every type "ns4", one schema and namespace per
// message, the Ginfes header, SOAP 1.1 operations whose names end in "V3").
//
// The schema root is the table's XMLNameSpace (else the root the published schemas
// declare); the transport root of the "ns1" operation elements is the table's NameSpace
// of the environment, and a service without it is refused before anything is sent.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

constexpr const char* kRaizSchemas = "http://www.ginfes.com.br";

// The RPS of both services: the tax values always written, the rate too for a company of
// the Simples Nacional.
class TNFSeW_Ginfes : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  bool Fortaleza = false;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss = 1;
    NrOcorrAliquota = Fortaleza || (NFSe && NFSe->OptanteSimplesNacional == snSim) ? 1 : 0;
    PrefixoPadrao = "ns4";
  }
};

// The operations of a service: each "ns1:" element with the header and the message
// escaped into its children; the answer, escaped too, below "return" (Ginfes) or below an
// element named after its root (ISSFortaleza).
std::map<std::string, TOperacaoServico> Operacoes(const std::string& raiz, bool fortaleza) {
  struct Op { const char *nome, *elemento, *mensagem, *resposta; };
  static const Op ops[] = {{"Recepcionar", "RecepcionarLoteRpsV3", "EnviarLoteRpsEnvio", "EnviarLoteRpsResposta"},
                           {"ConsultarLote", "ConsultarLoteRpsV3", "ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta"},
                           {"ConsultarSituacao", "ConsultarSituacaoLoteRpsV3", "ConsultarSituacaoLoteRpsEnvio",
                            "ConsultarSituacaoLoteRpsResposta"},
                           {"ConsultarNFSePorRps", "ConsultarNfsePorRpsV3", "ConsultarNfseRpsEnvio", "ConsultarNfseRpsResposta"},
                           {"ConsultarNFSe", "ConsultarNfseV3", "ConsultarNfseEnvio", "ConsultarNfseResposta"},
                           {"Cancelar", "CancelarNfseV3", "CancelarNfseEnvio", "CancelarNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    const bool cancelar = std::string(op.nome) == "Cancelar";
    o.elemento = std::string("ns1:") + (fortaleza && cancelar ? "CancelarNfse" : op.elemento);
    o.cabecalho = fortaleza ? (cancelar ? "" : "Cabecalho") : "arg0";
    o.entrada = fortaleza ? op.mensagem : "arg1";
    o.respostas = {fortaleza ? op.resposta : "return", op.resposta};
    o.namespaces = {"xmlns:ns1=\"" + raiz + "\""};
  }
  return t;
}

// The answer's escaped document taken in as markup, without declaration nor prefixes.
class TRUDaNFSeXWebserviceGinfes : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  bool Fortaleza = false;
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    if (Fortaleza) return TirarPrefixosNs(LimparQuebras(TirarEspacosEntreTags(TirarDeclaracaoXml(DecodificarEntidades(r), true))));
    r = TirarDeclaracaoXml(LimparQuebras(DecodificarEntidades(r)), true);
    // The query by RPS is answered under the NFS-e query's element.
    if (r.find("ns1:ConsultarNfsePorRpsV3Response") != std::string::npos)
      for (auto i = r.find("ns3:ConsultarNfseResposta"); i != std::string::npos; i = r.find("ns3:ConsultarNfseResposta", i))
        r.replace(i, 25, "ns3:ConsultarNfseRpsResposta");
    return TirarPrefixosNs(r);
  }
};

class TRUDaNFSeProviderGinfes : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().QuebradeLinha = Fortaleza() ? ";" : "\\n";
    auto& m = ConfigMsgDados();
    m.Prefixo = "ns3";
    m.PrefixoTS = "ns4";
    const std::string r = RaizSchemas();
    m.DadosCabecalho = "<ns2:cabecalho versao=\"3\" xmlns:ns2=\"" + r + "/cabecalho_v03.xsd\"><versaoDados>3</versaoDados>"
                       "</ns2:cabecalho>";
    m.XmlRps.xmlns = r + "/tipos_v03.xsd";
    m.LoteRps.xmlns = r + "/servico_enviar_lote_rps_envio_v03.xsd";
    m.ConsultarSituacao.xmlns = r + "/servico_consultar_situacao_lote_rps_envio_v03.xsd";
    m.ConsultarLote.xmlns = r + "/servico_consultar_lote_rps_envio_v03.xsd";
    m.ConsultarNFSeRps.xmlns = r + "/servico_consultar_nfse_rps_envio_v03.xsd";
    m.ConsultarNFSe.xmlns = r + "/servico_consultar_nfse_envio_v03.xsd";
    m.CancelarNFSe.xmlns = r + (Fortaleza() ? "/servico_cancelar_nfse_envio" : "/servico_cancelar_nfse_envio_v03.xsd");
    if (Fortaleza()) m.CancelarNFSe.InfElemento = "Prestador";
    if (Fortaleza()) m.CancelarNFSe.DocElemento = "CancelarNfseEnvio";
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarSituacao = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSe = a.CancelarNFSe = true;
    SetSchema("***");
    auto& s = ConfigSchemas();
    s.Recepcionar = "servico_enviar_lote_rps_envio_v03.xsd";
    s.ConsultarSituacao = "servico_consultar_situacao_lote_rps_envio_v03.xsd";
    s.ConsultarLote = "servico_consultar_lote_rps_envio_v03.xsd";
    s.ConsultarNFSeRps = "servico_consultar_nfse_rps_envio_v03.xsd";
    s.ConsultarNFSe = "servico_consultar_nfse_envio_v03.xsd";
    s.CancelarNFSe = Fortaleza() ? "servico_cancelar_nfse_envio_v02.xsd" : "servico_cancelar_nfse_envio_v03.xsd";
    s.Validar = Fortaleza();
  }

 protected:
  virtual bool Fortaleza() const { return false; }
  std::string RaizSchemas() { return XmlNameSpaceDoAmbiente(kRaizSchemas); }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    auto w = std::make_unique<TNFSeW_Ginfes>(*this);
    w->Fortaleza = Fortaleza();
    return w;
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string raiz = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceGinfes>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Fortaleza = Fortaleza();
    t->Operacoes = Operacoes(raiz, Fortaleza());
    return t;
  }
  // The cancellation has no Id: the whole request is signed, the signature last in Pedido
  // (Ginfes, whose request has no prefixes) or in CancelarNfseEnvio (ISSFortaleza).
  void AssinarCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    TDocElement todo = ConfigMsgDados().CancelarNFSe;
    todo.InfElemento.clear();
    if (Fortaleza()) return Assinar(r, ConfigAssinar().CancelarNFSe, todo);
    auto& m = ConfigMsgDados();
    m.Prefixo.clear();
    Assinar(r, ConfigAssinar().CancelarNFSe, todo);
    m.Prefixo = "ns3";
  }
  // The cancellation request carries no Id attribute.
  std::string GerarIdCancelamento(const std::string&, const std::string&, const std::string&) override { return ""; }
  // Ginfes: the cancellation is written without prefixes, the code with four digits.
  void GerarMsgDadosCancelaNFSe(TNFSeCancelaNFSeResponse& r, const TNFSeParamsResponse& p) override {
    const auto& i = r.InfCancelamento;
    const std::string digitos = Digitos(i.CodCancelamento);
    std::string codigo = digitos.empty() || digitos != i.CodCancelamento || digitos.size() > 9
                             ? "1"
                             : std::to_string(std::stoi(digitos));
    codigo.insert(0, codigo.size() < 4 ? 4 - codigo.size() : 0, '0');
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string raiz = RaizSchemas();
    const std::string motivo = p.Motivo.empty() ? "" : "<MotivoCancelamento>" + EscaparTags(i.MotCancelamento) +
                                                           "</MotivoCancelamento>";
    r.ArquivoEnvio = "<CancelarNfseEnvio xmlns=\"" + raiz + "/servico_cancelar_nfse_envio_v03.xsd\" xmlns:xsd=\""
                     "http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                     "<Pedido xmlns=\"\"><InfPedidoCancelamento xmlns=\"" + raiz + "/tipos_v03.xsd\"><IdentificacaoNfse>"
                     "<Numero>" + EscaparTags(i.NumeroNFSe) + "</Numero><Cnpj>" + Digitos(e.CNPJ) + "</Cnpj>" +
                     GetInscMunic(e.InscMun, "") + "<CodigoMunicipio>" + ConfigGeral().CodIBGE + "</CodigoMunicipio>"
                     "</IdentificacaoNfse><CodigoCancelamento>" + codigo + "</CodigoCancelamento>" + motivo +
                     "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>";
  }
};

// ISSFortaleza: the cancellation names the provider and the note only, and its answer
// says whether it was done.
class TRUDaNFSeProviderISSFortaleza : public TRUDaNFSeProviderGinfes {
 public:
  using TRUDaNFSeProviderGinfes::TRUDaNFSeProviderGinfes;

 protected:
  bool Fortaleza() const override { return true; }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado.");
    auto p = Prefixos(ConfigMsgDados().CancelarNFSe);
    for (auto i = p.NameSpace.find("_v03.xsd"); i != std::string::npos; i = p.NameSpace.find("_v03.xsd"))
      p.NameSpace.erase(i, 8);
    const std::string P = p.Prefixo, T = p.Prefixo2;
    r.ArquivoEnvio = "<" + P + "CancelarNfseEnvio" + p.NameSpace + "><" + P + "Prestador>" + Cnpj(p) + "</" + P +
                     "Prestador><" + P + "NumeroNfse>" + EscaparTags(i.NumeroNFSe) + "</" + P + "NumeroNfse></" + P +
                     "CancelarNfseEnvio>";
  }
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (r.ArquivoRetorno.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    try {
      if (!LerMensagens(r, r.ArquivoRetorno)) return;
      fiscal::TDocumentoXml doc(r.ArquivoRetorno);
      r.Sucesso = r.Erros.Count() == 0;
      const bool feito = rtl::LowerCase(xml::Texto(doc.Raiz(), "Sucesso")) == "true";
      r.RetCancelamento.Sucesso = feito ? "True" : "False";
      r.RetCancelamento.DataHora = xml::DataHora(doc.Raiz(), "DataHora");
      r.DataCanc = r.RetCancelamento.DataHora;
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
  }
};

}  // namespace

NFSE_PROVEDOR(Ginfes) {
  return RegistrarProvider<TRUDaNFSeProviderGinfes>(proGinfes) &&
         RegistrarProvider<TRUDaNFSeProviderISSFortaleza>(proISSFortaleza);
}

}  // namespace nfse
