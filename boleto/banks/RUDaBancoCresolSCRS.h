#pragma once
// Cresol titles registered through Bradesco (bank 237, Cresol's 133 as correspondent):
// nosso-número digit ("P" for remainder 1), barcode, printed fields, the Bradesco CNAB
// 400 remittance and return, the shared occurrence tables and the reason list by text
// code. No CNAB 240 remittance; CNAB 240 returns are read by the generic reader.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoCresolSCRS : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoCresolSCRS(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  // The reasons of a CNAB 240 return are numbers: their texts come from the same list.
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) override;
};

}  // namespace boleto
