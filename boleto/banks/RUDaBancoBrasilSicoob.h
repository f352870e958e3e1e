#pragma once
// SICOOB collection carried by Banco do Brasil (bank 001, files under the cooperative's
// number 756): the 17-digit nosso número and its digit, barcode and printed fields, the
// CNAB 240 remittance of one header, segments P and Q and one trailer, and its return.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBrasilSICOOB : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBrasilSICOOB(TRUDaBanco& owner);

  // The assignor's agreement (10 digits) followed by the title's number (7).
  std::string FormatarNossoNumero(const TRUDaTitulo& t) const;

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
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
};

}  // namespace boleto
