#pragma once
// Fibra (bank 224): Pefisa's return occurrence table, place of payment and digit text,
// with its own nosso-número digit, wallet conversions, barcode free field, printed
// fields, CNAB 400 header, detail, invoice and guarantor records, and return reader.
#include "boleto/banks/RUDaBancoPefisa.h"

namespace boleto {

class TRUDaBancoFibra : public TRUDaBancoPefisa {
 public:
  explicit TRUDaBancoFibra(TRUDaBanco& owner);

  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  std::string DefineEspecieDoc(const TRUDaTitulo& t) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  void EhObrigatorioContaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoPefisa::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // "0" without a fine, "2" for a fixed amount, "1" for a percentage.
  static std::string DefineTipoMulta(const TRUDaTitulo& t);
  // The wallet number (110 for "D", 121 for "6") and its one-character code.
  static std::string DefineNumeroCarteira(const TRUDaTitulo& t);
  static std::string DefineCodigoCarteira(const TRUDaTitulo& t);
  void GerarRegistrosNFe(const TRUDaTitulo& t, TStringList& remessa);
 private:
  // The assignor's name in the header of the return being read, which each detail gives
  // the assignor when it is read from the file.
  std::string nomeCedenteRetorno_;
};

}  // namespace boleto
