#pragma once
// The service status messages of the NF-e and MDF-e web services: the request
// consStatServ and the answer retConsStatServ. The MDF-e component gives its own
// namespace and the suffix of its element names ("MDFe").
#include <string>

#include "fiscal/codes/fscConversao.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

struct TConsStatServ {
  std::string NameSpace = "http://www.portalfiscal.inf.br/nfe";
  std::string Sufixo;  // "" for NF-e, "MDFe" for MDF-e
  std::string Versao = "4.00";
  TfscTipoAmbiente TpAmb = taHomologacao;
  int CUF = 0;  // 0: left out (MDF-e)
  std::string GerarXML() const;
};

struct TRetConsStatServ {
  std::string Sufixo;
  std::string versao, verAplic, xMotivo, xObs;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, TMed = 0;
  rtl::DateTime dhRecbto, dhRetorno;
  // True when the answer element was found.
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal
