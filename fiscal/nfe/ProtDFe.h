#pragma once
// The authorisation protocol of one document (protNFe, protMDFe) as the receipt and the
// synchronous batch answers carry it, with the element's own text for the processed
// document.
#include <string>
#include <vector>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/fscLeitor.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

struct TProtDFe {
  TfscTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic, chDFe, nProt, digVal, xMotivo, xMsg, Id;
  rtl::DateTime dhRecbto;
  int cStat = 0, cMsg = 0;
  std::string XMLprotDFe;  // the whole protocol element, as received
};

// Every protocol element `tag` ("protNFe") inside the group the reader is on, the access
// key taken from `tagChave` ("chNFe").
std::vector<TProtDFe> LerProtocolos(TLeitor& l, int nivel, const std::string& tag, const std::string& tagChave);

}  // namespace fiscal
