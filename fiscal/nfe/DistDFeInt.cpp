/*
 * Writes the distribution request and reads its answer, unpacking every document it carries.
 * TRetDistDFeInt::LerXml reads the header and then passes each docZip to LerDocZip, which decodes
 * the content, parses it with a second TLeitor and picks a record reader by the elements it finds.
 * The readers build tag names from tpDFe, so the same code serves the different document types. A
 * fault inside one document stays in its Erro, whereas a fault in the answer itself reaches the
 * caller as an exception.
 */
#include "fiscal/nfe/DistDFeInt.h"

#include <cctype>
#include <exception>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/Gzip.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal {

// "123" becomes "000000000000123"; empty text, letters or 16 digits give fifteen zeros.
std::string TDistDFeInt::NSU15(const std::string& nsu) {
  const std::string t = Trim(nsu);
  const bool numero = !t.empty() && t.size() <= 15 && SoDigitos(t);
  return PreencherEsquerda(numero ? t : "0", 15);
}

// Exactly one query group is written: a filled NSU wins over Chave, and ultNSU is used when both
// are blank. A key passed together with an NSU is neither sent nor checked.
std::string TDistDFeInt::GerarXML() {
  Alertas.clear();
  std::string x = "<distDFeInt xmlns=\"" + NameSpace + "\" versao=\"" + Versao + "\">";
  x += Elemento("tpAmb", TipoAmbienteToStr(TpAmb));
  if (cUFAutor > 0) x += Elemento("cUFAutor", std::to_string(cUFAutor));
  const std::string doc = SomenteNumeros(CNPJCPF);
  x += doc.size() > 11 ? Elemento("CNPJ", PreencherEsquerda(doc, 14)) : Elemento("CPF", PreencherEsquerda(doc, 11));
  // "chNFe" gives the group consChNFe. TagChave needs at least two characters, because substr
  // throws for a shorter one, even when the query does not use the key.
  const std::string grupoChave = "consCh" + TagChave.substr(2);
  const std::string chave = Trim(Chave);
  if (!Trim(NSU).empty()) {
    x += "<consNSU>" + Elemento("NSU", NSU15(NSU)) + "</consNSU>";
  } else if (!chave.empty()) {
    x += "<" + grupoChave + ">" + Elemento(TagChave, chave) + "</" + grupoChave + ">";
    // The key is checked after it is written: a bad one adds an alert but does not stop the
    // request.
    if (!ValidarChaveAcesso(chave)) Alertas.push_back("Chave do DFe inválida");
  } else {
    x += "<distNSU>" + Elemento("ultNSU", NSU15(ultNSU)) + "</distNSU>";
  }
  return x + "</distDFeInt>";
}

namespace {

std::string Minusculas(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which accented bytes can be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

rtl::Decimal Valor(TLeitor& l, std::string_view tag) {
  return rtl::Decimal::fromDouble(LerDecimal(l.rCampo(tcDe2, tag)));
}

TfscTpEvento TipoEvento(TLeitor& l, const std::string& tpDFe) {
  bool ok = true;
  return StrToTpEventoPorDFe(ok, CampoTexto(l, "tpEvento"), tpDFe);
}

TfscTipoAmbiente Ambiente(TLeitor& l) {
  bool ok = true;
  return StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
}

// The document's element with a declaration before it: the unpacked text itself when the
// element is the whole document, so that a signed document keeps its bytes.
std::string ElementoComDeclaracao(TLeitor& l, const TGrupoXml& g, const std::string& documento) {
  static const std::string kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // Text taken from the input is preferred over g.Texto() here, since a signature depends on the
  // exact content. Leading blanks are removed because an XML declaration must come first.
  if (g == l.Documento()) {
    const std::string t = TrimLeft(documento);
    return t.rfind("<?xml", 0) == 0 ? t : kDeclaracao + t;
  }
  return kDeclaracao + g.Texto();
}

void LerResumoDocumento(TLeitor& l, const std::string& tpDFe, TresDFe& r) {
  r.chDFe = CampoTexto(l, "ch" + tpDFe);
  r.CNPJCPF = l.rCampoCNPJCPF();
  r.xNome = CampoTexto(l, "xNome");
  r.IE = CampoTexto(l, "IE");
  r.dhEmi = CampoDataHora(l, "dhEmi");
  bool ok = true;
  r.tpNF = StrToTipoNFe(ok, CampoTexto(l, "tpNF"));
  r.vNF = Valor(l, "vNF");
  r.digVal = CampoTexto(l, "digVal");
  r.dhRecbto = CampoDataHora(l, "dhRecbto");
  r.nProt = CampoTexto(l, "nProt");
  r.cSitDFe = StrToSituacaoDFe(ok, CampoTexto(l, "cSit" + tpDFe));
}

void LerResumoEvento(TLeitor& l, const std::string& tpDFe, TresEvento& r) {
  r.cOrgao = CampoInteiro(l, "cOrgao");
  r.CNPJCPF = l.rCampoCNPJCPF();
  r.chDFe = CampoTexto(l, "ch" + tpDFe);
  r.dhEvento = CampoDataHora(l, "dhEvento");
  r.tpEvento = TipoEvento(l, tpDFe);
  r.nSeqEvento = static_cast<std::int8_t>(CampoInteiro(l, "nSeqEvento"));
  r.xEvento = CampoTexto(l, "xEvento");
  r.dhRecbto = CampoDataHora(l, "dhRecbto");
  r.nProt = CampoTexto(l, "nProt");
}

// Gathers the summary fields from several groups of a full document. Each group is optional, and a
// missing one leaves its fields as they were.
void LerDocumentoProcessado(TLeitor& l, const std::string& tpDFe, TresDFe& r) {
  // The CT-e spells this element infCte, so joining "inf" and "CTe" would not find it; "NFe" gives
  // infNFe.
  const std::string inf = tpDFe == "CTe" ? "infCte" : "inf" + tpDFe;
  if (!l.rExtrai(1, inf).empty()) {
    const std::string id = l.rAtributo("Id");
    // The Id is the document type followed by the key, so the prefix is skipped and 44 characters
    // are taken. An Id with another prefix leaves chDFe unchanged.
    if (id.rfind(tpDFe, 0) == 0) r.chDFe = id.substr(tpDFe.size(), 44);
  }
  if (!l.rExtrai(1, "emit").empty()) {
    r.CNPJCPF = l.rCampoCNPJCPF();
    r.xNome = CampoTexto(l, "xNome");
    r.IE = CampoTexto(l, "IE");
  }
  if (!l.rExtrai(1, "ide").empty()) {
    r.dhEmi = CampoDataHora(l, "dhEmi");
    // Falls back to the date-only dEmi when dhEmi is absent.
    if (r.dhEmi.isNull()) r.dhEmi = VarToDateTime(l.rCampo(tcDat, "dEmi"));
    bool ok = true;
    r.tpNF = StrToTipoNFe(ok, CampoTexto(l, "tpNF"));
  }
  if (!l.rExtrai(1, "total").empty()) r.vNF = Valor(l, "vNF");
  // A zero value leads to the CT-e total, vTPrest in vPrest, as that document has its amount
  // there.
  if (r.vNF == rtl::Decimal() && !l.rExtrai(1, "vPrest").empty()) r.vNF = Valor(l, "vTPrest");
  if (!l.rExtrai(1, "infProt").empty()) {
    r.digVal = CampoTexto(l, "digVal");
    r.dhRecbto = CampoDataHora(l, "dhRecbto");
    r.nProt = CampoTexto(l, "nProt");
    switch (CampoInteiro(l, "cStat")) {
      case 100: r.cSitDFe = snAutorizado; break;
      case 101: r.cSitDFe = snCancelado; break;
      case 110: r.cSitDFe = snDenegado; break;
      case 132: r.cSitDFe = snEncerrado; break;
      // Other statuses leave cSitDFe as it was, which is snAutorizado in a new record.
      default: break;
    }
  }
}

// Reads the processed event at level 1 (the current group).
void LerEventoProcessado(TLeitor& l, const std::string& tpDFe, TprocEvento& e) {
  // These fields belong to the group the caller extracted, so they are read before the calls below
  // move the reader to deeper groups.
  e.Id = l.rAtributo("Id");
  e.cOrgao = CampoInteiro(l, "cOrgao");
  e.tpAmb = Ambiente(l);
  e.CNPJ = CampoTexto(l, "CNPJ");
  e.chDFe = CampoTexto(l, "ch" + tpDFe);
  e.dhEvento = CampoDataHora(l, "dhEvento");
  e.tpEvento = TipoEvento(l, tpDFe);
  e.nSeqEvento = CampoInteiro(l, "nSeqEvento");
  e.verEvento = CampoTexto(l, "verEvento");
  auto& d = e.detEvento;
  if (!l.rExtrai(2, "detEvento").empty()) {
    d.versao = l.rAtributo("versao");
    d.nProt = CampoTexto(l, "nProt");
    d.xJust = CampoTexto(l, "xJust");
    d.xCorrecao = CampoTexto(l, "xCorrecao");
    d.descEvento = CampoTexto(l, "descEvento");
    d.tpAutor = CampoInteiro(l, "tpAutor");
    d.verAplic = CampoTexto(l, "verAplic");
    if (!l.rExtrai(3, "CTe").empty()) {
      d.CTe.chCTe = CampoTexto(l, "chCTe");
      bool ok = true;
      d.CTe.modal = StrToModal(ok, CampoTexto(l, "modal"));
      d.CTe.dhEmi = CampoDataHora(l, "dhEmi");
      d.CTe.nProt = CampoTexto(l, "nProt");
      d.CTe.dhRecbto = CampoDataHora(l, "dhRecbto");
    }
    if (!l.rExtrai(3, "emit").empty()) {
      d.emit.CNPJ = CampoTexto(l, "CNPJ");
      d.emit.IE = CampoTexto(l, "IE");
      d.emit.xNome = CampoTexto(l, "xNome");
    }
    // Occurrences are counted from 1 and the loop ends at the first number not found.
    for (int j = 1; !l.rExtrai(3, "itensAverbados", j).empty(); ++j) {
      TitensAverbadosCollectionItem i;
      i.dhEmbarque = CampoDataHora(l, "dhEmbarque");
      i.dhAverbacao = CampoDataHora(l, "dhAverbacao");
      i.nDue = CampoTexto(l, "nDue");
      i.nItem = CampoInteiro(l, "nItem");
      i.nItemDue = CampoInteiro(l, "nItemDue");
      i.qItem = CampoInteiro(l, "qItem");
      i.motAlteracao = CampoInteiro(l, "motAlteracao");
      d.itensAverbados.push_back(i);
    }
  }
  // The result group is accepted as retEvento or with the type added, such as retEventoMDFe; the
  // second name is tried only if the first is missing. Without either, RetinfEvento keeps its
  // defaults.
  if (l.rExtrai(2, "retEvento").empty() && l.rExtrai(2, "retEvento" + tpDFe).empty()) return;
  auto& r = e.RetinfEvento;
  r.Id = l.rAtributo("Id");
  r.tpAmb = Ambiente(l);
  r.verAplic = CampoTexto(l, "verAplic");
  r.cOrgao = CampoInteiro(l, "cOrgao");
  r.cStat = CampoInteiro(l, "cStat");
  r.xMotivo = CampoTexto(l, "xMotivo");
  r.chDFe = CampoTexto(l, "ch" + tpDFe);
  r.tpEvento = TipoEvento(l, tpDFe);
  r.xEvento = CampoTexto(l, "xEvento");
  r.nSeqEvento = CampoInteiro(l, "nSeqEvento");
  r.CNPJDest = CampoTexto(l, "CNPJDest");
  r.dhRegEvento = CampoDataHora(l, "dhRegEvento");
  r.nProt = CampoTexto(l, "nProt");
}

// Unpacks one document and fills the records its elements call for; raises for a schema
// outside the list, content that is not Base64 or gzip, or a field that cannot be read.
void LerDocZip(TDocZip& d, const std::string& tpDFe) {
  // An unknown schema raises here, before the content is unpacked.
  d.schema = StrToSchemaDFe(d.schemaTexto);
  // The order undoes the packing: Base64 first, then gzip, with the unpacked size limited to
  // 8388608 bytes.
  const std::string documento = GzipDescompactar(Base64Decode(Trim(d.InfZip)), kLimiteDocZip);
  TLeitor l;
  l.Arquivo = documento;
  std::string xml;
  // The kind of document is decided by the element present and not by d.schema. If no known
  // element is found, XML stays empty and no error is set.
  TGrupoXml g = l.rExtrai(1, "res" + tpDFe);
  if (!g.empty()) {
    xml = ElementoComDeclaracao(l, g, documento);
    LerResumoDocumento(l, tpDFe, d.resDFe);
  }
  g = l.rExtrai(1, "resEvento");
  if (!g.empty()) {
    xml = ElementoComDeclaracao(l, g, documento);
    LerResumoEvento(l, tpDFe, d.resEvento);
  }
  const std::string minusculo = Minusculas(tpDFe);
  // For "CTe" the names tried are cteProc, cteOSProc and GTVeProc, and the first one found ends
  // the search.
  for (const std::string& nome : {minusculo + "Proc", minusculo + "OSProc", std::string("GTVeProc")}) {
    g = l.rExtrai(1, nome);
    if (g.empty()) continue;
    xml = ElementoComDeclaracao(l, g, documento);
    LerDocumentoProcessado(l, tpDFe, d.resDFe);
    break;
  }
  g = l.rExtrai(1, "procEvento" + tpDFe);
  if (!g.empty()) {
    xml = ElementoComDeclaracao(l, g, documento);
    LerEventoProcessado(l, tpDFe, d.procEvento);
  }
  // XML is stored last, after the readers have finished, so a reader that raises does not leave it
  // filled.
  d.XML = std::move(xml);
}

}  // namespace

// The whole answer is kept in XML even if the call then returns false. In that case docZip still
// has the documents of an earlier read, as it is cleared further down.
bool TRetDistDFeInt::LerXml(const std::string& xml) {
  XML = xml;
  TLeitor l;
  l.Arquivo = xml;
  if (l.rExtrai(1, "retDistDFeInt").empty()) return false;
  versao = l.rAtributo("versao");
  tpAmb = Ambiente(l);
  verAplic = CampoTexto(l, "verAplic");
  cStat = CampoInteiro(l, "cStat");
  xMotivo = CampoTexto(l, "xMotivo");
  dhResp = CampoDataHora(l, "dhResp");
  ultNSU = CampoTexto(l, "ultNSU");
  maxNSU = CampoTexto(l, "maxNSU");
  docZip.clear();
  for (int i = 1; !l.rExtrai(2, "docZip", i).empty(); ++i) {
    TDocZip& d = docZip.emplace_back();
    // NSU, schema and packed content are stored before the try block, so the error text can name
    // the document and its content remains available.
    d.NSU = l.rAtributo("NSU");
    d.schemaTexto = l.rAtributo("schema");
    d.InfZip = TextoDe(l.Grupo.No());
    // One damaged document is that document's fault: it is named and the rest are read.
    try {
      LerDocZip(d, tpDFe);
    } catch (const std::exception& e) {
      // The loop goes on after a fault, so docZip has one item per docZip element, readable or
      // not; callers tell them apart by Erro.
      d.XML.clear();
      d.Erro = "Documento NSU " + d.NSU + " (" + d.schemaTexto + "): " + e.what();
    }
  }
  return true;
}

}  // namespace fiscal
