#pragma once
// QI SCD (bank 329): Bradesco's rules with its own number and name; the rejection texts
// name the bank instead of Bradesco.
#include "boleto/banks/RUDaBancoBradesco.h"

namespace boleto {

class TRUDaBancoQITechSCD : public TRUDaBancoBradesco {
 public:
  explicit TRUDaBancoQITechSCD(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoBradesco::CodMotivoRejeicaoToDescricao;
};

}  // namespace boleto
