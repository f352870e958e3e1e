#pragma once
// Banco Safra (bank 422): title-number digit, barcode and printed fields, CNAB 400 and
// CNAB 240 remittance and return, code tables.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoSafra : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoSafra(TRUDaBanco& owner);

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
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
  void ZerarContadoresRemessa() override;

 private:
  // The agency's last five characters, zero-filled on the left (CNAB 400, barcode).
  std::string Agencia5() const;
  // The agency left-aligned and filled with zeros on the right (CNAB 240).
  std::string AgenciaDireita5() const;

  // Numbers of the remittance being written; every header starts them again.
  int fNumeroRemessa = 0;
  int fSequencia = 0;
  int fQuantidadeCobranca[4] = {};   // simples, vinculada, caucionada, descontada
  rtl::Decimal fValorCobranca[4];
  int fQuantidadeTitulos400 = 0;
  rtl::Decimal fValorTotal400;
};

}  // namespace boleto
