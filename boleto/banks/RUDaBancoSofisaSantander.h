#pragma once
// Banco Sofisa through Santander (bank 033 in the barcode and detail, 637 in the header):
// nosso-número digit, barcode, printed fields, CNAB 400 remittance (detail with the first
// NF-e key, message record) and return, and the code tables. CNAB 240 is refused both ways.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoSofisaSantander : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoSofisaSantander(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;

  // The one-digit wallet code of the detail: 101, 102 and 201 give 4, 5 and 6.
  static int CodigoCarteira(const TRUDaTitulo& t);
};

}  // namespace boleto
