#pragma once
// AILOS (bank 085): the 17-digit nosso número and its digit, barcode and printed fields,
// CNAB 400 and CNAB 240 remittance and return, code tables of each file layout.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoCecred : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoCecred(TRUDaBanco& owner);

  // The account with its digit (8) followed by the title's number (9).
  std::string FormatarNossoNumero(const TRUDaTitulo& t) const;
  // Sets the protest or negativation date and day count of the title being written.
  void DefineDataProtestoNegativacao(const TRUDaTitulo& t);
  rtl::Date DataProtestoNegativacao() const { return fDataProtestoNegativacao; }
  const std::string& DiasProtestoNegativacao() const { return fDiasProtestoNegativacao; }

  std::string GetLocalPagamento() override;
  std::string CodigoNegativacaoProtesto(const TRUDaTitulo& t) override;
  void EhObrigatorioContaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  int CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string& nossoNumero,
                                   const std::string& convenio) override;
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
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  bool EhDetalheRetorno400(char tipo) const override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
  void ZerarContadoresRemessa() override;

 private:
  // Of the remittance being written: the sum of its titles' values and its R segments.
  rtl::Decimal fValorTotalDocs;
  int fCountRegR = 0;
  rtl::Date fDataProtestoNegativacao;
  std::string fDiasProtestoNegativacao;
};

}  // namespace boleto
