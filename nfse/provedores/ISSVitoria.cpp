// ISSVitoria: ABRASF 2.01 messages; each operation an element declaring the ABRASF namespace
// as its default, the message escaped in "mensagemXML", no header; the actions formed from
// that namespace; the answer escaped under the operation's Result.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Used in three places: as the default namespace on each operation element, as the prefix of each
// SOAP action, and as the message namespace the provider sets. Changing it changes all three
// together.
constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/nfse.xsd";

// Every tax value written even when zero.
class TNFSeW_ISSVitoria200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    // Set after the base Configuracao, so that these counts are the ones left standing when it
    // returns.
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss = 1;
  }
};

// Builds the operation table from one name per operation. "GerarNFSe", for example, gives the
// element GerarNfse with its xmlns attribute, an action ending in "/GerarNfse" and an answer
// looked up first under GerarNfseResult.
std::map<std::string, TOperacaoServico> OperacoesVitoria() {
  static const std::map<std::string, std::string> elementos = {
      {"Recepcionar", "RecepcionarLoteRps"},
      {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono"},
      {"GerarNFSe", "GerarNfse"},
      {"ConsultarLote", "ConsultarLoteRps"},
      {"ConsultarNFSePorFaixa", "ConsultarNfseFaixa"},
      {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
      {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestado"},
      {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomado"},
      {"Cancelar", "CancelarNfse"},
      {"SubstituirNFSe", "SubstituirNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, elemento] : elementos) {
    auto& o = t[nome];
    o.acao = std::string(kNsAbrasf) + "/" + elemento;
    o.elemento = elemento + " xmlns=\"" + kNsAbrasf + "\"";
    o.entrada = "mensagemXML";
    // The keys of elementos must also exist in RespostasAbrasfV2(): at() throws std::out_of_range
    // for a name that table does not have.
    o.respostas = {elemento + "Result", RespostasAbrasfV2().at(nome)};
  }
  return t;
}

class TRUDaNFSeXWebserviceISSVitoria200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The order matters: the escaped answer becomes markup first, since until then its inner tags
  // are text and the blanks between them cannot be recognised as blanks between tags.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarEspacosEntreTags(
        MarcacaoDoTextoEscapado(LimparQuebras(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderISSVitoria200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    SetXmlNameSpace(kNsAbrasf);
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSVitoria200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSVitoria200>(Owner(), metodo, GetWebServiceURL(metodo));
    // The client starts without this provider's operations, so the table is assigned before the
    // client is handed over.
    t->Operacoes = OperacoesVitoria();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ISSVitoria) { return RegistrarProvider<TRUDaNFSeProviderISSVitoria200>(proISSVitoria); }

}  // namespace nfse
