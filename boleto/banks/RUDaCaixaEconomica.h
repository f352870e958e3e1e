/*
 * Declares the Caixa specialisation of the bank class, which the owning TRUDaBanco object is
 * handed to at construction. Remittance methods run in the order header, one transaction per
 * title, trailer, because the CNAB 240 ones share the two running totals kept at the end of the
 * class. Return methods take the header first and then fill a title from its detail lines.
 */
#pragma once
// Caixa Econômica Federal (bank 104): "RG"/"SR" wallets and their modalities, nosso-número
// and beneficiary digits, barcode free field with its own digit, CNAB 240 (P, Q, R, S) and
// CNAB 400 (1, 2) remittances, both return readers, and the code tables.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaCaixaEconomica : public TRUDaBancoClass {
 public:
  explicit TRUDaCaixaEconomica(TRUDaBanco& owner);

  // Clears the base counters together with this class's own; the CNAB 240 header and trailer both
  // call it.
  void ZerarContadoresRemessa() override;

  std::string GetLocalPagamento() override;
  void EhObrigatorioAgenciaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  // Returns the file header and the batch header as one string of two lines, which the trailer's
  // title count relies on.
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  // Returns three or four lines as one string and raises both running totals, so calling it twice
  // for a title counts that title twice.
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  bool EhDetalheRetorno400(char tipo) const override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;

  std::string DefineAceite(const TRUDaTitulo& t);
  std::string FormatarCodigoCedente();
  std::string DefineModalidade(const TRUDaTitulo& t);
  int CodigoModalidade(const std::string& carteira, const TRUDaTitulo& t);
  std::string MontarNossoNumeroComModalidade(const TRUDaTitulo& t);
  // Inverse of CodigoModalidade for the wallet only: 11 and 14 both give "RG", so who sent the
  // slip is lost. Other values throw.
  std::string ModalidadeToCarteira(int modalidade);
  std::string CalcularDVCedente();
  std::string CodigoLiquidacao_Descricao(int codigo);
  std::string MontarMensagensSegmentoS(const TRUDaTitulo& t);

 protected:
  // The bank's modulus-11 rule: weights 9..2 from the right, the remainder itself, 10 -> 0.
  std::string DigitoModulo11(const std::string& documento);
  // Read afresh at each use, so the layout versions must not change in the middle of a remittance.
  bool CodigoDe7Digitos() const;

  // Sum of the document values since the last reset, written to the batch trailer.
  rtl::Decimal fValorTotalDocs;
  // Number of the last segment written in the batch; headers and trailers are not included and are
  // added in the trailer.
  int fQtRegLote = 0;
};

}  // namespace boleto
