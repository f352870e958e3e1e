// SilTecnologia: ABRASF 1.00 and 2.03 on SOAP 1.1 with an empty action, each operation
// named in lower camel case and holding the message in one CDATA section under "xml"; the
// answer under "return", where the 2.03 service puts the text of a lot it refused.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

struct OperacaoSil {
  const char *nome, *elemento, *resposta;  // an empty answer root: the whole "return"
};

// `prefixo` is the operations' namespace prefix ("ns2" on 1.00, "nfse" on 2.03), declared
// on the envelope with the ABRASF actions' root.
std::map<std::string, TOperacaoServico> OperacoesSil(std::initializer_list<OperacaoSil> ops, const std::string& prefixo) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.elemento = prefixo + ":" + op.elemento;
    o.entrada = "xml";
    o.cdata = true;
    o.respostas = {"return"};
    if (*op.resposta) o.respostas.emplace_back(op.resposta);
    o.namespaces = {"xmlns:" + prefixo + "=\"" + kRaizAcoesAbrasf + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceSilTecnologia : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  bool V203 = false;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    if (!V203) return TirarDeclaracaoXml(DecodificarEntidades(r), true);
    return TirarEspacosEntreTags(TirarDeclaracaoXml(DecodificarEntidades(LimparQuebras(r)), true));
  }
  // The first layout's cancellation is answered by the whole content of "return".
  std::string Cancelar(const std::string& cab, const std::string& msg) override {
    const std::string r = TRUDaNFSeXWebserviceSoap11::Cancelar(cab, msg);
    if (V203) return r;
    const std::string dentro = SepararConteudoTag(r, "return");
    return dentro.empty() ? r : dentro;
  }
};

class TRUDaNFSeProviderSilTecnologia : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigAssinar().LoteRps = true;
    SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSilTecnologia>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSil({{"Recepcionar", "recepcionarLoteRps", "EnviarLoteRpsResposta"},
                                 {"ConsultarSituacao", "consultarSituacaoLoteRPS", "ConsultarSituacaoLoteRpsResposta"},
                                 {"ConsultarLote", "consultarLoteRps", "ConsultarLoteRpsResposta"},
                                 {"ConsultarNFSePorRps", "consultarNFSePorRPS", "ConsultarNfseRpsResposta"},
                                 {"ConsultarNFSe", "consultarNfse", "ConsultarNfseResposta"},
                                 {"Cancelar", "cancelarNfse", ""}},
                                "ns2");
    return t;
  }
};

class TNFSeW_SilTecnologia203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrAliquota = 1;
    NrOcorrCodigoPaisServico = -1;
  }
};

class TRUDaNFSeProviderSilTecnologia203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSePorFaixa = a.ConsultarNFSeServicoPrestado =
        a.ConsultarNFSeServicoTomado = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_SilTecnologia203>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSilTecnologia>(Owner(), metodo, GetWebServiceURL(metodo));
    t->V203 = true;
    t->Operacoes =
        OperacoesSil({{"Recepcionar", "recepcionarLoteRps", "EnviarLoteRpsResposta"},
                      {"RecepcionarSincrono", "recepcionarLoteRpsSincrono", "EnviarLoteRpsSincronoResposta"},
                      {"GerarNFSe", "gerarNfse", "GerarNfseResposta"},
                      {"ConsultarLote", "consultarLoteRps", "ConsultarLoteRpsResposta"},
                      {"ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsResposta"},
                      {"ConsultarNFSePorFaixa", "consultarNfsePorFaixa", "ConsultarNfseFaixaResposta"},
                      {"ConsultarNFSeServicoPrestado", "consultarNfseServicoPrestado", "ConsultarNfseResposta"},
                      {"ConsultarNFSeServicoTomado", "consultarNfseServicoTomado", "ConsultarNfseResposta"},
                      {"Cancelar", "cancelarNfse", "CancelarNfseResposta"},
                      {"SubstituirNFSe", "substituirNfse", "SubstituirNfseResposta"}},
                     "nfse");
    return t;
  }
  // The service asks its queries signed; the ABRASF 2.03 schema has no place for their
  // signature: they are validated without it.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const bool consulta = metodo == tmConsultarLote || metodo == tmConsultarNFSePorRps ||
                          metodo == tmConsultarNFSePorFaixa || metodo == tmConsultarNFSeServicoPrestado ||
                          metodo == tmConsultarNFSeServicoTomado;
    if (!consulta) return TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    ValidarSemAssinatura(r, [&] { TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo); });
  }
  // A lot the service refused may be answered by a plain text under "return": that text
  // is one more error, without code. A "return" without the lot's answer in it is no
  // success, even with no message list.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    // A lot refused by a plain text under "return": that text is the answer's one error.
    const bool semResposta = r.ArquivoRetorno.rfind("<return>", 0) == 0;
    if (!semResposta) TRUDaNFSeProviderABRASFv2::TratarRetornoEmitir(r);
    if ((r.Sucesso && !semResposta) || r.ArquivoRetorno.find("<return>") == std::string::npos) return;
    r.Sucesso = false;
    const std::string texto = SepararConteudoTag(r.ArquivoRetorno, "return", false, true);
    r.Erro("", texto.empty() ? "WebService retornou um XML vazio." : texto, "");
  }
};

}  // namespace

NFSE_PROVEDOR(SilTecnologia) {
  return RegistrarProvider<TRUDaNFSeProviderSilTecnologia>(proSilTecnologia, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderSilTecnologia203>(proSilTecnologia, {ve203});
}

}  // namespace nfse
