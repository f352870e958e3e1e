#pragma once
// CITIBANK (bank 745): nosso-número digit, barcode free field, printed fields and the
// CNAB 240 remittance (headers, segments P and Q, trailers with the batch total); a
// CNAB 400 remittance is refused.
// Returns are read by the base readers with the base tables.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoCitiBank : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoCitiBank(TRUDaBanco& owner);

  void EhObrigatorioAgenciaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void ZerarContadoresRemessa() override;

 private:
  // Sum of the face values of the titles written since the header.
  rtl::Decimal fValorTotalDocs;
};

}  // namespace boleto
