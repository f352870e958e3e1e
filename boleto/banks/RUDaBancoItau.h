#pragma once
// Itaú (bank 341): modulo-10 nosso-número digit, barcode free field, CNAB 400 records
// (1, 2, 5, 61, 62 and the PIX record 3) and their reader, CNAB 240 segments P, Q, R,
// occurrence tables and description texts. Other layouts derive from this one.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoItau : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoItau(TRUDaBanco& owner);

  std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t) override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  std::string DefineEspecieDoc(const TRUDaTitulo& t) override;
  std::string CodigoTipoPessoaSacado(const TRUDaTitulo& t) override;
  // The protest or negativação instruction code ("81", "82", "66" or empty).
  std::string InstrucoesProtestoBaixa(const TRUDaTitulo& t) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  int PosicaoCarteiraArquivo() override;
  std::string CampoConvenio240(int largura) override;
  std::string CampoDigitoAgencia240() override;
  std::string CampoDigitoConta240() override;
  std::string CampoDigitoAgenciaConta240() override;
  std::string CampoReservadoHeader240() override;
  void EhObrigatorioAgenciaDV() override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view linha) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // The text of the liquidation channel of a paid title (trimmed, any letter case).
  std::string CodigoLiquidacao_Descricao(const std::string& codigo) const;

 protected:
  // The protest code of the title, also stored as its first instruction when none is given.
  std::string DefineCodigoProtesto(TRUDaTitulo& t);
  void DefineDataProtestoNegativacao(const TRUDaTitulo& t);
  // Days of protest or negativação as two digits, "00" when the date is not after the due date.
  std::string PrazoProtestoNegativacao(const TRUDaTitulo& t) const;

  std::string fTipoOcorrenciaRemessa = "01";
  rtl::Date fDataProtestoNegativacao;
  std::string fDiasProtestoNegativacao = "0";
};

}  // namespace boleto
