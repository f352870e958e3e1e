/*
 * Declares how one bank plugs into the shared boleto code: the class adds no state and no new
 * operations, only overrides of TRUDaBancoClass, so callers can work through the base. The
 * overrides fall into two groups that depend on each other: those that build or read records, and
 * those that translate codes. The return reader calls the translating ones for each detail line.
 */
#pragma once
// Banco Votorantim (bank 655): nosso-número digit, barcode, printed fields, CNAB 400
// header, detail and trailer, its own CNAB 400 return reader and the code tables.
// CNAB 240 is refused both ways.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoVotorantim : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoVotorantim(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  // Declaring this name would hide the base overloads that share it; the using-declaration below
  // brings them back into scope.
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
  void LerRetorno240(const TArquivoRetorno& retorno) override;
};

}  // namespace boleto
