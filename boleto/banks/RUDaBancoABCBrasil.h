#pragma once
// ABC Brasil (bank 246): nosso-número digit, barcode free field and printed fields, the
// code tables of both layouts, CNAB 240 (segments P, Q, R, S, Y; return T and U) and
// CNAB 400 (detail, final beneficiary, message and NF-e records; return).
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoABCBrasil : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoABCBrasil(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
  void ZerarContadoresRemessa() override;

  void MontarRegistroBeneficiarioFinal400(const TRUDaTitulo& t, TStringList& remessa);
  void MontarRegistroMensagem400(const TRUDaTitulo& t, TStringList& remessa);
  void GerarRegistrosNFe(const TRUDaTitulo& t, TStringList& remessa);

  // The reason text of `motivo` for a return occurrence given by its two-digit code, as
  // the bank groups its reason lists: rejections, settlements and write-offs, tariffs,
  // and "<motivo> - Outros Motivos" for any other occurrence.
  static std::string MotivoPorOcorrencia(const std::string& ocorrencia, const std::string& motivo);

 private:
  // The code of `v` in the current layout's table, then in the common one; false when
  // neither has it.
  bool CodigoOcorrencia(TRUDaTipoOcorrencia v, std::string& codigo);
  std::string MontarMensagemSegmentoS(const TRUDaTitulo& t);
  void LerOcorrenciaSegmentoT(TRUDaTitulo& t, std::string_view linha, int codigo);

  // CNAB 240: record number within the batch, and titles and amounts by characteristic.
  int ISequencia = 0;
  int fpQtdCobrancaSimples = 0, fpQtdCobrancaVinculada = 0, fpQtdCobrancaCaucionada = 0,
      fpQtdCobrancaDescontada = 0;
  rtl::Decimal fpTotalCobrancaSimples, fpTotalCobrancaVinculada, fpTotalCobrancaCaucionada, fpTotalCobrancaDescontada;
  // CNAB 400: sum of the document values of the file.
  rtl::Decimal vTotalTitulos;
};

}  // namespace boleto
