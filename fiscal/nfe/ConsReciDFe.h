#pragma once
// The receipt query messages of the NF-e and MDF-e web services: the request consReci*
// and the answer retConsReci* with the protocol of every document of the batch. The
// MDF-e component gives its namespace and the suffix "MDFe"; NF-e uses "NFe".
#include <string>
#include <vector>

#include "fiscal/nfe/ProtDFe.h"

namespace fiscal {

struct TConsReciDFe {
  std::string NameSpace = "http://www.portalfiscal.inf.br/nfe";
  std::string Sufixo = "NFe";
  std::string Versao = "4.00";
  TfscTipoAmbiente TpAmb = taHomologacao;
  std::string nRec;
  std::string GerarXML() const;
};

struct TRetConsReciDFe {
  std::string Sufixo = "NFe";
  std::string versao, verAplic, nRec, xMotivo, xMsg;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0, cMsg = 0;
  rtl::DateTime dhRecbto;
  std::vector<TProtDFe> ProtDFe;
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal
