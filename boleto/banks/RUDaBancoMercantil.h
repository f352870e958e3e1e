#pragma once
// Banco Mercantil (bank 389): nosso-número digit, barcode, CNAB 400 header, detail and
// trailer; returns are read by the base readers.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoMercantil : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoMercantil(TRUDaBanco& owner);

  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;

  // Agency, modality, wallet, number and digit: 15 characters.
  std::string MontarNossoNumeroCompleto(const TRUDaTitulo& t);

 private:
  std::string Modalidade() const;
};

}  // namespace boleto
