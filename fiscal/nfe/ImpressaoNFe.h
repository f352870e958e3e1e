#pragma once
// What the NF-e component asks of the print component linked to it (DANFE, NFC-e
// receipt, event and voiding prints). The print side implements it.
#include <string>

namespace fiscal {

class TNFe;

class TRUDaNFeImpressao {
 public:
  virtual ~TRUDaNFeImpressao() = default;
  // One note, or (null) every note of the component.
  virtual void ImprimirDANFE(const TNFe* nfe) = 0;
  virtual void ImprimirEVENTO() = 0;
  virtual void ImprimirINUTILIZACAO() = 0;
  // The note's DANFE as a PDF file; returns the file's path (the e-mail attaches it).
  virtual std::string GerarPDFDANFE(const TNFe* nfe) = 0;
};

}  // namespace fiscal
