#pragma once
// Santander's older SOAP services: registration of a title and the request of a
// registration ticket, each with its own endpoint and namespace.
#include "boleto/webservice/RUDaBoletoWSSOAP.h"

namespace boleto::ws {

class TBoletoW_Santander : public TBoletoWSSOAP {
 public:
  explicit TBoletoW_Santander(TBoletoWS& driver) : TBoletoWSSOAP(driver) {}
  const char* NomeClasse() const override { return "TBoletoW_Santander"; }

  // Settings: the two endpoints and their implementation namespaces.
  static constexpr const char* kEnderecoCobranca = "santander.soap.cobranca";
  static constexpr const char* kEnderecoTicket = "santander.soap.ticket";
  static constexpr const char* kNamespaceCobranca = "santander.soap.cobranca.namespace";
  static constexpr const char* kNamespaceTicket = "santander.soap.ticket.namespace";

 protected:
  void DefinirEnvelopeSoap() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void RootElement() override { PRootElement.clear(), PCloseRootElement.clear(); }
  void GerarHeader() override {}
  void GerarDados() override;
};

class TRetornoEnvio_Santander : public TRetornoEnvioSOAP {
 public:
  using TRetornoEnvioSOAP::TRetornoEnvioSOAP;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Santander"; }
};

}  // namespace boleto::ws
