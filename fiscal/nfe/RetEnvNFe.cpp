/*
 * Parses the answer to a batch submission into TRetEnvNFe, reporting an unusable document as false
 * instead of letting a standard exception reach the caller.
 */
#include "fiscal/nfe/RetEnvNFe.h"

#include "fiscal/nfe/MensagemXml.h"

namespace fiscal {

bool TRetEnvNFe::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retEnviNFe").empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    dhRecbto = CampoDataHora(l, "dhRecbto");
    ProtNFe = LerProtocolos(l, 2, "protNFe", "chNFe");
    // Optional group: without infRec, nRec and TMed keep whatever values they had before.
    if (!l.rExtrai(2, "infRec").empty()) {
      nRec = CampoTexto(l, "nRec");
      TMed = CampoInteiro(l, "tMed");
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
