#pragma once
// Banestes (bank 021): two-digit nosso-número check, the ASBACE key of the barcode,
// CNAB 400 detail and return, CNAB 240 segments P, Q, R, S with per-wallet totals and
// return, code tables and rejection texts.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBanestes : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBanestes(TRUDaBanco& owner);

  void ZerarContadoresRemessa() override;

  void EhObrigatorioAgenciaDV() override;
  void EhObrigatorioContaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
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
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;

  // The 25-digit key of the barcode free field; a title whose key parts do not give 23
  // digits is refused.
  std::string CalcularCampoASBACE(const TRUDaTitulo& t);
  // The last key built, in groups of four for printing.
  std::string ASBACE() const;

 protected:
  int fSequencialRegistro = 0;
  int fQuantidadeDesconto = 0;
  int fQuantidadeSimples = 0;
  int fQuantidadeCaucionada = 0;
  rtl::Decimal fTotalCobrancaDesconto;
  rtl::Decimal fTotalCobrancaSimples;
  rtl::Decimal fTotalCobrancaCaucionada;
  std::string fASBACE;
};

}  // namespace boleto
