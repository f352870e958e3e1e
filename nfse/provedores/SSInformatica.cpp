// SSInformatica: ABRASF 2.03 on the ABRASF "Request" operations, each RPS signed; every
// call carries a WS-Security UsernameToken of its own: a new nonce and creation time, the
// password the Base64 of the company's CNPJ, the token's Id the Base64 of the SHA-1 of
// nonce, time and password.
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/Criptografia.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"

namespace nfse {
namespace {

class TNFSeW_SSInformatica203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
  }
};

// The token of one call: the nonce drawn from the system's cryptographic source, the time
// now in the configured state's offset.
std::string DadosUsuario(TRUDaNFSeX& componente) {
  auto& c = componente.Configuracoes();
  const std::string nonce = fiscal::Base64Encode(std::to_string(fiscal::NumeroAleatorio(99999999)));
  const rtl::DateTime agora = rtl::DateTime::now();
  const std::string criado = rtl::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", agora) +
                             fiscal::FusoHorarioDaUF(c.WebServices().UF(), agora);
  const std::string senha = fiscal::Base64Encode(c.Geral().Emitente.CNPJ);
  const std::string id = fiscal::Base64Encode(fiscal::SHA1(nonce + criado + senha));
  return CabecalhoUsernameToken("UsernameToken-" + id, c.Geral().Emitente.WSUser, senha, nonce, criado);
}

class TRUDaNFSeXWebserviceSSInformatica203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarPrefixosNs(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderSSInformatica203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().Autenticacao.RequerLogin = true;
    ConfigAssinar().Rps = true;
    auto& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = "2.03";
    w.AtribVerLote = "versao";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_SSInformatica203>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSSInformatica203>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    // The one-RPS issue is answered one level deeper.
    t->Operacoes["GerarNFSe"].respostas = {"outputXML", "nfseDadosMsg", "GerarNfseResposta"};
    const std::string token = DadosUsuario(Owner());
    for (auto& [nome, o] : t->Operacoes) o.cabecalhoSoap = token;
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SSInformatica) { return RegistrarProvider<TRUDaNFSeProviderSSInformatica203>(proSSInformatica); }

}  // namespace nfse
