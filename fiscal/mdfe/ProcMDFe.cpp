/*
 * Holds a manifest's authorisation protocol and joins it to the signed manifest as mdfeProc.
 * GerarXML hands the paths, texts and key fields to the shared GerarProc, together with two ways
 * of making a protMDFe: from a saved situation answer, or from the fields through
 * ProtocoloDosCampos. Output and alerts end up in Gerador.
 */
#include "fiscal/mdfe/ProcMDFe.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/dfe/ProcDFe.h"
#include "fiscal/mdfe/MDFeConversao.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

namespace {

std::string elemento(const char* tag, const std::string& valor) {
  return std::string("<") + tag + ">" + EscaparTextoXML(valor) + "</" + tag + ">";
}

}  // namespace

// Gerador is left out here and in operator==, so a copy keeps its own output and compares equal
// without it. A new field has to be added to both methods.
void TProcMDFe::Assign(const TProcMDFe& s) {
  if (&s == this) return;
  PathMDFe = s.PathMDFe;
  PathRetConsReciMDFe = s.PathRetConsReciMDFe;
  PathRetConsSitMDFe = s.PathRetConsSitMDFe;
  tpAmb = s.tpAmb;
  verAplic = s.verAplic;
  chMDFe = s.chMDFe;
  dhRecbto = s.dhRecbto;
  nProt = s.nProt;
  digVal = s.digVal;
  cStat = s.cStat;
  xMotivo = s.xMotivo;
  Versao = s.Versao;
  cMsg = s.cMsg;
  xMsg = s.xMsg;
  XML_MDFe = s.XML_MDFe;
  XML_Prot = s.XML_Prot;
}

bool TProcMDFe::operator==(const TProcMDFe& o) const {
  return PathMDFe == o.PathMDFe && PathRetConsReciMDFe == o.PathRetConsReciMDFe &&
         PathRetConsSitMDFe == o.PathRetConsSitMDFe && tpAmb == o.tpAmb &&
         verAplic == o.verAplic && chMDFe == o.chMDFe && dhRecbto == o.dhRecbto &&
         nProt == o.nProt && digVal == o.digVal && cStat == o.cStat && xMotivo == o.xMotivo &&
         Versao == o.Versao && cMsg == o.cMsg && xMsg == o.xMsg && XML_MDFe == o.XML_MDFe &&
         XML_Prot == o.XML_Prot;
}

std::string TProcMDFe::ProtocoloDosCampos() const {
  std::string t = "<protMDFe versao=\"" + EscaparTextoXML(Versao) + "\"><infProt>";
  t += "<tpAmb>" + TipoAmbienteToStr(tpAmb) + "</tpAmb>";
  t += elemento("verAplic", verAplic) + elemento("chMDFe", chMDFe);
  t += "<dhRecbto>" + DataHoraSemFuso(dhRecbto) + "</dhRecbto>";
  t += elemento("nProt", nProt) + elemento("digVal", digVal);
  t += "<cStat>" + std::to_string(cStat) + "</cStat>" + elemento("xMotivo", xMotivo);
  t += "</infProt>";
  // Either a positive code or a text is enough to write infFisco; with code 0 and no text the
  // group is omitted.
  if (cMsg > 0 || !xMsg.empty())
    t += "<infFisco><cMsg>" + std::to_string(cMsg) + "</cMsg>" + elemento("xMsg", xMsg) +
         "</infFisco>";
  return t + "</protMDFe>";
}

bool TProcMDFe::GerarXML() {
  static const NomesProc kNomes{"MDFe",  "mdfeProc", kNamespaceMDFe, "protMDFe", "chMDFe", "MDFe", "ID/MDFe",
                                "Numero da chave do MDFe", "PROTOCOLO/MDFe", true};
  // Rebuilds a protMDFe from a situation answer.
  const auto daSituacao = [this](const std::string& resposta) {
    const std::string status = Trim(TextoEntre(resposta, "<cStat>", "</cStat>"));
    // For status 101 the receipt date and protocol number come from the cancellation group
    // infCanc; for other statuses they come from infProt. The remaining values are looked up in
    // the whole answer.
    const std::string parte = status == "101" ? TextoEntre(resposta, "<infCanc", "</infCanc>")
                                              : TextoEntre(resposta, "<infProt", "</infProt>");
    std::string t = "<protMDFe versao=\"" + EscaparTextoXML(Versao) + "\"><infProt>" + ExtrairTag(resposta, "tpAmb") +
                    ExtrairTag(resposta, "verAplic") + ExtrairTag(resposta, "chMDFe") + ExtrairTag(parte, "dhRecbto") +
                    ExtrairTag(parte, "nProt") + ExtrairTag(resposta, "digVal") + ExtrairTag(resposta, "cStat") +
                    ExtrairTag(resposta, "xMotivo") + "</infProt>";
    if (!TextoEntre(resposta, "<cMsg>", "</cMsg>").empty())
      t += "<infFisco>" + ExtrairTag(resposta, "cMsg") + ExtrairTag(resposta, "xMsg") + "</infFisco>";
    return t + "</protMDFe>";
  };
  // A protocol number the caller set is kept: the fields then make the protocol.
  return GerarProc(Gerador, kNomes,
                   {PathMDFe, PathRetConsReciMDFe, PathRetConsSitMDFe, Versao, chMDFe, nProt, XML_MDFe, XML_Prot},
                   daSituacao, [this] { return ProtocoloDosCampos(); });
}

}  // namespace fiscal::mdfe
