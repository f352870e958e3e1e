#pragma once
// The first ABRASF layout's RPS writer: the root Rps with InfRps (identification, flags,
// substituted RPS, service, parties, payment terms), each provider's variant of the format
// a branch keyed by the writer's Provedor.
#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {

class TNFSeW_ABRASFv1 : public TNFSeWLayout {
 public:
  using TNFSeWLayout::TNFSeWLayout;

 protected:
  void GerarRps() override;

 private:
  void GerarInfRps();
  void GerarIdentificacaoRps();
  void GerarRpsSubstituido();
  void GerarServico();
  void GerarPrestador();
  void GerarTomador();
  void GerarIntermediarioServico();
  void GerarConstrucaoCivil();
  void GerarCondicaoPagamento();
  void GerarCondicaoPagamentoParcelas();
  void Valor(const char* id, const char* tag, int min, int max, int occ, const Decimal& v);
};

}  // namespace nfse::legado
