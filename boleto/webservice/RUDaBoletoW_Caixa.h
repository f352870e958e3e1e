#pragma once
// Caixa's SOAP service bus: registration, change, write-off and query of one title, each
// a "SERVICO_ENTRADA" message with a header carrying the SHA-256 authentication digest.
#include "boleto/webservice/RUDaBoletoWSSOAP.h"

namespace boleto::ws {

class TBoletoW_Caixa : public TBoletoWSSOAP {
 public:
  explicit TBoletoW_Caixa(TBoletoWS& driver) : TBoletoWSSOAP(driver) {}
  const char* NomeClasse() const override { return "TBoletoW_Caixa"; }

  // Settings: the service-bus base address (the bank has one for both environments and no
  // test flag, so homologation needs an address of its own), the service user and the
  // three namespaces.
  static constexpr const char* kEndereco = "caixa.barramento";
  static constexpr const char* kEnderecoHomologacao = "caixa.barramento.homologacao";
  static constexpr const char* kUsuario = "caixa.usuario";
  static constexpr const char* kNamespaceManutencao = "caixa.namespace.manutencao";
  static constexpr const char* kNamespaceConsulta = "caixa.namespace.consulta";
  static constexpr const char* kNamespaceBarramento = "caixa.namespace.barramento";

  // The text the authentication digest is computed from.
  std::string TextoAutenticacao() const;

 protected:
  void DefinirEnvelopeSoap() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void RootElement() override;
  void GerarHeader() override;
  void GerarDados() override;

 private:
  void GerarTitulo();
  std::string NossoNumero17() const;
};

class TRetornoEnvio_Caixa : public TRetornoEnvioSOAP {
 public:
  using TRetornoEnvioSOAP::TRetornoEnvioSOAP;
  bool LerRetorno(TRUDaBoletoRetornoWS& ARetornoWS) override;
  const char* NomeClasse() const override { return "TRetornoEnvio_Caixa"; }
};

}  // namespace boleto::ws
