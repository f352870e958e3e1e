#pragma once
// Banco Daycoval (bank 707): nosso-número digit by wallet, barcode, CNAB 400 header,
// detail, message and NF-e records, the remittance file name, the CNAB 400 return
// reader and the code tables. The file versions the user sets (LayoutVersaoArquivo,
// LayoutVersaoLote) place the nosso número in the return and in the detail. A CNAB 240
// remittance is refused.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoDaycoval : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoDaycoval(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  int TamanhoNossoNumeroArquivo() override;
  void DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  std::string CalcularNomeArquivoRemessa() override;

  // The NF-e records (type 4) of a title, one NF-e each.
  void GerarRegistrosNFe(const TRUDaTitulo& t, TStringList& remessa);
};

}  // namespace boleto
