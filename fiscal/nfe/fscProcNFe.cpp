/*
 * Joins a signed NFe and the protocol of its authorisation into one nfeProc document. GerarXML
 * hands GerarProc the paths, fields and XML texts held in the object, plus two builders of
 * protNFe: one cuts it from an authority's answer, the other writes it from the object's own
 * fields; the choice between them is left to GerarProc. Assign and operator== go through the same
 * list of fields, so a new property has to be added to both.
 */
#include "fiscal/nfe/fscProcNFe.h"

#include <algorithm>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

void TProcNFe::Assign(const TProcNFe& s) {
  if (&s == this) return;
  PathNFe = s.PathNFe;
  PathRetConsReciNFe = s.PathRetConsReciNFe;
  PathRetConsSitNFe = s.PathRetConsSitNFe;
  tpAmb = s.tpAmb;
  verAplic = s.verAplic;
  chNFe = s.chNFe;
  dhRecbto = s.dhRecbto;
  dhRecbtoFuso = s.dhRecbtoFuso;
  Id = s.Id;
  nProt = s.nProt;
  digVal = s.digVal;
  cStat = s.cStat;
  xMotivo = s.xMotivo;
  Versao = s.Versao;
  cMsg = s.cMsg;
  xMsg = s.xMsg;
  XML_NFe = s.XML_NFe;
  XML_prot = s.XML_prot;
}

bool TProcNFe::operator==(const TProcNFe& o) const {
  return PathNFe == o.PathNFe && PathRetConsReciNFe == o.PathRetConsReciNFe &&
         PathRetConsSitNFe == o.PathRetConsSitNFe && tpAmb == o.tpAmb && verAplic == o.verAplic &&
         chNFe == o.chNFe && dhRecbto == o.dhRecbto && dhRecbtoFuso == o.dhRecbtoFuso && Id == o.Id && nProt == o.nProt && digVal == o.digVal &&
         cStat == o.cStat && xMotivo == o.xMotivo && Versao == o.Versao && cMsg == o.cMsg &&
         xMsg == o.xMsg && XML_NFe == o.XML_NFe && XML_prot == o.XML_prot;
}

bool TProcNFe::GerarXML() {
  static const NomesProc kNomes{"NFe",   "nfeProc", kNamespaceNFe, "protNFe", "chNFe", "NFE", "ID/NFE",
                                "Numero da chave da NFe", "PROTOCOLO/NFe", false};
  // For a cancelled note (status 101, 151 or 155) the date and nProt are read from the infCanc
  // block, for other statuses from infProt. The remaining fields are looked up in the whole
  // answer.
  const auto daSituacao = [this](const std::string& resposta) {
    const std::string status = Trim(TextoEntre(resposta, "<cStat>", "</cStat>"));
    const bool cancelamento = status == "101" || status == "151" || status == "155";
    const std::string parte = cancelamento ? TextoEntre(resposta, "<infCanc", "</infCanc>")
                                           : TextoEntre(resposta, "<infProt", "</infProt>");
    return "<protNFe versao=\"" + Versao + "\">" + "<infProt Id=\"ID" + TextoEntre(parte, "<nProt>", "</nProt>") +
           "\">" + ExtrairTag(resposta, "tpAmb") + ExtrairTag(resposta, "verAplic") + ExtrairTag(resposta, "chNFe") +
           ExtrairTag(parte, "dhRecbto") + ExtrairTag(parte, "nProt") + ExtrairTag(resposta, "digVal") +
           ExtrairTag(resposta, "cStat") + ExtrairTag(resposta, "xMotivo") + ExtrairTag(resposta, "cMsg") +
           ExtrairTag(resposta, "xMsg") + "</infProt></protNFe>";
  };
  const auto dosCampos = [this] {
    const std::string inicioVer = verAplic.substr(0, std::min<std::size_t>(2, verAplic.size()));
    // The first two letters of verAplic give the state whose offset dhRecbto takes. A virtual
    // authority's "SV" names no state, so the key's first two digits do: "SVRS" with a key
    // starting with 35 gives SP. An unreadable prefix counts as code 0.
    const std::string uf =
        inicioVer == "SV" ? SiglaUFDoCodigo(static_cast<int>(LerInteiro(chNFe.substr(0, 2)).value_or(0))) : inicioVer;
    std::string dh = DataHoraSemFuso(dhRecbto);
    // Layouts before 3.10 carry the date without an offset; the versions are compared as text.
    if (!(Versao < "3.10")) dh = DataHoraComFusoSiglaUF(uf, dhRecbto);
    // An nProt that already contains "ID" is taken as it is; otherwise 135 becomes "ID135". The
    // nProt element below keeps the unprefixed value.
    const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
    return "<protNFe versao=\"" + EscaparTextoXML(Versao) + "\"><infProt Id=\"" + EscaparTextoXML(id) + "\">" +
           "<tpAmb>" + TipoAmbienteToStr(tpAmb) + "</tpAmb><verAplic>" + EscaparTextoXML(verAplic) +
           "</verAplic><chNFe>" + EscaparTextoXML(chNFe) + "</chNFe><dhRecbto>" + dh + "</dhRecbto><nProt>" +
           EscaparTextoXML(nProt) + "</nProt><digVal>" + EscaparTextoXML(digVal) + "</digVal><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + EscaparTextoXML(xMotivo) + "</xMotivo><cMsg>" +
           std::to_string(cMsg) + "</cMsg><xMsg>" + EscaparTextoXML(xMsg) + "</xMsg></infProt></protNFe>";
  };
  return GerarProc(Gerador, kNomes,
                   {PathNFe, PathRetConsReciNFe, PathRetConsSitNFe, Versao, chNFe, nProt, XML_NFe, XML_prot},
                   daSituacao, dosCampos);
}

}  // namespace fiscal
