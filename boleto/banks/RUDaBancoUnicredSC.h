#pragma once
// UNICRED titles registered through Bradesco (bank 237): UNICRED's layout with
// Bradesco's constants, barcode free field, document kinds and CNAB 400 detail.
#include "boleto/banks/RUDaBancoUnicredRS.h"

namespace boleto {

class TRUDaBancoUnicredSC : public TRUDaBancoUnicredRS {
 public:
  explicit TRUDaBancoUnicredSC(TRUDaBanco& owner);

  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string DefineEspecieDoc(const TRUDaTitulo& t) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
};

}  // namespace boleto
