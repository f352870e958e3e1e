#pragma once
// Banco Inter's boleto API (version 2): registration, cancellation, paged list query and
// detail of one title.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Inter_API : public TBoletoWSREST {
 public:
  explicit TBoletoW_Inter_API(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Inter_API"; }

  // Settings: collection API base (path ending "/cobranca/v2") and token endpoint.
  static constexpr const char* kEnderecoCobranca = "inter.cobranca";
  static constexpr const char* kEnderecoToken = "inter.token";

 protected:
  void Authorization() override;
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override;
  void DefinirParametrosOAuth() override;

 private:
  Json CorpoInclusao();
  std::string NossoNumero11() const;
};

class TRetornoEnvio_Inter_API : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerListaRetorno() override;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Inter_API"; }
};

}  // namespace boleto::ws
