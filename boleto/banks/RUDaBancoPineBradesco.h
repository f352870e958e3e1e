#pragma once
// Banco Pine titles collected through Bradesco (bank 237): Bradesco's nosso-número digit,
// barcode and printed fields on Pine's CNAB 400 files.
#include "boleto/banks/RUDaBancoPine.h"

namespace boleto {

class TRUDaBancoPineBradesco : public TRUDaBancoPine {
 public:
  explicit TRUDaBancoPineBradesco(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  std::string DefineNossoNumeroRemessa(const TRUDaTitulo& t) override;
  std::string DefineIdentificacaoEmissao(const TRUDaTitulo& t) override;
  void DefineNossoNumeroTituloRetorno(std::string_view linha, TRUDaTitulo& t) override;
};

}  // namespace boleto
