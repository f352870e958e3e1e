/*
 * Declares the Santander bank as a TRUDaBancoClass whose overrides write and read both layouts,
 * with public helpers that build single fields for them. Writers run as header, titles, trailer:
 * the 400 header clears the total that titles add to and the trailer writes, and the 240 header
 * clears the counter that segments advance. On reading, the header methods check the file and may
 * replace the assignor, while the detail and segment methods fill the title they are given. A
 * title passed by non-const reference may be changed even where only text is returned.
 */
#pragma once
// Banco Santander (bank 033): modulo-11 nosso-número digit, barcode free field, CNAB 240
// segments P, Q, R, Y, S with their own headers and trailers, CNAB 400 records 1 and 2,
// both return readers, and the code tables.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoSantander : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoSantander(TRUDaBanco& owner);

  void ZerarContadoresRemessa() override;

  std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t) override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string DefineEspecieDoc(const TRUDaTitulo& t) override;
  std::string CodigoCaracTitulo(const TRUDaTitulo& t) override;
  std::string DefineNossoNumeroRetorno(std::string_view linha) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  // The using-declaration that follows keeps the base class overloads with other parameters
  // callable; this override would otherwise hide them.
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  // Returns the segments as one text joined by line breaks, whereas the 400 counterpart appends
  // its records to the list itself.
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;

  // The result depends on the assignor's TipoCarteira alone, so it is the same for each title of
  // that assignor.
  std::string DefineFormaCadastramento(const TRUDaTitulo& t);
  std::string DefineCodigoCarteira(const TRUDaTitulo& t);
  std::string DefineTipoDocumento(const TRUDaTitulo& t);
  // The protest instruction of the current layout; normalises the title's instructions.
  std::string DefineCodigoProtesto(TRUDaTitulo& t);
  std::string CodEspecieDocToTipo(int codigo);
  std::string MontarMensagensSegmentoR(const TRUDaTitulo& t);
  std::string MontarMensagensSegmentoS(const TRUDaTitulo& t);
  // Needs the whole line as well as the code, because for some codes the reasons are read from it.
  void DefineOcorrenciaRetorno240(const std::string& codigo, std::string_view linha, TRUDaTitulo& t);

 protected:
  bool VersaoV1();
  // Sum of the titles of the current CNAB 400 remittance.
  rtl::Decimal FvTotalTitulos;
};

}  // namespace boleto
