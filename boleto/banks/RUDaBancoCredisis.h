#pragma once
// CrediSIS (bank 097): title-number digit, the printed title number that is also the
// barcode's free field, printed fields, code tables chosen by the file layout, CNAB 400
// remittance and return (a variant for a convênio of seven or more characters) and
// CNAB 240 remittance and return.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoCredisis : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoCredisis(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  std::string MontarCampoCarteira(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;

  // The title number of the CNAB 400 detail, by the convênio's length.
  std::string FormatarNossoNumero(const TRUDaTitulo& t);
  // The CNAB 400 readers of a convênio of up to six characters and of a longer one.
  void LerRetorno400Convenio6(const TArquivoRetorno& retorno);
  void LerRetorno400Convenio7(const TArquivoRetorno& retorno);

 private:
  void LerRetorno400Convenio(const TArquivoRetorno& retorno, bool longo);
};

}  // namespace boleto
