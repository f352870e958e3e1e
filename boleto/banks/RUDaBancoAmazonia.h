#pragma once
// Banco da Amazônia (bank 003): nosso número by wallet and agreement, its check digit,
// barcode, remittance file name, CNAB 240 remittance (P, Q, R), CNAB 240 and CNAB 400
// return readers, and code tables (texts shared with Banco do Brasil).
#include "boleto/banks/RUDaRetornoConvenio400.h"

namespace boleto {

class TRUDaBancoAmazonia : public TRUDaBancoRetornoConvenio400 {
 public:
  explicit TRUDaBancoAmazonia(TRUDaBanco& owner);

  void ZerarContadoresRemessa() override;

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  int CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string& nossoNumero,
                                   const std::string& convenio) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;
  std::string CalcularNomeArquivoRemessa() override;

  std::string FormatarNossoNumero(const TRUDaTitulo& t);

 private:
  int fpSequencia = 0;
};

}  // namespace boleto
