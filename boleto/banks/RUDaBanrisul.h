#pragma once
// Banrisul (bank 041): the two check digits of the ASBACE key, barcode free field,
// CNAB 400 header, detail and trailer with the file total, CNAB 240 segments P, Q, R
// numbered across the file, both return readers, code tables and motive texts.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBanrisul : public TRUDaBancoClass {
 public:
  explicit TRUDaBanrisul(TRUDaBanco& owner);

  void ZerarContadoresRemessa() override;

  void EhObrigatorioAgenciaDV() override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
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
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;

  // The two check digits of a key made of decimal digits.
  std::string CalculaDigitosChaveASBACE(const std::string& chave);

  int FiQtdSegmentoR = 0;

 protected:
  rtl::Decimal fTotal400;      // titles of the current CNAB 400 file
  rtl::Decimal fTotal240;      // segment P amounts of the current CNAB 240 batch
  int fSequencia240 = 0;   // segments written in the current CNAB 240 batch
};

}  // namespace boleto
