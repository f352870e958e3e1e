#pragma once
// Banco Alfa (025): title number digit over wallet and number, barcode free field of
// agency, wallet, number and account, CNAB 400 remittance of a detail and an optional
// message record under the base header and trailer, returns through the base reader with
// the agency read in four positions and this bank's code tables. It writes no CNAB 240
// remittance.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoAlfa : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoAlfa(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string DoctoDigitoNossoNumero(const TRUDaTitulo& t) override;
  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  void NossoNumeroEDigitoRemessa(std::string& nossoNumero, std::string& digito, const TRUDaTitulo& t) override;
  std::string MontaInstrucoesCNAB400(const TRUDaTitulo& t, int nRegistro) override;
  std::string DefineEspecieDoc(const TRUDaTitulo& t) override;
  // The base instruction field, with a protest or write-off term too long for its two
  // digits refused instead of cut.
  std::string InstrucoesProtestoBaixa(const TRUDaTitulo& t) override;
  // The agency size of the remittance (5), set and returned.
  int DefineTamanhoAgenciaRemessa();
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  // A code read as text by the base reader: the text of its number in the same list.
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, const std::string& motivo) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerRetorno400(const TArquivoRetorno& retorno) override;
};

// The reason text of Banco Alfa's two-level list; a code its type's list lacks (or a type
// without a list) gives the code in two digits followed by " - Outros Motivos".
std::string MotivoRejeicaoAlfa(TRUDaTipoOcorrencia tipo, int codigo);

}  // namespace boleto
