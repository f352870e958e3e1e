#pragma once
// What the MDF-e component asks of the print component linked to it (the DAMDFE and the
// event print). The print side implements it; with no manifest given each operation works
// on every manifest of the component it is linked to.
#include <string>

namespace fiscal::mdfe {

class TMDFe;
class TRUDaMDFe;

class TRUDaMDFeImpressao {
 public:
  virtual ~TRUDaMDFeImpressao() = default;
  virtual void ImprimirDAMDFe(const TMDFe* mdfe) = 0;
  virtual void ImprimirDAMDFePDF(const TMDFe* mdfe) = 0;
  // The events of the linked component's batch, each with its manifest (the one given,
  // or the loaded one of its key).
  virtual void ImprimirEVENTO(const TMDFe* mdfe) = 0;
  virtual void ImprimirEVENTOPDF(const TMDFe* mdfe) = 0;
  // The file (or files, CR LF between them) written by the last PDF operation.
  virtual std::string ArquivoPDFGerado() const = 0;
  // Called by TRUDaMDFe::setDAMDFE so both links agree.
  virtual void VincularMDFe(TRUDaMDFe* mdfe) = 0;
};

}  // namespace fiscal::mdfe
