#pragma once
// The note status query messages: consSitNFe and its answer retConsSitNFe with the
// note's protocol, its cancellation and the events registered for it.
#include <string>
#include <vector>

#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/ProtDFe.h"

namespace fiscal {

struct TConsSitNFe {
  std::string Versao = "4.00";
  TfscTipoAmbiente TpAmb = taHomologacao;
  std::string chNFe;
  std::string GerarXML() const;
};

struct TProcEventoRecebido {
  std::string XML;  // the procEventoNFe element as received
  TRetInfEvento RetInfEvento;
};

struct TRetConsSitNFe {
  std::string versao, verAplic, xMotivo, chNFe;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0;
  rtl::DateTime dhRecbto;
  bool TemProtocolo = false;
  TProtDFe protNFe;
  std::vector<TProcEventoRecebido> procEventoNFe;
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal
