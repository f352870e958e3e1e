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

// The cancellation record of the older layouts (retCancNFe/infCanc).
struct TRetCancNFe {
  std::string versao, verAplic, xMotivo, chNFE, nProt;
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0;
  rtl::DateTime dhRecbto;
};

struct TRetConsSitNFe {
  std::string versao, verAplic, xMotivo, chNFe;
  std::string nRec;  // only in a synchronous batch answer
  TfscTipoAmbiente tpAmb = taHomologacao;
  int cStat = 0, cUF = 0;
  rtl::DateTime dhRecbto;
  // Whether this answer carried the note's protocol under a status that has one (100,
  // 101, 104, 110, 150, 151, 155, 301, 302, 303); protNFe keeps what it held otherwise.
  bool TemProtocolo = false;
  TProtDFe protNFe;
  // Filled under 101, 151 or 155 from infCanc; cStat 0 when the answer has none.
  TRetCancNFe retCancNFe;
  // Each procEventoNFe of the answer: the event, its result and the element's text.
  std::vector<TItemEvento> procEventoNFe;
  bool LerXml(const std::string& xml);
};

}  // namespace fiscal
