#pragma once
// UNICRED DO BRASIL (bank 136): UNICRED's digit procedure, free field and code hooks,
// with its own constants, CNAB 400 detail and return reader, CNAB 240 headers and
// segment variants, hooks of the generic CNAB 240 reader and code tables.
// LayoutVersaoLote 944 selects the variant whose headers carry "UNICRED" and version 44.
#include "boleto/banks/RUDaBancoUnicredRS.h"

namespace boleto {

class TRUDaBancoUnicredES : public TRUDaBancoUnicredRS {
 public:
  explicit TRUDaBancoUnicredES(TRUDaBanco& owner);

  std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  std::string DefineSeuNumeroRetorno240(std::string_view linha) override;
  std::string DefinerCnpjCPFRetorno240(std::string_view linha) override;
  std::string DefineNumeroDocumentoRetorno240(std::string_view linha) override;
  void DefineRejeicaoComplementoRetorno(std::string_view linha, TRUDaTitulo& t) override;
  void DefineCanalLiquidacaoRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoUnicredRS::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;

  // Texts of the movement complement and of the settlement channel of the return files.
  static std::string CodComplementoMovimento(const std::string& codigo);
  static std::string CodigoLiquidacaoDescricao(int codigo);
  // Codes of the CNAB 400 detail.
  static std::string DefineCodigoMulta400(TRUDaCodigoMulta v);
  static std::string DefineCodigoMoraJuros400(TRUDaCodigoJuros v, rtl::Decimal valorMoraJuros);
  static std::string DefineCodigoDesconto400(TRUDaCodigoDesconto v);

 protected:
  std::string JurosSegmentoP(const TRUDaTitulo& t) override;
  std::string ProtestoSegmentoP(const TRUDaTitulo& t) override;

 private:
  bool VarianteUnicred() const { return LayoutVersaoLote == 944; }
};

}  // namespace boleto
