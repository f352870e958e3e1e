#pragma once
// Sicredi's partner boleto API: registration, changes of due date, discounts, discount
// dates and daily interest, write-off, the day's settled titles and the detail of one
// title, with a password-grant OAuth2 token and the assignor's API key.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Sicredi_APIV2 : public TBoletoWSREST {
 public:
  explicit TBoletoW_Sicredi_APIV2(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Sicredi_APIV2"; }

  // Settings: the API base (path ending "/cobranca/boleto/v1") and the token endpoint,
  // each per environment.
  static constexpr const char* kEnderecoProducao = "sicredi.parceiro";
  static constexpr const char* kEnderecoHomologacao = "sicredi.parceiro.homologacao";
  static constexpr const char* kEnderecoToken = "sicredi.parceiro.token";
  static constexpr const char* kEnderecoTokenHomologacao = "sicredi.parceiro.token.homologacao";

 protected:
  void Authorization() override { DefinirBearer(ObterToken()); }
  void DefinirTipoConteudo() override;
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override;
  void DefinirParametrosOAuth() override;

 private:
  std::string NossoNumero() const;
  bool DescontoValido(int i) const;
  Json CorpoInclusao() const;
  Json CorpoAlteracao() const;
  [[noreturn]] void AlteracaoNaoAtendida(const std::string& onde) const;
};

class TRetornoEnvio_Sicredi_APIV2 : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerListaRetorno() override;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Sicredi_APIV2"; }
};

}  // namespace boleto::ws
