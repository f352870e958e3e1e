#pragma once
// Banco do Nordeste (bank 004): nosso-número digit, barcode, printed fields, CNAB 400
// remittance and return (rejection reasons as flag columns). It writes no CNAB 240
// remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoNordeste : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoNordeste(TRUDaBanco& owner);

  int Sequencia = 1;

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
  std::string MontarCampoCarteira(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // The operation type of a wallet ("01" is "21", "I" is "51"; others as given).
  static std::string CarteiraToTipoOperacao(const std::string& carteira);
  // The reason of a raised flag at a column (280 to 356) of a return detail; empty elsewhere.
  static std::string MotivoRejeicaoColuna(int coluna);
};

}  // namespace boleto
