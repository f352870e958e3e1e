#pragma once
// MONEYPLUS (bank 274): Uniprime's nosso-número digit and barcode free field, its own
// CNAB 400 detail and CNAB 240 segments P, Q and R between the base headers and
// trailers, the shared occurrence tables and reason list; returns by the base readers.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoBradescoMoneyPlus : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoBradescoMoneyPlus(TRUDaBanco& owner);

  std::string TextoDigitoFinal() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string TipoOcorrenciaToCodRemessa(TRUDaTipoOcorrencia v) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;

  // The fine as a percentage of the title (a fixed fine converted by the title value).
  static rtl::Decimal CalcularPercentualMulta(const TRUDaTitulo& t);
};

}  // namespace boleto
