/*
 * Writes the service status query and reads its answer, with Sufixo completing the root names: an
 * empty one gives consStatServ and "MDFe" gives consStatServMDFe. The answer has its own Sufixo,
 * which must match the one used in the request.
 */
#include "fiscal/nfe/ConsStatServ.h"

#include "fiscal/nfe/MensagemXml.h"

namespace fiscal {

std::string TConsStatServ::GerarXML() const {
  const std::string raiz = "consStatServ" + Sufixo;
  std::string x = "<" + raiz + " xmlns=\"" + NameSpace + "\" versao=\"" + Versao + "\">";
  x += Elemento("tpAmb", TipoAmbienteToStr(TpAmb));
  if (CUF > 0) x += Elemento("cUF", std::to_string(CUF));
  x += Elemento("xServ", "STATUS");
  return x + "</" + raiz + ">";
}

// Returns false for a missing answer element or an exception derived from std::exception; in the
// latter case the fields already read stay changed.
bool TRetConsStatServ::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retConsStatServ" + Sufixo).empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    dhRecbto = CampoDataHora(l, "dhRecbto");
    TMed = CampoInteiro(l, "tMed");
    dhRetorno = CampoDataHora(l, "dhRetorno");
    xObs = CampoTexto(l, "xObs");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
