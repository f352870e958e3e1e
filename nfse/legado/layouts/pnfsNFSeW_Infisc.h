#pragma once
// The Infisc layout's writer: one note per document, NFS-e / infNFSe with its version,
// 1.00 when the writer's VersaoNFSe is ve100 and 1.1 for any other. The two versions
// differ in most groups (the provider's emit or prest, the items' ISS and retentions, the
// totals, the instalments, the free text); every element carries the prefix Prefixo4.
#include "nfse/legado/pnfsNFSeW.h"

namespace nfse::legado {

class TNFSeW_Infisc : public TNFSeWLayout {
 public:
  using TNFSeWLayout::TNFSeWLayout;

 protected:
  void GerarRps() override;

 private:
  void GerarXML_V100();
  void GerarId_V100();
  void GerarEmit_V100();
  void GerarTomS_V100();
  void GerarDet_V100();
  void GerarTotal_V100();
  void GerarCobr_V100();
  void GerarXML_V110();
  void GerarId_V110();
  void GerarPrest_V110();
  void GerarTomS_V110();
  void GerarDet_V110();
  void GerarTotal_V110();
  void GerarFaturas_V110();
  void GerarTransportadora();
  void GerarDadosDaObra();
  void GerarDespesas();
  void Valor(const char* tag, int occ, const Decimal& v);
  void GerarEndereco(const TEndereco& e, bool complemento, bool cidadeComUF);

  // The ISS base and value of the items written, for the totals.
  Decimal FdTotBCISS, FdTotISS;
};

}  // namespace nfse::legado
