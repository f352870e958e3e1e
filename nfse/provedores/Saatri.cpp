// Saatri: ABRASF 2.01 and 2.03 on the ABRASF "Request" operations under "/Infse/", the
// answer escaped under "outputXML"; no client certificate on the connection, every call
// carrying the company's web-service user and password in a WS-Security UsernameToken
// (the password as text, without nonce nor creation time).
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The tax value and rate always written; both Id attributes: the declaration's names the
// issuer and then its RPS, the inner Rps's the RPS by number, series and type. The
// declaration's Id names the RPS too: with the issuer alone, every RPS of a lot had the
// same Id, and each signature in the lot referred to whichever declaration came first.
class TNFSeW_Saatri201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorIss = NrOcorrAliquota = 1;
    GerarIDRps = true;
  }

 protected:
  void DefinirIDRps() override {
    const auto& i = NFSe->IdentificacaoRps;
    NFSe->InfID.ID = "rps" + Digitos(i.Numero) + i.Serie + provider_.TipoRPSToStr(i.Tipo);
  }
  void DefinirIDDeclaracao() override {
    const auto& i = NFSe->IdentificacaoRps;
    NFSe->InfID.ID = "Declaracao_" + Digitos(NFSe->Prestador.IdentificacaoPrestador.CpfCnpj) + "_" + Digitos(i.Numero) +
                     i.Serie;
  }
};

// The UsernameToken of every call, from the company's settings at the time of the call.
std::string DadosUsuario(TRUDaNFSeX& componente) {
  const auto& e = componente.Configuracoes().Geral().Emitente;
  return CabecalhoUsernameToken("UsernameToken-18", e.WSUser, e.WSSenha);
}

// The answer's escaped document taken in as markup, then its line breaks taken out: in
// that order an escaped "<" inside a text survives the clean-up.
class TRUDaNFSeXWebserviceSaatri201 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderSaatri201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().Autenticacao.RequerLogin = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Saatri201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSaatri201>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2RequestPorCaminho("nfse:", std::string(kRaizAcoesAbrasf) + "/Infse/",
                                                      "xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\"",
                                                      {"outputXML"});
    // The service names the range query's answer after its operation.
    t->Operacoes["ConsultarNFSePorFaixa"].respostas.back() = "ConsultarNfsePorFaixaResposta";
    const std::string usuario = DadosUsuario(Owner());
    for (auto& [nome, o] : t->Operacoes) o.cabecalhoSoap = usuario;
    return t;
  }
};

// 2.03: the same service and messages on the later layout. The login is not asked for by
// the set-up, but the calls carry the UsernameToken all the same.
class TRUDaNFSeProviderSaatri203 : public TRUDaNFSeProviderSaatri201 {
 public:
  using TRUDaNFSeProviderSaatri201::TRUDaNFSeProviderSaatri201;
  void Configuracao() override {
    TRUDaNFSeProviderSaatri201::Configuracao();
    ConfigGeral().Autenticacao.RequerLogin = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2.0.3.xsd");
  }
};

}  // namespace

NFSE_PROVEDOR(Saatri) {
  return RegistrarProvider<TRUDaNFSeProviderSaatri201>(proSaatri, {ve201}) &&
         RegistrarProvider<TRUDaNFSeProviderSaatri203>(proSaatri, {ve203});
}

}  // namespace nfse
