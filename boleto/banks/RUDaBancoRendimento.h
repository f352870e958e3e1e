#pragma once
// Banco Rendimento (bank 633): nosso-número digit ("P" for remainder 1), barcode, printed
// fields, CNAB 400 remittance (detail with a seven-digit sequence, message record) and
// return, and the code tables. It writes no CNAB 240 remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoRendimento : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoRendimento(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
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

  // Text of a refused entry's reason in the bank's list, for the layouts that share it.
  static const char* MotivoEntradaRecusada(int motivo);
};

}  // namespace boleto
