/*
 * Overrides the bank-specific steps of TRUDaBancoClass and holds what a remittance must remember
 * between calls. The header stores the file number and clears the totals, title records add to
 * them, and the trailer prints them. One object therefore has to serve a whole file, in that
 * order, before it starts another.
 */
#pragma once
// Banco Safra titles paid through Bradesco: Bradesco's slip (bank 237) with the portfolio,
// the year of issue and the nine-digit number; CNAB 400 remittance and return under
// Safra's 422.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoSafraBradesco : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoSafraBradesco(TRUDaBanco& owner);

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
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void ZerarContadoresRemessa() override;

 private:
  // Kept because title records and trailer repeat it in columns 392 to 394. ZerarContadoresRemessa
  // does not clear it.
  int fNumeroRemessa = 0;
  int fQuantidadeTitulos400 = 0;
  // Sum of the document values of the titles already written, kept as a decimal and turned into
  // cents only in the trailer.
  rtl::Decimal fValorTotal400;
};

}  // namespace boleto
