#pragma once
// Banco do Brasil's older SOAP registration service: registration only, each request
// authorized with an OAuth2 bearer token.
#include "boleto/webservice/RUDaBoletoWSSOAP.h"

namespace boleto::ws {

class TBoletoW_BancoBrasil : public TBoletoWSSOAP {
 public:
  explicit TBoletoW_BancoBrasil(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_BancoBrasil"; }

  // Settings: the registration endpoint per environment, the schema namespace and the
  // key user sent when the assignor has none. The token endpoints are those of the bank's
  // API (TBoletoW_BancoBrasil_API).
  static constexpr const char* kEndereco = "bb.soap";
  static constexpr const char* kEnderecoHomologacao = "bb.soap.homologacao";
  static constexpr const char* kNamespace = "bb.soap.namespace";
  static constexpr const char* kChaveUsuario = "bb.soap.chave_usuario";

 protected:
  void DefinirEnvelopeSoap() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void RootElement() override { PRootElement.clear(), PCloseRootElement.clear(); }
  void Authorization() override;
  void GerarHeader() override {}
  void GerarDados() override;
};

class TRetornoEnvio_BancoBrasil : public TRetornoEnvioSOAP {
 public:
  using TRetornoEnvioSOAP::TRetornoEnvioSOAP;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_BancoBrasil"; }
};

}  // namespace boleto::ws
