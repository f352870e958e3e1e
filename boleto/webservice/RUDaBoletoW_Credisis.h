#pragma once
// The CrediSIS network's SOAP service: registration only, the assignor authenticated by
// a token and its agreement in the SOAP header. The service has one address for both
// environments and no test flag, so homologation needs an address of its own.
#include "boleto/webservice/RUDaBoletoWSSOAP.h"

namespace boleto::ws {

class TBoletoW_Credisis : public TBoletoWSSOAP {
 public:
  explicit TBoletoW_Credisis(TBoletoWS& driver);
  const char* NomeClasse() const override { return "TBoletoW_Credisis"; }

  static constexpr const char* kEndereco = "credisis.soap";
  static constexpr const char* kEnderecoHomologacao = "credisis.soap.homologacao";

 protected:
  void DefinirEnvelopeSoap() override;
  void DefinirURL() override { DefinirServicoEAction(); }
  void DefinirServicoEAction() override;
  void RootElement() override {}
  void GerarHeader() override {}
  void GerarDados() override;
};

class TRetornoEnvio_Credisis : public TRetornoEnvioSOAP {
 public:
  using TRetornoEnvioSOAP::TRetornoEnvioSOAP;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Credisis"; }
};

}  // namespace boleto::ws
