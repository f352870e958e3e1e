/*
 * Turns a manifest into INI text, and reads such text, or a file holding it, into a manifest or a
 * batch of events. Escritor collects keys under a current section and Leitor answers typed reads;
 * writer and reader share the section and key names, so a name changed on one side must be changed
 * on the other. Repeated groups become numbered sections, and a nested group adds its own number
 * after that of its parent. Reading counts from 1 and stops at the first number that is absent, so
 * the numbering must have no gaps.
 */
#include "fiscal/mdfe/MDFeIni.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValoresIni.h"
#include "platform/ini/ini.h"

namespace fiscal::mdfe {
namespace {

// Gives the zero-padded numbers of the section names: 7 with width 3 is 007.
std::string N(int v, int largura) { return IntToStrZeros(v, largura); }

// A null date becomes an empty value, which Leitor::Dt turns back into a null date. Other dates
// come out as YYYY-MM-DDThh:mm:ss, 19 characters that fit the buffer with their terminator. No UTC
// offset is written.
std::string DataHora(const TDateTime& d) {
  if (d.isNull()) return "";
  char b[24];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", d.date.year, d.date.month, d.date.day,
                d.time.hour, d.time.minute, d.time.second);
  return b;
}

std::string Dec(Decimal v) { return v.plain(4); }
// Written with to_chars: a point whatever the process locale.
std::string Real(double v) {
  // Ample for a coordinate with six decimals: -23.5 becomes -23.500000.
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 6);
  return std::string(b, r.ptr);
}

// Builds the INI text section by section. Secao only records a name, and each later K writes there
// until the next Secao. A group's own keys must therefore be written before any loop or helper
// that opens sections for its children, or they land in a child's section.
class Escritor {
 public:
  void Secao(const std::string& s) { secao_ = s; }
  // The other overloads end here, so a value is escaped exactly once.
  void K(const std::string& k, const std::string& v) { ini_.writeString(secao_, k, Escapar(v)); }
  void K(const std::string& k, int v) { K(k, std::to_string(v)); }
  void K(const std::string& k, Decimal v) { K(k, Dec(v)); }
  std::string Texto() const {
    // Drops carriage returns and folds runs of line feeds into one, which takes out blank lines.
    // Values lose nothing, because Escapar has already replaced the line breaks inside them.
    std::string t = ini_.text(), r;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (!(t[i] == '\n' && !r.empty() && r.back() == '\n') && t[i] != '\r') r += t[i];
    return r;
  }

 private:
  // A line break inside a value would end its INI line, so LF and CR are written as \x0A and \x0D.
  // The backslash is escaped too, as \x5C; otherwise a value that already contains the characters
  // \x41 would be read back as the letter A.
  static std::string Escapar(const std::string& v) {
    std::string r;
    for (char c : v) {
      if (c == '\n' || c == '\r' || c == '\\') {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", static_cast<unsigned char>(c));
        r += b;
      } else {
        r += c;
      }
    }
    return r;
  }
  ini::IniFile ini_ = ini::IniFile::fromText("");
  std::string secao_;
};

// Reads typed values out of INI text. The accessors differ in what they tolerate: text and
// integers fall back to a default, while decimals, coordinates and dates raise an ERUDaException
// that names the section, the key and the content.
class Leitor {
 public:
  explicit Leitor(const std::string& texto) : ini_(ini::IniFile::fromText(texto)) {}
  bool Existe(const std::string& s) const { return ini_.sectionExists(s); }
  bool Tem(const std::string& s, const std::string& k) const { return ini_.valueExists(s, k); }
  // The default stands in only for a key that is not found; a key found with an empty value gives
  // empty text. The result is unescaped but not trimmed here, so callers that test for blank trim
  // it themselves.
  std::string T(const std::string& s, const std::string& k, const std::string& padrao = "") const {
    return Tem(s, k) ? Desescapar(ini_.readString(s, k)) : padrao;
  }
  // Blank content and content that LerInteiro rejects both give the default, without an error.
  int I(const std::string& s, const std::string& k, int padrao = 0) const {
    const std::string v = Trim(T(s, k));
    if (v.empty()) return padrao;
    const auto n = LerInteiro(v);
    return n ? static_cast<int>(*n) : padrao;
  }
  // A missing key reaches NumeroIni as empty text, so that function decides whether an absent
  // amount is acceptable.
  Decimal D(const std::string& s, const std::string& k) const {
    const std::string v = Trim(T(s, k));
    const auto d = NumeroIni(v);
    if (!d) throw ERUDaException("Valor inválido em [" + s + "] " + k + ": \"" + v + "\"");
    return *d;
  }
  // Takes a comma or a point as the decimal mark, and from_chars keeps the process locale out of
  // it. The whole value must be consumed: -23,55 gives -23.55, but 1.234,5 turns into 1.234.5,
  // stops at the second point and raises.
  double R(const std::string& s, const std::string& k) const {
    std::string v = Trim(T(s, k));
    for (char& c : v)
      if (c == ',') c = '.';
    if (v.empty()) return 0;
    double r = 0;
    const auto res = std::from_chars(v.data(), v.data() + v.size(), r);
    if (res.ec != std::errc() || res.ptr != v.data() + v.size())
      throw ERUDaException("Valor inválido em [" + s + "] " + k + ": \"" + v + "\"");
    return r;
  }
  TDateTime Dt(const std::string& s, const std::string& k) const {
    const std::string v = Trim(T(s, k));
    // An empty value and a bare 0 both mean that there is no date, so neither raises.
    if (v.empty() || v == "0") return {};
    bool ok = false;
    const TDateTime r = LerDataIni(v, ok);
    if (!ok) throw ERUDaException("Data inválida em [" + s + "] " + k + ": \"" + v + "\"");
    return r;
  }
  // Converts a code with the function given. The default is a code text, not an enumerator, and
  // goes through the same conversion as a value read. The ok flag ends here, so a code the
  // function does not know raises nothing; LerEventoMDFeIni calls its converter directly because
  // it needs the flag.
  template <class E>
  E C(const std::string& s, const std::string& k, const std::string& padrao,
      E (*f)(bool&, std::string_view)) const {
    bool ok = false;
    return f(ok, T(s, k, padrao));
  }

 private:
  // Reverses Escapar. A backslash starts an escape only when an x and two more characters follow,
  // so a path typed by hand such as D:\docs passes unchanged. A decoded backslash is not examined
  // again: \x5Cx41 gives the four characters \x41.
  static std::string Desescapar(const std::string& v) {
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i] == '\\' && i + 3 < v.size() + 0 && (v[i + 1] == 'x' || v[i + 1] == 'X')) {
        const auto n = std::strtol(v.substr(i + 2, 2).c_str(), nullptr, 16);
        r += static_cast<char>(n);
        // Together with the loop's own increment this moves past the four characters of the
        // escape.
        i += 3;
      } else {
        r += v[i];
      }
    }
    return r;
  }
  ini::IniFile ini_;
};

// Section names of the groups that hang below a document of an unloading municipality.
// CT-e keeps the historical names; NF-e and MDF-e carried had the same ones, so at one
// position the values of one document landed in another: they have names of their own
// now, and the old names are still read where no CT-e claims them.
struct NomesDependentes {
  // carga hangs below unid and adds three digits to its number: unit 001002001 has cargo units
  // 001002001001, 001002001002 and so on. Each seal section adds three more to the number of the
  // unit it belongs to.
  std::string peri, unid, lacUnid, carga, lacCarga;
};
const NomesDependentes kCTe{"peri", "infUnidTransp", "lacUnidTransp", "infUnidCarga", "lacUnidCarga"};
const NomesDependentes kNFe{"periNFe", "infUnidTranspNFe", "lacUnidTranspNFe", "infUnidCargaNFe", "lacUnidCargaNFe"};
const NomesDependentes kMDFeTransp{"periMDFe", "infUnidTranspMDFe", "lacUnidTranspMDFe", "infUnidCargaMDFe",
                                   "lacUnidCargaMDFe"};

// Writes the dangerous goods and the transport units of one document. pos is the document's
// six-digit position, so the first seal of cargo unit 2 in unit 1 of CT-e 001002 goes to
// lacUnidCarga001002001002001. A null peri skips the goods.
void EscreverDependentes(Escritor& w, const NomesDependentes& nomes, const std::string& pos,
                         const TPeriCTeCollection* peri, const TinfUnidTranspCTeCollection& unidades) {
  if (peri)
    for (std::size_t k = 0; k < peri->Count(); ++k) {
      const auto& p = (*peri)[k];
      w.Secao(nomes.peri + pos + N(static_cast<int>(k) + 1, 3));
      w.K("nONU", p.nONU);
      w.K("xNomeAE", p.xNomeAE);
      w.K("xClaRisco", p.xClaRisco);
      w.K("grEmb", p.grEmb);
      w.K("qTotProd", p.qTotProd);
      w.K("qVolTipo", p.qVolTipo);
    }
  for (std::size_t u = 0; u < unidades.Count(); ++u) {
    const auto& un = unidades[u];
    const std::string pu = pos + N(static_cast<int>(u) + 1, 3);
    w.Secao(nomes.unid + pu);
    w.K("tpUnidTransp", UnidTranspToStr(un.tpUnidTransp));
    w.K("idUnidTransp", un.idUnidTransp);
    w.K("qtdRat", un.qtdRat);
    // The keys of the unit are complete at this point, since the loops below move the writer to
    // other sections.
    for (std::size_t l = 0; l < un.lacUnidTransp.Count(); ++l) {
      w.Secao(nomes.lacUnid + pu + N(static_cast<int>(l) + 1, 3));
      w.K("nLacre", un.lacUnidTransp[l].nLacre);
    }
    for (std::size_t c = 0; c < un.infUnidCarga.Count(); ++c) {
      const auto& ca = un.infUnidCarga[c];
      const std::string pc = pu + N(static_cast<int>(c) + 1, 3);
      w.Secao(nomes.carga + pc);
      w.K("tpUnidCarga", UnidCargaToStr(ca.tpUnidCarga));
      w.K("idUnidCarga", ca.idUnidCarga);
      w.K("qtdRat", ca.qtdRat);
      for (std::size_t l = 0; l < ca.lacUnidCarga.Count(); ++l) {
        w.Secao(nomes.lacCarga + pc + N(static_cast<int>(l) + 1, 3));
        w.K("nLacre", ca.lacUnidCarga[l].nLacre);
      }
    }
  }
}

// Reads what EscreverDependentes writes, under the set of names the caller chooses. Each level
// ends at the first section without its marker key: nONU for goods, idUnidTransp for a unit,
// idUnidCarga for a cargo unit and nLacre for a seal. A type that is missing is read as code 1.
void LerDependentes(const Leitor& r, const NomesDependentes& nomes, const std::string& pos,
                    TPeriCTeCollection* peri, TinfUnidTranspCTeCollection& unidades) {
  if (peri)
    for (int k = 1;; ++k) {
      const std::string s = nomes.peri + pos + N(k, 3);
      if (!r.Tem(s, "nONU")) break;
      auto& p = peri->New();
      p.nONU = r.T(s, "nONU");
      p.xNomeAE = r.T(s, "xNomeAE");
      p.xClaRisco = r.T(s, "xClaRisco");
      p.grEmb = r.T(s, "grEmb");
      p.qTotProd = r.T(s, "qTotProd");
      p.qVolTipo = r.T(s, "qVolTipo");
    }
  for (int u = 1;; ++u) {
    const std::string pu = pos + N(u, 3);
    const std::string s = nomes.unid + pu;
    if (!r.Tem(s, "idUnidTransp")) break;
    // The reference is used through the inner loops, which add only to this unit's own lists and
    // not to unidades.
    auto& un = unidades.New();
    un.idUnidTransp = r.T(s, "idUnidTransp");
    un.qtdRat = r.D(s, "qtdRat");
    un.tpUnidTransp = r.C(s, "tpUnidTransp", "1", StrToUnidTransp);
    for (int l = 1;; ++l) {
      const std::string sl = nomes.lacUnid + pu + N(l, 3);
      if (!r.Tem(sl, "nLacre")) break;
      un.lacUnidTransp.New().nLacre = r.T(sl, "nLacre");
    }
    for (int c = 1;; ++c) {
      const std::string pc = pu + N(c, 3);
      const std::string sc = nomes.carga + pc;
      if (!r.Tem(sc, "idUnidCarga")) break;
      auto& ca = un.infUnidCarga.New();
      ca.idUnidCarga = r.T(sc, "idUnidCarga");
      ca.qtdRat = r.D(sc, "qtdRat");
      ca.tpUnidCarga = r.C(sc, "tpUnidCarga", "1", StrToUnidCarga);
      for (int l = 1;; ++l) {
        const std::string sl = nomes.lacCarga + pc + N(l, 3);
        if (!r.Tem(sl, "nLacre")) break;
        ca.lacUnidCarga.New().nLacre = r.T(sl, "nLacre");
      }
    }
  }
}

// The payment groups infPag001... with their components, instalments (only for a payment
// in instalments) and bank data; read only when infPag001 exists.
void LerPagamentos(const Leitor& r, TLista<TinfPagCollectionItem>& lista) {
  // The condition is the same on each pass and only guards the start. The loop ends at the first
  // payment that has neither a CNPJCPF nor an idEstrangeiro key.
  for (int k = 1; r.Existe("infPag001"); ++k) {
    const std::string np = N(k, 3);
    const std::string s = "infPag" + np;
    if (!r.Tem(s, "CNPJCPF") && !r.Tem(s, "idEstrangeiro")) break;
    auto& p = lista.New();
    p.xNome = r.T(s, "xNome");
    p.idEstrangeiro = r.T(s, "idEstrangeiro");
    // The foreign identifier wins: when both are filled, CNPJCPF stays empty.
    if (p.idEstrangeiro.empty()) p.CNPJCPF = r.T(s, "CNPJCPF");
    p.vContrato = r.D(s, "vContrato");
    // An absent key becomes the empty code, which stands for tiNao, although a new item starts as
    // tiSim.
    p.indAltoDesemp = r.C(s, "indAltoDesemp", "", StrToIndAltoDesemp);
    p.indPag = r.C(s, "indPag", "0", StrToIndPag);
    p.vAdiant = r.D(s, "vAdiant");
    p.indAntecipaAdiant = r.C(s, "indAntecipaAdiant", "0", StrToIndicador);
    p.tpAntecip = r.C(s, "tpAntecip", "", StrToTpAntecip);
    for (int c = 1;; ++c) {
      // The payment's number comes first: component 2 of payment 1 is Comp001002. The vComp key
      // marks it as present.
      const std::string sc = "Comp" + np + N(c, 3);
      if (!r.Tem(sc, "vComp")) break;
      auto& comp = p.Comp.New();
      comp.vComp = r.D(sc, "vComp");
      comp.tpComp = r.C(sc, "tpComp", "01", StrToTpComp);
      comp.xComp = r.T(sc, "xComp");
    }
    // Depends on indPag having been read above. The infPrazo sections of a payment with code 0 are
    // ignored.
    if (p.indPag == ipPrazo)
      for (int c = 1;; ++c) {
        const std::string sc = "infPrazo" + np + N(c, 3);
        if (!r.Tem(sc, "vParcela")) break;
        auto& q = p.infPrazo.New();
        q.vParcela = r.D(sc, "vParcela");
        q.nParcela = r.I(sc, "nParcela", 1);
        q.dVenc = r.Dt(sc, "dVenc");
      }
    const std::string sb = "infBanc" + np;
    if (r.Existe(sb)) {
      p.infBanc.PIX = r.T(sb, "PIX");
      // Keeps a single destination, in the order PIX, CNPJIPEF, bank codes. A section with both
      // PIX and codBanco filled gives PIX alone.
      if (p.infBanc.PIX.empty()) p.infBanc.CNPJIPEF = r.T(sb, "CNPJIPEF");
      if (p.infBanc.PIX.empty() && p.infBanc.CNPJIPEF.empty()) {
        p.infBanc.codBanco = r.T(sb, "codBanco");
        p.infBanc.codAgencia = r.T(sb, "codAgencia");
      }
    }
  }
}

// The argument as INI text, or the content of the INI file it names.
std::string TextoIni(const std::string& arg) {
  // Text is recognised by a [, a ] and an = anywhere in it. A section [ide] with a line serie=1 is
  // used as it stands, whereas [ide] alone has no = and is taken for a file name.
  if (arg.find('[') != std::string::npos && arg.find(']') != std::string::npos &&
      arg.find('=') != std::string::npos)
    return arg;
  // What remains has to look like a path. Empty text, anything with both angle brackets, such as
  // XML, and anything longer than 254 characters is refused before the disk is consulted.
  if (arg.empty() || (arg.find('<') != std::string::npos && arg.find('>') != std::string::npos) ||
      arg.size() > 254)
    throw ERUDaException("String INI informada não é válida.");
  if (!std::filesystem::is_regular_file(arg)) throw ERUDaException("Arquivo: " + arg + " não encontrado.");
  // Binary mode delivers the file's bytes as they are, line ends included.
  std::ifstream f(arg, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Writes into the section the caller has open, which is the vehicle's. The owner's state is called
// UFProp there because the vehicle already has a UF key in the same section.
void EscreverProp(Escritor& w, const Tprop& p) {
  w.K("CNPJCPF", p.CNPJCPF);
  w.K("RNTRC", p.RNTRC);
  w.K("xNome", p.xNome);
  w.K("IE", p.IE);
  w.K("UFProp", p.UF);
  w.K("tpProp", TipoProprietarioToStr(p.tpProp));
}

// Without a CNPJCPF the owner stays as it was, whatever the other keys say. padraoIE replaces an
// IE key that is missing, not one that is empty; the tractor passes ISENTO and the trailers pass
// empty text.
void LerProp(const Leitor& r, const std::string& s, Tprop& p, const char* padraoIE) {
  if (Trim(r.T(s, "CNPJCPF")).empty()) return;
  p.CNPJCPF = r.T(s, "CNPJCPF");
  p.RNTRC = r.T(s, "RNTRC");
  p.xNome = r.T(s, "xNome");
  p.IE = r.T(s, "IE", padraoIE);
  p.UF = r.T(s, "UFProp");
  p.tpProp = r.C(s, "tpProp", "0", StrToTipoProprietario);
}

}  // namespace

// Writes one manifest as INI text. The Id must already hold a valid access key: its digits are
// taken out of the MDFe prefix and checked first, and a manifest without a key raises before
// anything is written.
std::string GerarMDFeIni(const TMDFe& m) {
  if (!ValidarChaveAcesso(SomenteNumeros(m.infMDFe.Id)))
    throw ERUDaException("MDFe Inconsistente para gerar INI. Chave Inválida.");
  Escritor w;
  const TIde& i = m.Ide;
  w.Secao("infMDFe");
  // The same rule as TinfMDFe::VersaoStr: a version of 0 or less goes out as 1.00.
  w.K("versao", FormatarDecimal(m.infMDFe.versao <= 0 ? 1.0 : m.infMDFe.versao, 2, '.'));
  w.Secao("ide");
  w.K("cUF", i.cUF);
  w.K("tpEmit", TpEmitenteToStr(i.tpEmit));
  w.K("tpTransp", TpTranspToStr(i.tpTransp));
  w.K("mod", i.modelo);
  w.K("serie", i.serie);
  w.K("nMDF", i.nMDF);
  w.K("cMDF", i.cMDF);
  w.K("modal", ModalMDFeToStr(i.modal));
  w.K("dhEmi", DataHora(i.dhEmi));
  w.K("tpEmis", TipoEmissaoToStr(i.tpEmis));
  w.K("procEmi", ProcessoEmissaoToStr(i.procEmi));
  w.K("verProc", i.verProc);
  w.K("UFIni", i.UFIni);
  w.K("UFFim", i.UFFim);
  w.K("dhIniViagem", DataHora(i.dhIniViagem));
  w.K("indCanalVerde", IndicadorToStr(i.indCanalVerde));
  w.K("indCarregaPosterior", IndicadorToStr(i.indCarregaPosterior));
  // Index 0 becomes CARR001, because the reader counts from 1.
  for (std::size_t k = 0; k < i.infMunCarrega.Count(); ++k) {
    w.Secao("CARR" + N(static_cast<int>(k) + 1, 3));
    w.K("cMunCarrega", i.infMunCarrega[k].cMunCarrega);
    w.K("xMunCarrega", i.infMunCarrega[k].xMunCarrega);
  }
  for (std::size_t k = 0; k < i.infPercurso.Count(); ++k) {
    w.Secao("PERC" + N(static_cast<int>(k) + 1, 3));
    w.K("UFPer", i.infPercurso[k].UFPer);
  }
  const Temit& e = m.emit;
  w.Secao("emit");
  w.K("CNPJCPF", e.CNPJCPF);
  w.K("IE", e.IE);
  w.K("xNome", e.xNome);
  w.K("xFant", e.xFant);
  w.K("xLgr", e.enderEmit.xLgr);
  w.K("nro", e.enderEmit.nro);
  w.K("xCpl", e.enderEmit.xCpl);
  w.K("xBairro", e.enderEmit.xBairro);
  w.K("cMun", e.enderEmit.cMun);
  w.K("xMun", e.enderEmit.xMun);
  w.K("CEP", e.enderEmit.CEP);
  w.K("UF", e.enderEmit.UF);
  w.K("fone", e.enderEmit.fone);
  w.K("email", e.enderEmit.email);

  // Only the groups of the manifest's own mode go out. Data held in the other three does not reach
  // the text.
  switch (i.modal) {
    case moRodoviario: {
      const Trodo& r = m.rodo;
      w.Secao("Rodo");
      w.K("codAgPorto", r.codAgPorto);
      w.Secao("infANTT");
      w.K("RNTRC", r.infANTT.RNTRC);
      for (std::size_t k = 0; k < r.infANTT.infCIOT.Count(); ++k) {
        w.Secao("infCIOT" + N(static_cast<int>(k) + 1, 3));
        w.K("CIOT", r.infANTT.infCIOT[k].CIOT);
        w.K("CNPJCPF", r.infANTT.infCIOT[k].CNPJCPF);
      }
      // The section without a number holds only the vehicle category; the vouchers follow in
      // disp001 and on.
      w.Secao("valePed");
      w.K("categCombVeic", CategCombVeicToStr(r.infANTT.valePed.categCombVeic));
      for (std::size_t k = 0; k < r.infANTT.valePed.disp.Count(); ++k) {
        const auto& d = r.infANTT.valePed.disp[k];
        w.Secao("disp" + N(static_cast<int>(k) + 1, 3));
        w.K("CNPJForn", d.CNPJForn);
        w.K("CNPJPg", d.CNPJPg);
        w.K("nCompra", d.nCompra);
        w.K("vValePed", d.vValePed);
        w.K("tpValePed", TpValePedToStr(d.tpValePed));
      }
      for (std::size_t k = 0; k < r.infANTT.infContratante.Count(); ++k) {
        const auto& c = r.infANTT.infContratante[k];
        w.Secao("infContratante" + N(static_cast<int>(k) + 1, 3));
        w.K("xNome", c.xNome);
        w.K("CNPJCPF", c.CNPJCPF);
        w.K("idEstrangeiro", c.idEstrangeiro);
        // Number and value go out together or not at all: contract 12 with a value of zero writes
        // neither key.
        if (!c.infContrato.NroContrato.empty() && !c.infContrato.vContratoGlobal.isZero()) {
          w.K("NroContrato", c.infContrato.NroContrato);
          w.K("vContratoGlobal", c.infContrato.vContratoGlobal);
        }
      }
      for (std::size_t k = 0; k < r.infANTT.infPag.Count(); ++k) {
        const auto& p = r.infANTT.infPag[k];
        const std::string np = N(static_cast<int>(k) + 1, 3);
        w.Secao("infPag" + np);
        w.K("xNome", p.xNome);
        w.K("CNPJCPF", p.CNPJCPF);
        w.K("idEstrangeiro", p.idEstrangeiro);
        w.K("vContrato", p.vContrato);
        w.K("indAltoDesemp", IndAltoDesempToStr(p.indAltoDesemp));
        w.K("indPag", IndPagToStr(p.indPag));
        w.K("vAdiant", p.vAdiant);
        w.K("indAntecipaAdiant", IndicadorToStr(p.indAntecipaAdiant));
        w.K("tpAntecip", TpAntecipToStr(p.tpAntecip));
        for (std::size_t c = 0; c < p.Comp.Count(); ++c) {
          w.Secao("Comp" + np + N(static_cast<int>(c) + 1, 3));
          w.K("tpComp", TpCompToStr(p.Comp[c].tpComp));
          w.K("vComp", p.Comp[c].vComp);
          w.K("xComp", p.Comp[c].xComp);
        }
        // Written whatever indPag says, while LerPagamentos takes them back only for ipPrazo. The
        // third instalment of payment 2 is infPrazo002003.
        for (std::size_t c = 0; c < p.infPrazo.Count(); ++c) {
          w.Secao("infPrazo" + np + N(static_cast<int>(c) + 1, 3));
          w.K("nParcela", p.infPrazo[c].nParcela);
          w.K("dVenc", DataIni(p.infPrazo[c].dVenc));
          w.K("vParcela", p.infPrazo[c].vParcela);
        }
        w.Secao("infBanc" + np);
        w.K("PIX", p.infBanc.PIX);
        w.K("CNPJIPEF", p.infBanc.CNPJIPEF);
        w.K("codBanco", p.infBanc.codBanco);
        w.K("codAgencia", p.infBanc.codAgencia);
      }
      const auto& v = r.veicTracao;
      // The plate decides whether the tractor is written. The drivers below have sections of their
      // own and go out even without it.
      if (!v.placa.empty()) {
        w.Secao("veicTracao");
        w.K("cInt", v.cInt);
        w.K("placa", v.placa);
        w.K("RENAVAM", v.RENAVAM);
        w.K("tara", v.tara);
        // A stored 0 is written and an unset capacity leaves the key out; the reader tests for the
        // key, so the difference survives the round trip.
        if (v.capKG) w.K("capKG", *v.capKG);
        w.K("capM3", v.capM3);
        w.K("tpRod", TipoRodadoToStr(v.tpRod));
        w.K("tpCar", TipoCarroceriaToStr(v.tpCar));
        w.K("UF", v.UF);
        EscreverProp(w, v.prop);
      }
      for (std::size_t k = 0; k < v.condutor.Count(); ++k) {
        w.Secao("moto" + N(static_cast<int>(k) + 1, 3));
        w.K("xNome", v.condutor[k].xNome);
        w.K("CPF", v.condutor[k].CPF);
      }
      for (std::size_t k = 0; k < r.veicReboque.Count(); ++k) {
        const auto& b = r.veicReboque[k];
        // Trailers are numbered with two digits, reboque01, and the reader builds the name in the
        // same way.
        w.Secao("reboque" + N(static_cast<int>(k) + 1, 2));
        w.K("cInt", b.cInt);
        w.K("placa", b.placa);
        w.K("RENAVAM", b.RENAVAM);
        w.K("tara", b.tara);
        w.K("capKG", b.capKG);
        w.K("capM3", b.capM3);
        w.K("tpCar", TipoCarroceriaToStr(b.tpCar));
        w.K("UF", b.UF);
        EscreverProp(w, b.prop);
      }
      for (std::size_t k = 0; k < r.lacRodo.Count(); ++k) {
        w.Secao("lacRodo" + N(static_cast<int>(k) + 1, 3));
        w.K("nLacre", r.lacRodo[k].nLacre);
      }
      break;
    }
    case moAereo:
      w.Secao("aereo");
      w.K("nac", m.aereo.nac);
      w.K("matr", m.aereo.matr);
      w.K("nVoo", m.aereo.nVoo);
      w.K("cAerEmb", m.aereo.cAerEmb);
      w.K("cAerDes", m.aereo.cAerDes);
      w.K("dVoo", DataIni(m.aereo.dVoo));
      break;
    case moAquaviario: {
      const Taquav& a = m.aquav;
      w.Secao("aquav");
      w.K("CNPJAgeNav", a.CNPJAgeNav);
      w.K("irin", a.irin);
      w.K("tpEmb", a.tpEmb);
      w.K("cEmbar", a.cEmbar);
      w.K("xEmbar", a.xEmbar);
      // The key is shorter than the field's name; the reader asks for nViag too.
      w.K("nViag", a.nViagem);
      w.K("cPrtEmb", a.cPrtEmb);
      w.K("cPrtDest", a.cPrtDest);
      w.K("prtTrans", a.prtTrans);
      w.K("tpNav", TipoNavegacaoToStr(a.tpNav));
      for (std::size_t k = 0; k < a.infTermCarreg.Count(); ++k) {
        // One digit, as in infTermCarreg1. The reader looks for the numbers 1 to 9.
        w.Secao("infTermCarreg" + N(static_cast<int>(k) + 1, 1));
        w.K("cTermCarreg", a.infTermCarreg[k].cTermCarreg);
        w.K("xTermCarreg", a.infTermCarreg[k].xTermCarreg);
      }
      for (std::size_t k = 0; k < a.infTermDescarreg.Count(); ++k) {
        w.Secao("infTermDescarreg" + N(static_cast<int>(k) + 1, 1));
        w.K("cTermDescarreg", a.infTermDescarreg[k].cTermDescarreg);
        w.K("xTermDescarreg", a.infTermDescarreg[k].xTermDescarreg);
      }
      for (std::size_t k = 0; k < a.infEmbComb.Count(); ++k) {
        // Two digits here, as in infEmbComb01, which the reader follows up to 99.
        w.Secao("infEmbComb" + N(static_cast<int>(k) + 1, 2));
        w.K("cEmbComb", a.infEmbComb[k].cEmbComb);
        w.K("xBalsa", a.infEmbComb[k].xBalsa);
      }
      for (std::size_t k = 0; k < a.infUnidCargaVazia.Count(); ++k) {
        w.Secao("infUnidCargaVazia" + N(static_cast<int>(k) + 1, 3));
        w.K("idUnidCargaVazia", a.infUnidCargaVazia[k].idUnidCargaVazia);
        w.K("tpUnidCargaVazia", UnidCargaToStr(a.infUnidCargaVazia[k].tpUnidCargaVazia));
      }
      for (std::size_t k = 0; k < a.infUnidTranspVazia.Count(); ++k) {
        w.Secao("infUnidTranspVazia" + N(static_cast<int>(k) + 1, 3));
        w.K("idUnidTranspVazia", a.infUnidTranspVazia[k].idUnidTranspVazia);
        w.K("tpUnidTranspVazia", UnidTranspToStr(a.infUnidTranspVazia[k].tpUnidTranspVazia));
      }
      break;
    }
    case moFerroviario: {
      const Tferrov& f = m.ferrov;
      w.Secao("ferrov");
      w.K("xPref", f.xPref);
      w.K("dhTrem", DataHora(f.dhTrem));
      w.K("xOri", f.xOri);
      w.K("xDest", f.xDest);
      w.K("qVag", f.qVag);
      for (std::size_t k = 0; k < f.vag.Count(); ++k) {
        const auto& v = f.vag[k];
        w.Secao("vag" + N(static_cast<int>(k) + 1, 3));
        w.K("pesoBC", v.pesoBC);
        w.K("pesoR", v.pesoR);
        w.K("tpVag", v.tpVag);
        w.K("serie", v.serie);
        w.K("nVag", v.nVag);
        w.K("nSeq", v.nSeq);
        w.K("TU", v.TU);
      }
      break;
    }
  }

  // nm is the municipality's number, and pos adds the number of the document within its kind: the
  // third NF-e of municipality 2 is infNFe002003. Each kind counts from 1, so one pos can occur
  // for a CT-e, an NF-e and a carried MDF-e at once.
  for (std::size_t k = 0; k < m.infDoc.infMunDescarga.Count(); ++k) {
    const auto& mun = m.infDoc.infMunDescarga[k];
    const std::string nm = N(static_cast<int>(k) + 1, 3);
    w.Secao("DESC" + nm);
    w.K("cMunDescarga", mun.cMunDescarga);
    w.K("xMunDescarga", mun.xMunDescarga);
    for (std::size_t d = 0; d < mun.infCTe.Count(); ++d) {
      const auto& c = mun.infCTe[d];
      const std::string pos = nm + N(static_cast<int>(d) + 1, 3);
      w.Secao("infCTe" + pos);
      w.K("chCTe", c.chCTe);
      w.K("SegCodBarra", c.SegCodBarra);
      w.K("indReentrega", c.indReentrega);
      // Written for each CT-e, even when both quantities are zero. It comes after the keys of
      // infCTe because it changes the current section.
      w.Secao("infEntregaParcial" + pos);
      w.K("qtdTotal", c.infEntregaParcial.qtdTotal);
      w.K("qtdParcial", c.infEntregaParcial.qtdParcial);
      EscreverDependentes(w, kCTe, pos, &c.peri, c.infUnidTransp);
    }
    for (std::size_t d = 0; d < mun.infNFe.Count(); ++d) {
      const auto& n = mun.infNFe[d];
      const std::string pos = nm + N(static_cast<int>(d) + 1, 3);
      w.Secao("infNFe" + pos);
      w.K("chNFe", n.chNFe);
      w.K("SegCodBarra", n.SegCodBarra);
      w.K("indReentrega", n.indReentrega);
      EscreverDependentes(w, kNFe, pos, &n.peri, n.infUnidTransp);
    }
    for (std::size_t d = 0; d < mun.infMDFeTransp.Count(); ++d) {
      const auto& t = mun.infMDFeTransp[d];
      const std::string pos = nm + N(static_cast<int>(d) + 1, 3);
      w.Secao("infMDFeTransp" + pos);
      w.K("chMDFe", t.chMDFe);
      w.K("indReentrega", t.indReentrega);
      EscreverDependentes(w, kMDFeTransp, pos, &t.peri, t.infUnidTransp);
    }
  }
  for (std::size_t k = 0; k < m.seg.Count(); ++k) {
    const auto& s = m.seg[k];
    const std::string ns = N(static_cast<int>(k) + 1, 3);
    w.Secao("seg" + ns);
    w.K("respSeg", RspSegMDFeToStr(s.respSeg));
    w.K("CNPJCPF", s.CNPJCPF);
    w.K("xSeg", s.xSeg);
    w.K("CNPJ", s.CNPJ);
    w.K("nApol", s.nApol);
    // The policy's number comes before that of the aver item, so the second one of policy 1 is
    // aver001002.
    for (std::size_t a = 0; a < s.aver.Count(); ++a) {
      w.Secao("aver" + ns + N(static_cast<int>(a) + 1, 3));
      w.K("nAver", s.aver[a].nAver);
    }
  }
  // The product name decides for the whole group: without it the two places are left out as well.
  if (!m.prodPred.xProd.empty()) {
    w.Secao("prodPred");
    w.K("tpCarga", TpCargaToStr(m.prodPred.tpCarga));
    w.K("xProd", m.prodPred.xProd);
    w.K("cEAN", m.prodPred.cEAN);
    w.K("NCM", m.prodPred.NCM);
    // Both places have the same three keys, so one loop writes them under two section names.
    for (const auto& [nome, l] : {std::pair<const char*, const TinfLocal*>{"infLocalCarrega", &m.prodPred.infLocalCarrega},
                                  std::pair<const char*, const TinfLocal*>{"infLocalDescarrega", &m.prodPred.infLocalDescarrega}}) {
      w.Secao(nome);
      w.K("CEP", l->CEP);
      w.K("latitude", Real(l->latitude));
      w.K("longitude", Real(l->longitude));
    }
  }
  // The totals are copied as the manifest holds them and are not recounted from the documents
  // above.
  w.Secao("tot");
  w.K("qCTe", m.tot.qCTe);
  w.K("qCT", m.tot.qCT);
  w.K("qNFe", m.tot.qNFe);
  w.K("qNF", m.tot.qNF);
  w.K("qMDFe", m.tot.qMDFe);
  w.K("vCarga", m.tot.vCarga);
  w.K("cUnid", UnidMedToStr(m.tot.cUnid));
  w.K("qCarga", m.tot.qCarga);
  for (std::size_t k = 0; k < m.lacres.Count(); ++k) {
    w.Secao("lacres" + N(static_cast<int>(k) + 1, 3));
    w.K("nLacre", m.lacres[k].nLacre);
  }
  for (std::size_t k = 0; k < m.autXML.Count(); ++k) {
    // Written with two digits, autXML01; the reader accepts three as well.
    w.Secao("autXML" + N(static_cast<int>(k) + 1, 2));
    w.K("CNPJCPF", m.autXML[k].CNPJCPF);
  }
  w.Secao("infAdic");
  w.K("infAdFisco", m.infAdic.infAdFisco);
  w.K("infCpl", m.infAdic.infCpl);
  if (!m.infRespTec.CNPJ.empty()) {
    w.Secao("infRespTec");
    w.K("CNPJ", m.infRespTec.CNPJ);
    w.K("xContato", m.infRespTec.xContato);
    w.K("email", m.infRespTec.email);
    w.K("fone", m.infRespTec.fone);
  }
  // Present only when there is a protocol number. LerMDFeIni does not read this section, so the
  // protocol does not return with the rest.
  if (!m.procMDFe.nProt.empty()) {
    w.Secao("procMDFe");
    w.K("tpAmb", TipoAmbienteToStr(m.procMDFe.tpAmb));
    w.K("verAplic", m.procMDFe.verAplic);
    w.K("chMDFe", m.procMDFe.chMDFe);
    w.K("dhRecbto", DataHora(m.procMDFe.dhRecbto));
    w.K("nProt", m.procMDFe.nProt);
    w.K("digVal", m.procMDFe.digVal);
    w.K("cStat", m.procMDFe.cStat);
    w.K("xMotivo", m.procMDFe.xMotivo);
  }
  return w.Texto();
}

// Fills m from INI text or from the file named. Lists are appended to and not cleared, so m should
// come with empty lists. Single fields are overwritten, by a default where the key is missing,
// except in groups whose presence test fails: those stay as they were. A date or decimal that
// cannot be read raises midway and leaves m partly filled.
void LerMDFeIni(const std::string& arg, TMDFe& m) {
  const Leitor r(TextoIni(arg));
  // The version read is this manifest's: nothing else changes with it.
  bool ok = false;
  // Without a versao key the version m already has is kept by way of its text: 3 gives ve300, then
  // 3.00, and in the end 3.0 again. If m holds neither 1 nor 3, the text used is 1.00.
  const TVersaoMDFe ver =
      StrToVersaoMDFe(ok, r.T("infMDFe", "versao", VersaoMDFeToStr(DblToVersaoMDFe(ok, m.infMDFe.versao))));
  m.infMDFe.versao = VersaoMDFeToDbl(ver);
  TIde& i = m.Ide;
  i.tpEmit = r.C("ide", "tpEmit", "1", StrToTpEmitente);
  i.modelo = r.T("ide", "mod", "58");
  i.serie = r.I("ide", "serie", 1);
  i.nMDF = r.I("ide", "nMDF", 0);
  i.cMDF = r.I("ide", "cMDF", 0);
  i.modal = r.C("ide", "modal", "1", StrToModalMDFe);
  i.dhEmi = r.Dt("ide", "dhEmi");
  // Falls back to the emission type m already has, unlike the fixed default codes around it.
  i.tpEmis = r.C("ide", "tpEmis", TipoEmissaoToStr(i.tpEmis), StrToTipoEmissao);
  i.procEmi = r.C("ide", "procEmi", "0", StrToProcessoEmissao);
  i.verProc = r.T("ide", "verProc", "RUDaMDFe");
  i.UFIni = r.T("ide", "UFIni");
  i.UFFim = r.T("ide", "UFFim");
  // An absent key is read as code 1, so ttNenhum is obtained only from a written 0.
  i.tpTransp = r.C("ide", "tpTransp", "1", StrToTpTransp);
  for (int k = 1;; ++k) {
    const std::string s = "CARR" + N(k, 3);
    // The name, not the code, keeps the loop going: a CARR002 with only cMunCarrega ends the list.
    if (Trim(r.T(s, "xMunCarrega")).empty()) break;
    auto& c = i.infMunCarrega.New();
    c.cMunCarrega = r.I(s, "cMunCarrega");
    c.xMunCarrega = r.T(s, "xMunCarrega");
  }
  for (int k = 1;; ++k) {
    const std::string s = "PERC" + N(k, 3);
    if (Trim(r.T(s, "UFPer")).empty()) break;
    i.infPercurso.New().UFPer = r.T(s, "UFPer");
  }
  i.dhIniViagem = r.Dt("ide", "dhIniViagem");
  i.indCanalVerde = r.C("ide", "indCanalVerde", "0", StrToIndicador);
  i.indCarregaPosterior = r.C("ide", "indCarregaPosterior", "0", StrToIndicador);
  Temit& e = m.emit;
  // CNPJ is accepted as a second name for the key. It counts only when CNPJCPF is absent, not when
  // it is empty.
  e.CNPJCPF = r.T("emit", "CNPJCPF", r.T("emit", "CNPJ"));
  e.IE = r.T("emit", "IE");
  e.xNome = r.T("emit", "xNome");
  e.xFant = r.T("emit", "xFant");
  e.enderEmit.xLgr = r.T("emit", "xLgr");
  e.enderEmit.nro = r.T("emit", "nro");
  e.enderEmit.xCpl = r.T("emit", "xCpl");
  e.enderEmit.xBairro = r.T("emit", "xBairro");
  e.enderEmit.cMun = r.I("emit", "cMun");
  e.enderEmit.xMun = r.T("emit", "xMun");
  e.enderEmit.CEP = r.I("emit", "CEP");
  e.enderEmit.UF = r.T("emit", "UF");
  e.enderEmit.fone = r.T("emit", "fone");
  e.enderEmit.email = r.T("emit", "email");
  // Stands after the address because the default is worked out from the issuer's state. Moved up
  // among the other ide keys, it would use the state m had before this reading.
  i.cUF = r.I("ide", "cUF", CodigoUFDaSigla(e.enderEmit.UF));

  // From here on the groups of the four modes are read wherever they are found, whatever modal
  // says. Each group has a presence test of its own.
  Trodo& ro = m.rodo;
  ro.codAgPorto = r.T("Rodo", "codAgPorto");
  auto& antt = ro.infANTT;
  // The group counts as present when RNTRC is filled or when one of its lists has a first section,
  // so a text with infPag001 and no RNTRC still gets its payments.
  if (!Trim(r.T("infANTT", "RNTRC")).empty() || r.Existe("infCIOT001") || r.Existe("valePed001") ||
      r.Existe("disp001") || r.Existe("infContratante001") || r.Existe("infPag001")) {
    antt.RNTRC = r.T("infANTT", "RNTRC");
    for (int k = 1;; ++k) {
      const std::string s = "infCIOT" + N(k, 3);
      if (!r.Tem(s, "CNPJCPF")) break;
      auto& c = antt.infCIOT.New();
      c.CIOT = r.T(s, "CIOT");
      c.CNPJCPF = r.T(s, "CNPJCPF");
    }
    antt.valePed.categCombVeic = r.C("valePed", "categCombVeic", "", StrToCategCombVeic);
    // Vouchers come from disp001 and on, or from valePed001 and on in a text without disp001. The
    // prefix is chosen once, so the two forms are not mixed within one text.
    const std::string prefixo = r.Existe("disp001") ? "disp" : "valePed";
    for (int k = 1;; ++k) {
      const std::string s = prefixo + N(k, 3);
      if (!r.Tem(s, "CNPJForn")) break;
      auto& d = antt.valePed.disp.New();
      d.CNPJForn = r.T(s, "CNPJForn");
      d.CNPJPg = r.T(s, "CNPJPg");
      d.nCompra = r.T(s, "nCompra");
      d.vValePed = r.D(s, "vValePed");
      d.tpValePed = r.C(s, "tpValePed", "", StrToTpValePed);
    }
    for (int k = 1;; ++k) {
      const std::string s = "infContratante" + N(k, 3);
      // Either key marks a contractor. Unlike LerPagamentos, this keeps both identifiers when both
      // are given.
      if (!r.Tem(s, "CNPJCPF") && !r.Tem(s, "idEstrangeiro")) break;
      auto& c = antt.infContratante.New();
      c.xNome = r.T(s, "xNome");
      c.idEstrangeiro = r.T(s, "idEstrangeiro");
      c.CNPJCPF = r.T(s, "CNPJCPF");
      c.infContrato.NroContrato = r.T(s, "NroContrato");
      c.infContrato.vContratoGlobal = r.D(s, "vContratoGlobal");
    }
    LerPagamentos(r, antt.infPag);
  }
  if (!Trim(r.T("veicTracao", "placa")).empty()) {
    auto& v = ro.veicTracao;
    const std::string s = "veicTracao";
    v.cInt = r.T(s, "cInt");
    v.placa = r.T(s, "placa");
    v.RENAVAM = r.T(s, "RENAVAM");
    v.tara = r.I(s, "tara");
    // Assigned only when the key exists, so a capacity that is not given stays unset instead of
    // becoming 0.
    if (r.Tem(s, "capKG")) v.capKG = r.I(s, "capKG");
    v.capM3 = r.I(s, "capM3");
    v.tpRod = r.C(s, "tpRod", "01", StrToTipoRodado);
    v.tpCar = r.C(s, "tpCar", "00", StrToTipoCarroceria);
    v.UF = r.T(s, "UF");
    LerProp(r, s, v.prop, "ISENTO");
  }
  // Outside the plate test: drivers are read into veicTracao even when the text has no tractor.
  for (int k = 1;; ++k) {
    const std::string s = "moto" + N(k, 3);
    if (!r.Tem(s, "xNome")) break;
    auto& c = ro.veicTracao.condutor.New();
    c.xNome = r.T(s, "xNome");
    c.CPF = r.T(s, "CPF");
  }
  for (int k = 1;; ++k) {
    const std::string s = "reboque" + N(k, 2);
    if (!r.Tem(s, "placa")) break;
    auto& b = ro.veicReboque.New();
    b.cInt = r.T(s, "cInt");
    b.placa = r.T(s, "placa");
    b.RENAVAM = r.T(s, "RENAVAM");
    b.tara = r.I(s, "tara");
    b.capKG = r.I(s, "capKG");
    b.capM3 = r.I(s, "capM3");
    b.tpCar = r.C(s, "tpCar", "00", StrToTipoCarroceria);
    b.UF = r.T(s, "UF");
    LerProp(r, s, b.prop, "");
  }
  for (int k = 1;; ++k) {
    const std::string s = "lacRodo" + N(k, 3);
    if (!r.Tem(s, "nLacre")) break;
    ro.lacRodo.New().nLacre = r.T(s, "nLacre");
  }

  // nac opens the air group. While it is blank the other keys of the section are ignored.
  if (!Trim(r.T("aereo", "nac")).empty()) {
    m.aereo.nac = r.T("aereo", "nac");
    m.aereo.matr = r.T("aereo", "matr");
    m.aereo.nVoo = r.T("aereo", "nVoo");
    m.aereo.cAerEmb = r.T("aereo", "cAerEmb");
    m.aereo.cAerDes = r.T("aereo", "cAerDes");
    m.aereo.dVoo = r.Dt("aereo", "dVoo");
  }
  // Either field opens the group, since CNPJAgeNav belongs to layout 1.00 and irin to layout 3.00.
  if (!Trim(r.T("aquav", "CNPJAgeNav")).empty() || !Trim(r.T("aquav", "irin")).empty()) {
    Taquav& a = m.aquav;
    a.CNPJAgeNav = r.T("aquav", "CNPJAgeNav");
    a.irin = r.T("aquav", "irin");
    a.tpEmb = r.T("aquav", "tpEmb");
    a.cEmbar = r.T("aquav", "cEmbar");
    a.xEmbar = r.T("aquav", "xEmbar");
    a.nViagem = r.T("aquav", "nViag");
    a.cPrtEmb = r.T("aquav", "cPrtEmb");
    a.cPrtDest = r.T("aquav", "cPrtDest");
    a.prtTrans = r.T("aquav", "prtTrans");
    a.tpNav = r.C("aquav", "tpNav", "0", StrToTipoNavegacao);
    // The section number has one digit, so the search ends at infTermCarreg9 even if more sections
    // follow.
    for (int k = 1; k <= 9; ++k) {
      const std::string s = "infTermCarreg" + N(k, 1);
      if (!r.Tem(s, "cTermCarreg")) break;
      auto& t = a.infTermCarreg.New();
      t.cTermCarreg = r.T(s, "cTermCarreg");
      t.xTermCarreg = r.T(s, "xTermCarreg");
    }
    for (int k = 1; k <= 9; ++k) {
      const std::string s = "infTermDescarreg" + N(k, 1);
      if (!r.Tem(s, "cTermDescarreg")) break;
      auto& t = a.infTermDescarreg.New();
      t.cTermDescarreg = r.T(s, "cTermDescarreg");
      t.xTermDescarreg = r.T(s, "xTermDescarreg");
    }
    for (int k = 1; k <= 99; ++k) {
      const std::string s = "infEmbComb" + N(k, 2);
      if (!r.Tem(s, "cEmbComb")) break;
      auto& t = a.infEmbComb.New();
      t.cEmbComb = r.T(s, "cEmbComb");
      t.xBalsa = r.T(s, "xBalsa");
    }
    for (int k = 1;; ++k) {
      const std::string s = "infUnidCargaVazia" + N(k, 3);
      if (!r.Tem(s, "idUnidCargaVazia")) break;
      auto& t = a.infUnidCargaVazia.New();
      t.idUnidCargaVazia = r.T(s, "idUnidCargaVazia");
      t.tpUnidCargaVazia = r.C(s, "tpUnidCargaVazia", "1", StrToUnidCarga);
    }
    for (int k = 1;; ++k) {
      const std::string s = "infUnidTranspVazia" + N(k, 3);
      if (!r.Tem(s, "idUnidTranspVazia")) break;
      auto& t = a.infUnidTranspVazia.New();
      t.idUnidTranspVazia = r.T(s, "idUnidTranspVazia");
      t.tpUnidTranspVazia = r.C(s, "tpUnidTranspVazia", "1", StrToUnidTransp);
    }
  }
  // xPref opens the rail group, and each wagon is then recognised by its serie key.
  if (!Trim(r.T("ferrov", "xPref")).empty()) {
    Tferrov& f = m.ferrov;
    f.xPref = r.T("ferrov", "xPref");
    f.dhTrem = r.Dt("ferrov", "dhTrem");
    f.xOri = r.T("ferrov", "xOri");
    f.xDest = r.T("ferrov", "xDest");
    f.qVag = r.I("ferrov", "qVag");
    for (int k = 1;; ++k) {
      const std::string s = "vag" + N(k, 3);
      if (!r.Tem(s, "serie")) break;
      auto& v = f.vag.New();
      v.pesoBC = r.D(s, "pesoBC");
      v.pesoR = r.D(s, "pesoR");
      v.tpVag = r.T(s, "tpVag");
      v.serie = r.T(s, "serie");
      v.nVag = r.I(s, "nVag");
      v.nSeq = r.I(s, "nSeq");
      v.TU = r.D(s, "TU");
    }
  }

  // Everything below a municipality is reached through its number. If DESC002 has a blank name the
  // loop ends there, and an infNFe002001 is not read although it exists.
  for (int k = 1;; ++k) {
    const std::string nm = N(k, 3);
    const std::string s = "DESC" + nm;
    if (Trim(r.T(s, "xMunDescarga")).empty()) break;
    auto& mun = m.infDoc.infMunDescarga.New();
    mun.cMunDescarga = r.I(s, "cMunDescarga");
    mun.xMunDescarga = r.T(s, "xMunDescarga");
    for (int d = 1;; ++d) {
      const std::string pos = nm + N(d, 3);
      const std::string sd = "infCTe" + pos;
      if (!r.Tem(sd, "chCTe")) break;
      auto& c = mun.infCTe.New();
      c.chCTe = r.T(sd, "chCTe");
      c.SegCodBarra = r.T(sd, "SegCodBarra");
      c.indReentrega = r.T(sd, "indReentrega");
      // Without the section the two quantities keep their initial values and no conversion is
      // attempted.
      if (r.Existe("infEntregaParcial" + pos)) {
        c.infEntregaParcial.qtdTotal = r.D("infEntregaParcial" + pos, "qtdTotal");
        c.infEntregaParcial.qtdParcial = r.D("infEntregaParcial" + pos, "qtdParcial");
      }
      LerDependentes(r, kCTe, pos, &c.peri, c.infUnidTransp);
    }
    for (int d = 1;; ++d) {
      const std::string pos = nm + N(d, 3);
      const std::string sd = "infNFe" + pos;
      if (!r.Tem(sd, "chNFe")) break;
      auto& n = mun.infNFe.New();
      n.chNFe = r.T(sd, "chNFe");
      n.SegCodBarra = r.T(sd, "SegCodBarra");
      n.indReentrega = r.T(sd, "indReentrega");
      // An older text used the CT-e names: read where no CT-e of this position owns them.
      const bool proprias = r.Existe(kNFe.peri + pos + "001") || r.Existe(kNFe.unid + pos + "001");
      const bool doCTe = r.Existe("infCTe" + pos);
      // With NF-e 001001 and no CT-e 001001, the section peri001001001 is read as belonging to
      // this NF-e. Once infCTe001001 exists that section is the CT-e's, and only periNFe001001001
      // counts here. A first section under the NF-e's own names also settles the choice for those
      // names.
      LerDependentes(r, proprias || doCTe ? kNFe : kCTe, pos, &n.peri, n.infUnidTransp);
    }
    for (int d = 1;; ++d) {
      const std::string pos = nm + N(d, 3);
      const std::string sd = "infMDFeTransp" + pos;
      if (!r.Tem(sd, "chMDFe")) break;
      auto& t = mun.infMDFeTransp.New();
      t.chMDFe = r.T(sd, "chMDFe");
      t.indReentrega = r.T(sd, "indReentrega");
      const bool proprias = r.Existe(kMDFeTransp.peri + pos + "001") || r.Existe(kMDFeTransp.unid + pos + "001");
      const bool deOutro = r.Existe("infCTe" + pos) || r.Existe("infNFe" + pos);
      // The same choice as for an NF-e, except that an NF-e at this position also rules out the
      // older names, since the loop above may already have read them as its own.
      LerDependentes(r, proprias || deOutro ? kMDFeTransp : kCTe, pos, &t.peri, t.infUnidTransp);
    }
  }
  for (int k = 1;; ++k) {
    const std::string ns = N(k, 3);
    const std::string s = "seg" + ns;
    // An insurer's name, a policy number or a first aver section is enough: seg001 without the
    // first two is still read when aver001001 exists.
    if (Trim(r.T(s, "xSeg")).empty() && Trim(r.T(s, "nApol")).empty() && !r.Existe("aver" + ns + "001")) break;
    auto& sg = m.seg.New();
    sg.respSeg = r.C(s, "respSeg", "1", StrToRspSegMDFe);
    sg.CNPJCPF = r.T(s, "CNPJCPF");
    sg.xSeg = r.T(s, "xSeg");
    sg.CNPJ = r.T(s, "CNPJ");
    sg.nApol = r.T(s, "nApol");
    for (int a = 1;; ++a) {
      const std::string sa = "aver" + ns + N(a, 3);
      if (!r.Tem(sa, "nAver")) break;
      sg.aver.New().nAver = r.T(sa, "nAver");
    }
  }
  // Tests the section and not the product name, so a prodPred section with an empty xProd is still
  // read.
  if (r.Existe("prodPred")) {
    auto& p = m.prodPred;
    p.tpCarga = r.C("prodPred", "tpCarga", "01", StrToTpCarga);
    p.xProd = r.T("prodPred", "xProd");
    p.cEAN = r.T("prodPred", "cEAN");
    p.NCM = r.T("prodPred", "NCM");
    for (const auto& [nome, l] : {std::pair<const char*, TinfLocal*>{"infLocalCarrega", &p.infLocalCarrega},
                                  std::pair<const char*, TinfLocal*>{"infLocalDescarrega", &p.infLocalDescarrega}}) {
      // A place without a section keeps the values it had; the other one is still read.
      if (!r.Existe(nome)) continue;
      l->CEP = r.I(nome, "CEP");
      l->latitude = r.R(nome, "latitude");
      l->longitude = r.R(nome, "longitude");
    }
  }
  // Taken as written, without a comparison with the documents read above.
  m.tot.qCTe = r.I("tot", "qCTe");
  m.tot.qCT = r.I("tot", "qCT");
  m.tot.qNFe = r.I("tot", "qNFe");
  m.tot.qNF = r.I("tot", "qNF");
  m.tot.qMDFe = r.I("tot", "qMDFe");
  m.tot.vCarga = r.D("tot", "vCarga");
  m.tot.qCarga = r.D("tot", "qCarga");
  m.tot.cUnid = r.C("tot", "cUnid", "01", StrToUnidMed);
  for (int k = 1;; ++k) {
    const std::string s = "lacres" + N(k, 3);
    if (!r.Tem(s, "nLacre")) break;
    m.lacres.New().nLacre = r.T(s, "nLacre");
  }
  for (int k = 1;; ++k) {
    std::string s = "autXML" + N(k, 2);
    // Each number is tried with two digits and then with three, so autXML01 and autXML001 both
    // work and one text may mix the forms.
    if (Trim(r.T(s, "CNPJCPF")).empty()) s = "autXML" + N(k, 3);
    if (Trim(r.T(s, "CNPJCPF")).empty()) break;
    m.autXML.New().CNPJCPF = r.T(s, "CNPJCPF");
  }
  m.infAdic.infAdFisco = r.T("infAdic", "infAdFisco");
  m.infAdic.infCpl = r.T("infAdic", "infCpl");
  if (r.Existe("infRespTec")) {
    m.infRespTec.CNPJ = r.T("infRespTec", "CNPJ");
    m.infRespTec.xContato = r.T("infRespTec", "xContato");
    m.infRespTec.email = r.T("infRespTec", "email");
    m.infRespTec.fone = r.T("infRespTec", "fone");
  }
}

// Replaces the events of ev by those of EVENTO001 and on. The text is loaded before the list is
// cleared, so a bad argument leaves the old events in place; a value that cannot be read later
// raises with the list partly filled.
void LerEventoMDFeIni(const std::string& arg, TEventoMDFe& ev) {
  const Leitor r(TextoIni(arg));
  ev.Evento.Clear();
  // The batch number is in the section EVENTO without a number, apart from the events themselves.
  ev.idLote = r.I("EVENTO", "idLote", 0);
  for (int k = 1;; ++k) {
    const std::string s = "EVENTO" + N(k, 3);
    const std::string chave = r.T(s, "chMDFe");
    // The manifest's key marks an event, and the first section without chMDFe ends the batch.
    if (chave.empty()) break;
    TInfEvento& e = ev.Evento.New().InfEvento;
    e.chMDFe = chave;
    e.cOrgao = r.I(s, "cOrgao", 0);
    e.CNPJCPF = r.T(s, "CNPJCPF");
    e.dhEvento = r.Dt(s, "dhEvento");
    bool ok = false;
    const std::string tipo = r.T(s, "tpEvento");
    e.tpEvento = StrToTpEventoMDFe(ok, tipo);
    // The type gets the strict check that the codes read through Leitor::C do not have: one that
    // the converter refuses stops the reading and is quoted in the message.
    if (!ok) throw ERUDaException("Valor inválido em [" + s + "] tpEvento: \"" + tipo + "\"");
    // Without the key the event counts as the first of its sequence.
    e.nSeqEvento = r.I(s, "nSeqEvento", 1);
    TDetEvento& d = e.detEvento;
    d.xJust = r.T(s, "xJust");
    d.nProt = r.T(s, "nProt");
    d.dtEnc = r.Dt(s, "dtEnc");
    d.cUF = r.I(s, "cUF", 0);
    d.cMun = r.I(s, "cMun", 0);
    d.xNome = r.T(s, "xNome");
    d.CPF = r.T(s, "CPF");
    d.cMunCarrega = r.I(s, "cMunCarrega", 0);
    d.xMunCarrega = r.T(s, "xMunCarrega");
    // The document, trip and payment sections carry no event number: every event reads them.
    for (int j = 1;; ++j) {
      // Four digits here: the first document is infDoc0001, and infDoc001 is not found.
      const std::string sd = "infDoc" + N(j, 4);
      const std::string chNFe = r.T(sd, "chNFe");
      if (chNFe.empty()) break;
      auto& doc = d.infDoc.New();
      doc.chNFe = chNFe;
      doc.cMunDescarga = r.I(sd, "cMunDescarga", 0);
      doc.xMunDescarga = r.T(sd, "xMunDescarga");
    }
    if (r.Existe("infViagens")) {
      d.infViagens.qtdViagens = r.I("infViagens", "qtdViagens", 0);
      d.infViagens.nroViagem = r.I("infViagens", "nroViagem", 0);
    }
    // The same reader as for the road group of a manifest. With two events in the text and one
    // infPag001, both events receive that payment.
    LerPagamentos(r, d.infPag);
  }
}

}  // namespace fiscal::mdfe
