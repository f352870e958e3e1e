#pragma once
// Banco Pine (bank 643): nosso-número digit, barcode, printed fields, CNAB 400 remittance
// (detail, message, guarantor and NF-e records) and return, and the code tables; no CNAB
// 240 remittance (returns by the generic reader). The layout for Pine titles collected
// through Bradesco derives from it and answers the three hooks where the two differ.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoPine : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoPine(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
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
  void GerarRegistroTrailler400(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  // Positions 63-89 of the detail: the title number block.
  virtual std::string DefineNossoNumeroRemessa(const TRUDaTitulo& t);
  // Position 108 of the detail: who issues the slip.
  virtual std::string DefineIdentificacaoEmissao(const TRUDaTitulo& t);
  // The title number of a return detail line into the title.
  virtual void DefineNossoNumeroTituloRetorno(std::string_view linha, TRUDaTitulo& t);

  static std::string DefineCodigoOcorrencia(TRUDaTipoOcorrencia v);
  static std::string EspecieDocToCodigo(const std::string& especie);
  static std::string CodigoToEspecieDoc(int codigo);
  // Positions 352-391 of the detail: the first message line, or the guarantor's name.
  static std::string DefineMensagemOuAvalista(const TRUDaTitulo& t, bool usaMensagem);

 protected:
  // True when the layout collects as another bank's correspondent.
  bool fCorrespondente = false;

 private:
  std::string MontarRegistroMensagem400(const TRUDaTitulo& t, bool usaMensagem, const TStringList& remessa);
  std::string MontarRegistroBeneficiarioFinal400(const TRUDaTitulo& t, const TStringList& remessa);
};

}  // namespace boleto
