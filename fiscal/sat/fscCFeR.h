#pragma once
// Reads a CF-e XML text into a TCFe: an authorised receipt (it holds nserieSAT) into an
// emptied model, sale data merged into what the model holds. The text is parsed by the
// fiscal tag reader; absent elements leave or give empty values, a present value that
// cannot be converted raises EConvertError naming it.
#include "fiscal/sat/fscCFe.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::cfe {

class TCFeR {
 public:
  explicit TCFeR(TCFe& cfe) : cfe_(cfe) {}
  TLeitor Leitor;
  bool LerXml();

 private:
  void LerItem(int nItem);
  TCFe& cfe_;
};

}  // namespace fiscal::cfe
