#pragma once
// Santander's REST collection API for boletos: registration, instructions chosen by the
// title's occurrence, write-off and the detail of one title (slip or settlement data).
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Santander_API : public TBoletoWSREST {
 public:
  explicit TBoletoW_Santander_API(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Santander_API"; }

  // Settings: the API base (path ending "/collection_bill_management/v2") and the token
  // endpoint, each per environment.
  static constexpr const char* kEnderecoProducao = "santander.api.cobranca";
  static constexpr const char* kEnderecoHomologacao = "santander.api.cobranca.homologacao";
  static constexpr const char* kEnderecoToken = "santander.api.token";
  static constexpr const char* kEnderecoTokenHomologacao = "santander.api.token.homologacao";

 protected:
  void Authorization() override { DefinirBearer(ObterToken()); }
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override;
  void DefinirParametrosOAuth() override;

 private:
  Json CorpoInclusao() const;
  Json CorpoInstrucao() const;
};

class TRetornoEnvio_Santander_API : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Santander_API"; }
};

// A payer's CEP as the bank takes it: eight digits written "01310-100".
std::string CEPSantander(const std::string& cep);

}  // namespace boleto::ws
