/*
 * Writes the receipt query and reads its answer for more than one kind of document, with Sufixo
 * completing the element names. The request and the answer each hold their own Sufixo, so a caller
 * working with "MDFe" sets it in both.
 */
#include "fiscal/nfe/ConsReciDFe.h"

#include "fiscal/nfe/MensagemXml.h"

namespace fiscal {

std::string TConsReciDFe::GerarXML() const {
  const std::string raiz = "consReci" + Sufixo;
  return "<" + raiz + " xmlns=\"" + NameSpace + "\" versao=\"" + Versao + "\">" +
         Elemento("tpAmb", TipoAmbienteToStr(TpAmb)) + Elemento("nRec", nRec) + "</" + raiz + ">";
}

bool TRetConsReciDFe::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retConsReci" + Sufixo).empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    nRec = CampoTexto(l, "nRec");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    dhRecbto = CampoDataHora(l, "dhRecbto");
    cMsg = CampoInteiro(l, "cMsg");
    xMsg = CampoTexto(l, "xMsg");
    // With "MDFe" this looks for protMDFe groups and their chMDFe keys; the list replaces the
    // previous one.
    ProtDFe = LerProtocolos(l, 2, "prot" + Sufixo, "ch" + Sufixo);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
