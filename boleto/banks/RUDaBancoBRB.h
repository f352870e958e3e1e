#pragma once
// BRB (bank 070): the ASBACE key as the barcode's free field and printed title number,
// a remittance of a short header, 400-character details and the base trailer, and the
// bank's 400-column return. It writes no CNAB 240 remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBRB : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBRB(TRUDaBanco& owner);

  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // The 25-digit key: agency, account, modality, title number, bank and two check digits.
  std::string MontarChaveASBACE(const TRUDaTitulo& t);
};

}  // namespace boleto
