#pragma once
// HSBC (bank 399): barcode and printed fields of the CSB and CNR wallets, their check
// digits, CNAB 400 remittance, CNAB 400 (CSB and CNR headers) and CNAB 240 returns. It
// writes no CNAB 240 remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoHSBC : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoHSBC(TRUDaBanco& owner);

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
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;

  // Day of the year in three digits and the last digit of the year ("0000" for no date).
  static std::string DataJuliana(const rtl::Date& d);

 private:
  // The CNAB 400 return being read is the CNR collection's (its header says so): its
  // details carry the numbers elsewhere.
  bool retornoCNR_ = false;
};

}  // namespace boleto
