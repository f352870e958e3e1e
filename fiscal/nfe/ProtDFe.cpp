/*
 * Turns the repeated protocol elements of an answer into TProtDFe records, moving the caller's
 * reader from one occurrence to the next.
 */
#include "fiscal/nfe/ProtDFe.h"

#include "fiscal/nfe/MensagemXml.h"

namespace fiscal {

std::vector<TProtDFe> LerProtocolos(TLeitor& l, int nivel, const std::string& tag, const std::string& tagChave) {
  std::vector<TProtDFe> r;
  for (int i = 1; !l.rExtrai(nivel, tag, i).empty(); ++i) {
    TProtDFe p;
    // The element's text is copied before the next rExtrai selects infProt; an element without
    // that group gives no record.
    p.XMLprotDFe = l.Grupo.Texto();
    if (l.rExtrai(nivel + 1, "infProt").empty()) continue;
    p.Id = l.rAtributo("Id");
    bool ok = true;
    p.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    p.verAplic = CampoTexto(l, "verAplic");
    p.chDFe = CampoTexto(l, tagChave);
    p.dhRecbto = CampoDataHora(l, "dhRecbto");
    p.nProt = CampoTexto(l, "nProt");
    p.digVal = CampoTexto(l, "digVal");
    p.cStat = CampoInteiro(l, "cStat");
    p.xMotivo = CampoTexto(l, "xMotivo");
    p.cMsg = CampoInteiro(l, "cMsg");
    p.xMsg = CampoTexto(l, "xMsg");
    r.push_back(std::move(p));
  }
  return r;
}

}  // namespace fiscal
