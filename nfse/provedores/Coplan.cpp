// Coplan: ABRASF 2.01 with every operation wrapped twice (a service element named after
// the operation in capitals, then its request element), the header and the message in
// CDATA sections, and the second namespace of the envelope by the environment.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Items without formatting, the tax values and discounts always written, the party
// responsible for the retention only for a retained ISS.
class TNFSeW_Coplan201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // The base configuration runs first so that the assignments below have the last word.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    FormatoItemListaServico = filsSemFormatacao;
    NrOcorrInscEstTomador_1 = 0;
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
        NrOcorrDescCond = NrOcorrDescIncond = 1;
    // The conditional takes the whole && expression as its test: -1, which leaves the element out,
    // needs both a note and an stNormal ISS. A null NFSe stops at the first operand and gives 0.
    NrOcorrRespRetencao = NFSe && NFSe->Servico.Valores.IssRetido == stNormal ? -1 : 0;
  }
};

// The answer's result comes in a CDATA section of outputXML.
class TRUDaNFSeXWebserviceCoplan201 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Applied from the inside out: the base class's result loses its XML declaration, then its
    // CDATA marks, and line breaks are cleaned last.
    return LimparQuebras(TirarCDATA(TirarDeclaracaoXml(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

std::map<std::string, TOperacaoServico> OperacoesCoplan(bool producao) {
  struct Op { const char *nome, *codigo, *pedido, *resultado; };
  static const Op ops[] = {
      {"Recepcionar", "RECEPCIONARLOTERPS", "Recepcionarloterpsrequest", "EnviarLoteRpsResposta"},
      {"RecepcionarSincrono", "RECEPCIONARLOTERPSSINCRONO", "Recepcionarloterpssincronorequest",
       "EnviarLoteRpsSincronoResposta"},
      {"GerarNFSe", "GERARNFSE", "Gerarnfserequest", "GerarNfseResposta"},
      {"ConsultarLote", "CONSULTARLOTERPS", "Consultarloterpsrequest", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorFaixa", "CONSULTARNFSEFAIXA", "Consultarnfseporfaixarequest", "ConsultarNfseFaixaResposta"},
      {"ConsultarNFSePorRps", "CONSULTARNFSEPORRPS", "Consultarnfseporrpsrequest", "ConsultarNfseRpsResposta"},
      {"ConsultarNFSeServicoPrestado", "CONSULTARNFSESERVICOPRESTADO", "Consultarnfseservicoprestadorequest",
       "ConsultarNfseServicoPrestadoResposta"},
      {"ConsultarNFSeServicoTomado", "CONSULTARNFSESERVICOTOMADO", "Consultarnfseservicotomadorequest",
       "ConsultarNfseServicoTomadoResposta"},
      {"Cancelar", "CANCELARNFSE", "Cancelarnfserequest", "CancelarNfseResposta"},
      {"SubstituirNFSe", "SUBSTITUIRNFSE", "Substituirnfserequest", "SubstituirNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    // The key is the internal operation name, and operator[] creates its entry. A repeated name in
    // ops would overwrite the earlier entry without notice.
    auto& o = t[op.nome];
    // For GerarNFSe the action is "Tributarioaction/ANFSE_WEB_SERVICE.GERARNFSE", the element
    // "trib:nfse_web_service.GERARNFSE" and the request inside it "trib:Gerarnfserequest".
    o.acao = std::string("Tributarioaction/ANFSE_WEB_SERVICE.") + op.codigo;
    o.elemento = std::string("trib:nfse_web_service.") + op.codigo;
    o.agrupador = std::string("trib:") + op.pedido;
    o.cabecalho = "trib1:nfseCabecMsg";
    o.entrada = "trib1:nfseDadosMsg";
    o.cdata = true;
    o.respostas = {"outputXML", op.resultado};  // below the answer's own element
    // These declarations bind the trib and trib1 prefixes written into the names above, so a
    // prefix must change in both places. Only the trib1 address depends on producao.
    o.namespaces = {"xmlns:trib=\"Tributario\"",
                    std::string("xmlns:trib1=\"") + (producao ? "Tributario_PRODUCAO_FULL" : "TributarioGx16New") + "\""};
  }
  return t;
}

// Joins the pieces above: Configuracao sets versions, signatures and schema, and the two factory
// methods supply the XML generator and the SOAP client.
class TRUDaNFSeProviderCoplan201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    // Taken after the version fields are set; a header built from them earlier would carry the
    // previous values.
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  // The note passed in is ignored: the generator is built from the provider alone, and its
  // Configuracao tolerates a null NFSe.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Coplan201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceCoplan201>(Owner(), metodo, GetWebServiceURL(metodo));
    // Environment code 1 selects the production namespace, and any other value the test one. The
    // table is rebuilt for each client, so it follows the environment set at that moment.
    t->Operacoes = OperacoesCoplan(Owner().Configuracoes().WebServices().AmbienteCodigo() == 1);
    return t;
  }
};

}  // namespace

// No version list is given, since Coplan has a single layout here.
NFSE_PROVEDOR(Coplan) { return RegistrarProvider<TRUDaNFSeProviderCoplan201>(proCoplan); }

}  // namespace nfse
