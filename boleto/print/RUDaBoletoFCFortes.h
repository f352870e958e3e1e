#pragma once
// The print front end of the slip component on report forms: prints, previews or
// writes the titles as PDF (with the optional password), HTML or JPEG pages, through
// the report form TRUDaBoletoFCFortesFr made for each print job.
#include <QDateTime>
#include <ostream>

#include "boleto/RUDaBoletoFCClass.h"

namespace boleto {

class TRUDaBoletoFCFortes : public TRUDaBoletoFCClass {
 public:
  TRUDaBoletoFCFortes() = default;

  void Imprimir() override;
  void Imprimir(std::ostream& stream) override;

  // The creation date written into the PDFs; invalid means now. Fixed in tests so that
  // the same slips give the same file.
  QDateTime DataCriacaoPDF;

 private:
  void ExecutarImpressao(std::ostream* stream);
};

}  // namespace boleto
