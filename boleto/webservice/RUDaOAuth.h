#pragma once
// The OAuth2 token client of a bank writer: asks the token endpoint for an access token
// (client credentials, Basic authorization) over the writer's own HTTP client and reuses
// it until "expires_in" runs out, by the component's clock. The host may keep tokens
// between runs through the component's OnAntesAutenticar / OnDepoisAutenticar events;
// the token travels through them sealed (secrets::seal), never in clear.
#include <string>
#include <utility>
#include <vector>

#include "boleto/RUDaBoleto.h"
#include "boleto/webservice/RUDaHttpWS.h"

namespace boleto::ws {

class TBoletoWS;

enum class TpAuthorizationType : std::uint8_t { atNoAuth, atBearer };

class TOAuth {
 public:
  TOAuth(THttpWS& http, TRUDaBoleto& boleto, TBoletoWS* driver = nullptr);

  const std::string& URL() const;
  void SetURL(const std::string& v) { url_ = v; }
  std::string ContentType() const { return contentType_.empty() ? "application/x-www-form-urlencoded" : contentType_; }
  void SetContentType(const std::string& v) { contentType_ = v; }
  std::string GrantType() const { return grantType_.empty() ? "client_credentials" : grantType_; }
  void SetGrantType(const std::string& v) { grantType_ = v; }
  const std::string& ClientID() const;
  const std::string& ClientSecret() const;
  const std::string& Scope() const;
  TfscTipoAmbiente Ambiente() const { return ambiente_; }
  const std::string& Token() const { return token_; }
  const rtl::DateTime& Expire() const { return expire_; }
  const std::string& ErroComunicacao() const { return erro_; }

  bool Payload = false;        // true: parameters as the body; false: in the query string
  std::string ParamsOAuth;     // already form-encoded
  TpAuthorizationType AuthorizationType = TpAuthorizationType::atBearer;

  TOAuth& AddHeaderParam(const std::string& nome, const std::string& valor);
  TOAuth& ClearHeaderParams();

  // True when Token holds a token to use.
  bool GerarToken();
  // Reads the token answer that came with the transport's ResultCode: the token and its
  // expiry, or the refusal in ErroComunicacao.
  void LerRespostaToken(const std::string& resposta);

 private:
  bool EnviarPedidoToken(const std::string& authorization);
  rtl::DateTime Agora() const { return boleto_.Agora(); }

  THttpWS& http_;
  TRUDaBoleto& boleto_;
  TBoletoWS* driver_;
  std::string url_, contentType_, grantType_;
  TfscTipoAmbiente ambiente_;
  std::string clientId_, clientSecret_, scope_;
  std::string token_;
  rtl::DateTime expire_;
  std::string erro_;
  std::vector<std::pair<std::string, std::string>> headerParams_;
};

// Percent-encoding of a form or query value (RFC 3986 unreserved characters kept).
std::string CodificarURL(const std::string& valor);
// name=value pairs joined by "&", each value percent-encoded.
std::string Formulario(const std::vector<std::pair<std::string, std::string>>& pares);

// Standard Base64 (RFC 4648) of bytes.
std::string CodificarBase64(const std::string& bytes);

// Date-time arithmetic by milliseconds, as the token's life is counted.
rtl::DateTime SomarSegundos(const rtl::DateTime& t, std::int64_t segundos);

}  // namespace boleto::ws
