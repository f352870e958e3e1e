// Adm: ABRASF 2.01 with each operation "nfse:" + its name + "Request" in the service's
// root from the municipality's table (NameSpace, refused before sending without it), an
// empty SOAP action, and the company's login and two keys put into the message. The RPS
// is the layout's own: the service's published schema names its taker "Tomador".
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The messages' namespace: the table's XMLNameSpace, else the one of the published schema.
constexpr const char* kNsAdm = "http://www.abrasf.org.br/nfse.xsd";

// Each operation with the header and the message escaped in nfseCabecMsg and
// nfseDadosMsg; the answer's document inside the operation's Result element.
std::map<std::string, TOperacaoServico> OperacoesAdm(const std::string& raiz) {
  struct Op { const char *nome, *elemento, *resultado, *resposta; };
  static const Op ops[] = {
      {"Recepcionar", "RecepcionarLoteRps", "RecepcionarLoteRps", "EnviarLoteRpsResposta"},
      {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono", "RecepcionarLoteRpsSincrono", "EnviarLoteRpsSincronoResposta"},
      {"ConsultarLote", "ConsultarLoteRps", "ConsultarLoteRps", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorRps", "ConsultarNfseRps", "ConsultarNfsePorRps", "ConsultarNfsePorRpsResposta"},
      {"ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfsePorFaixa", "ConsultarNfsePorFaixaResposta"},
      {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestado",
       "ConsultarNfseServicoPrestadoResposta"},
      {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomado", "ConsultarNfseServicoTomado",
       "ConsultarNfseServicoTomadoResposta"},
      {"GerarNFSe", "GerarNfse", "GerarNfse", "GerarNfseResposta"},
      {"Cancelar", "CancelarNfse", "CancelarNfse", "CancelarNfseResposta"},
      {"SubstituirNFSe", "SubstituirNfse", "SubstituirNfse", "SubstituirNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.elemento = std::string("nfse:") + op.elemento + "Request";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {std::string(op.resultado) + "Result", op.resposta};
    o.namespaces = {"xmlns:nfse=\"" + raiz + "\""};
  }
  return t;
}

class TRUDaNFSeProviderAdm201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meLoteAssincrono;
    g.Autenticacao.RequerLogin = g.Autenticacao.RequerChaveAcesso = g.Autenticacao.RequerChaveAutorizacao = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = "2.01";
    ConfigWebServices().VersaoAtrib = "1.00";
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(kNsAdm));
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v201.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAdm(NameSpaceDoAmbiente());
    return t;
  }

  // The login and keys go into the message before it is signed (and a lot asks for the
  // answer with its notes), so its signatures hold over what is sent; the schema checks
  // the message without them. Without one of the three credentials, or without the
  // service's root, nothing is sent.
  void AssinarEmitir(TNFSeEmiteResponse& r) override {
    if (Credenciar(r, r.ModoEnvio == meLoteSincrono ? tmRecepcionarSincrono
                      : r.ModoEnvio == meUnitario   ? tmGerar
                                                    : tmRecepcionar))
      TRUDaNFSeProviderABRASFv2::AssinarEmitir(r);
  }
  void AssinarConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (Credenciar(r, tmConsultarLote)) TRUDaNFSeProviderABRASFv2::AssinarConsultaLoteRps(r);
  }
  void AssinarConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (Credenciar(r, tmConsultarNFSePorRps)) TRUDaNFSeProviderABRASFv2::AssinarConsultaNFSeporRps(r);
  }
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    if (Credenciar(r, tmConsultarNFSePorFaixa)) TRUDaNFSeProviderABRASFv2::AssinarConsultaNFSe(r);
  }
  void AssinarCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    if (Credenciar(r, tmCancelarNFSe)) TRUDaNFSeProviderABRASFv2::AssinarCancelaNFSe(r);
  }
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    try {
      NameSpaceDoAmbiente();
    } catch (const std::exception& e) {
      return r.Erro("X999", e.what());
    }
    std::string enviado = r.ArquivoEnvio;
    for (const std::string& t : {credenciais_, std::string(kResposta)}) {
      const auto p = t.empty() ? std::string::npos : r.ArquivoEnvio.find(t);
      if (p != std::string::npos) r.ArquivoEnvio.erase(p, t.size());
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    r.ArquivoEnvio = std::move(enviado);
  }

 private:
  static constexpr const char* kResposta = "<Resposta>1</Resposta>";

  // False, with the error, when a credential is missing.
  bool Credenciar(TNFSeWebserviceResponse& r, TMetodo metodo) {
    credenciais_.clear();
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (e.WSUser.empty()) return r.Erro("X119", "Emitente.WSUser não informado."), false;
    if (e.WSChaveAcesso.empty()) return r.Erro("X124", "Emitente.WSChaveAcesso não informada."), false;
    if (e.WSChaveAutoriz.empty()) return r.Erro("X125", "Emitente.WSChaveAutoriz não informada."), false;
    const std::string c = "<Key>" + EscaparTags(e.WSChaveAcesso) + "</Key><Auth>" + EscaparTags(e.WSChaveAutoriz) +
                          "</Auth><RequestId>" + EscaparTags(e.WSUser) + "</RequestId>";
    std::string& msg = r.ArquivoEnvio;
    auto inserir = [&](const std::string& antes, const std::string& texto) {
      const auto p = msg.find(antes);
      if (p == std::string::npos) return;
      msg.insert(p, texto);
      if (texto == c) credenciais_ = c;
    };
    switch (metodo) {
      case tmRecepcionar:
      case tmRecepcionarSincrono:
        inserir("<QuantidadeRps>", c);
        inserir("<ListaRps>", kResposta);
        break;
      case tmConsultarLote:
      case tmConsultarNFSePorRps:
      case tmConsultarNFSePorFaixa: inserir("</Prestador>", c); break;
      case tmCancelarNFSe: inserir("<CodigoMunicipio>", c); break;
      default: break;
    }
    return true;
  }

  std::string credenciais_;  // as put into the message being sent
};

}  // namespace

NFSE_PROVEDOR(Adm) { return RegistrarProvider<TRUDaNFSeProviderAdm201>(proAdm); }

}  // namespace nfse
