#pragma once
// The processed NF-e (nfeProc): the signed NFe element followed by its authorisation
// protocol protNFe. Every TNFe also holds one as the keeper of its protocol fields.
#include <string>
#include <string_view>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/dfe/ProcDFe.h"
#include "fiscal/xml/fscGerador.h"
#include "platform/rtl/datetime.h"

namespace fiscal {

class TProcNFe {
 public:
  TGerador Gerador;  // output and alerts of GerarXML
  std::string PathNFe;
  std::string PathRetConsReciNFe;
  std::string PathRetConsSitNFe;
  TfscTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chNFe;
  rtl::DateTime dhRecbto;
  std::string dhRecbtoFuso;  // the offset of dhRecbto as read; empty: the state's
  std::string Id;            // infProt's Id attribute
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Versao;
  int cMsg = 0;
  std::string xMsg;
  std::string XML_NFe;
  std::string XML_prot;

  // Copies every property but the field writer.
  void Assign(const TProcNFe& source);
  // Builds the nfeProc document into Gerador.ArquivoFormatoXML; true when no alert was
  // raised.
  bool GerarXML();

  // Equal in every property but the field writer.
  bool operator==(const TProcNFe& o) const;
};

// Target namespace of the NF-e schemas.
inline constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

}  // namespace fiscal
