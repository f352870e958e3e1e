// Asten: ABRASF 2.02 without client certificate on the connection; the company's
// authorization key goes as a "Token" element into every RPS and every message.
//
// The service's published schema has the token in the issuer's identification only (the
// RPS's Prestador and the queries' Prestador groups); the lot and the cancellation carry
// it where the service reads it (before QuantidadeRps, before CodigoMunicipio), and are
// validated by that schema without it.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Asten202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrToken = 1;
  }
};

// Each operation "nfse:<operation>" with the header and the message escaped inside
// "parameters"; the answer, escaped, in return / outputXML.
std::map<std::string, TOperacaoServico> OperacoesAsten() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.acao = std::string(kRaizAcoesAbrasf) + "/" + operacao;
    o.elemento = "nfse:" + operacao;
    o.agrupador = "parameters";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {"return", "outputXML", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "/\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderAsten202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().Autenticacao.RequerChaveAutorizacao = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Asten202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAsten();
    return t;
  }

  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararEmitir(r);
    if (r.ModoEnvio != meUnitario) ComToken(r, "<" + Nome("QuantidadeRps") + ">");
  }
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararConsultaLoteRps(r);
    ComToken(r, "</" + Nome("Prestador") + ">");
  }
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeporRps(r);
    ComToken(r, "</" + Nome("Prestador") + ">");
  }
  void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeporFaixa(r);
    ComToken(r, "</" + Nome("Prestador") + ">");
  }
  void PrepararConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeServicoPrestado(r);
    ComToken(r, "</" + Nome("Prestador") + ">");
  }
  // Only a query that names the issuer among its criteria carries the token (the
  // consulting party's group does not).
  void PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeServicoTomado(r);
    ComToken(r, "</" + Nome("Prestador") + ">");
  }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv2::PrepararCancelaNFSe(r);
    ComToken(r, "<" + Nome("CodigoMunicipio") + ">");
  }

  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const bool lote = metodo == tmRecepcionar || metodo == tmRecepcionarSincrono;
    const std::string depois = metodo == tmCancelarNFSe ? "<" + Nome("CodigoMunicipio") + ">"
                               : lote                   ? "<" + Nome("QuantidadeRps") + ">"
                                                        : "";
    const auto i = depois.empty() ? std::string::npos : r.ArquivoEnvio.find(Token() + depois);
    if (i == std::string::npos) return TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    const std::string enviado = r.ArquivoEnvio;
    r.ArquivoEnvio.erase(i, Token().size());
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    r.ArquivoEnvio = enviado;
  }

 private:
  std::string Token() {
    return "<" + Nome("Token") + ">" + EscaparTags(Owner().Configuracoes().Geral().Emitente.WSChaveAutoriz) + "</" +
           Nome("Token") + ">";
  }
  // The token right before the first `antes` of the message built; none when it has none.
  void ComToken(TNFSeWebserviceResponse& r, const std::string& antes) {
    if (r.Erros.Count() > 0) return;
    const auto i = r.ArquivoEnvio.find(antes);
    if (i != std::string::npos) r.ArquivoEnvio.insert(i, Token());
  }
};

}  // namespace

NFSE_PROVEDOR(Asten) { return RegistrarProvider<TRUDaNFSeProviderAsten202>(proAsten); }

}  // namespace nfse
