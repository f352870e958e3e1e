#pragma once
// The answer to a batch submission (retEnviNFe): the receipt of an asynchronous batch,
// or the protocol of the note of a synchronous one.
#include <string>
#include <vector>

#include "fiscal/nfe/ProtDFe.h"

namespace fiscal {

struct TRetEnvNFe {
  std::string versao, verAplic, xMotivo, nRec;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, TMed = 0;
  rtl::DateTime dhRecbto;
  std::vector<TProtDFe> ProtNFe;
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal
