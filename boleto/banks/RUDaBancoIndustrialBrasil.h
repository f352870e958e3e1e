#pragma once
// Banco Industrial do Brasil (bank 604): Banco Original's check digit, printed assignor
// code, trailer and code tables, with its own barcode free field, wallet rules, CNAB 400
// header, detail, guarantor and invoice records, and return reader.
#include "boleto/banks/RUDaBancoOriginal.h"

namespace boleto {

class TRUDaBancoIndustrialBrasil : public TRUDaBancoOriginal {
 public:
  explicit TRUDaBancoIndustrialBrasil(TRUDaBanco& owner);

  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;

  void GerarRegistroSacadorAvalista400(const TRUDaTitulo& t, TStringList& remessa);
  void GerarRegistroNotasFiscais400(const TRUDaTitulo& t, TStringList& remessa);
  // The wallet written in the barcode: "D" and "4" are 110, "6" is 121.
  static std::string DefineCarteiraCodigoBarras(const TRUDaTitulo& t);
};

}  // namespace boleto
