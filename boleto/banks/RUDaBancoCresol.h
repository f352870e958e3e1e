#pragma once
// Cresol under its own number (bank 133): Cresol through Bradesco's digit, barcode, CNAB
// 400 files and tables, with its own CNAB 240 remittance (segments P, Q and R) between
// the generic headers and trailers. Its CNAB 240 return is the generic reader, at its
// title-number column and with the reason texts of the family.
#include "boleto/banks/RUDaBancoCresolSCRS.h"

namespace boleto {

class TRUDaBancoCresol : public TRUDaBancoCresolSCRS {
 public:
  explicit TRUDaBancoCresol(TRUDaBanco& owner);

  std::string CodigoMultaTitulo(const TRUDaTitulo& t) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void ZerarContadoresRemessa() override;

 private:
  // Detail records written so far in the batch of the file being written.
  std::int64_t FNumeroSequencialRegistroNoLote = 0;
};

}  // namespace boleto
