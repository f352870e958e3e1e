#pragma once
// The Agili layout's RPS writer: a root Rps holding InfDeclaracaoPrestacaoServico with the
// inner Rps. Version 1.00 (VersaoNFSe ve100) codes its flags and regimes with the layout's
// negative codes and groups; any later version writes them as plain fields.
#include <string>

#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {

// The digits of a CNAE; seven of them laid out 99.9.9-9.99 (version 1.00) or 9999-999.
std::string FormatarCnaeAgili(const std::string& cnae, bool versao100);

class TNFSeW_Agili : public TNFSeWLayout {
 public:
  using TNFSeWLayout::TNFSeWLayout;

 protected:
  void GerarRps() override;

 private:
  bool V1() const { return VersaoNFSe == ve100; }
  void GerarInfDeclaracaoPrestacaoServico();
  void GerarRpsInterno();
  void GerarIdentificacaoPrestador();
  void GerarTomador();
  void GerarIntermediario();
  void GerarConstrucaoCivil();
  void GerarRegimeEspecialTributacao();
  void GerarValores();
  void GerarListaServico();
  void CpfCnpj(const char* id, const std::string& documento);

  int municipio_ = 0;  // the provider's municipality, which some elements depend on
};

}  // namespace nfse::legado
