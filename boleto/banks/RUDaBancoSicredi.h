/*
 * Declares the Sicredi side of the interface defined by TRUDaBancoClass, so that callers holding
 * the base class reach this bank's rules through virtual calls. The overrides lean on one another:
 * the barcode needs the nosso número field, which needs its check digit. The one field added here
 * counts segments, and it lasts from one title to the next within a batch.
 */
#pragma once
// Sicredi (bank 748): nosso número with year and generation code, barcode free field with
// its own digit, remittance file names, CNAB 400 records (1, 2, 5E, 6, 7, 8) and CNAB 240
// segments (P, Q, R, Y), both return readers, code tables and motive texts.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoSicredi : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoSicredi(TRUDaBanco& owner);

  // Also sets fpSequencialLote back to 0 after the base counters; without that, segment numbering
  // would carry on from the previous remittance.
  void ZerarContadoresRemessa() override;

  std::string GetLocalPagamento() override;
  std::string DefineDataDesconto(const TRUDaTitulo& t, const std::string& formato) override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoDescontoToString(TRUDaTipoDesconto v) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  // Declaring this overload hides the base class's others of the same name, so the using
  // declaration that follows brings them back into scope.
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string CompOcorrenciaOutrosDadosToDescricao(TRUDaComplementoOcorrenciaOutrosDados v) override;
  std::string CompOcorrenciaOutrosDadosToCodigo(TRUDaComplementoOcorrenciaOutrosDados v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  // Throws ERUDaBoletoException when the title has no complete nosso número yet.
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  // May return an empty string, for a title the bank has still to number; callers must allow for
  // it.
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view linha) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;
  // Takes the number as read from the return and gives the five-digit sequence, so it can be
  // matched with the issued title.
  std::string NossoNumeroEmitido(const std::string& doRetorno) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
  std::string CalcularNomeArquivoRemessa() override;

 protected:
  // Segments written in the current CNAB 240 batch.
  int fpSequencialLote = 0;
};

}  // namespace boleto
