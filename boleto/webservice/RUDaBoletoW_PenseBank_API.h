#pragma once
// PenseBank's boleto API: registration, due-date extension and protest, write-off, list
// and detail queries and cancellation; the bearer token is the assignor's own credential.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_PenseBank_API : public TBoletoWSREST {
 public:
  explicit TBoletoW_PenseBank_API(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_PenseBank_API"; }

  // Settings: the API host per environment.
  static constexpr const char* kEnderecoProducao = "pensebank";
  static constexpr const char* kEnderecoHomologacao = "pensebank.homologacao";

 protected:
  void Authorization() override { DefinirBearer(ObterToken()); }
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override { return OAuth().ClientID(); }

 private:
  Json Identificacao() const;
  Json CorpoInclusao() const;
};

class TRetornoEnvio_PenseBank_API : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerListaRetorno() override;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_PenseBank_API"; }
};

}  // namespace boleto::ws
