// SysISS: ABRASF 2.02 on "ws:ws." operations of its own names, each taking the message
// alone escaped in a parameter of its own; the lot signed; the answer escaped in the
// operation's "out" element.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

class TNFSeW_SysISS202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsSemFormatacaoSemZeroEsquerda;
  }
};

// Each operation "ws:ws." + its name in capitals, the parameter its name with only the first
// letter capital + "in", the answer's element the same + "out".
std::map<std::string, TOperacaoServico> OperacoesSysISS() {
  static const std::map<std::string, std::string> nomes = {{"Recepcionar", "EnviarLoteRps"},
                                                           {"RecepcionarSincrono", "EnviarLoteRpsSincrono"},
                                                           {"GerarNFSe", "GerarNfse"},
                                                           {"ConsultarLote", "ConsultarLoteRps"},
                                                           {"ConsultarNFSePorFaixa", "ConsultarNfseFaixa"},
                                                           {"ConsultarNFSePorRps", "ConsultarNfseRps"},
                                                           {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestado"},
                                                           {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomado"},
                                                           {"Cancelar", "CancelarNfse"},
                                                           {"SubstituirNFSe", "SubstituirNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : nomes) {
    const std::string maiusculas = rtl::UpperCase(operacao);
    const std::string parametro = operacao.substr(0, 1) + rtl::LowerCase(operacao.substr(1));
    auto& o = t[nome];
    o.acao = "wsaction/AWS." + maiusculas;
    o.elemento = "ws:ws." + maiusculas;
    o.entrada = "ws:" + parametro + "in";
    o.respostas = {parametro + "out", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:ws=\"ws\""};
  }
  return t;
}

// The escaped answer taken in as markup (its references decoded once, a bare "&" written
// "&amp;" again), without the blanks between its tags nor its line breaks.
class TRUDaNFSeXWebserviceSysISS202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = MarcacaoDoTextoEscapado(rtl::Trim(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
    return LimparQuebras(TirarEspacosEntreTags(r));
  }
};

class TRUDaNFSeProviderSysISS202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigAssinar().LoteRps = true;
    auto& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = "2.02";
    w.AtribVerLote = "versao";
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SysISS202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSysISS202>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSysISS();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SysISS) { return RegistrarProvider<TRUDaNFSeProviderSysISS202>(proSysISS); }

}  // namespace nfse
