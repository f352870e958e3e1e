#pragma once
// UNICRED (bank 091): title-number digit, barcode free field, CNAB 400 detail and
// message records between the generic header and trailer, CNAB 240 segments P, Q and R
// between the generic headers and trailers, code tables. Returns are read by the generic
// readers. UNICRED DO BRASIL and UNICRED through Bradesco derive from it.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoUnicredRS : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoUnicredRS(TRUDaBanco& owner);

  std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t) override;
  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  std::string CodigoJurosMora(const TRUDaTitulo& t) override;
  std::string CodigoDescontoTitulo(const TRUDaTitulo& t) override;
  std::string CodigoMultaTitulo(const TRUDaTitulo& t) override;
  int TamanhoContaArquivo() override;
  std::string CodigoCedenteHeader240() override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  // The generic CNAB 400 reader passes the codes as text: they read from the same lists.
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  // The return's account is zero-filled to its 12 positions: its leading zeros beyond
  // the assignor's account are not part of the comparison.
  bool ValidarDadosRetorno(const std::string& agencia, const std::string& conta, const std::string& cnpjcpf = "",
                           bool validaCodCedente = false) override;

 protected:
  // Segment P's interest amount (127-141) and its protest code and days (221-223).
  virtual std::string JurosSegmentoP(const TRUDaTitulo& t);
  virtual std::string ProtestoSegmentoP(const TRUDaTitulo& t);
  // Characters 2 and 3 of the carteira zero-filled to 3: "1" gives "01", "021" "21".
  static std::string Carteira2(const TRUDaTitulo& t);
};

namespace unicred {
// The CNAB 240 rejection text of a refused registration; for any other code, the code
// in two digits followed by " - Outros Motivos".
std::string MotivoRecusa240(int codigo);
// The same list's text of `codigo`, or nullptr when it has none.
const char* TextoRecusa240(int codigo);
// The default text of a reason no list names.
std::string OutrosMotivos(int codigo);
}  // namespace unicred

}  // namespace boleto
