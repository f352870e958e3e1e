#pragma once
// C6BANK (bank 336): nosso-número digit ("P" for remainder 1), barcode free field,
// CNAB 400 header, 710-character detail and message record, its own CNAB 400 return
// reader and the code tables. CNAB 240 is refused both ways.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoC6 : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoC6(TRUDaBanco& owner);

  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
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
  void LerRetorno240(const TArquivoRetorno& retorno) override;

  // The one-character code of the kind of payment a title accepts.
  static std::string DefineCodigoTipoPagamento(TTipo_Pagamento v);
};

// The reason texts of the registration service that C6BANK and Pefisa share: the list of
// the occurrence type first, then the general list; false when neither has the code.
bool MotivoRejeicaoRegistro(TRUDaTipoOcorrencia v, int motivo, std::string& texto);

}  // namespace boleto
