/*
 * Asks for the status of one note by its access key and reads the answer. The cStat of the answer
 * steers the reading: it decides whether the protocol and the cancellation are looked for, while
 * events are read under any status. Status 101, for example, leads to both, and 100 to the
 * protocol alone.
 */
#include "fiscal/nfe/ConsSitNFe.h"

#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"

namespace fiscal {

std::string TConsSitNFe::GerarXML() const {
  return "<consSitNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">" +
         Elemento("tpAmb", TipoAmbienteToStr(TpAmb)) + Elemento("xServ", "CONSULTAR") + Elemento("chNFe", chNFe) +
         "</consSitNFe>";
}

namespace {

// Every status accepted by StatusCancelada is in this list too, so a cancelled note also has its
// protocol read.
bool StatusComProtocolo(int c) {
  switch (c) {
    case 100: case 101: case 104: case 110: case 150: case 151: case 155: case 301: case 302: case 303:
      return true;
    default:
      return false;
  }
}

bool StatusCancelada(int c) { return c == 101 || c == 151 || c == 155; }

}  // namespace

bool TRetConsSitNFe::LerXml(const std::string& xml) {
  // Reset before parsing so that an object used twice does not show the protocol flag,
  // cancellation status or events of its earlier answer, even when this read fails.
  TemProtocolo = false;
  retCancNFe.cStat = 0;
  procEventoNFe.clear();
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retConsSitNFe").empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    nRec = CampoTexto(l, "nRec");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    dhRecbto = l.rCampoDataHora("dhRecbto").dataHora;
    chNFe = CampoTexto(l, "chNFe");
    if (StatusComProtocolo(cStat)) {
      const auto prot = LerProtocolos(l, 1, "protNFe", "chNFe");
      TemProtocolo = !prot.empty();
      // Just the first protocol is kept, since the query is about a single note.
      if (TemProtocolo) protNFe = prot.front();
    }
    if (StatusCancelada(cStat)) {
      if (!l.rExtrai(1, "retCancNFe").empty()) retCancNFe.versao = l.rAtributo("versao");
      if (!l.rExtrai(1, "infCanc").empty()) {
        TRetCancNFe& c = retCancNFe;
        c.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
        c.verAplic = CampoTexto(l, "verAplic");
        c.cStat = CampoInteiro(l, "cStat");
        c.xMotivo = CampoTexto(l, "xMotivo");
        c.cUF = CampoInteiro(l, "cUF");
        c.chNFE = CampoTexto(l, "chNFe");
        c.dhRecbto = CampoDataHora(l, "dhRecbto");
        c.nProt = CampoTexto(l, "nProt");
      }
    }
    for (int i = 1; !l.rExtrai(1, "procEventoNFe", i).empty(); ++i) {
      TItemEvento& e = procEventoNFe.emplace_back();
      // The event is parsed from the text of its own element. One that cannot be read fails the
      // whole call, with the earlier events and this item still in the list.
      if (!LerEventoProcessado(l.Grupo.Texto(), e)) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
