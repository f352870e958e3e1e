#pragma once
// Bradesco (bank 237): nosso número with its modulo-11 digit ("P" for remainder 1),
// barcode free field, CNAB 400 detail records (type 1, 2 and 7), CNAB 240 segments
// P, Q and R, PIX data of return records of type 4, and the code tables. The type-1
// record builder is public so that layouts derived from this one reuse it.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBradesco : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBradesco(TRUDaBanco& owner);

  void ZerarContadoresRemessa() override;

  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  void NossoNumeroEDigitoRemessa(std::string& nossoNumero, std::string& digito, const TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view linha) override;

  // The CNAB 400 detail of type 1 of a title, numbered after the list's last line
  // (400 characters, 444 when the title lists an NF-e).
  std::string MontarRegistroTransacao400(TRUDaTitulo& t, const TStringList& remessa);
  // The fine as a percentage of the title (a fixed fine converted by the title value).
  rtl::Decimal ConverterMultaEmPercentual(const TRUDaTitulo& t) const;

 protected:
  // Last sequence number written in the current CNAB 240 batch.
  int fpSequencialLote = 0;

 private:
  // Positions 25 to 37 of the type-1 record (agency, account and its digit), kept while
  // the assignor's agency, account and digit are the ones they were made of.
  struct TContaRegistro400 {
    std::string agencia, conta, digito, campos;
  };
  const std::string& ContaRegistro400();
  TContaRegistro400 contaRegistro400_;
};

}  // namespace boleto
