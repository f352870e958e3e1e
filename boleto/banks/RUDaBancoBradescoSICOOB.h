#pragma once
// Bradesco for SICOOB: slips under Bradesco (bank 237) for titles a SICOOB cooperative
// (756) collects, its CNAB 400 remittance and return. It writes no CNAB 240 remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBradescoSICOOB : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBradescoSICOOB(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

 private:
  // Year of issue (yy), agreement (3) and title number (6).
  std::string MontarNossoNumeroComConvenio(const TRUDaTitulo& t);
};

}  // namespace boleto
