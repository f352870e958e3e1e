/*
 * Turns the XML text of an event message into the event as sent and the list of the authority's
 * results. LerXml parses the text, then runs two independent passes over the same Leitor:
 * LerEvento for eventoMDFe, LerResposta for the answer element. Both move the reader's FNivel
 * levels, so each pass sets the level it needs before it searches one level deeper. Either pass
 * alone makes the reading succeed.
 */
#include "fiscal/mdfe/RetEventoMDFe.h"

#include "fiscal/mdfe/MDFeR.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

namespace {

// The ok flag is dropped on purpose of the signature: a type text that is not recognised does not
// stop the reading.
TfscTpEvento tipoDoTexto(const std::string& t) {
  bool ok = false;
  return StrToTpEventoMDFe(ok, t);
}

}  // namespace

bool TRetEventoMDFe::LerEvento() {
  TLeitor& l = Leitor;
  if (l.rExtrai(1, "eventoMDFe").empty()) return false;
  if (l.rExtrai(2, "infEvento").empty()) return false;
  TInfEvento& e = InfEvento;
  e.Id = l.rAtributo("Id");
  e.cOrgao = CampoInteiro(l, "cOrgao");
  bool ok = true;
  e.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
  e.CNPJCPF = CampoTexto(l, "CNPJ");
  // The author has one of the two documents, so the CPF is looked for only when CNPJ came back
  // empty.
  if (e.CNPJCPF.empty()) e.CNPJCPF = CampoTexto(l, "CPF");
  e.chMDFe = CampoTexto(l, "chMDFe");
  e.dhEvento = CampoDataHora(l, "dhEvento");
  e.tpEvento = tipoDoTexto(CampoTexto(l, "tpEvento"));
  e.nSeqEvento = CampoInteiro(l, "nSeqEvento");
  if (!l.rExtrai(3, "detEvento").empty()) {
    TDetEvento& d = e.detEvento;
    e.versaoEvento = l.rAtributo("versaoEvento");
    d.descEvento = CampoTexto(l, "descEvento");
    d.nProt = CampoTexto(l, "nProt");
    const std::string dtEnc = CampoTexto(l, "dtEnc");
    // An absent dtEnc gives a default TDateTime, without passing an empty field to the date
    // conversion.
    d.dtEnc = dtEnc.empty() ? TDateTime() : VarToDateTime(l.rCampo(tcDat, "dtEnc"));
    d.cUF = CampoInteiro(l, "cUF");
    d.cMun = CampoInteiro(l, "cMun");
    d.xJust = CampoTexto(l, "xJust");
    d.cMunCarrega = CampoInteiro(l, "cMunCarrega");
    d.xMunCarrega = CampoTexto(l, "xMunCarrega");
    // Level 3 is kept here and put back before the later level-4 searches, so that each one starts
    // from detEvento.
    const TGrupoXml det = l.FNivel[3];
    // The driver's name and CPF from the driver group only: a payment holds the same tags.
    if (!l.rExtrai(4, "condutor").empty()) {
      d.xNome = CampoTexto(l, "xNome");
      d.CPF = CampoTexto(l, "CPF");
    }
    l.FNivel[3] = det;
    if (!l.rExtrai(4, "infViagens").empty()) {
      d.infViagens.qtdViagens = CampoInteiro(l, "qtdViagens");
      d.infViagens.nroViagem = CampoInteiro(l, "nroViagem");
    }
    // Indexes start at 1 and the first gap ends the loop: with two infDoc, i = 3 comes back empty
    // and breaks.
    for (int i = 1;; ++i) {
      l.FNivel[3] = det;
      if (l.rExtrai(4, "infDoc", i).empty()) break;
      auto& doc = d.infDoc.New();
      doc.cMunDescarga = CampoInteiro(l, "cMunDescarga");
      doc.xMunDescarga = CampoTexto(l, "xMunDescarga");
      doc.chNFe = CampoTexto(l, "chNFe");
    }
    // TMDFeR needs a manifest to be built, but LerPagamento writes to the item it is given, so an
    // empty one serves.
    TMDFe vazio;
    TMDFeR pagamentos(vazio);
    for (int i = 1;; ++i) {
      l.FNivel[3] = det;
      const TGrupoXml pag = l.rExtrai(4, "infPag", i);
      if (pag.empty()) break;
      pagamentos.LerPagamento(pag.No(), d.infPag.New());
    }
  }
  // Signature is a sibling of infEvento, so level 1 is set back to the event before it is
  // searched.
  l.FNivel[1] = l.rExtrai(1, "eventoMDFe");
  if (const TGrupoXml sig = l.rExtrai(2, "Signature"); !sig.empty()) TMDFeR::LerAssinatura(sig.No(), signature);
  return true;
}

bool TRetEventoMDFe::LerResposta() {
  TLeitor& l = Leitor;
  TGrupoXml raiz = l.rExtrai(1, "retEnvEvento");
  if (raiz.empty()) raiz = l.rExtrai(1, "retEventoMDFe");
  if (raiz.empty()) return false;
  versao = l.rAtributo("versao");
  // Emptied first, so a second reading with the same object does not add to the results of the
  // first.
  retEvento.Clear();
  for (int i = 1;; ++i) {
    // Searching from the answer element keeps out the infEvento of the event as sent, which a
    // processed event also holds.
    l.FNivel[1] = raiz;
    const TGrupoXml inf = l.rExtrai(2, "infEvento", i);
    if (inf.empty()) break;
    TRetInfEvento& r = retEvento.New();
    r.XML = inf.Texto();
    r.Id = l.rAtributo("Id");
    bool ok = true;
    r.tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    r.verAplic = CampoTexto(l, "verAplic");
    r.cOrgao = CampoInteiro(l, "cOrgao");
    r.cStat = CampoInteiro(l, "cStat");
    r.xMotivo = CampoTexto(l, "xMotivo");
    r.chMDFe = CampoTexto(l, "chMDFe");
    r.tpEvento = tipoDoTexto(CampoTexto(l, "tpEvento"));
    r.xEvento = CampoTexto(l, "xEvento");
    r.nSeqEvento = CampoInteiro(l, "nSeqEvento");
    r.CNPJDest = CampoTexto(l, "CNPJDest");
    r.emailDest = CampoTexto(l, "emailDest");
    r.dhRegEvento = CampoDataHora(l, "dhRegEvento");
    r.nProt = CampoTexto(l, "nProt");
    // The header fields repeat the result just read, so the last one stays: results 135 then 136
    // leave cStat at 136.
    tpAmb = r.tpAmb;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    verAplic = r.verAplic;
    cOrgao = r.cOrgao;
  }
  // An answer without infEvento still gets one blank item, so the first result can be read without
  // a size check.
  if (retEvento.empty()) retEvento.New();
  return true;
}

bool TRetEventoMDFe::LerXml() {
  RegistrarConversaoMDFe();
  try {
    Leitor.Documento();
    // Both calls are made before the test; joined directly by ||, a found event would skip the
    // answer.
    const bool evento = LerEvento();
    const bool resposta = LerResposta();
    return evento || resposta;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal::mdfe
