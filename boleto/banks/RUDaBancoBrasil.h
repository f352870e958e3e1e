#pragma once
// Banco do Brasil (bank 001): nosso número by agreement length, barcode free field,
// CNAB 400 and CNAB 240 records and returns, occurrence and motive tables.
#include "boleto/banks/RUDaRetornoConvenio400.h"

namespace boleto {

class TRUDaBancoBrasil : public TRUDaBancoRetornoConvenio400 {
 public:
  explicit TRUDaBancoBrasil(TRUDaBanco& owner);

  // The full nosso número (agreement prefix and number) without check digit.
  std::string FormatarNossoNumero(const TRUDaTitulo& t);

  void EhObrigatorioAgenciaDV() override;
  void EhObrigatorioContaDV() override;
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
  std::string MontarCampoCarteira(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;
  void ZerarContadoresRemessa() override;

 protected:
  bool EhAPI() const;
  // The assignor's agreement without the blanks around it, as every rule of this bank
  // reads it: a typed "1234567 " is the seven-digit agreement in the nosso número, the
  // barcode and the files alike.
  std::string Convenio() const;
  // Titles that received a segment S in the current CNAB 240 remittance.
  int fQtMsg = 0;
  // Last sequence number written in the current CNAB 240 batch.
  int fSequencialLote = 0;

 private:
  std::string ExtrairNossoNumero240(std::string_view linha);
  // The check digit of a nosso número already formatted by FormatarNossoNumero.
  std::string DigitoDoNossoNumero(const std::string& formatado);

  // The assignor's columns of the CNAB 400 detail (1 to 31: record type, registration,
  // agency and account), made again only when the assignor's data they come from changes.
  struct TCedenteDetalhe400 {
    bool feito = false;
    TRUDaPessoaCedente tipoInscricao{};
    std::string cnpjcpf, agencia, agenciaDigito, conta, contaDigito, convenio;
    bool longo = false;   // a seven-digit agreement
    std::string colunas;  // the 31 columns
  };
  const TCedenteDetalhe400& CedenteDetalhe400();
  TCedenteDetalhe400 cedenteDetalhe400_;
};

}  // namespace boleto
