#pragma once
// Bic: slips under bank 237, CNAB 400 remittance addressed to bank 320 (two lines per
// title); returns through the base readers with this layout's code tables and the shared
// reason list. It writes no CNAB 240 remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBic : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBic(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  // A code read as text by the base reader: the text of its number in the same list.
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;

  // The check digit of the title number in the remittance records.
  std::string CalcularDigitoVerificadorArquivo(const TRUDaTitulo& t);
};

}  // namespace boleto
