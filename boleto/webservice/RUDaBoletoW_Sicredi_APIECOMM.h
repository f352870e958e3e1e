#pragma once
// Sicredi's e-commerce boleto API: registration, instructions chosen by the title's
// occurrence, write-off, list and detail queries. Each request carries a transaction key
// asked for just before it with the access token the bank issued to the assignor.
#include "boleto/webservice/RUDaBoletoWSREST.h"

namespace boleto::ws {

class TBoletoW_Sicredi_APIECOMM : public TBoletoWSREST {
 public:
  explicit TBoletoW_Sicredi_APIECOMM(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Sicredi_APIECOMM"; }

  // Settings: the API base (path ending "/ecomm/v1/boleto"). The bank has one address for
  // both environments and no test flag, so homologation needs an address of its own.
  static constexpr const char* kEndereco = "sicredi.ecomm";
  static constexpr const char* kEnderecoHomologacao = "sicredi.ecomm.homologacao";

 protected:
  void Authorization() override;
  void DefinirTipoConteudo() override { PContentType = "application/json"; }
  void DefinirURL() override;
  void GerarHeader() override;
  void GerarDados() override;
  std::string ObterToken() override;

 private:
  std::string Base() const;
  std::string NossoNumero() const;
  Json Identificacao(bool comNossoNumero) const;
  Json CorpoInclusao() const;
  Json CorpoInstrucao() const;
};

class TRetornoEnvio_Sicredi_APIECOMM : public TRetornoEnvioREST {
 public:
  using TRetornoEnvioREST::TRetornoEnvioREST;
  bool LerListaRetorno() override;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Sicredi_APIECOMM"; }
};

}  // namespace boleto::ws
