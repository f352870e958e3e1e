// PublicSoft: ABRASF 2.03 on RPC operations ("urn:" elements in the SOAP encoding style)
// with the message in "xml", and a SOAP header with the environment, a token and the city's
// code. The token comes from the service's token operation and belongs to the company and
// environment that took it: kept for them under a lock until it expires, never an error
// answer in its place.
#include <chrono>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "fiscal/util/Criptografia.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// ---- the tokens of the process ------------------------------------------------------------

struct TokenGuardado {
  std::string token;
  std::chrono::system_clock::time_point expira = std::chrono::system_clock::time_point::max();
};

std::mutex& TravaTokens() {
  static std::mutex m;
  return m;
}
std::map<std::string, TokenGuardado>& Tokens() {
  static std::map<std::string, TokenGuardado> t;
  return t;
}

// The company and the environment a token belongs to.
std::string DonoDoToken(TRUDaNFSeX& c) {
  return Digitos(c.Configuracoes().Geral().Emitente.CNPJ) + "|" +
         std::to_string(c.Configuracoes().WebServices().AmbienteCodigo());
}

// The moment a token says it expires: the "exp" of a JWT ("Bearer header.payload.signature");
// none for any other token.
std::chrono::system_clock::time_point ExpiracaoDoToken(const std::string& token) {
  const auto a = token.find('.'), b = a == std::string::npos ? a : token.find('.', a + 1);
  if (b == std::string::npos) return std::chrono::system_clock::time_point::max();
  std::string carga = token.substr(a + 1, b - a - 1);
  for (char& ch : carga) ch = ch == '-' ? '+' : ch == '_' ? '/' : ch;
  while (carga.size() % 4) carga += '=';
  try {
    const auto j = nlohmann::json::parse(fiscal::Base64Decode(carga));
    if (j.contains("exp") && j["exp"].is_number())
      return std::chrono::system_clock::time_point(std::chrono::seconds(j["exp"].get<long long>()));
  } catch (const std::exception&) {
  }
  return std::chrono::system_clock::time_point::max();
}

// The company's token while it has not expired; empty otherwise.
std::string TokenDe(TRUDaNFSeX& c) {
  std::lock_guard<std::mutex> trava(TravaTokens());
  auto& t = Tokens();
  const auto i = t.find(DonoDoToken(c));
  if (i == t.end()) return "";
  if (std::chrono::system_clock::now() >= i->second.expira) {
    t.erase(i);
    return "";
  }
  return i->second.token;
}

void GuardarToken(TRUDaNFSeX& c, const std::string& token) {
  c.AcrescentarSegredo(token);
  std::lock_guard<std::mutex> trava(TravaTokens());
  Tokens()[DonoDoToken(c)] = {token, ExpiracaoDoToken(token)};
}

// The "Bearer" token of a token answer's Mensagem; empty when it holds none.
std::string TokenDaResposta(const std::string& resposta) {
  const std::string m = rtl::Trim(SepararConteudoTag(resposta, "Mensagem", false, true));
  return m.find("Bearer") == std::string::npos ? "" : m;
}

// ---- transport ----------------------------------------------------------------------------

std::map<std::string, TOperacaoServico> OperacoesPublicSoft(const std::string& cabecalho) {
  static const std::map<std::string, std::pair<std::string, std::string>> t = {
      {"Recepcionar", {"EnviarLoteRpsEnvio", "EnviarLoteRpsResposta"}},
      {"RecepcionarSincrono", {"EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsResposta"}},
      {"GerarNFSe", {"GerarNfseEnvio", "EnviarLoteRpsResposta"}},
      {"ConsultarLote", {"ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta"}},
      {"ConsultarNFSePorRps", {"ConsultarNfseRpsEnvio", "ConsultarNfseRpsResposta"}},
      {"ConsultarNFSeServicoPrestado", {"ConsultarNfseServicoPrestadoEnvio", "ConsultarNfseServicoPrestadoResposta"}},
      {"ConsultarNFSeServicoTomado", {"ConsultarNfseServicoTomadoEnvio", "ConsultarNfseServicoTomadoResposta"}},
      {"Cancelar", {"CancelarNfseEnvio", "CancelarNfseResposta"}},
      {"SubstituirNFSe", {"SubstituirNfseEnvio", "SubstituirNfseResposta"}},
      {"GerarToken", {"GerarToken", "EnviarLoteRpsResposta"}}};
  std::map<std::string, TOperacaoServico> r;
  for (const auto& [nome, op] : t) {
    auto& o = r[nome];
    o.acao = "urn:index." + op.first + "#" + op.first;
    o.elemento = "urn:" + op.first + " soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"";
    o.entrada = nome == "GerarToken" ? "" : "xml";
    o.cdata = nome == "Recepcionar";
    o.respostas = {"return", op.second};
    o.namespaces = {"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"", "xmlns:urn=\"urn:index." + op.first + "\""};
    o.cabecalhoSoap = cabecalho;
  }
  return r;
}

class TRUDaNFSeXWebservicePublicSoft203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;

 protected:
  // The token an answer hands over is masked from the answer's own saved files on.
  void GuardarSegredosDoRetorno(const std::string& retorno) override {
    const std::string t = TokenDaResposta(TratarXmlRetornado(retorno));
    if (!t.empty()) owner_.AcrescentarSegredo(t);
  }

 public:
  // A plain-text answer becomes one message without code.
  std::string TratarXmlRetornado(const std::string& xml) override {
    if (xml.find('<') == std::string::npos || xml.find('>') == std::string::npos)
      return "<a><ListaMensagemRetorno><MensagemRetorno><Codigo></Codigo><Mensagem>" + EscaparTags(rtl::Trim(xml)) +
             "</Mensagem><Correcao></Correcao></MensagemRetorno></ListaMensagemRetorno></a>";
    return TirarPrefixosNs(LimparRespostaEscapada(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

// ---- provider -----------------------------------------------------------------------------

class TRUDaNFSeProviderPublicSoft203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.Autenticacao.RequerLogin = g.Autenticacao.RequerChaveAcesso = true;
    g.ServicosDisponibilizados.GerarToken = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebservicePublicSoft203>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesPublicSoft(CabecalhoSoap(metodo == tmGerarToken));
    return t;
  }

  // The token is asked for with the city's access key; every other call sends the company's
  // token.
  std::string CabecalhoSoap(bool pedidoDeToken) {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const bool producao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 1;
    return std::string("<producao xsi:type=\"xsd:boolean\">") + (producao ? "true" : "false") +
           "</producao><token xsi:type=\"xsd:string\">" + EscaparTags(pedidoDeToken ? e.WSChaveAcesso : TokenDe(Owner())) +
           "</token><codigoCidade xsi:type=\"xsd:string\">" + EscaparTags(e.WSSenha) + "</codigoCidade>";
  }

  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    if (metodo != tmGerarToken) TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }

  void PrepararGerarToken(TNFSeGerarTokenResponse& r) override { r.ArquivoEnvio.clear(); }

  // A "Bearer" token in the answer's Mensagem is kept for the company; anything else is the
  // answer's messages, and no token is kept.
  void TratarRetornoGerarToken(TNFSeGerarTokenResponse& r) override {
    const std::string mensagem = TokenDaResposta(r.ArquivoRetorno);
    if (!mensagem.empty()) {
      r.Token = mensagem;
      GuardarToken(Owner(), mensagem);
      r.Sucesso = true;
      return;
    }
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    if (r.Erros.Count() == 0) Erro(r, "X999", "Erro de Conexão: o serviço não devolveu o token.");
  }
};

}  // namespace

NFSE_PROVEDOR(PublicSoft) { return RegistrarProvider<TRUDaNFSeProviderPublicSoft203>(proPublicSoft); }

}  // namespace nfse
