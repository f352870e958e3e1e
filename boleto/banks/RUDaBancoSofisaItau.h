#pragma once
// Banco Sofisa through Itaú (bank 341, correspondent 637): Itaú's slip rules with the
// bank's CNAB 400 header and detail (wallet 109 only), its return occurrence codes and
// reason texts; the return is read by Itaú's reader under the correspondent's number.
// CNAB 240 remittances are refused.
#include "boleto/banks/RUDaBancoItau.h"

namespace boleto {

class TRUDaBancoSofisaItau : public TRUDaBancoItau {
 public:
  explicit TRUDaBancoSofisaItau(TRUDaBanco& owner);

  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;

  // The bank's reason text of a return code (compared exactly, as text).
  std::string CodMotivoRejeicaoToDescricaoSofisa(TRUDaTipoOcorrencia v, const std::string& motivo) const;
};

}  // namespace boleto
