// Actcon: ABRASF 2.01 and 2.02 with each operation "nfse:" + its name + "Request" in the
// service's root from the municipality's table (NameSpace), the SOAP action the table's
// SoapAction followed by the operation, and the messages in the table's XMLNameSpace.
// A municipality without any of the three is refused before anything is sent; its
// schemas are read from its own folder of the environment.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Actcon200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDat;
    TagTomador = "TomadorServico";
  }
};

using TNFSeW_Actcon201 = TNFSeW_Actcon200;

// 2.02: the issue date with its time, unless the municipality's Params say "DataEmissao"
// is a date; the rate as a fraction; the taker under "Tomador".
class TNFSeW_Actcon202 : public TNFSeW_Actcon200 {
 public:
  using TNFSeW_Actcon200::TNFSeW_Actcon200;
  void Configuracao() override {
    TNFSeW_Actcon200::Configuracao();
    FormatoEmissao =
        provider_.ConfigGeral().Params.ParamTemValor("DataEmissao", "Date") ? fiscal::tcDat : fiscal::tcDatHor;
    FormatoCompetencia = fiscal::tcDat;
    DivAliq100 = true;
    TagTomador = "Tomador";
  }
};

// Each operation with the header and the message escaped in nfseCabecMsg and
// nfseDadosMsg; the answer, escaped, in outputXML.
std::map<std::string, TOperacaoServico> OperacoesActcon(const std::string& raiz, const std::string& acao) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.acao = acao + operacao;
    o.elemento = "nfse:" + operacao + "Request";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {"outputXML"};
    o.namespaces = {"xmlns:nfse=\"" + raiz + "\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderActcon201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ModoEnvio = meLoteAssincrono;
    auto& a = ConfigAssinar();
    a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(""));
    Versao("2.01", "nfse_v201.xsd");
  }

 protected:
  void Versao(const std::string& dados, const std::string& schema) {
    ConfigWebServices().VersaoDados = dados;
    ConfigWebServices().VersaoAtrib = "1.00";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema(schema);
  }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Actcon201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesActcon(NameSpaceDoAmbiente(), SoapActionDoAmbiente());
    return t;
  }
  // Each municipality keeps the schemas of each environment in a folder of its own.
  std::string GetSchemaPath() override {
    return TRUDaNFSeProviderABRASFv2::GetSchemaPath() + ConfigGeral().CodIBGE + "/" +
           (ConfigGeral().Ambiente == fiscal::taHomologacao ? "Homologacao/" : "Producao/");
  }
  // A message without the municipality's namespace is never sent: the table's settings
  // are checked before the schema would refuse it for its namespace.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    try {
      XmlNameSpaceExigido();
      NameSpaceDoAmbiente();
      SoapActionDoAmbiente();
    } catch (const std::exception& e) {
      return r.Erro("X999", e.what());
    }
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }
};

class TRUDaNFSeProviderActcon202 : public TRUDaNFSeProviderActcon201 {
 public:
  using TRUDaNFSeProviderActcon201::TRUDaNFSeProviderActcon201;
  void Configuracao() override {
    TRUDaNFSeProviderActcon201::Configuracao();
    Versao("2.02", "nfse_v202.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Actcon202>(*this); }
};

}  // namespace

NFSE_PROVEDOR(Actcon) {
  return RegistrarProvider<TRUDaNFSeProviderActcon201>(proActcon, {ve201}) &&
         RegistrarProvider<TRUDaNFSeProviderActcon202>(proActcon, {ve202});
}

}  // namespace nfse
