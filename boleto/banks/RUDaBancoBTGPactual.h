#pragma once
// BTG Pactual (bank 208): nosso-número digit text ("P" for remainder 1), barcode free
// field, printed fields, CNAB 240 remittance (segments P, Q, R and S) and the code tables
// of the generic CNAB 240 reader. CNAB 400 is refused both ways.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBTGPactual : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBTGPactual(TRUDaBanco& owner);

  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  int DefinePosicaoNossoNumeroRetorno() override;
  std::string DataOcorrenciaSegmentoU(std::string_view linha) override;
  // The document number of a segment T: its 15 columns, not the due date after them.
  std::string DefineNumeroDocumentoRetorno240(std::string_view linha) override;
  void EhObrigatorioAgenciaDV() override;
  void EhObrigatorioContaDV() override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
  void ZerarContadoresRemessa() override;

  // The message block of segment R (block 1: lines 1 and 2) or S (block 2: lines 3 to 7),
  // 40 characters a line.
  static std::string MontarLinhasMensagem(const TRUDaTitulo& t, int bloco);

 private:
  // Sum of the document values of the titles written since the last trailer.
  rtl::Decimal fValorTotalDocs;
};

}  // namespace boleto
