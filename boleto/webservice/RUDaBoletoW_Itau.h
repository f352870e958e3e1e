#pragma once
// Itaú's first-generation slip-registration gateway: registration only, with an OAuth2
// token and the assignor's key and identifier headers.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Itau : public TBoletoWSREST {
 public:
  explicit TBoletoW_Itau(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Itau"; }

  // Settings: the registration and token endpoints (one for both environments: the body
  // carries the environment).
  static constexpr const char* kEndereco = "itau.gateway";
  static constexpr const char* kEnderecoToken = "itau.gateway.token";

 protected:
  void Authorization() override;
  void DefinirTipoConteudo() override { PContentType.clear(); }
  void DefinirURL() override { PURL = Endereco(kEndereco, kEnderecoPadrao); }
  void GerarHeader() override;
  void GerarDados() override;

 private:
  static constexpr const char* kEnderecoPadrao = "https://gerador-boletos.itau.com.br/router-gateway-app/public/codigo_barras/registro";
  Json CorpoInclusao() const;
};

class TRetornoEnvio_Itau : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Itau"; }
};

}  // namespace boleto::ws
