#pragma once
// The authorisation protocol of an MDF-e and the builder of the processed manifest
// (mdfeProc): the signed MDFe element followed by its protMDFe.
#include <string>

#include "fiscal/codes/fscConversao.h"
#include "fiscal/xml/fscGerador.h"
#include "platform/rtl/datetime.h"

namespace fiscal::mdfe {

class TProcMDFe {
 public:
  TGerador Gerador;  // output and alerts of GerarXML
  std::string PathMDFe;
  std::string PathRetConsReciMDFe;
  std::string PathRetConsSitMDFe;
  TfscTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chMDFe;
  rtl::DateTime dhRecbto;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Versao;
  int cMsg = 0;
  std::string xMsg;
  std::string XML_MDFe;
  std::string XML_Prot;

  TProcMDFe() = default;
  TProcMDFe(const TProcMDFe& o) { Assign(o); }
  TProcMDFe& operator=(const TProcMDFe& o) {
    Assign(o);
    return *this;
  }
  // Copies every property but the field writer.
  void Assign(const TProcMDFe& source);
  // Builds mdfeProc into Gerador.ArquivoFormatoXML; true when no alert was raised. With
  // XML_MDFe and XML_Prot given they are joined as they are; with both empty the
  // manifest is read from PathMDFe and the protocol from a saved answer, or assembled
  // from the fields.
  bool GerarXML();
  // The protMDFe element of the fields, each value escaped.
  std::string ProtocoloDosCampos() const;

  bool operator==(const TProcMDFe& o) const;
};

}  // namespace fiscal::mdfe
