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
};

}  // namespace fiscal
