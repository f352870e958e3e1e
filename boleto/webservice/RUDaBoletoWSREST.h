#pragma once
// Base of the bank writers that speak JSON over HTTPS, and of their readers. The exchange
// is fixed here (header order, body, verb, client certificate, proxy, time-out, answer
// decompression, success 200 to 207); a bank fills in the URL, the headers, the verb, the
// body and the token request of its OAuth2 client.
#include <string>
#include <vector>

#include "boleto/webservice/RUDaBoletoWS.h"
#include "boleto/webservice/RUDaBoletoWSJson.h"
#include "boleto/webservice/RUDaOAuth.h"

namespace boleto::ws {

class TBoletoWSREST : public TBoletoWSClass {
 public:
  explicit TBoletoWSREST(TBoletoWS& driver);
  std::string GerarRemessa() override;
  bool Enviar() override;
  const char* NomeClasse() const override { return "TBoletoWSREST"; }

  // What the last request carried (for the caller's checks and the tests' servers).
  const std::string& URL() const { return PURL; }
  TMetodoHTTP MetodoHTTP() const { return metodoHTTP_; }

 protected:
  virtual void Authorization();
  virtual void DefinirTipoConteudo();
  virtual void DefinirURL();
  virtual void GerarHeader();
  virtual void GerarDados();
  virtual std::string ObterToken();
  virtual void DefinirParametrosOAuth();

  // "Authorization: Bearer " + token; raises when the token is empty (nothing goes out).
  void DefinirBearer(const std::string& token);

  std::string PURL, PContentType, PKeyUser, PIdentificador, PAccept, PAuthorization;
  TMetodoHTTP metodoHTTP_ = TMetodoHTTP::htPOST;
  std::string ParamsOAuth;
  std::vector<std::string> PHeaders;

 private:
  void ExecutarRequisicao();
};

class TRetornoEnvioREST : public TRetornoEnvioClass {
 public:
  using TRetornoEnvioClass::TRetornoEnvioClass;
  bool RetornoEnvio(int AIndex) override;
  const char* NomeClasse() const override { return "TRetornoEnvioREST"; }

 protected:
  TOperacao Operacao() const { return boleto_.Configuracoes().WebService.Operacao; }
  // Every HTTP error leaves at least one rejection with the status and the message.
  static void GarantirRejeicao(TRUDaBoletoRetornoWS& r, const std::string& texto);
  // The title's answer record takes the status, the request body and the operation.
  void IniciarRetorno(TRUDaBoletoRetornoWS& r) const;
  // A new record of the list answer, with the status and the request body.
  TRUDaBoletoRetornoWS& NovoRetornoLista();
  // The rejections of an empty 404 or 503 answer, as a bank words them: 404 with
  // `mensagem404`, 503 "SERVIÇO INDISPONÍVEL..." with the bank's `versao503` and
  // `ocorrencia503`.
  static void RejeitarSemCorpo(TRUDaBoletoRetornoWS& r, int status, const std::string& mensagem404,
                               const std::string& versao503, const std::string& ocorrencia503);
};

// The answer bytes decompressed when they carry the gzip, zlib or zip signature (the
// first entry of a zip); raises when the expanded size passes the limit.
std::string Descomprimir(const std::string& dados, std::size_t limite = 64u << 20);

}  // namespace boleto::ws
