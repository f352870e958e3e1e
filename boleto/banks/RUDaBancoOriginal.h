#pragma once
// Banco Original (bank 212): nosso-número digit, barcode, printed fields, CNAB 400
// header, detail, message record and trailer, the CNAB 400 return reader and the code
// tables. Banco Industrial do Brasil derives from it.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoOriginal : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoOriginal(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // "090", agency, agency digit and operation: 15 characters.
  std::string MontarCampoIdentificacaoEmpresa();
  void GerarRegistroMensagem400(const TRUDaTitulo& t, TStringList& remessa);

 protected:
  // Protest days: the title's, or the days from the due date to the protest date.
  static int DiasProtesto(const TRUDaTitulo& t);
  // The reason codes at 378-383 of a refused or rejected occurrence.
  void LerMotivos(std::string_view linha, TRUDaTitulo& t);
};

}  // namespace boleto
