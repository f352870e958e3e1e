#pragma once
// Pefisa (bank 174): nosso-número digit ("P" for remainder 1), barcode free field,
// printed fields, CNAB 400 header, 710-character detail and message record, the CNAB 400
// return reader and the code tables. A CNAB 240 remittance is refused.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoPefisa : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoPefisa(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  std::string DefineEspecieDoc(const TRUDaTitulo& t) override;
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
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // The fine as a percentage of the title (a fixed fine converted by the title value).
  static rtl::Decimal DefinePercentualMulta(const TRUDaTitulo& t);
  static std::string DefineTipoPagamento(TTipo_Pagamento v);
};

}  // namespace boleto
