/*
 * Fills a manifest from a parsed XML tree. LerXml finds infMDFe, checks its Id and version, and
 * then hands groups such as ide and tot to their own Ler methods, which set fields of MDFe or
 * append to its lists. Small typed getters (texto, inteiro, decimal, codigo and their kin) look up
 * a direct child by name, give a default when it is absent and raise with the element's path when
 * its text cannot be converted. The version must be in versao_ before the groups are read, because
 * v3() steers several of them. An error raises midway, so MDFe keeps whatever was read before it.
 */
#include "fiscal/mdfe/MDFeR.h"

#include <libxml/tree.h>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {

namespace {

using No = const _xmlNode*;

// The direct child elements of `pai` of this local name, in document order.
std::vector<No> filhos(No pai, std::string_view tag) {
  // A null parent gives an empty vector, so a loop over a missing group simply runs zero times.
  // The pointers belong to the document tree and are not to be freed here.
  std::vector<No> r;
  if (!pai) return r;
  for (const xmlNode* n = pai->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && NomeLocal(n) == tag) r.push_back(n);
  return r;
}

// Stops at the first match, so a repeated tag that should occur once is read from its first
// occurrence. Null in gives null out, which lets lookups be chained without a test at each level.
No filho(No pai, std::string_view tag) {
  if (!pai) return nullptr;
  for (const xmlNode* n = pai->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && NomeLocal(n) == tag) return n;
  return nullptr;
}

// The first element of this local name anywhere below `raiz` (itself included).
No descendente(No raiz, std::string_view tag) {
  // Depth-first search in document order: an element is tested before its children, and a whole
  // branch before the next sibling. The recursion goes as deep as the tree is nested.
  if (!raiz) return nullptr;
  if (raiz->type == XML_ELEMENT_NODE && NomeLocal(raiz) == tag) return raiz;
  for (const xmlNode* n = raiz->children; n; n = n->next)
    if (No achado = descendente(n, tag)) return achado;
  return nullptr;
}

// Being noreturn, it lets the getters use their converted value right after the check without
// another branch.
[[noreturn]] void recusar(No no, const std::string& motivo) {
  throw ERUDaException("Valor inválido em " + CaminhoDe(no) + ": " + motivo);
}

}  // namespace

// An absent tag and an empty one both come back as "". Callers that must tell them apart ask
// filho() first, as LerRodo does for capKG.
std::string TMDFeR::texto(No pai, const char* tag) {
  No n = filho(pai, tag);
  return n ? Trim(TextoDe(n)) : std::string();
}

// Absent or blank counts as 0. Other text must be a whole number, or the document is refused.
int TMDFeR::inteiro(No pai, const char* tag) {
  No n = filho(pai, tag);
  if (!n) return 0;
  const std::string t = Trim(TextoDe(n));
  if (t.empty()) return 0;
  const auto v = LerInteiro(t);
  // The character test stands beside the conversion so that nothing but digits and a minus sign
  // passes, whatever LerInteiro itself accepts: "1.200" or "12 kg" is refused, not cut short.
  if (!v || t.find_first_not_of("-0123456789") != std::string::npos)
    recusar(n, "\"" + t + "\" não é um número inteiro");
  return static_cast<int>(*v);
}

// Accepts a comma or a point as the decimal mark: "1234,56" becomes "1234.56" before parsing.
// Thousands separators are not removed, and a refusal quotes the text after the replacement.
Decimal TMDFeR::decimal(No pai, const char* tag) {
  No n = filho(pai, tag);
  if (!n) return Decimal();
  std::string t = Trim(TextoDe(n));
  if (t.empty()) return Decimal();
  for (char& c : t)
    if (c == ',') c = '.';
  const auto v = Decimal::parsePlain(t);
  if (!v) recusar(n, "\"" + t + "\" não é um número decimal");
  return *v;
}

// Floating-point counterpart of decimal(), used for the coordinates in LerProdPred; amounts and
// weights go through Decimal to stay exact.
double TMDFeR::real(No pai, const char* tag) {
  No n = filho(pai, tag);
  if (!n) return 0;
  const std::string t = Trim(TextoDe(n));
  if (t.empty()) return 0;
  double v = 0;
  if (!VarToDouble(Variant(t), v)) recusar(n, "\"" + t + "\" não é um número");
  return v;
}

// Blank and absent elements return an empty date before the reader is touched. With tcDatHor any
// UTC offset in the text is parsed but dropped; dataHora() is the getter that keeps it.
TDateTime TMDFeR::data(No pai, const char* tag, TfscTipoCampo tipo) {
  No n = filho(pai, tag);
  if (!n) return {};
  if (Trim(TextoDe(n)).empty()) return {};
  // The reader is pointed at the element itself, so an equal tag elsewhere in the document cannot
  // be picked up. Leitor.Grupo stays there afterwards, so code using Leitor must set its own group
  // first.
  Leitor.Grupo = TGrupoXml(n);
  if (tipo == tcDatHor) return Leitor.rCampoDataHora(tag).dataHora;
  return VarToDateTime(Leitor.rCampo(tipo, tag));
}

// Returns date and offset together so that callers can assign both with std::tie. When the element
// is absent or blank both are reset, and no stale offset stays beside an empty date.
std::pair<TDateTime, std::string> TMDFeR::dataHora(No pai, const char* tag) {
  No n = filho(pai, tag);
  if (!n || Trim(TextoDe(n)).empty()) return {};
  Leitor.Grupo = TGrupoXml(n);
  TDataHoraFuso d = Leitor.rCampoDataHora(tag);
  return {d.dataHora, d.fuso};
}

// A CNPJ element decides the result as soon as it exists, even when blank; CPF is looked at only
// when there is no CNPJ element.
std::string TMDFeR::cnpjcpf(No pai) {
  if (No n = filho(pai, "CNPJ")) return Trim(TextoDe(n));
  if (No n = filho(pai, "CPF")) return Trim(TextoDe(n));
  return "";
}

// Turns a code into its enum through the given table function. An element that is present must
// have a row in the table, so an empty one is judged by the table too and is not treated as
// absent. The body lives in this source file, so the template can be instantiated only here.
template <class E>
E TMDFeR::codigo(No pai, const char* tag, E (*conversor)(bool&, std::string_view)) {
  No n = filho(pai, tag);
  const std::string t = n ? Trim(TextoDe(n)) : std::string();
  bool ok = false;
  E v = conversor(ok, t);
  if (!n) return v;  // absent: the table's first value, as for a new document
  if (!ok) recusar(n, "o código \"" + t + "\" não está na tabela de " + tag);
  return v;
}

// Returns true or raises; there is no false result. Reading into a manifest that already holds
// data adds to its lists, so a caller wanting a fresh copy must pass a new one.
bool TMDFeR::LerXml() {
  RegistrarConversaoMDFe();
  const TGrupoXml doc = Leitor.Documento();
  // Searching the whole tree accepts both a bare MDFe and one wrapped in mdfeProc without looking
  // at the root's name.
  No inf = descendente(doc.No(), "infMDFe");
  if (!inf) throw ERUDaException("O documento não é um MDF-e: elemento infMDFe não encontrado");
  std::string id;
  AtributoDe(inf, "Id", id);
  MDFe.infMDFe.Id = id;
  // An Id without a single digit is treated like a missing one. The attribute is stored as
  // written, with its letters.
  if (SomenteNumeros(id).empty()) throw ERUDaException("Não encontrei o atributo: Id");
  std::string ver;
  AtributoDe(inf, "versao", ver);
  for (char& c : ver)
    if (c == ',') c = '.';
  double v = -1;
  // The value is set back to -1 when the conversion fails, since -1 is what the test below takes
  // for "no version". MDFe already holds that -1 when the exception leaves.
  if (ver.empty() || !VarToDouble(Variant(Trim(ver)), v)) v = -1;
  MDFe.infMDFe.versao = v;
  if (v == -1) throw ERUDaException("Não encontrei o atributo: versao");
  // From here on v3() answers for this document. Until now versao_ was 0, which reads as layout
  // 1.00, so no group may be read earlier.
  versao_ = v;

  if (No ide = filho(inf, "ide")) LerIde(ide);
  if (No emit = filho(inf, "emit")) LerEmit(emit);
  // The element found decides which modal is read, not the modal code in ide. The writer does the
  // opposite and goes by Ide.modal.
  if (No modal = filho(inf, "infModal")) {
    if (No n = filho(modal, "rodo")) LerRodo(n);
    if (No n = filho(modal, "aereo")) LerAereo(n);
    if (No n = filho(modal, "aquav")) LerAquav(n);
    if (No n = filho(modal, "ferrov")) LerFerrov(n);
  }
  if (No n = filho(inf, "infDoc")) LerInfDoc(n);
  if (v3()) {
    for (No s : filhos(inf, "seg")) LerSeg(s);
    if (No n = filho(inf, "prodPred")) LerProdPred(n);
  }
  if (No n = filho(inf, "tot")) LerTot(n);
  LerLacres(inf, "lacres", MDFe.lacres);
  for (No a : filhos(inf, "autXML")) MDFe.autXML.New().CNPJCPF = cnpjcpf(a);
  if (No n = filho(inf, "infAdic")) {
    MDFe.infAdic.infAdFisco = texto(n, "infAdFisco");
    MDFe.infAdic.infCpl = texto(n, "infCpl");
  }
  if (No n = filho(inf, "infRespTec")) {
    // idCSRT and hashCSRT are kept as information from the file. The writer does not reuse them:
    // it computes the hash again from its own IdCSRT and CSRT.
    auto& r = MDFe.infRespTec;
    r.CNPJ = texto(n, "CNPJ");
    r.xContato = texto(n, "xContato");
    r.email = texto(n, "email");
    r.fone = texto(n, "fone");
    r.idCSRT = inteiro(n, "idCSRT");
    r.hashCSRT = texto(n, "hashCSRT");
  }
  // Signature and infMDFeSupl are siblings of infMDFe, so the lookup moves up to its parent.
  No mdfe = PaiDe(inf);
  if (No sig = filho(mdfe, "Signature")) LerAssinatura(sig, MDFe.signature);
  if (No supl = filho(mdfe, "infMDFeSupl")) {
    // The parser already hands a CDATA section over as its content.
    MDFe.infMDFeSupl.qrCodMDFe = texto(supl, "qrCodMDFe");
  }
  // The protocol lies one level higher again and is taken only when that element is really
  // mdfeProc, not some other envelope.
  if (No proc = PaiDe(mdfe); proc && NomeLocal(proc) == "mdfeProc")
    if (No prot = filho(proc, "protMDFe")) LerProtocolo(prot);
  return true;
}

// Under layout 1.00 the fields that came with 3.00 (tpTransp and the two indicators) are not
// touched and keep the manifest's own values.
void TMDFeR::LerIde(No n) {
  TIde& i = MDFe.Ide;
  i.cUF = inteiro(n, "cUF");
  i.tpAmb = codigo(n, "tpAmb", StrToTipoAmbiente);
  i.tpEmit = codigo(n, "tpEmit", StrToTpEmitente);
  if (v3()) i.tpTransp = codigo(n, "tpTransp", StrToTpTransp);
  i.modelo = texto(n, "mod");
  i.serie = inteiro(n, "serie");
  i.nMDF = inteiro(n, "nMDF");
  {
    // Stricter than inteiro(): the text may hold digits only, so a minus sign is refused as well.
    // The code is part of the access key, and a silent 0 would give a different key. The literal
    // path is for an absent element, which has no node to name.
    No c = filho(n, "cMDF");
    const std::string t = c ? Trim(TextoDe(c)) : std::string();
    const auto cod = LerInteiro(t);
    if (!cod || t.find_first_not_of("0123456789") != std::string::npos)
      throw ERUDaException("Valor inválido em " + (c ? CaminhoDe(c) : std::string("ide/cMDF")) +
                           ": \"" + t + "\" não é um número inteiro");
    i.cMDF = static_cast<int>(*cod);
  }
  i.cDV = inteiro(n, "cDV");
  i.modal = codigo(n, "modal", StrToModalMDFe);
  std::tie(i.dhEmi, i.dhEmiFuso) = dataHora(n, "dhEmi");
  i.tpEmis = codigo(n, "tpEmis", StrToTipoEmissao);
  i.procEmi = codigo(n, "procEmi", StrToProcessoEmissao);
  i.verProc = texto(n, "verProc");
  i.UFIni = texto(n, "UFIni");
  i.UFFim = texto(n, "UFFim");
  for (No m : filhos(n, "infMunCarrega")) {
    auto& item = i.infMunCarrega.New();
    item.cMunCarrega = inteiro(m, "cMunCarrega");
    item.xMunCarrega = texto(m, "xMunCarrega");
  }
  for (No p : filhos(n, "infPercurso")) i.infPercurso.New().UFPer = texto(p, "UFPer");
  std::tie(i.dhIniViagem, i.dhIniViagemFuso) = dataHora(n, "dhIniViagem");
  if (v3()) {
    // Compared with "1" directly, so an absent tag or any other text means tiNao and does not
    // refuse the document as codigo() would.
    i.indCanalVerde = texto(n, "indCanalVerde") == "1" ? tiSim : tiNao;
    i.indCarregaPosterior = texto(n, "indCarregaPosterior") == "1" ? tiSim : tiNao;
  }
}

// Without enderEmit the address keeps the values it had; with it, tags missing inside become empty
// or 0.
void TMDFeR::LerEmit(No n) {
  Temit& e = MDFe.emit;
  e.CNPJCPF = cnpjcpf(n);
  e.IE = texto(n, "IE");
  e.xNome = texto(n, "xNome");
  e.xFant = texto(n, "xFant");
  if (No d = filho(n, "enderEmit")) {
    TenderEmit& x = e.enderEmit;
    x.xLgr = texto(d, "xLgr");
    x.nro = texto(d, "nro");
    x.xCpl = texto(d, "xCpl");
    x.xBairro = texto(d, "xBairro");
    x.cMun = inteiro(d, "cMun");
    x.xMun = texto(d, "xMun");
    // Held as a number, so leading zeros are not kept: "01001000" is stored as 1001000.
    x.CEP = inteiro(d, "CEP");
    x.UF = texto(d, "UF");
    x.fone = texto(d, "fone");
    x.email = texto(d, "email");
  }
}

// Shared by the tractor and the trailers, whose owner groups have the same tags.
void TMDFeR::LerProp(No n, Tprop& p) {
  p.CNPJCPF = cnpjcpf(n);
  p.RNTRC = texto(n, "RNTRC");
  p.xNome = texto(n, "xNome");
  p.IE = texto(n, "IE");
  p.UF = texto(n, "UF");
  p.tpProp = codigo(n, "tpProp", StrToTipoProprietario);
}

// Serves both layouts: 1.00 fills rodo.valePed and 3.00 fills infANTT.valePed. The flag adds the
// value, the type and the vehicle category, which are read only for 3.00.
void TMDFeR::LerValePed(No vale, TvalePed& v, bool layout3) {
  for (No d : filhos(vale, "disp")) {
    auto& item = v.disp.New();
    item.CNPJForn = texto(d, "CNPJForn");
    item.CNPJPg = texto(d, "CNPJPg");
    // A payer identified by CPF goes into the same field, so CNPJPg may hold either number; CNPJ
    // wins when both are present.
    if (item.CNPJPg.empty()) item.CNPJPg = texto(d, "CPFPg");
    item.nCompra = texto(d, "nCompra");
    if (layout3) {
      item.vValePed = decimal(d, "vValePed");
      item.tpValePed = codigo(d, "tpValePed", StrToTpValePed);
    }
  }
  if (layout3) v.categCombVeic = codigo(vale, "categCombVeic", StrToCategCombVeic);
}

void TMDFeR::LerInfPag(No n) { LerPagamento(n, MDFe.rodo.infANTT.infPag.New()); }

// Does not depend on versao_, so it can be called for a payment group without LerXml having set a
// version. The item passed in is filled, not replaced.
void TMDFeR::LerPagamento(No n, TinfPagCollectionItem& p) {
  p.xNome = texto(n, "xNome");
  p.idEstrangeiro = texto(n, "idEstrangeiro");
  // A foreign identification excludes CNPJ and CPF: when idEstrangeiro has text, the other two are
  // not read.
  if (p.idEstrangeiro.empty()) p.CNPJCPF = cnpjcpf(n);
  for (No c : filhos(n, "Comp")) {
    auto& comp = p.Comp.New();
    comp.tpComp = codigo(c, "tpComp", StrToTpComp);
    comp.vComp = decimal(c, "vComp");
    comp.xComp = texto(c, "xComp");
  }
  p.vContrato = decimal(n, "vContrato");
  // Absent means "not high performance": the writer leaves the tag out for tiNao.
  p.indAltoDesemp = filho(n, "indAltoDesemp") ? codigo(n, "indAltoDesemp", StrToIndAltoDesemp) : tiNao;
  p.indPag = codigo(n, "indPag", StrToIndPag);
  p.vAdiant = decimal(n, "vAdiant");
  // Tested first because codigo() would give an absent tag the table's first value; this way the
  // item keeps its own default.
  if (!texto(n, "indAntecipaAdiant").empty())
    p.indAntecipaAdiant = codigo(n, "indAntecipaAdiant", StrToIndicador);
  // Instalments count only for payment by instalments, so indPag has to be read before this test.
  // With any other indPag, infPrazo groups are ignored.
  if (p.indPag == ipPrazo)
    for (No q : filhos(n, "infPrazo")) {
      auto& prazo = p.infPrazo.New();
      prazo.nParcela = inteiro(q, "nParcela");
      prazo.dVenc = data(q, "dVenc", tcDat);
      prazo.vParcela = decimal(q, "vParcela");
    }
  p.tpAntecip = codigo(n, "tpAntecip", StrToTpAntecip);
  if (No b = filho(n, "infBanc")) {
    // One way of payment survives, in the order PIX, CNPJIPEF, bank and branch. A group holding
    // both PIX and codBanco keeps just the PIX key.
    p.infBanc.PIX = texto(b, "PIX");
    if (p.infBanc.PIX.empty()) p.infBanc.CNPJIPEF = texto(b, "CNPJIPEF");
    if (p.infBanc.PIX.empty() && p.infBanc.CNPJIPEF.empty()) {
      p.infBanc.codBanco = texto(b, "codBanco");
      p.infBanc.codAgencia = texto(b, "codAgencia");
    }
  }
}

void TMDFeR::LerInfANTT(No n) {
  TinfANTT& a = MDFe.rodo.infANTT;
  a.RNTRC = texto(n, "RNTRC");
  for (No c : filhos(n, "infCIOT")) {
    auto& item = a.infCIOT.New();
    item.CIOT = texto(c, "CIOT");
    item.CNPJCPF = cnpjcpf(c);
  }
  if (No v = filho(n, "valePed")) LerValePed(v, a.valePed, true);
  for (No c : filhos(n, "infContratante")) {
    auto& item = a.infContratante.New();
    item.xNome = texto(c, "xNome");
    item.idEstrangeiro = texto(c, "idEstrangeiro");
    if (item.idEstrangeiro.empty()) item.CNPJCPF = cnpjcpf(c);
    if (No k = filho(c, "infContrato")) {
      item.infContrato.NroContrato = texto(k, "NroContrato");
      item.infContrato.vContratoGlobal = decimal(k, "vContratoGlobal");
    }
  }
  for (No p : filhos(n, "infPag")) LerInfPag(p);
}

void TMDFeR::LerRodo(No n) {
  Trodo& r = MDFe.rodo;
  No antt = filho(n, "infANTT");
  // A 3.00 document without infANTT takes neither branch, so RNTRC and CIOT stay as they were.
  if (v3() && antt) {
    LerInfANTT(antt);
    // The layout-1.00 fields mirror the registry of the agency.
    r.RNTRC = r.infANTT.RNTRC;
    // The older field has room for one CIOT, so the first of the list is copied; the test guards
    // the index when there is none.
    if (!r.infANTT.infCIOT.empty()) r.CIOT = r.infANTT.infCIOT[0].CIOT;
  } else if (!v3()) {
    r.RNTRC = texto(n, "RNTRC");
    r.CIOT = texto(n, "CIOT");
  }
  No tracao = filho(n, "veicTracao");
  // veicPrincipal is accepted as another name for the same group, and veicTracao wins if both
  // exist.
  if (!tracao) tracao = filho(n, "veicPrincipal");
  if (tracao) {
    TveicTracao& v = r.veicTracao;
    v.cInt = texto(tracao, "cInt");
    v.placa = texto(tracao, "placa");
    v.RENAVAM = texto(tracao, "RENAVAM");
    v.tara = inteiro(tracao, "tara");
    // Assigned only when the tag exists, so the model's default survives; a plain inteiro() would
    // overwrite it with 0, as happens for the trailers below.
    if (filho(tracao, "capKG")) v.capKG = inteiro(tracao, "capKG");
    v.capM3 = inteiro(tracao, "capM3");
    if (No p = filho(tracao, "prop")) LerProp(p, v.prop);
    for (No c : filhos(tracao, "condutor")) {
      auto& item = v.condutor.New();
      item.xNome = texto(c, "xNome");
      item.CPF = texto(c, "CPF");
    }
    v.tpRod = codigo(tracao, "tpRod", StrToTipoRodado);
    v.tpCar = codigo(tracao, "tpCar", StrToTipoCarroceria);
    v.UF = texto(tracao, "UF");  // the vehicle's own, never its owner's
  }
  for (No b : filhos(n, "veicReboque")) {
    auto& v = r.veicReboque.New();
    v.cInt = texto(b, "cInt");
    v.placa = texto(b, "placa");
    v.RENAVAM = texto(b, "RENAVAM");
    v.tara = inteiro(b, "tara");
    v.capKG = inteiro(b, "capKG");
    v.capM3 = inteiro(b, "capM3");
    if (No p = filho(b, "prop")) LerProp(p, v.prop);
    v.tpCar = codigo(b, "tpCar", StrToTipoCarroceria);
    v.UF = texto(b, "UF");
  }
  // In 3.00 the toll voucher sits inside infANTT and LerInfANTT has already read it.
  if (!v3())
    if (No vale = filho(n, "valePed")) LerValePed(vale, r.valePed, false);
  r.codAgPorto = texto(n, "codAgPorto");
  if (v3()) LerLacres(n, "lacRodo", r.lacRodo);
}

void TMDFeR::LerAereo(No n) {
  Taereo& a = MDFe.aereo;
  a.nac = texto(n, "nac");
  a.matr = texto(n, "matr");
  a.nVoo = texto(n, "nVoo");
  a.cAerEmb = texto(n, "cAerEmb");
  a.cAerDes = texto(n, "cAerDes");
  a.dVoo = data(n, "dVoo", tcDat);
}

// The four lists at the end are appended to, one item per element. An absent tpNav takes the first
// value of its table.
void TMDFeR::LerAquav(No n) {
  Taquav& a = MDFe.aquav;
  a.CNPJAgeNav = texto(n, "CNPJAgeNav");
  a.irin = texto(n, "irin");
  a.tpEmb = texto(n, "tpEmb");
  a.cEmbar = texto(n, "cEmbar");
  a.xEmbar = texto(n, "xEmbar");
  a.nViagem = texto(n, "nViag");
  a.cPrtEmb = texto(n, "cPrtEmb");
  a.cPrtDest = texto(n, "cPrtDest");
  a.prtTrans = texto(n, "prtTrans");
  a.tpNav = codigo(n, "tpNav", StrToTipoNavegacao);
  for (No t : filhos(n, "infTermCarreg")) {
    auto& item = a.infTermCarreg.New();
    item.cTermCarreg = texto(t, "cTermCarreg");
    item.xTermCarreg = texto(t, "xTermCarreg");
  }
  for (No t : filhos(n, "infTermDescarreg")) {
    auto& item = a.infTermDescarreg.New();
    item.cTermDescarreg = texto(t, "cTermDescarreg");
    item.xTermDescarreg = texto(t, "xTermDescarreg");
  }
  for (No e : filhos(n, "infEmbComb")) {
    auto& item = a.infEmbComb.New();
    item.cEmbComb = texto(e, "cEmbComb");
    item.xBalsa = texto(e, "xBalsa");
  }
  for (No u : filhos(n, "infUnidCargaVazia")) {
    auto& item = a.infUnidCargaVazia.New();
    item.idUnidCargaVazia = texto(u, "idUnidCargaVazia");
    item.tpUnidCargaVazia = codigo(u, "tpUnidCargaVazia", StrToUnidCarga);
  }
  for (No u : filhos(n, "infUnidTranspVazia")) {
    auto& item = a.infUnidTranspVazia.New();
    item.idUnidTranspVazia = texto(u, "idUnidTranspVazia");
    item.tpUnidTranspVazia = codigo(u, "tpUnidTranspVazia", StrToUnidTransp);
  }
}

// The train is a single group, while vag repeats and yields one list item per wagon in document
// order.
void TMDFeR::LerFerrov(No n) {
  Tferrov& f = MDFe.ferrov;
  if (No t = filho(n, "trem")) {
    f.xPref = texto(t, "xPref");
    std::tie(f.dhTrem, f.dhTremFuso) = dataHora(t, "dhTrem");
    f.xOri = texto(t, "xOri");
    f.xDest = texto(t, "xDest");
    f.qVag = inteiro(t, "qVag");
  }
  for (No v : filhos(n, "vag")) {
    auto& item = f.vag.New();
    item.pesoBC = decimal(v, "pesoBC");
    item.pesoR = decimal(v, "pesoR");
    item.tpVag = texto(v, "tpVag");
    item.serie = texto(v, "serie");
    item.nVag = inteiro(v, "nVag");
    item.nSeq = inteiro(v, "nSeq");
    item.TU = decimal(v, "TU");
  }
}

// Adds one item per element even when nLacre is missing inside it, in which case the number is
// empty. The tag is a parameter because the group is named lacres, lacRodo, lacUnidTransp or
// lacUnidCarga depending on its parent.
void TMDFeR::LerLacres(No pai, const char* tag, TlacresCollection& lista) {
  for (No l : filhos(pai, tag)) lista.New().nLacre = texto(l, "nLacre");
}

// Reads two nested levels, transport units and the cargo units within them. Both have a qtdRat;
// since lookups see direct children only, a cargo unit with 5.00 inside a transport unit with
// 10.00 cannot swap values with it.
void TMDFeR::LerUnidades(No pai, TinfUnidTranspCTeCollection& lista) {
  for (No u : filhos(pai, "infUnidTransp")) {
    auto& item = lista.New();
    item.tpUnidTransp = codigo(u, "tpUnidTransp", StrToUnidTransp);
    item.idUnidTransp = texto(u, "idUnidTransp");
    LerLacres(u, "lacUnidTransp", item.lacUnidTransp);
    for (No c : filhos(u, "infUnidCarga")) {
      auto& carga = item.infUnidCarga.New();
      carga.tpUnidCarga = codigo(c, "tpUnidCarga", StrToUnidCarga);
      carga.idUnidCarga = texto(c, "idUnidCarga");
      LerLacres(c, "lacUnidCarga", carga.lacUnidCarga);
      carga.qtdRat = decimal(c, "qtdRat");
    }
    item.qtdRat = decimal(u, "qtdRat");
  }
}

// The layout test is made here so that callers need none. Quantities stay as text and are
// therefore not checked as numbers.
void TMDFeR::LerPerigosos(No pai, TPeriCTeCollection& lista) {
  if (!v3()) return;
  for (No p : filhos(pai, "peri")) {
    auto& item = lista.New();
    item.nONU = texto(p, "nONU");
    item.xNomeAE = texto(p, "xNomeAE");
    item.xClaRisco = texto(p, "xClaRisco");
    item.grEmb = texto(p, "grEmb");
    item.qTotProd = texto(p, "qTotProd");
    item.qVolTipo = texto(p, "qVolTipo");
  }
}

// Reads all five kinds of document whatever the issuer type or modal, whereas the writer picks the
// kinds to emit from tpEmit and the modal.
void TMDFeR::LerInfDoc(No n) {
  for (No m : filhos(n, "infMunDescarga")) {
    auto& mun = MDFe.infDoc.infMunDescarga.New();
    mun.cMunDescarga = inteiro(m, "cMunDescarga");
    mun.xMunDescarga = texto(m, "xMunDescarga");
    for (No c : filhos(m, "infCTe")) {
      auto& item = mun.infCTe.New();
      item.chCTe = texto(c, "chCTe");
      item.SegCodBarra = texto(c, "SegCodBarra");
      if (v3()) item.indReentrega = texto(c, "indReentrega");
      LerUnidades(c, item.infUnidTransp);
      LerPerigosos(c, item.peri);
      if (No e = filho(c, "infEntregaParcial"); e && v3()) {
        item.infEntregaParcial.qtdTotal = decimal(e, "qtdTotal");
        item.infEntregaParcial.qtdParcial = decimal(e, "qtdParcial");
      }
    }
    for (No c : filhos(m, "infCT")) {
      auto& item = mun.infCT.New();
      item.nCT = texto(c, "nCT");
      item.serie = inteiro(c, "serie");
      item.subser = inteiro(c, "subser");
      item.dEmi = data(c, "dEmi", tcDat);
      item.vCarga = decimal(c, "vCarga");
      LerUnidades(c, item.infUnidTransp);
    }
    for (No c : filhos(m, "infNFe")) {
      auto& item = mun.infNFe.New();
      item.chNFe = texto(c, "chNFe");
      item.SegCodBarra = texto(c, "SegCodBarra");
      if (v3()) item.indReentrega = texto(c, "indReentrega");
      LerUnidades(c, item.infUnidTransp);
      LerPerigosos(c, item.peri);
    }
    for (No c : filhos(m, "infNF")) {
      auto& item = mun.infNF.New();
      item.CNPJ = texto(c, "CNPJ");
      item.UF = texto(c, "UF");
      item.nNF = inteiro(c, "nNF");
      item.serie = inteiro(c, "serie");
      item.dEmi = data(c, "dEmi", tcDat);
      item.vNF = decimal(c, "vNF");
      item.PIN = inteiro(c, "PIN");
      LerUnidades(c, item.infUnidTransp);
    }
    for (No c : filhos(m, "infMDFeTransp")) {
      auto& item = mun.infMDFeTransp.New();
      item.chMDFe = texto(c, "chMDFe");
      if (v3()) item.indReentrega = texto(c, "indReentrega");
      LerUnidades(c, item.infUnidTransp);
      LerPerigosos(c, item.peri);
    }
  }
}

void TMDFeR::LerSeg(No n) {
  auto& s = MDFe.seg.New();
  if (No r = filho(n, "infResp")) {
    s.respSeg = codigo(r, "respSeg", StrToRspSegMDFe);
    s.CNPJCPF = cnpjcpf(r);
  }
  if (No i = filho(n, "infSeg")) {
    s.xSeg = texto(i, "xSeg");
    s.CNPJ = texto(i, "CNPJ");
  }
  s.nApol = texto(n, "nApol");
  // nAver repeats directly under seg and is itself the value, so its own text is taken; texto()
  // would look for a child of that name.
  for (No a : filhos(n, "nAver")) s.aver.New().nAver = Trim(TextoDe(a));
}

void TMDFeR::LerProdPred(No n) {
  TprodPred& p = MDFe.prodPred;
  p.tpCarga = codigo(n, "tpCarga", StrToTpCarga);
  p.xProd = texto(n, "xProd");
  p.cEAN = texto(n, "cEAN");
  p.NCM = texto(n, "NCM");
  if (No l = filho(n, "infLotacao")) {
    // A place that is absent leaves its target untouched. CEP and coordinates are both read if
    // present; choosing between them is left to the writer.
    auto local = [&](No g, TinfLocal& x) {
      if (!g) return;
      x.CEP = inteiro(g, "CEP");
      x.latitude = real(g, "latitude");
      x.longitude = real(g, "longitude");
    };
    local(filho(l, "infLocalCarrega"), p.infLocalCarrega);
    local(filho(l, "infLocalDescarrega"), p.infLocalDescarrega);
  }
}

// The totals are taken as stated in the document and are not compared with the lists read before.
void TMDFeR::LerTot(No n) {
  Ttot& t = MDFe.tot;
  t.qCTe = inteiro(n, "qCTe");
  t.qCT = inteiro(n, "qCT");
  t.qNFe = inteiro(n, "qNFe");
  t.qNF = inteiro(n, "qNF");
  t.qMDFe = inteiro(n, "qMDFe");
  t.vCarga = decimal(n, "vCarga");
  t.cUnid = codigo(n, "cUnid", StrToUnidMed);
  t.qCarga = decimal(n, "qCarga");
}

// The parts lie at different depths (DigestValue under Reference, the certificate under KeyInfo),
// hence the search below sig instead of direct children. A missing part leaves its field as it
// was; of several certificates the first is kept.
void TMDFeR::LerAssinatura(No sig, TSignature& a) {
  if (No ref = descendente(sig, "Reference")) AtributoDe(ref, "URI", a.URI);
  if (No d = descendente(sig, "DigestValue")) a.DigestValue = Trim(TextoDe(d));
  if (No s = descendente(sig, "SignatureValue")) a.SignatureValue = Trim(TextoDe(s));
  if (No c = descendente(sig, "X509Certificate")) a.X509Certificate = Trim(TextoDe(c));
}

// A filled nProt is also what makes the writer wrap the manifest in mdfeProc again.
void TMDFeR::LerProtocolo(No prot) {
  No inf = filho(prot, "infProt");
  if (!inf) return;
  TProcMDFe& p = MDFe.procMDFe;
  p.tpAmb = codigo(inf, "tpAmb", StrToTipoAmbiente);
  p.verAplic = texto(inf, "verAplic");
  p.chMDFe = texto(inf, "chMDFe");
  p.dhRecbto = data(inf, "dhRecbto", tcDatHor);
  p.nProt = texto(inf, "nProt");
  p.digVal = texto(inf, "digVal");
  p.cStat = inteiro(inf, "cStat");
  p.xMotivo = texto(inf, "xMotivo");
  // infFisco is a sibling of infProt, so it is looked up in prot. It is not reached when infProt
  // is missing, because of the return above.
  if (No f = filho(prot, "infFisco")) {
    p.cMsg = inteiro(f, "cMsg");
    p.xMsg = texto(f, "xMsg");
  }
}

}  // namespace fiscal::mdfe
