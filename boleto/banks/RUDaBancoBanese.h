#pragma once
// Banese (bank 047): nosso-número digit, the ASBACE key as the barcode's free field,
// printed fields, CNAB 400 and CNAB 240 remittance and return, code tables.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBanese : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBanese(TRUDaBanco& owner);

  void EhObrigatorioAgenciaDV() override;
  void EhObrigatorioContaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
  void ZerarContadoresRemessa() override;

  // Text of a settlement code of the CNAB 240 return.
  static std::string CodigoLiquidacao_Descricao(int codigo);

  // The key of the last barcode built, in groups of four characters.
  std::string ASBACE() const;
  std::string CalcularCampoASBACE(TRUDaTitulo& t);

 private:
  std::string fASBACE;
  // The CNAB 240 remittance being written: titles, segment records, sum of the titles.
  int fRegLote = 0;
  int fQtRegLote = 0;
  rtl::Decimal fValorTotalDocs;
};

}  // namespace boleto
