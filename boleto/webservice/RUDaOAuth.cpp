#include "boleto/webservice/RUDaOAuth.h"

#include <openssl/evp.h>

#include "boleto/webservice/RUDaBoletoWS.h"
#include "boleto/webservice/RUDaBoletoWSJson.h"
#include "platform/secrets/secrets.h"

namespace boleto::ws {
namespace {

std::int64_t emMs(const rtl::DateTime& t) {
  return t.date.serial() * 86400000LL + ((t.time.hour * 60LL + t.time.minute) * 60 + t.time.second) * 1000 +
         t.time.msec;
}

}  // namespace

std::string CodificarBase64(const std::string& s) {
  std::string out(4 * ((s.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

constexpr std::int64_t kValidadeMaxima = 10LL * 366 * 24 * 3600;

rtl::DateTime SomarSegundos(const rtl::DateTime& t, std::int64_t segundos) {
  const std::int64_t ms = emMs(t) + segundos * 1000;
  const std::int64_t dia = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
  std::int64_t resto = ms - dia * 86400000;
  rtl::DateTime r;
  r.date = rtl::Date::fromSerial(dia);
  r.time.msec = static_cast<int>(resto % 1000);
  resto /= 1000;
  r.time.second = static_cast<int>(resto % 60);
  resto /= 60;
  r.time.minute = static_cast<int>(resto % 60);
  r.time.hour = static_cast<int>(resto / 60);
  return r;
}

std::string CodificarURL(const std::string& valor) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : valor) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string Formulario(const std::vector<std::pair<std::string, std::string>>& pares) {
  std::string out;
  for (const auto& [k, v] : pares) {
    if (!out.empty()) out += '&';
    out += k + "=" + CodificarURL(v);
  }
  return out;
}

TOAuth::TOAuth(THttpWS& http, TRUDaBoleto& boleto, TBoletoWS* driver)
    : http_(http), boleto_(boleto), driver_(driver), ambiente_(boleto.Configuracoes().WebService.Ambiente) {
  const TRUDaCedenteWS& ws = boleto.Cedente().CedenteWS;
  clientId_ = ws.ClientID;
  clientSecret_ = ws.ClientSecret;
  scope_ = ws.Scope;
  if (driver_) driver_->Segredo(clientSecret_);
}

const std::string& TOAuth::URL() const {
  if (url_.empty()) throw std::runtime_error("Método de Autenticação inválido. URL não definida!");
  return url_;
}
const std::string& TOAuth::ClientID() const {
  if (clientId_.empty()) throw std::runtime_error("Client_ID não Informado");
  return clientId_;
}
const std::string& TOAuth::ClientSecret() const {
  if (clientSecret_.empty()) throw std::runtime_error("Client_Secret não Informado");
  return clientSecret_;
}
const std::string& TOAuth::Scope() const {
  if (scope_.empty()) throw std::runtime_error("Scope não Informado");
  return scope_;
}

TOAuth& TOAuth::AddHeaderParam(const std::string& nome, const std::string& valor) {
  headerParams_.emplace_back(nome, valor);
  return *this;
}
TOAuth& TOAuth::ClearHeaderParams() {
  headerParams_.clear();
  return *this;
}

bool TOAuth::GerarToken() {
  if (boleto_.OnAntesAutenticar) {
    std::string selado;
    rtl::DateTime validade;
    boleto_.OnAntesAutenticar(selado, validade);
    // The host keeps the token sealed; one that does not open counts as none.
    std::optional<std::string> aberto = selado.empty() ? std::nullopt : secrets::open(selado);
    token_ = aberto ? *aberto : std::string();
    expire_ = aberto ? validade : rtl::DateTime{};
  }
  bool ok;
  if (!token_.empty() && emMs(expire_) > emMs(Agora())) {
    ok = true;
  } else {
    const std::string credencial = ClientID() + ":" + ClientSecret();
    if (driver_) driver_->Segredo(CodificarBase64(credencial));
    ok = EnviarPedidoToken("Basic " + CodificarBase64(credencial));
  }
  if (driver_) driver_->Segredo(token_);
  if (boleto_.OnDepoisAutenticar) boleto_.OnDepoisAutenticar(token_.empty() ? std::string() : secrets::seal(token_), expire_);
  return ok;
}

bool TOAuth::EnviarPedidoToken(const std::string& authorization) {
  erro_.clear();
  bool ok = false;
  http_.Headers.clear();
  if (AuthorizationType == TpAuthorizationType::atBearer) http_.Headers.push_back("Authorization: " + authorization);
  for (const auto& [k, v] : headerParams_) http_.Headers.push_back(k + ": " + v);
  http_.MimeType = ContentType();
  try {
    if (Payload) {
      http_.Documento = ParamsOAuth;
      http_.Executar("POST", URL());
    } else {
      http_.Documento.clear();
      http_.Executar("POST", URL() + "?" + ParamsOAuth);
    }
    LerRespostaToken(http_.Resposta);
    ok = true;
  } catch (const std::exception& e) {
    ok = false;
    erro_ = e.what();
    token_.clear();
    expire_ = {};
  }
  http_.Documento.clear();
  if (!erro_.empty()) throw ERUDaBoletoWSException("Falha na Autenticação: " + erro_);
  return ok;
}

void TOAuth::LerRespostaToken(const std::string& resposta) {
  token_.clear();
  expire_ = {};
  erro_.clear();
  const int status = http_.ResultCode;
  try {
    const Json j = LerJson(resposta);
    if (status < 200 || status > 205) {
      erro_ = "HTTP_Code=" + std::to_string(status);
      if (j.is_object()) {
        std::string e = LerTexto(j, "error_description");
        if (e.empty()) e = LerTexto(j, "error_title");
        erro_ += " Erro=" + e;
      }
      return;
    }
    token_ = LerTexto(j, "access_token");
    if (driver_) driver_->Segredo(token_);
    const Json* exp = Membro(j, "expires_in");
    if (!exp) {
      expire_ = Agora();  // stale at once
    } else {
      try {
        // A lifetime below zero or beyond ten years is none a bank gives: read as no
        // lifetime, as a text that is no number is.
        const std::int64_t segundos = LerInteiro(j, "expires_in");
        expire_ = segundos >= 0 && segundos <= kValidadeMaxima ? SomarSegundos(Agora(), segundos) : rtl::DateTime{};
      } catch (const ErroLeituraJson&) {
        expire_ = {};
      }
    }
  } catch (const ErroLeituraJson&) {
    erro_ = "HTTP_Code=" + std::to_string(status) + " Erro=" + resposta;
  }
}

}  // namespace boleto::ws
