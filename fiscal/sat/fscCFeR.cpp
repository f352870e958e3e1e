/*
 * Copies a CF-e XML text into the TCFe model, moving through the document with a tag reader that
 * remembers the current group. Selecting a group with rExtrai decides where the following field
 * reads look, so the order of selections and reads matters, and a parent is selected again before
 * its next child is sought. The text must be in Leitor before LerXml runs. LerXml takes the
 * version attributes first, since they decide which fields and note lists are read, and hands each
 * det group to LerItem while it is still selected.
 */
#include "fiscal/sat/fscCFeR.h"

#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::cfe {
namespace {

// The reader's value passes through a double and back to Decimal. The field type defaults to two
// places; quantities, unit prices and contribution rates ask for four.
Decimal Dec(TLeitor& l, const char* tag, TfscTipoCampo tipo = tcDe2) {
  return Decimal::fromDouble(LerDecimal(l.rCampo(tipo, tag)));
}
int Int(TLeitor& l, const char* tag) { return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, tag))); }
std::string Txt(TLeitor& l, const char* tag) { return LerTexto(l.rCampo(tcStr, tag)); }

// A version attribute: the number it holds ("0.08" or "0,08"); `atual` when it holds none.
Decimal Versao(const std::string& texto, Decimal atual) {
  if (texto.empty()) return atual;
  std::string t = texto;
  // parsePlain is given a point as separator, so commas are changed first: "0,08" is read as 0.08.
  // Text that is still no number leaves the current version in force.
  for (char& c : t)
    if (c == ',') c = '.';
  const auto v = Decimal::parsePlain(t);
  return v ? *v : atual;
}

// Hundredths times 100 give the Decimal's raw value: 8 becomes 800, which is 0.08.
bool AoMenos(const Decimal& v, int centesimos) { return v >= Decimal::fromRaw(centesimos * 100); }

// The model keeps the key without its "CFe" prefix. Upper-casing first lets one search match any
// mix of case; IdCFe puts the prefix back when writing.
std::string SemPrefixoCFe(std::string id) {
  id = UpperAscii(id);
  return SubstituirTodos(std::move(id), "CFE", "");
}

}  // namespace

bool TCFeR::LerXml() {
  TLeitor& l = Leitor;
  TCFe& c = cfe_;
  // The whole document is remembered because the signature is outside infCFe and can be sought
  // only after returning here.
  const TGrupoXml doc = l.Documento();
  // A device serial number marks an authorised receipt, which must not mix with older data. The
  // clearing has to come before the first field is stored.
  if (!l.rExtrai(1, "nserieSAT").empty()) c.Clear();

  if (!l.rExtrai(1, "infCFe").empty()) {
    c.infCFe.ID = SemPrefixoCFe(l.rAtributo("Id"));
    c.infCFe.versao = Versao(l.rAtributo("versao"), c.infCFe.versao);
    const auto sb = LerInteiro(l.rAtributo("versaoSB"));
    if (sb) c.infCFe.versaoSB = static_cast<int>(*sb);
    c.infCFe.versaoDadosEnt = Versao(l.rAtributo("versaoDadosEnt"), c.infCFe.versaoDadosEnt);
  }

  if (!l.rExtrai(1, "ide").empty()) {
    Tide& ide = c.ide;
    ide.cUF = Int(l, "cUF");
    ide.cNF = Int(l, "cNF");
    const std::string mod = Txt(l, "mod");
    // Going through text lets an absent or non-numeric model number leave the current value in
    // place.
    if (const auto m = LerInteiro(mod); m) ide.modelo = static_cast<int>(*m);
    ide.nserieSAT = Int(l, "nserieSAT");
    ide.nCFe = Int(l, "nCFe");
    const Variant d = l.rCampo(tcDatCFe, "dEmi");
    // The field value is a variant: anything other than a date, such as no value, resets the date
    // to an empty one. The time below follows the same rule.
    ide.dhEmi.date = std::holds_alternative<rtl::Date>(d) ? std::get<rtl::Date>(d) : rtl::Date{};
    const Variant h = l.rCampo(tcHorCFe, "hEmi");
    ide.dhEmi.time = std::holds_alternative<rtl::Time>(h) ? std::get<rtl::Time>(h) : rtl::Time{};
    ide.cDV = Int(l, "cDV");
    bool ok = false;
    ide.tpAmb = StrToTipoAmbiente(ok, Txt(l, "tpAmb"));
    ide.CNPJ = Txt(l, "CNPJ");
    ide.signAC = Txt(l, "signAC");
    ide.assinaturaQRCODE = Txt(l, "assinaturaQRCODE");
    ide.numeroCaixa = Int(l, "numeroCaixa");
  }

  if (!l.rExtrai(1, "emit").empty()) {
    TEmit& e = c.Emit;
    // Issuer data is merged: a blank or missing element keeps what the model already holds. The
    // address below is different, because once enderEmit exists all its fields are overwritten.
    auto substitui = [](std::string& campo, const std::string& lido) {
      if (!Trim(lido).empty()) campo = lido;
    };
    substitui(e.CNPJ, l.rCampoCNPJCPF());
    substitui(e.xNome, Txt(l, "xNome"));
    substitui(e.xFant, Txt(l, "xFant"));
    substitui(e.IE, Txt(l, "IE"));
    substitui(e.IM, Txt(l, "IM"));
    bool ok = false;
    if (const auto s = Txt(l, "cRegTrib"); !s.empty()) e.cRegTrib = s == "1" ? RTSimplesNacional : RTRegimeNormal;
    if (const auto s = Txt(l, "cRegTribISSQN"); !s.empty()) e.cRegTribISSQN = StrToRegTribISSQN(ok, s);
    if (const auto s = Txt(l, "indRatISSQN"); !s.empty()) e.indRatISSQN = StrToIndRatISSQN(ok, s);
    if (!l.rExtrai(2, "enderEmit").empty()) {
      TenderEmit& a = e.EnderEmit;
      a.xLgr = Txt(l, "xLgr");
      a.nro = Txt(l, "nro");
      a.xCpl = Txt(l, "xCpl");
      a.xBairro = Txt(l, "xBairro");
      a.xMun = Txt(l, "xMun");
      a.CEP = Int(l, "CEP");
    }
  }

  if (!l.rExtrai(1, "dest").empty()) {
    c.Dest.CNPJCPF = l.rCampoCNPJCPF();
    c.Dest.xNome = Txt(l, "xNome");
  }

  if (!l.rExtrai(1, "entrega").empty()) {
    TEntrega& e = c.Entrega;
    e.xLgr = Txt(l, "xLgr");
    e.nro = Txt(l, "nro");
    e.xCpl = Txt(l, "xCpl");
    e.xBairro = Txt(l, "xBairro");
    e.xMun = Txt(l, "xMun");
    e.UF = Txt(l, "UF");
  }

  // Items are those before the totals: a text without a total group has none.
  if (!l.rExtrai(1, "total").empty()) {
    for (int k = 1;; ++k) {
      // Items are fetched by position, counting from 1, until none is found. Starting again at
      // level 1 each time is needed because LerItem leaves a deeper group selected.
      if (l.rExtrai(1, "det", k).empty()) break;
      const std::string n = l.rAtributo("nItem");
      const auto nItem = LerInteiro(Trim(n));
      // Raised before LerItem adds this item, but the items read earlier stay in the model.
      if (!nItem) throw EConvertError("'" + n + "' não é um número de item válido (det nItem)");
      LerItem(static_cast<int>(*nItem));
    }
  }

  if (!l.rExtrai(1, "total").empty()) {
    TTotal& t = c.Total;
    // Both amounts are read while total itself is selected, before one of its child groups takes
    // its place.
    t.vCFe = Dec(l, "vCFe");
    t.vCFeLei12741 = Dec(l, "vCFeLei12741");
    if (!l.rExtrai(2, "ICMSTot").empty()) {
      TICMSTot& i = t.ICMSTot;
      i.vICMS = Dec(l, "vICMS");
      i.vProd = Dec(l, "vProd");
      i.vDesc = Dec(l, "vDesc");
      i.vPIS = Dec(l, "vPIS");
      i.vCOFINS = Dec(l, "vCOFINS");
      i.vPISST = Dec(l, "vPISST");
      i.vCOFINSST = Dec(l, "vCOFINSST");
      i.vOutro = Dec(l, "vOutro");
    }
    // ICMSTot may be the current group now, so total is selected again before looking for its
    // sibling.
    l.rExtrai(1, "total");
    if (!l.rExtrai(2, "ISSQNtot").empty()) {
      TISSQNtot& i = t.ISSQNtot;
      i.vBC = Dec(l, "vBC");
      i.vISS = Dec(l, "vISS");
      i.vPIS = Dec(l, "vPIS");
      i.vCOFINS = Dec(l, "vCOFINS");
      i.vPISST = Dec(l, "vPISST");
      i.vCOFINSST = Dec(l, "vCOFINSST");
    }
    l.rExtrai(1, "total");
    if (!l.rExtrai(2, "DescAcrEntr").empty()) {
      t.DescAcrEntr.vDescSubtot = Dec(l, "vDescSubtot");
      t.DescAcrEntr.vAcresSubtot = Dec(l, "vAcresSubtot");
    }
  }

  if (!l.rExtrai(1, "pgto").empty()) {
    c.Pagto.vTroco = Dec(l, "vTroco");
    for (int k = 1;; ++k) {
      // Reading the previous MP moved the reader into it; going back to pgto lets the k-th payment
      // be counted within the right parent.
      l.rExtrai(1, "pgto");
      if (l.rExtrai(2, "MP", k).empty()) break;
      TMPCollectionItem& mp = c.Pagto.Add();
      bool ok = false;
      mp.cMP = StrToCodigoMP(ok, Txt(l, "cMP"));
      mp.vMP = Dec(l, "vMP");
      mp.cAdmC = Int(l, "cAdmC");
      if (AoMenos(c.infCFe.versao, 9)) mp.cAut = Txt(l, "cAut");
    }
  }

  if (!l.rExtrai(1, "infAdic").empty()) {
    c.InfAdic.infCpl = Txt(l, "infCpl");
    // For versions up to 0.07 each note goes into both lists, so code using either one finds it.
    // The loop for 0.08 and later fills only the list under infCFe.
    if (c.infCFe.versao <= Decimal::fromRaw(700)) {
      for (int k = 1;; ++k) {
        l.rExtrai(1, "infAdic");
        if (l.rExtrai(2, "obsFisco", k).empty()) break;
        TobsFiscoCollectionItem o{l.rAtributo("xCampo"), Txt(l, "xTexto")};
        c.InfAdic.obsFisco.push_back(o);
        c.obsFisco.push_back(o);
      }
    }
  }

  if (AoMenos(c.infCFe.versao, 8)) {
    for (int k = 1;; ++k) {
      if (l.rExtrai(1, "obsFisco", k).empty()) break;
      c.obsFisco.push_back({l.rAtributo("xCampo"), Txt(l, "xTexto")});
    }
  }

  l.Grupo = doc;
  if (!l.rExtrai(1, "Signature").empty()) {
    c.signature.URI = l.rAtributo("URI", "Reference");
    c.signature.DigestValue = Txt(l, "DigestValue");
    c.signature.SignatureValue = Txt(l, "SignatureValue");
    c.signature.X509Certificate = Txt(l, "X509Certificate");
  }
  return true;
}

// Expects the det group to be selected on entry. It appends an item, then reads prod and imposto
// as two separate children of that det.
void TCFeR::LerItem(int nItem) {
  TLeitor& l = Leitor;
  TCFe& c = cfe_;
  TDetCollectionItem& det = c.AddDet();
  det.nItem = nItem;
  // Read first, while det is still the current group.
  det.infAdProd = Txt(l, "infAdProd");
  bool ok = false;
  // Saves the position on det, so that after prod and its notes have been visited GroupRestore can
  // return there to find imposto.
  l.GroupStore();
  if (!l.rExtrai(2, "prod").empty()) {
    TProd& p = det.Prod;
    p.cProd = Txt(l, "cProd");
    p.cEAN = Txt(l, "cEAN");
    p.xProd = Txt(l, "xProd");
    p.NCM = Txt(l, "NCM");
    if (AoMenos(c.infCFe.versao, 8)) p.CEST = Txt(l, "CEST");
    p.CFOP = Txt(l, "CFOP");
    p.uCom = Txt(l, "uCom");
    p.qCom = Dec(l, "qCom", tcDe4);
    p.vUnCom = Dec(l, "vUnCom", tcDe4);
    p.vProd = Dec(l, "vProd");
    p.indRegra = StrToIndRegra(ok, Txt(l, "indRegra"));
    p.vDesc = Dec(l, "vDesc");
    p.vOutro = Dec(l, "vOutro");
    p.vItem = Dec(l, "vItem");
    p.vRatDesc = Dec(l, "vRatDesc");
    p.vRatAcr = Dec(l, "vRatAcr");
    // The fuel flag has no element of its own and is recovered from the rule: truncation means
    // fuel. GerarProd makes the opposite step, so the flag survives reading and writing.
    p.EhCombustivel = p.indRegra == irTruncamento;
    for (int k = 1;; ++k) {
      l.rExtrai(2, "prod");
      if (l.rExtrai(3, "obsFiscoDet", k).empty()) break;
      p.obsFiscoDet.push_back({l.rAtributo("xCampoDet"), Txt(l, "xTextoDet")});
    }
  }
  l.GroupRestore();
  // An item without taxes is accepted and keeps the tax values it was created with.
  if (l.rExtrai(2, "imposto").empty()) return;
  TImposto& imp = det.Imposto;
  imp.vItem12741 = Dec(l, "vItem12741");
  // Returns to imposto and then enters the named tax, so the taxes can be tested in turn whichever
  // group the previous one left selected. Tax fields must be read right after a successful call.
  auto grupo = [&](const char* tag) {
    l.rExtrai(2, "imposto");
    return !l.rExtrai(3, tag).empty();
  };
  if (grupo("ICMS")) {
    imp.ICMS.orig = StrToOrigemMercadoria(ok, Txt(l, "Orig"));
    imp.ICMS.CST = StrToCSTIcms(ok, Txt(l, "CST"));
    const std::string csosn = Txt(l, "CSOSN");
    imp.ICMS.CSOSN = csosn.empty() ? csosnVazio : StrToCSOSNIcms(ok, csosn);
    imp.ICMS.pICMS = Dec(l, "pICMS");
    imp.ICMS.vICMS = Dec(l, "vICMS");
  }
  if (grupo("PIS")) {
    TPIS& p = imp.PIS;
    p.CST = StrToCstPis(ok, Txt(l, "CST"));
    p.vBC = Dec(l, "vBC");
    p.pPIS = Dec(l, "pPIS", tcDe4);
    p.vPIS = Dec(l, "vPIS");
    p.qBCProd = Dec(l, "qBCProd", tcDe4);
    p.vAliqProd = Dec(l, "vAliqProd", tcDe4);
  }
  if (grupo("PISST")) {
    TPISST& p = imp.PISST;
    p.vBc = Dec(l, "vBC");
    p.pPis = Dec(l, "pPIS", tcDe4);
    p.qBCProd = Dec(l, "qBCProd", tcDe4);
    p.vAliqProd = Dec(l, "vAliqProd", tcDe4);
    p.vPIS = Dec(l, "vPIS");
  }
  if (grupo("COFINS")) {
    TCOFINS& p = imp.COFINS;
    p.CST = StrToCstCofins(ok, Txt(l, "CST"));
    p.vBC = Dec(l, "vBC");
    p.pCOFINS = Dec(l, "pCOFINS", tcDe4);
    p.qBCProd = Dec(l, "qBCProd", tcDe4);
    p.vAliqProd = Dec(l, "vAliqProd", tcDe4);
    p.vCOFINS = Dec(l, "vCOFINS");
  }
  if (grupo("COFINSST")) {
    TCOFINSST& p = imp.COFINSST;
    p.vBC = Dec(l, "vBC");
    p.pCOFINS = Dec(l, "pCOFINS", tcDe4);
    p.qBCProd = Dec(l, "qBCProd", tcDe4);
    p.vAliqProd = Dec(l, "vAliqProd", tcDe4);
    p.vCOFINS = Dec(l, "vCOFINS");
  }
  if (grupo("ISSQN")) {
    TISSQN& i = imp.ISSQN;
    i.vDeducISSQN = Dec(l, "vDeducISSQN");
    i.vBC = Dec(l, "vBC");
    i.vAliq = Dec(l, "vAliq");
    i.vISSQN = Dec(l, "vISSQN");
    i.cMunFG = Int(l, "cMunFG");
    i.cListServ = Txt(l, "cListServ");
    i.cServTribMun = Txt(l, "cServTribMun");
    i.cNatOp = Int(l, "cNatOp");
    // Passing through an integer drops leading zeros, so "01" is looked up as "1".
    i.indIncFisc = StrToIndIncentivo(ok, std::to_string(Int(l, "indIncFisc")));
  }
}

}  // namespace fiscal::cfe
