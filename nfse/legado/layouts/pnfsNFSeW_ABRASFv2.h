#pragma once
// The second ABRASF layout's RPS writer: the root Rps with the declaration
// InfDeclaracaoPrestacaoServico (inner Rps, competence, service, parties, tax flags). The
// providers on this layout differ from the national form in details of the format (the
// declaration's identifier, the taker's element, which fields are written and required);
// each difference is a branch keyed by the writer's Provedor.
#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {

// The target namespace of the national ABRASF NFS-e schema.
inline constexpr const char* kNameSpaceAbrasf = "http://www.abrasf.org.br/nfse.xsd";

class TNFSeW_ABRASFv2 : public TNFSeWLayout {
 public:
  using TNFSeWLayout::TNFSeWLayout;

 protected:
  // The namespace attribute, the root, the RPS Id and the declaration.
  void GerarRps() override;

 private:
  void FormarId();
  void GerarInfDeclaracaoPrestacaoServico();
  std::string AtributoDeclaracao() const;
  void GerarIdentificacaoRps();
  void GerarRpsSubstituido();
  void GerarCompetencia();
  void GerarPrestador();
  void GerarTomador();
  void GerarEnderecoTomador();
  void GerarEnderecoExterior();
  void GerarContatoTomador();
  void GerarIntermediario();
  void GerarConstrucaoCivil();
  void GerarCamposDeclaracao();
  void GerarQuartos();
  // The service group.
  void GerarServico();
  void GerarValores();
  void GerarCamposServico();
  void GerarListaServicos();
  void GerarListaItensServico();
  void GerarValoresServico();

  void Valor(const char* id, const char* tag, int min, int max, int occ, const Decimal& v,
             const char* descricao = "");
  std::string ComQuebras(const std::string& texto) const;
  // Whether the fintelISS municipality in question writes the list of services.
  bool FintelComLista() const;
};

}  // namespace nfse::legado
