/*
 * Takes the payload or the fault text out of a SOAP answer by having TLeitor look up elements by
 * name. Text that is not XML counts as nothing found, not as an error.
 */
#include "fiscal/xml/RespostaSoap.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {

std::string ConteudoDaResposta(const std::string& soap, std::initializer_list<const char*> nomes) {
  TLeitor l;
  l.Arquivo = soap;
  for (const char* nome : nomes) {
    TGrupoXml g;
    try {
      g = l.rExtrai(1, nome);
    } catch (const EXmlInvalido&) {
      return "";
    }
    if (g.empty()) continue;
    std::string c = Trim(ConteudoXmlDe(g.No()));
    // With no raw '<', find gives npos, so a payload starting with &lt; passes the test and is
    // unescaped.
    if (c.find("&lt;") < c.find('<')) c = Trim(DecodificarTextoXML(c));
    return c;
  }
  return "";
}

bool FalhaSoap(const std::string& soap, std::string& texto) {
  TLeitor l;
  l.Arquivo = soap;
  try {
    if (l.rExtrai(1, "Fault").empty()) return false;
  } catch (const EXmlInvalido&) {
    return false;
  }
  texto = Trim(TextoDe(l.Grupo.No()));
  return true;
}

}  // namespace fiscal
