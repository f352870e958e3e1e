// The INI form of a sale: TCFe::LoadFromIni. Each value has its preferred key and, for
// most fields, an older key read as its default; the model is not cleared first, and
// items, payments and observations are appended.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/sat/fscCFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/ini/ini.h"

namespace fiscal::cfe {
namespace {

// Section numbers are padded to three digits, so item 7 is looked up as "Produto007". The width is
// a minimum: 1000 gives "1000".
std::string Tres(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%03d", n);
  return b;
}

// Wraps the INI file with typed lookups that take a default. Text and integer reads fall back
// quietly, while decimal reads raise an error on text that is not a number, which makes
// LoadFromIni return false.
class Leitor {
 public:
  explicit Leitor(const ini::IniFile& f) : f_(f) {}
  // The default stands in only for an absent key. A key written with nothing after the "=" counts
  // as present, so its own value is returned and the default is not used.
  std::string S(const std::string& sec, const std::string& key, const std::string& def = "") const {
    return f_.valueExists(sec, key) ? f_.readString(sec, key) : def;
  }
  // key, else the older key, else the default.
  std::string S2(const std::string& sec, const std::string& key, const std::string& antiga,
                 const std::string& def = "") const {
    // The older key's result is handed over as the default of the preferred one, so when both are
    // present the preferred key wins, even if it is blank.
    return S(sec, key, S(sec, antiga, def));
  }
  bool Existe(const std::string& sec, const std::string& key) const { return f_.valueExists(sec, key); }
  bool Secao(const std::string& sec) const { return f_.sectionExists(sec); }
  int I(const std::string& sec, const std::string& key, int def) const {
    // Blank or non-numeric text gives the default instead of an error, unlike Numero.
    const auto v = LerInteiro(Trim(S(sec, key)));
    return v ? static_cast<int>(*v) : def;
  }
  int I2(const std::string& sec, const std::string& key, const std::string& antiga, int def) const {
    return I(sec, key, I(sec, antiga, def));
  }
  Decimal D2(const std::string& sec, const std::string& key, const std::string& antiga, const Decimal& def = {}) const {
    const std::string t = S2(sec, key, antiga);
    // Presence is tested apart from the text because a blank value and a missing key differ: blank
    // goes to Numero and becomes 0, while def is returned only when neither key exists.
    if (!Existe(sec, key) && !Existe(sec, antiga)) return def;
    return Numero(t, key);
  }
  Decimal D(const std::string& sec, const std::string& key, const Decimal& def = {}) const {
    return Existe(sec, key) ? Numero(S(sec, key), key) : def;
  }
  // "." or "," as decimal separator, only the last one counting; an empty value is 0 and
  // a value that is no number an error naming its key.
  static Decimal Numero(const std::string& texto, const std::string& key) {
    std::string t = Trim(texto);
    if (t.empty()) return {};
    // The last separator is taken as the decimal point and earlier ones are dropped as grouping.
    // "1.234,56" has its last separator at index 5, so the point at index 1 disappears and
    // "1234.56" is parsed. With a single separator, "1,234" becomes "1.234".
    const auto p = t.find_last_of(".,");
    std::string n;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '.' || t[i] == ',') {
        if (i == p) n += '.';
      } else {
        n += t[i];
      }
    }
    const auto v = Decimal::parsePlain(n);
    if (!v) throw std::invalid_argument("Valor inválido na chave " + key + ": " + texto);
    return *v;
  }

 private:
  // Only a reference is held, so the IniFile must outlive the reader; LoadFromIni keeps the file
  // in a local for that reason.
  const ini::IniFile& f_;
};

// dd/mm/yyyy, the short date of the workstations; empty gives the default.
rtl::Date Data(const std::string& t, const rtl::Date& def) {
  const std::string s = Trim(t);
  if (s.empty()) return def;
  int d = 0, m = 0, a = 0;
  // All three numbers must be read, otherwise the text is refused. The year is read last but goes
  // first into the Date built below.
  if (std::sscanf(s.c_str(), "%d/%d/%d", &d, &m, &a) != 3) throw std::invalid_argument("Data inválida: " + t);
  rtl::Date r{a, m, d};
  if (!r.isValid()) throw std::invalid_argument("Data inválida: " + t);
  return r;
}

// Reads hh:mm or hh:mm:ss; a blank text gives the default. With two numbers the seconds keep their
// initial 0, so "14:30" becomes 14:30:00, and fewer than two is an error.
rtl::Time Hora(const std::string& t, const rtl::Time& def) {
  const std::string s = Trim(t);
  if (s.empty()) return def;
  int h = 0, n = 0, sg = 0;
  const int lidos = std::sscanf(s.c_str(), "%d:%d:%d", &h, &n, &sg);
  if (lidos < 2) throw std::invalid_argument("Hora inválida: " + t);
  rtl::Time r{h, n, sg, 0};
  if (!r.isValid()) throw std::invalid_argument("Hora inválida: " + t);
  return r;
}

// Turns each \xHH escape into the byte it names, so INI text passed as a single line can carry its
// line breaks as \x0D\x0A. A backslash that does not start a complete escape is copied as it is.
std::string SemEscapes(const std::string& t) {
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The bound i + 3 < size guarantees that both hex digits exist before they are tested; a text
    // ending in "\x4" is therefore left alone.
    if (t[i] == '\\' && i + 3 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X') && std::isxdigit(static_cast<unsigned char>(t[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(t[i + 3]))) {
      r += static_cast<char>(std::stoi(t.substr(i + 2, 2), nullptr, 16));
      // Skips three characters here and the fourth through the loop's own increment.
      i += 3;
    } else {
      r += t[i];
    }
  }
  return r;
}

// Decides whether the argument is INI text or a file name. Text is recognised by holding "[", "]"
// and "=" together, so a path containing all three would be taken as text. Only text is unescaped;
// a path keeps its backslashes unchanged.
ini::IniFile Carregar(const std::string& arg) {
  if (arg.find('[') != std::string::npos && arg.find(']') != std::string::npos && arg.find('=') != std::string::npos)
    return ini::IniFile::fromText(SemEscapes(arg));
  // The argument is now treated as a file name: 1 to 254 characters, with no wildcard, redirection
  // or line break. This stops text that lacks a section or a key from being looked up on disk.
  const bool valido = !arg.empty() && arg.size() <= 254 && arg.find_first_of("<>\"|?*\r\n") == std::string::npos;
  if (!valido) throw std::invalid_argument("String INI informada não é válida.");
  if (!std::filesystem::exists(arg)) throw std::invalid_argument("Arquivo: " + arg + " não encontrado.");
  return ini::IniFile(arg);
}

// Versions are compared as scaled integers: hundredths times 100 gives the raw value, so 9 becomes
// 900, which stands for 0.09.
bool AoMenos(const Decimal& v, int centesimos) { return v >= Decimal::fromRaw(centesimos * 100); }

// Appends one item for each section Produto001, Produto002 and so on, then fills its taxes from
// sections that carry the same number. Tax sections that are missing leave the new item's tax
// values as AddDet made them.
void LerItens(const Leitor& l, TCFe& c) {
  bool ok = false;
  for (int n = 1;; ++n) {
    const std::string sec = "Produto" + Tres(n);
    const std::string codigo = l.S2(sec, "cProd", "Codigo", "FIM");
    // The list ends at the first number with no code key, or with the code "FIM". A gap therefore
    // hides what follows: with 001 and 003 present, only 001 is read.
    if (codigo == "FIM") break;
    TDetCollectionItem& d = c.AddDet();
    d.nItem = n;
    d.infAdProd = l.S(sec, "infAdProd");
    TProd& p = d.Prod;
    p.cProd = codigo;
    p.cEAN = l.S2(sec, "cEAN", "EAN");
    p.xProd = l.S2(sec, "xProd", "Descricao");
    p.NCM = l.S(sec, "NCM");
    p.CEST = l.S(sec, "CEST");
    p.CFOP = l.S(sec, "CFOP");
    p.uCom = l.S2(sec, "uCom", "Unidade");
    p.EhCombustivel = l.I(sec, "Combustivel", 0) == 1;
    p.qCom = l.D2(sec, "qCom", "Quantidade");
    p.vUnCom = l.D2(sec, "vUnCom", "ValorUnitario");
    p.vProd = l.D2(sec, "vProd", "ValorTotal");
    // GerarProd in the writer sets indRegra again from EhCombustivel, so for the generated XML the
    // Combustivel key is the one that counts.
    p.indRegra = StrToIndRegra(ok, l.S(sec, "indRegra", "A"));
    p.vDesc = l.D2(sec, "vDesc", "ValorDesconto");
    p.vOutro = l.D(sec, "vOutro");
    p.vItem = l.D(sec, "vItem");
    p.vRatDesc = l.D(sec, "vRatDesc");
    p.vRatAcr = l.D(sec, "vRatAcr");
    d.Imposto.vItem12741 = l.D2(sec, "vItem12741", "vTotTrib");
    for (int m = 1;; ++m) {
      // The section name joins item and note numbers: the second note of item 1 is
      // "OBSFISCODET001002". The first note without a field name ends the list.
      const std::string so = "OBSFISCODET" + Tres(n) + Tres(m);
      const std::string campo = l.S(so, "xCampoDet");
      if (campo.empty()) break;
      p.obsFiscoDet.push_back({campo, l.S(so, "xTextoDet")});
    }
    TImposto& imp = d.Imposto;
    const std::string si = "ICMS" + Tres(n);
    // Either code is enough to read the group. With only CSOSN given, CST takes "00"; which of the
    // two is written depends on the issuer's regime, in GerarICMS.
    if (l.Existe(si, "CST") || l.Existe(si, "CSOSN")) {
      imp.ICMS.orig = StrToOrigemMercadoria(ok, l.S2(si, "orig", "Origem", "0"));
      imp.ICMS.CST = StrToCSTIcms(ok, l.S(si, "CST", "00"));
      const std::string csosn = l.S(si, "CSOSN");
      imp.ICMS.CSOSN = csosn.empty() ? csosnVazio : StrToCSOSNIcms(ok, csosn);
      imp.ICMS.pICMS = l.D2(si, "pICMS", "Aliquota");
      imp.ICMS.vICMS = l.D2(si, "vICMS", "Valor");
    }
    const std::string sp = "PIS" + Tres(n);
    if (l.Existe(sp, "CST")) {
      imp.PIS.CST = StrToCstPis(ok, l.S(sp, "CST", "01"));
      imp.PIS.vBC = l.D2(sp, "vBC", "ValorBase");
      imp.PIS.pPIS = l.D2(sp, "pPIS", "Aliquota");
      imp.PIS.qBCProd = l.D2(sp, "qBCProd", "Quantidade");
      imp.PIS.vAliqProd = l.D2(sp, "vAliqProd", "ValorAliquota");
      imp.PIS.vPIS = l.D2(sp, "vPIS", "Valor");
    }
    // ST sections count as present when a base or quantity key is given.
    auto presente = [&](const std::string& s) {
      const bool antigas = l.Existe(s, "ValorBase") || l.Existe(s, "Quantidade");
      return antigas || l.Existe(s, "vBC") || l.Existe(s, "qBCProd");
    };
    const std::string sps = "PISST" + Tres(n);
    // A section holding just a rate or an amount does not pass this test, and the item's ST group
    // keeps its initial values.
    if (presente(sps)) {
      imp.PISST.vBc = l.D2(sps, "vBC", "ValorBase");
      imp.PISST.pPis = l.D2(sps, "pPis", "AliquotaPerc");
      imp.PISST.qBCProd = l.D2(sps, "qBCProd", "Quantidade");
      imp.PISST.vAliqProd = l.D2(sps, "vAliqProd", "AliquotaValor");
      imp.PISST.vPIS = l.D2(sps, "vPIS", "ValorPISST");
    }
    const std::string sc = "COFINS" + Tres(n);
    if (l.Existe(sc, "CST")) {
      imp.COFINS.CST = StrToCstCofins(ok, l.S(sc, "CST", "01"));
      imp.COFINS.vBC = l.D2(sc, "vBC", "ValorBase");
      imp.COFINS.pCOFINS = l.D2(sc, "pCOFINS", "Aliquota");
      imp.COFINS.qBCProd = l.D2(sc, "qBCProd", "Quantidade");
      imp.COFINS.vAliqProd = l.D2(sc, "vAliqProd", "ValorAliquota");
      imp.COFINS.vCOFINS = l.D2(sc, "vCOFINS", "Valor");
    }
    const std::string scs = "COFINSST" + Tres(n);
    if (presente(scs)) {
      imp.COFINSST.vBC = l.D2(scs, "vBC", "ValorBase");
      imp.COFINSST.pCOFINS = l.D2(scs, "pCOFINS", "AliquotaPerc");
      imp.COFINSST.qBCProd = l.D2(scs, "qBCProd", "Quantidade");
      imp.COFINSST.vAliqProd = l.D2(scs, "vAliqProd", "AliquotaValor");
      imp.COFINSST.vCOFINS = l.D2(scs, "vCOFINS", "ValorCOFINSST");
    }
    const std::string ss = "ISSQN" + Tres(n);
    // Here the section's existence is enough, with no key required. A cNatOp above 0 is what later
    // makes the writer emit ISSQN in place of ICMS; left out, it becomes 0 and ICMS is written.
    if (l.Secao(ss)) {
      TISSQN& i = imp.ISSQN;
      i.vDeducISSQN = l.D(ss, "vDeducISSQN");
      i.vBC = l.D2(ss, "vBC", "ValorBase");
      i.vAliq = l.D2(ss, "vAliq", "Aliquota");
      i.vISSQN = l.D2(ss, "vISSQN", "ValorISSQN");
      i.cMunFG = l.I2(ss, "cMunFG", "MunicipioFatoGerador", 0);
      i.cListServ = l.S2(ss, "cListServ", "CodigoServico");
      i.cServTribMun = l.S(ss, "cServTribMun");
      i.cNatOp = l.I(ss, "cNatOp", 0);
      i.indIncFisc = StrToIndIncentivo(ok, l.S(ss, "indIncFisc", "0"));
    }
  }
}

// Copies the whole INI into the model. Identification and issuer fields use the model's current
// value as default, so missing keys leave them as they were; recipient, totals and change have no
// such default and are overwritten with empty or zero.
void Ler(const Leitor& l, TCFe& c) {
  bool ok = false;
  // Read before anything else because the version decides below whether cAut is read and which
  // list receives the fiscal notes.
  c.infCFe.versaoDadosEnt = l.D("infCFe", "versao", c.infCFe.versaoDadosEnt);

  const std::string id = "Identificacao";
  const std::string siglaUF = l.S("Emitente", "UF", SiglaUFDoCodigo(c.ide.cUF));
  // An explicit cUF wins. Otherwise the code is derived from the issuer's state, for example "SP"
  // gives 35, and without that key from the state the model already holds.
  c.ide.cUF = l.I(id, "cUF", CodigoUFDaSigla(siglaUF));
  c.ide.cNF = l.I2(id, "cNF", "Codigo", c.ide.cNF);
  c.ide.modelo = l.I2(id, "mod", "Modelo", c.ide.modelo);
  c.ide.nserieSAT = l.I(id, "nserieSAT", c.ide.nserieSAT);
  c.ide.nCFe = l.I2(id, "nCFe", "nNF", c.ide.nCFe);
  const std::string data = l.S(id, "dhEmi", l.S(id, "dEmi", l.S(id, "Emissao")));
  // Only the part before the first space is the date; with no space, find returns npos and substr
  // keeps the whole text.
  c.ide.dhEmi.date = Data(data.substr(0, data.find(' ')), c.ide.dhEmi.date);
  // The time must come from the same key as the date: from the text after the space when dhEmi is
  // given, otherwise from hEmi. If no time is found the model's time stays.
  if (l.Existe(id, "dhEmi")) {
    const auto b = data.find(' ');
    c.ide.dhEmi.time = b == std::string::npos ? c.ide.dhEmi.time : Hora(data.substr(b + 1), c.ide.dhEmi.time);
  } else {
    c.ide.dhEmi.time = Hora(l.S(id, "hEmi"), c.ide.dhEmi.time);
  }
  c.ide.cDV = l.I(id, "cDV", c.ide.cDV);
  // The current value is encoded as the default and decoded again, so a missing key leaves the
  // environment unchanged. The ISSQN fields of the issuer below work the same way.
  c.ide.tpAmb = StrToTipoAmbiente(ok, l.S(id, "tpAmb", TipoAmbienteToStr(c.ide.tpAmb)));
  c.ide.CNPJ = l.S(id, "CNPJ", c.ide.CNPJ);
  c.ide.signAC = l.S(id, "signAC", c.ide.signAC);
  c.ide.assinaturaQRCODE = l.S(id, "assinaturaQRCODE", c.ide.assinaturaQRCODE);
  c.ide.numeroCaixa = l.I(id, "numeroCaixa", c.ide.numeroCaixa);

  const std::string em = "Emitente";
  TEmit& e = c.Emit;
  e.CNPJ = l.S2(em, "CNPJ", "CNPJCPF", e.CNPJ);
  e.xNome = l.S2(em, "xNome", "Razao", e.xNome);
  e.xFant = l.S2(em, "xFant", "Fantasia", e.xFant);
  e.IE = l.S(em, "IE", e.IE);
  e.IM = l.S(em, "IM", e.IM);
  e.cRegTrib = l.S(em, "cRegTrib", e.cRegTrib == RTSimplesNacional ? "1" : "3") == "1" ? RTSimplesNacional : RTRegimeNormal;
  e.cRegTribISSQN = StrToRegTribISSQN(ok, l.S(em, "cRegTribISSQN", RegTribISSQNToStr(e.cRegTribISSQN)));
  e.indRatISSQN = StrToIndRatISSQN(ok, l.S(em, "indRatISSQN", IndRatISSQNToStr(e.indRatISSQN)));
  TenderEmit& a = e.EnderEmit;
  a.xLgr = l.S2(em, "xLgr", "Logradouro", a.xLgr);
  a.nro = l.S2(em, "nro", "Numero", a.nro);
  a.xCpl = l.S2(em, "xCpl", "Complemento", a.xCpl);
  a.xBairro = l.S2(em, "xBairro", "Bairro", a.xBairro);
  a.xMun = l.S2(em, "xMun", "Cidade", a.xMun);
  a.CEP = l.I(em, "CEP", a.CEP);

  c.Dest.CNPJCPF = l.S("Destinatario", "CNPJ", l.S("Destinatario", "CNPJCPF", l.S("Destinatario", "CPF")));
  c.Dest.xNome = l.S2("Destinatario", "xNome", "NomeRazao");

  // The delivery address is replaced as a whole, and only when a street is given. The braces fill
  // TEntrega by position, so their order must follow its declaration.
  if (!l.S("Entrega", "xLgr").empty()) {
    const std::string s = "Entrega";
    c.Entrega = {l.S(s, "xLgr"), l.S(s, "nro"), l.S(s, "xCpl"), l.S(s, "xBairro"), l.S(s, "xMun"), l.S(s, "UF")};
  }

  LerItens(l, c);

  const std::string t = "Total";
  TTotal& tot = c.Total;
  tot.ICMSTot.vICMS = l.D2(t, "vICMS", "ValorICMS");
  tot.ICMSTot.vProd = l.D2(t, "vProd", "ValorProduto");
  tot.ICMSTot.vDesc = l.D2(t, "vDesc", "ValorDesconto");
  tot.ICMSTot.vPIS = l.D2(t, "vPIS", "ValorPIS");
  tot.ICMSTot.vCOFINS = l.D2(t, "vCOFINS", "ValorCOFINS");
  tot.ICMSTot.vPISST = l.D2(t, "vPISST", "ValorPISST");
  tot.ICMSTot.vCOFINSST = l.D2(t, "vCOFINSST", "ValorCOFINSST");
  tot.ICMSTot.vOutro = l.D2(t, "vOutro", "ValorOutrasDespesas");
  tot.vCFe = l.D2(t, "vCFe", "ValorNota");
  tot.vCFeLei12741 = l.D2(t, "vCFeLei12741", "vTotTrib");
  // The ISSQN totals share key names with ICMSTot in Total; their own section is read
  // through its older keys.
  auto iss = [&](const char* chave, const char* antiga) {
    return l.Existe(t, chave) ? l.D(t, chave) : l.D("ISSQNtot", antiga);
  };
  tot.ISSQNtot.vBC = iss("vBC", "ValorBaseISS");
  tot.ISSQNtot.vISS = iss("vISS", "ValorISSQN");
  tot.ISSQNtot.vPIS = iss("vPIS", "ValorPISISS");
  tot.ISSQNtot.vCOFINS = iss("vCOFINS", "ValorCONFINSISS");
  tot.ISSQNtot.vPISST = iss("vPISST", "ValorPISISSST");
  tot.ISSQNtot.vCOFINSST = iss("vCOFINSST", "ValorCONFINSISSST");
  tot.DescAcrEntr.vAcresSubtot = l.Existe(t, "vAcresSubtot") ? l.D(t, "vAcresSubtot") : l.D("DescAcrEntr", "vAcresSubtot");
  tot.DescAcrEntr.vDescSubtot = l.Existe(t, "vDescSubtot") ? l.D(t, "vDescSubtot") : l.D("DescAcrEntr", "vDescSubtot");
  c.Pagto.vTroco = l.D(t, "vTroco");

  for (int n = 1;; ++n) {
    // A payment section counts when cMP is neither empty nor "FIM". Each number is tried as "pag"
    // and then as "Pagto", so both names may be mixed in a file, but a number found under neither
    // ends the list.
    auto qualifica = [&](const std::string& s) {
      const std::string v = l.S(s, "cMP");
      return !v.empty() && v != "FIM";
    };
    std::string s = "pag" + Tres(n);
    if (!qualifica(s)) s = "Pagto" + Tres(n);
    if (!qualifica(s)) break;
    TMPCollectionItem& mp = c.Pagto.Add();
    mp.cMP = StrToCodigoMP(ok, l.S(s, "cMP"));
    mp.vMP = l.D2(s, "vMP", "vPag");
    mp.cAdmC = l.I(s, "cAdmC", 0);
    if (AoMenos(c.infCFe.versaoDadosEnt, 9)) mp.cAut = l.S(s, "cAut");
  }

  c.InfAdic.infCpl = l.S2("DadosAdicionais", "infCpl", "Complemento");
  for (int n = 1;; ++n) {
    const std::string s = "ObsFisco" + Tres(n);
    const std::string campo = l.S2(s, "xCampo", "Campo");
    if (campo.empty() || campo == "FIM") break;
    TobsFiscoCollectionItem o{campo, l.S2(s, "xTexto", "Texto")};
    // Up to 0.07 the notes belong inside infAdic, later ones directly under infCFe. The writer
    // picks its list by the same version, so a note stored in the other list would not appear in
    // the XML.
    if (c.infCFe.versaoDadosEnt <= Decimal::fromRaw(700))
      c.InfAdic.obsFisco.push_back(o);
    else
      c.obsFisco.push_back(o);
  }
}

}  // namespace

bool TCFe::LoadFromIni(const std::string& iniArquivoOuString) {
  // Loaded outside the try: a bad argument or a missing file reaches the caller as an exception,
  // with the model still untouched.
  const ini::IniFile f = Carregar(iniArquivoOuString);
  try {
    Ler(Leitor(f), *this);
    return true;
  } catch (const std::exception&) {
    // A failure halfway leaves a partly filled model, so everything is cleared, including what it
    // held before the call.
    Clear();
    return false;
  }
}

}  // namespace fiscal::cfe
