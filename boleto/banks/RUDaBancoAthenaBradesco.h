#pragma once
// Athena on Bradesco's rules: Bradesco's layout with a CNAB 400 header naming
// "ATHENABANCO" and a detail record without the beneficiary block, always 444
// characters long and never followed by message or guarantor records.
#include "boleto/banks/RUDaBancoBradesco.h"

namespace boleto {

class TRUDaBancoAthenaBradesco : public TRUDaBancoBradesco {
 public:
  using TRUDaBancoBradesco::TRUDaBancoBradesco;

  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
};

}  // namespace boleto
