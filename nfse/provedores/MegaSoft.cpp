// MegaSoft: its own 1.00 messages on the second ABRASF layout (schema "nfse_v01.xsd"), one RPS
// per call and queries by RPS only, each a "ws:...Request" with the header and the message
// escaped, on the service's own root; the answer escaped under "outputXML". The RPS leaves
// out what the service's schema has not, and the query by RPS names the RPS by its number.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The host of the service's operations and of its schema's namespace.
constexpr const char* kRaizMegaSoft = "http://megasoftarrecadanet.com.br";

class TNFSeW_MegaSoft200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    NrOcorrCodTribMun_2 = 0;
    NrOcorrDiscriminacao_2 = 1;
    NrOcorrSerieRPS = NrOcorrTipoRPS = NrOcorrUFTomador = NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador =
        NrOcorrCepTomador = NrOcorrValorIss = NrOcorrCompetencia = NrOcorrRegimeEspecialTributacao =
            NrOcorrOptanteSimplesNacional = NrOcorrIncentCultural = NrOcorrItemListaServico = NrOcorrCodigoCNAE =
                NrOcorrCodTribMun_1 = NrOcorrDiscriminacao_1 = NrOcorrExigibilidadeISS = NrOcorrMunIncid =
                    NrOcorrRespRetencao = -1;
  }

 protected:
  void GerarStatus() override {}
  void GerarContato(const TContato&) override {}
};

class TRUDaNFSeXWebserviceMegaSoft200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarEspacosEntreTags(
        LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderMegaSoft200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarFaixaNfse =
        s.ConsultarServicoPrestado = s.ConsultarServicoTomado = s.CancelarNfse = s.SubstituirNfse = false;
    ConfigAssinar().RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "1.00";
    SetXmlNameSpace(std::string(kRaizMegaSoft) + "/xsd/nfse_v01.xsd");
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    // Only the issue and the query by RPS have a schema: any other message is refused.
    SetSchema("***");
    ConfigSchemas().GerarNFSe = ConfigSchemas().ConsultarNFSeRps = "nfse_v01.xsd";
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_MegaSoft200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceMegaSoft200>(Owner(), metodo, GetWebServiceURL(metodo));
    auto todas = OperacoesAbrasfV2RequestPorCaminho("ws:", std::string(kRaizMegaSoft) + "/",
                                                    "xmlns:ws=\"" + std::string(kRaizMegaSoft) + "\"", {"outputXML"});
    for (const char* nome : {"GerarNFSe", "ConsultarNFSePorRps"}) t->Operacoes[nome] = todas.at(nome);
    return t;
  }

  // The query by RPS names the RPS by its number alone: its series and type go before the
  // message is validated and sent.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo == tmConsultarNFSePorRps) {
      std::string& t = r.ArquivoEnvio;
      const auto serie = t.find("<Serie>");
      const auto fim = t.find("</IdentificacaoRps>");
      if (serie != std::string::npos && fim != std::string::npos && serie < fim) t.erase(serie, fim - serie);
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }
};

}  // namespace

NFSE_PROVEDOR(MegaSoft) { return RegistrarProvider<TRUDaNFSeProviderMegaSoft200>(proMegaSoft); }

}  // namespace nfse
