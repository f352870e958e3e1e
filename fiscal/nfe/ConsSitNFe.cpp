#include "fiscal/nfe/ConsSitNFe.h"

#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"

namespace fiscal {

std::string TConsSitNFe::GerarXML() const {
  return "<consSitNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + Versao + "\">" +
         Elemento("tpAmb", TipoAmbienteToStr(TpAmb)) + Elemento("xServ", "CONSULTAR") + Elemento("chNFe", chNFe) +
         "</consSitNFe>";
}

bool TRetConsSitNFe::LerXml(const std::string& xml) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, "retConsSitNFe").empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    dhRecbto = l.rCampoDataHora("dhRecbto").dataHora;
    chNFe = CampoTexto(l, "chNFe");
    const auto prot = LerProtocolos(l, 2, "protNFe", "chNFe");
    TemProtocolo = !prot.empty();
    if (TemProtocolo) protNFe = prot.front();
    procEventoNFe.clear();
    for (int i = 1; !l.rExtrai(2, "procEventoNFe", i).empty(); ++i) {
      TProcEventoRecebido p;
      p.XML = l.Grupo.Texto();
      if (!l.rExtrai(3, "retEvento").empty() && !l.rExtrai(4, "infEvento").empty()) {
        TRetInfEvento& r = p.RetInfEvento;
        r.cStat = CampoInteiro(l, "cStat");
        r.xMotivo = CampoTexto(l, "xMotivo");
        r.chNFe = CampoTexto(l, "chNFe");
        r.tpEventoTexto = CampoTexto(l, "tpEvento");
        r.tpEvento = StrToTpEventoPorDFe(ok, r.tpEventoTexto, "NFe");
        r.nSeqEvento = CampoInteiro(l, "nSeqEvento");
        r.dhRegEvento = CampoDataHora(l, "dhRegEvento");
        r.nProt = CampoTexto(l, "nProt");
      }
      procEventoNFe.push_back(std::move(p));
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
