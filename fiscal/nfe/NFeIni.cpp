/*
 * Turns an NF-e model into INI text and back, and loads event batches from INI text or an INI
 * file. Writing goes through Escritor, which appends sections and keys to one string; reading goes
 * through Leitor, which parses the whole text into maps and then answers lookups by section and
 * key. Tables of Campo describe a group's plain fields once for both directions. Lists become
 * sections numbered from 1, as Produto001, and the reader stops at the first number it does not
 * find, so writers and readers have to agree on names and numbering. A value that cannot be
 * converted raises, naming its key and section.
 */
#include "fiscal/nfe/NFeIni.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <variant>
#include <vector>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValoresIni.h"

namespace fiscal {
namespace {

// A null date becomes an empty value, which Leitor::Data reads back as a null date. Otherwise the
// text is date and time to the second with no offset; SoData and the instalments cut it at ten
// characters for the date alone.
std::string Data(const rtl::DateTime& d) {
  if (d.isNull()) return "";
  char b[24];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", d.date.year, d.date.month, d.date.day, d.time.hour,
                d.time.minute, d.time.second);
  return b;
}

// Written with to_chars: a point whatever the process locale.
std::string Real(double v) {
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 10);
  // Fixed notation with ten decimals puts a point in the text, so stripping zeros cannot eat into
  // the whole part: 100 is printed as "100.0000000000", shrinks to "100." and then to "100", while
  // 4.5 stops at "4.5".
  std::string s(b, r.ptr);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Accumulates the INI text in call order and keeps no notion of an open section: a key belongs to
// the last Secao called, so each Secao call has to come before its keys. It neither checks for a
// repeated section or key nor drops empty values.
class Escritor {
 public:
  void Secao(const std::string& s) { texto_ += (texto_.empty() ? "" : "") + std::string("[") + s + "]\r\n"; }
  // Values go through EscaparValorIni, the counterpart of the LerValorIni that Leitor applies.
  // Section and key names are written as given, so they must not hold a line break or, for a key,
  // an equals sign.
  void Chave(const std::string& k, const std::string& v) { texto_ += k + "=" + EscaparValorIni(v) + "\r\n"; }
  void Chave(const std::string& k, rtl::Decimal v) { Chave(k, v.plain(4)); }
  void Chave(const std::string& k, int v) { Chave(k, std::to_string(v)); }
  const std::string& Texto() const { return texto_; }

 private:
  std::string texto_;
};

// Parses the whole text once in its constructor and is read-only afterwards. Section and key names
// are stored in lower case and looked up the same way, so a section written as "Rastro001001" is
// found as "rastro001001" and the key nRe answers to nRE. The typed readers take the first key
// present and raise through Recusar when its text cannot be converted.
class Leitor {
 public:
  explicit Leitor(const std::string& texto) {
    std::string secao;
    std::size_t p = 0;
    // The last line needs no line break: f then becomes the text's size and p one past it, which
    // ends the loop. An empty text makes one pass over an empty line.
    while (p <= texto.size()) {
      std::size_t f = texto.find('\n', p);
      if (f == std::string::npos) f = texto.size();
      std::string l = Trim(texto.substr(p, f - p));
      p = f + 1;
      if (l.empty() || l[0] == ';') continue;
      if (l.front() == '[' && l.back() == ']') {
        secao = LowerAscii(l.substr(1, l.size() - 2));
        // Creates the section even if no key follows. Existe then reports it, which matters for
        // items: an empty [Produto002] still counts as a product.
        secoes_[secao];
        continue;
      }
      // Split at the first equals sign, so the value may contain more of them: "a=b=c" is key a
      // with value "b=c".
      const auto ig = l.find('=');
      // A line with no equals sign is skipped, and so is a key met before the first section or
      // under an empty "[]".
      if (ig == std::string::npos || secao.empty()) continue;
      auto& s = secoes_[secao];
      const std::string k = LowerAscii(Trim(l.substr(0, ig)));
      // The first occurrence wins. A section that appears twice is merged into one map entry, and
      // a key repeated in it keeps its earlier value.
      if (!s.count(k)) s[k] = LerValorIni(l.substr(ig + 1));
    }
  }
  bool Existe(const std::string& s) const { return secoes_.count(LowerAscii(s)) > 0; }
  // An entry of a numbered list exists when its deciding key is present, not empty and
  // not "FIM".
  bool Presente(const std::string& s, const char* chave, const char* outra = nullptr) const {
    // With two names the first one present decides alone: a NumeroDI left empty hides a filled
    // nDi, and the entry counts as missing.
    const std::string v = outra ? Valor(s, {chave, outra}) : Valor(s, {chave});
    return !Trim(v).empty() && v != "FIM";
  }
  // The first present of the keys; `achou` tells whether any was.
  std::string Valor(const std::string& s, std::initializer_list<const char*> chaves, bool* achou = nullptr) const {
    const auto i = secoes_.find(LowerAscii(s));
    if (achou) *achou = false;
    if (i == secoes_.end()) return "";
    // Present means that the key exists, whatever its value. An empty key therefore stops the
    // search, and its alias is not consulted.
    for (const char* k : chaves) {
      const auto j = i->second.find(LowerAscii(k));
      if (j != i->second.end()) {
        if (achou) *achou = true;
        return j->second;
      }
    }
    return "";
  }
  std::string Texto(const std::string& s, std::initializer_list<const char*> k, const std::string& padrao = "") const {
    bool achou = false;
    const std::string v = Valor(s, k, &achou);
    // The default is for an absent key only: an empty xPais gives an empty text, not BRASIL.
    return achou ? v : padrao;
  }
  int Inteiro(const std::string& s, std::initializer_list<const char*> k, int padrao = 0) const {
    bool achou = false;
    const std::string v = Trim(Valor(s, k, &achou));
    // Blank and absent both take the default here, unlike in Texto.
    if (!achou || v.empty()) return padrao;
    const auto n = LerInteiro(v);
    if (!n) Recusar(s, *k.begin(), v);
    return static_cast<int>(*n);
  }
  rtl::Decimal Decimal(const std::string& s, std::initializer_list<const char*> k) const {
    const std::string v = NumeroComPonto(s, k);
    // An absent or blank key gives zero rather than an error. The message of a refusal shows the
    // value before NumeroComPonto changed its separators, so the user recognises it.
    if (v.empty()) return rtl::Decimal::fromInt(0);
    const auto d = rtl::Decimal::parsePlain(v);
    if (!d) Recusar(s, *k.begin(), Valor(s, k));
    return *d;
  }
  double Real(const std::string& s, std::initializer_list<const char*> k) const {
    const std::string v = NumeroComPonto(s, k);
    if (v.empty()) return 0;
    double r = 0;
    const auto fim = v.data() + v.size();
    const auto res = std::from_chars(v.data(), fim, r);
    // The whole text has to be consumed: "12abc" parses as 12 but stops before the end and is
    // refused.
    if (res.ec != std::errc() || res.ptr != fim) Recusar(s, *k.begin(), Valor(s, k));
    return r;
  }
  rtl::DateTime Data(const std::string& s, std::initializer_list<const char*> k) const {
    const std::string v = Trim(Valor(s, k));
    if (v.empty()) return {};
    bool ok = false;
    const rtl::DateTime r = LerDataIni(v, ok);
    if (!ok) Recusar(s, *k.begin(), v);
    return r;
  }
  // A code through the model's converter; unknown is refused by its key.
  template <class T>
  T Codigo(const std::string& s, std::initializer_list<const char*> k, const std::string& padrao,
           T (*conv)(bool&, std::string_view)) const {
    bool achou = false;
    std::string v = Trim(Valor(s, k, &achou));
    // Only an absent key takes the default, which is itself a code text and goes through the
    // converter. A key present with an empty value hands "" to the converter, whose answer decides
    // whether that is refused.
    if (!achou) v = padrao;
    bool ok = true;
    const T r = conv(ok, v);
    if (!ok) Recusar(s, *k.begin(), v);
    return r;
  }
  // The callers in this class pass the first key of their list, even when the value came from an
  // alias, so a bad Quantidade of a product is reported under qCom.
  [[noreturn]] static void Recusar(const std::string& s, const std::string& k, const std::string& v) {
    throw ERUDaNFeException("Valor inválido na chave " + k + " da seção " + s + ": " + v);
  }

 private:
  // "1.234,5" and "1,234.5" both as "1234.5": the last separator is the decimal one.
  std::string NumeroComPonto(const std::string& s, std::initializer_list<const char*> k) const {
    std::string v = Trim(Valor(s, k));
    // In "1.234,5" the comma is last, so the points go and the comma turns into a point; in
    // "1,234.5" the point is last and the commas go. With one kind only, "1234,5" gives 1234.5,
    // and "1.234" stays 1.234, not a number above a thousand.
    const auto virgula = v.rfind(','), ponto = v.rfind('.');
    if (virgula != std::string::npos && (ponto == std::string::npos || virgula > ponto)) {
      v = SubstituirTodos(v, ".", "");
      v = SubstituirTodos(v, ",", ".");
    } else {
      v = SubstituirTodos(v, ",", "");
    }
    return v;
  }
  std::map<std::string, std::map<std::string, std::string>> secoes_;
};

// Section numbers padded to three digits: 7 gives 007. They are joined without a separator, so the
// third lot of item 2 is Rastro002003, and writer and reader have to use the same widths.
std::string N3(std::size_t i) {
  char b[8];
  std::snprintf(b, sizeof b, "%03zu", i);
  return b;
}

// Two digits, for the fuel origins and the parties allowed the XML, whose sections are numbered
// this way: 3 gives 03.
std::string N2(std::size_t i) {
  char b[8];
  std::snprintf(b, sizeof b, "%02zu", i);
  return b;
}

// Adds to the section already open, the issuer's or the recipient's, so its keys share one set of
// names with the party's own. LerEndereco reads the same section.
void EscreverEndereco(Escritor& w, const TEndereco& e) {
  w.Chave("xLgr", e.xLgr);
  w.Chave("nro", e.nro);
  w.Chave("xCpl", e.xCpl);
  w.Chave("xBairro", e.xBairro);
  w.Chave("cMun", e.cMun);
  w.Chave("xMun", e.xMun);
  w.Chave("UF", e.UF);
  w.Chave("CEP", e.CEP);
  w.Chave("cPais", e.cPais);
  w.Chave("xPais", e.xPais);
  w.Chave("Fone", e.fone);
}

void LerEndereco(const Leitor& l, const std::string& s, TEndereco& e) {
  e.xLgr = l.Texto(s, {"xLgr", "Logradouro"});
  const std::string nro = l.Texto(s, {"nro", "Numero"});
  // The model's own number is kept when the text gives none, whereas the other address texts are
  // overwritten, with an empty text if need be; the complement below follows the same rule.
  if (!nro.empty()) e.nro = nro;
  const std::string cpl = l.Texto(s, {"xCpl", "Complemento"});
  if (!cpl.empty()) e.xCpl = cpl;
  e.xBairro = l.Texto(s, {"xBairro", "Bairro"});
  e.cMun = l.Inteiro(s, {"cMun", "CidadeCod"});
  e.xMun = l.Texto(s, {"xMun", "Cidade"});
  e.UF = l.Texto(s, {"UF"});
  e.CEP = l.Inteiro(s, {"CEP"});
  // A text without a country means Brazil: code 1058 and BRASIL fill in when the keys are absent.
  // A blank code takes 1058 as well, but a blank name stays blank.
  e.cPais = l.Inteiro(s, {"cPais", "PaisCod"}, 1058);
  e.xPais = l.Texto(s, {"xPais", "Pais"}, "BRASIL");
  e.fone = l.Texto(s, {"Fone"});
}

// ---- field tables ---------------------------------------------------------------------
// A group's plain fields (texts, integers, decimals) as (key written, key read first, its
// alias): a table instead of one line per field, the order is the section's order. Codes,
// dates and fields with a default of their own stay outside the tables.
template <class G>
struct Campo {
  // Written as it stands; on reading its case does not matter.
  const char* chave;
  const char* alias;  // the same key when there is none
  // Which member of the group, and of what type: the alternative held picks the Escritor::Chave
  // overload on writing and the LerCampo overload on reading, so a new field type needs an entry
  // here and in both overload sets.
  std::variant<rtl::Decimal G::*, std::string G::*, int G::*> campo;
};

template <class G, std::size_t N>
void Escrever(Escritor& w, const G& g, const Campo<G> (&campos)[N]) {
  // Each field of the table is written, zeros and empty texts included, so the reader finds the
  // key present.
  for (const auto& c : campos) std::visit([&](auto m) { w.Chave(c.chave, g.*m); }, c.campo);
}

// The three overloads serve the three member types of Campo. Each assigns in any case, so an
// absent key sets zero or an empty text over what the model held.
void LerCampo(const Leitor& l, const std::string& s, std::initializer_list<const char*> k, rtl::Decimal& v) {
  v = l.Decimal(s, k);
}
void LerCampo(const Leitor& l, const std::string& s, std::initializer_list<const char*> k, std::string& v) {
  v = l.Texto(s, k);
}
void LerCampo(const Leitor& l, const std::string& s, std::initializer_list<const char*> k, int& v) {
  v = l.Inteiro(s, k);
}
template <class G, std::size_t N>
void Ler(const Leitor& l, const std::string& s, G& g, const Campo<G> (&campos)[N]) {
  // Key and alias go in one list, the written key first, so it wins when both stand in the
  // section.
  for (const auto& c : campos) std::visit([&](auto m) { LerCampo(l, s, {c.chave, c.alias}, g.*m); }, c.campo);
}

// ---- item taxes -----------------------------------------------------------------------

const Campo<TICMS> kICMSAntesDoST[] = {
    {"pRedBC", "PercentualReducao", &TICMS::pRedBC}, {"vBC", "ValorBase", &TICMS::vBC},
    {"pICMS", "Aliquota", &TICMS::pICMS},             {"vICMS", "Valor", &TICMS::vICMS},
    {"vBCFCP", "ValorBaseFCP", &TICMS::vBCFCP},       {"pFCP", "PercentualFCP", &TICMS::pFCP},
    {"vFCP", "ValorFCP", &TICMS::vFCP}};
// Stands between modBCST and UFST. ICMS is cut into six tables because its codes and UFST are
// written between them, in the order that EscreverImpostos and LerImpostos both walk.
const Campo<TICMS> kICMSST[] = {
    {"pMVAST", "PercentualMargemST", &TICMS::pMVAST},   {"pRedBCST", "PercentualReducaoST", &TICMS::pRedBCST},
    {"vBCST", "ValorBaseST", &TICMS::vBCST},            {"pICMSST", "AliquotaST", &TICMS::pICMSST},
    {"vICMSST", "ValorST", &TICMS::vICMSST},            {"vBCFCPST", "ValorBaseFCPST", &TICMS::vBCFCPST},
    {"pFCPST", "PercentualFCPST", &TICMS::pFCPST},      {"vFCPST", "ValorFCPST", &TICMS::vFCPST}};
// Stands between UFST and motDesICMS. Where both names are equal the field has no alias, and the
// second lookup finds nothing new.
const Campo<TICMS> kICMSRetido[] = {
    {"pBCOp", "pBCOp", &TICMS::pBCOp},
    {"vBCSTRet", "vBCSTRet", &TICMS::vBCSTRet},
    {"pST", "pST", &TICMS::pST},
    {"vICMSSTRet", "vICMSSTRet", &TICMS::vICMSSTRet},
    {"vBCFCPSTRet", "ValorBaseFCPSTRes", &TICMS::vBCFCPSTRet},
    {"pFCPSTRet", "PercentualFCPSTRet", &TICMS::pFCPSTRet},
    {"vFCPSTRet", "ValorFCPSTRet", &TICMS::vFCPSTRet}};
// Stands between motDesICMS and motDesICMSST, the two codes that share one pair of converters.
const Campo<TICMS> kICMSDesoneracao[] = {
    {"pCredSN", "pCredSN", &TICMS::pCredSN},
    {"vCredICMSSN", "vCredICMSSN", &TICMS::vCredICMSSN},
    {"vBCSTDest", "vBCSTDest", &TICMS::vBCSTDest},
    {"vICMSSTDest", "vICMSSTDest", &TICMS::vICMSSTDest},
    {"vICMSDeson", "vICMSDeson", &TICMS::vICMSDeson},
    {"vICMSOp", "vICMSOp", &TICMS::vICMSOp},
    {"pDif", "pDif", &TICMS::pDif},
    {"vICMSDif", "vICMSDif", &TICMS::vICMSDif},
    {"pRedBCEfet", "pRedBCEfet", &TICMS::pRedBCEfet},
    {"vBCEfet", "vBCEfet", &TICMS::vBCEfet},
    {"pICMSEfet", "pICMSEfet", &TICMS::pICMSEfet},
    {"vICMSEfet", "vICMSEfet", &TICMS::vICMSEfet},
    {"vICMSSubstituto", "vICMSSubstituto", &TICMS::vICMSSubstituto},
    {"vICMSSTDeson", "vICMSSTDeson", &TICMS::vICMSSTDeson}};
// Ends before motRedAdRem, so that this code stands next to pRedAdRem, the last entry here.
const Campo<TICMS> kICMSMonofasico[] = {
    {"pFCPDif", "pFCPDif", &TICMS::pFCPDif},
    {"vFCPDif", "vFCPDif", &TICMS::vFCPDif},
    {"vFCPEfet", "vFCPEfet", &TICMS::vFCPEfet},
    {"adRemICMS", "adRemICMS", &TICMS::adRemICMS},
    {"vICMSMono", "vICMSMono", &TICMS::vICMSMono},
    {"adRemICMSReten", "adRemICMSReten", &TICMS::adRemICMSReten},
    {"vICMSMonoReten", "vICMSMonoReten", &TICMS::vICMSMonoReten},
    {"vICMSMonoDif", "vICMSMonoDif", &TICMS::vICMSMonoDif},
    {"adRemICMSRet", "adRemICMSRet", &TICMS::adRemICMSRet},
    {"vICMSMonoRet", "vICMSMonoRet", &TICMS::vICMSMonoRet},
    {"qBCMono", "qBCMono", &TICMS::qBCMono},
    {"qBCMonoReten", "qBCMonoReten", &TICMS::qBCMonoReten},
    {"pRedAdRem", "pRedAdRem", &TICMS::pRedAdRem}};
const Campo<TICMS> kICMSFim[] = {{"qBCMonoRet", "qBCMonoRet", &TICMS::qBCMonoRet},
                                        {"vICMSMonoOp", "vICMSMonoOp", &TICMS::vICMSMonoOp}};

// Written and read in different orders; no aliases.
const Campo<TICMSUFDest> kUFDestEscrita[] = {
    {"vBCUFDest", "vBCUFDest", &TICMSUFDest::vBCUFDest},
    {"vBCFCPUFDest", "vBCFCPUFDest", &TICMSUFDest::vBCFCPUFDest},
    {"pICMSUFDest", "pICMSUFDest", &TICMSUFDest::pICMSUFDest},
    {"pICMSInter", "pICMSInter", &TICMSUFDest::pICMSInter},
    {"pICMSInterPart", "pICMSInterPart", &TICMSUFDest::pICMSInterPart},
    {"vICMSUFDest", "vICMSUFDest", &TICMSUFDest::vICMSUFDest},
    {"vICMSUFRemet", "vICMSUFRemet", &TICMSUFDest::vICMSUFRemet},
    {"pFCPUFDest", "pFCPUFDest", &TICMSUFDest::pFCPUFDest},
    {"vFCPUFDest", "vFCPUFDest", &TICMSUFDest::vFCPUFDest}};

// The IPI amounts; its CST, cEnq and seal fields are handled apart, ahead of the table on both
// sides.
const Campo<TIPI> kIPI[] = {{"vBC", "ValorBase", &TIPI::vBC},
                                   {"qUnid", "Quantidade", &TIPI::qUnid},
                                   {"vUnid", "ValorUnidade", &TIPI::vUnid},
                                   {"pIPI", "Aliquota", &TIPI::pIPI},
                                   {"vIPI", "Valor", &TIPI::vIPI}};
const Campo<TII> kII[] = {{"vBc", "ValorBase", &TII::vBc},
                                 {"vDespAdu", "ValorDespAduaneiras", &TII::vDespAdu},
                                 {"vII", "ValorII", &TII::vII},
                                 {"vIOF", "ValorIOF", &TII::vIOF}};
// The percentage and the amount per unit have aliases of their own here, AliquotaPerc and
// AliquotaValor, where the plain PIS section takes Aliquota and ValorAliquota.
const Campo<TPISST> kPISST[] = {{"vBc", "ValorBase", &TPISST::vBc},
                                       {"pPis", "AliquotaPerc", &TPISST::pPis},
                                       {"qBCProd", "Quantidade", &TPISST::qBCProd},
                                       {"vAliqProd", "AliquotaValor", &TPISST::vAliqProd},
                                       {"vPIS", "ValorPISST", &TPISST::vPIS}};
const Campo<TCOFINSST> kCOFINSST[] = {{"vBC", "ValorBase", &TCOFINSST::vBC},
                                             {"pCOFINS", "AliquotaPerc", &TCOFINSST::pCOFINS},
                                             {"qBCProd", "Quantidade", &TCOFINSST::qBCProd},
                                             {"vAliqProd", "AliquotaValor", &TCOFINSST::vAliqProd},
                                             {"vCOFINS", "ValorCOFINSST", &TCOFINSST::vCOFINS}};
// vBC is left out of the ISSQN tables: LerImpostos reads it first, since it decides whether the
// section is read at all.
const Campo<TISSQN> kISSQNValores[] = {{"vAliq", "Aliquota", &TISSQN::vAliq},
                                              {"vISSQN", "ValorISSQN", &TISSQN::vISSQN}};
const Campo<TISSQN> kISSQNDeducoes[] = {{"vDeducao", "ValorDeducao", &TISSQN::vDeducao},
                                               {"vOutro", "ValorOutro", &TISSQN::vOutro},
                                               {"vDescIncond", "ValorDescontoIncondicional", &TISSQN::vDescIncond},
                                               {"vDescCond", "vDescontoCondicional", &TISSQN::vDescCond},
                                               {"vISSRet", "ValorISSRetido", &TISSQN::vISSRet}};

// The values of a PIS or COFINS written after its CST, by the CST.
enum class ValoresPorCST { Aliquota, Quantidade, Todos, Nenhum };
// Chooses by the CST which pair of values is written: 01 and 02 take base and rate, 03 quantity
// and amount per unit, 99 both pairs. For another CST the section holds the CST alone.
ValoresPorCST ValoresDoCST(const std::string& cst) {
  if (cst == "01" || cst == "02") return ValoresPorCST::Aliquota;
  if (cst == "03") return ValoresPorCST::Quantidade;
  if (cst == "99") return ValoresPorCST::Todos;
  return ValoresPorCST::Nenhum;
}

// PIS and COFINS differ only in the names of two keys, passed in as `aliquota` and `valor`. With
// CST 01 the section holds CST, vBC, the rate and the value; with 03 it holds CST, qBCProd,
// vAliqProd and the value. The caller has to open the section first.
void EscreverPISouCOFINS(Escritor& w, const std::string& cst, const char* aliquota, const char* valor,
                         rtl::Decimal vBC, rtl::Decimal p, rtl::Decimal qBCProd, rtl::Decimal vAliqProd,
                         rtl::Decimal v) {
  w.Chave("CST", cst);
  const ValoresPorCST q = ValoresDoCST(cst);
  if (q == ValoresPorCST::Aliquota || q == ValoresPorCST::Todos) {
    w.Chave("vBC", vBC);
    w.Chave(aliquota, p);
  }
  if (q == ValoresPorCST::Quantidade || q == ValoresPorCST::Todos) {
    w.Chave("qBCProd", qBCProd);
    w.Chave("vAliqProd", vAliqProd);
  }
  if (q != ValoresPorCST::Nenhum) w.Chave(valor, v);
}

// Writes one item's taxes, `nn` being its three-digit number. ICMS, ICMSUFDEST, PIS and COFINS get
// a section in any case; the others depend on a field that tells whether the tax is in use: cEnq
// for IPI, a positive base for II, PISST, COFINSST and ISSQN.
void EscreverImpostos(Escritor& w, const TImposto& im, const std::string& nn) {
  const TICMS& ic = im.ICMS;
  w.Secao("ICMS" + nn);
  w.Chave("orig", OrigemMercadoriaToStr(ic.orig));
  w.Chave("CST", CSTIcmsToStr(ic.CST));
  w.Chave("CSOSN", CSOSNIcmsToStr(ic.CSOSN));
  w.Chave("modBC", DeterminacaoBaseIcmsToStr(ic.modBC));
  Escrever(w, ic, kICMSAntesDoST);
  w.Chave("modBCST", DeterminacaoBaseIcmsSTToStr(ic.modBCST));
  Escrever(w, ic, kICMSST);
  w.Chave("UFST", ic.UFST);
  Escrever(w, ic, kICMSRetido);
  w.Chave("motDesICMS", MotivoDesoneracaoICMSToStr(ic.motDesICMS));
  Escrever(w, ic, kICMSDesoneracao);
  w.Chave("motDesICMSST", MotivoDesoneracaoICMSToStr(ic.motDesICMSST));
  Escrever(w, ic, kICMSMonofasico);
  w.Chave("motRedAdRem", MotRedAdRemToStr(ic.motRedAdRem));
  Escrever(w, ic, kICMSFim);

  // LerImpostos asks for ICMSUFDest; the difference in case does not matter, as Leitor lowers
  // both.
  w.Secao("ICMSUFDEST" + nn);
  Escrever(w, im.ICMSUFDest, kUFDestEscrita);

  if (!im.IPI.cEnq.empty()) {
    w.Secao("IPI" + nn);
    w.Chave("CST", CstIpiToStr(im.IPI.CST));
    w.Chave("cEnq", im.IPI.cEnq);
    w.Chave("clEnq", im.IPI.clEnq);
    w.Chave("CNPJProd", im.IPI.CNPJProd);
    w.Chave("cSelo", im.IPI.cSelo);
    w.Chave("qSelo", im.IPI.qSelo);
    Escrever(w, im.IPI, kIPI);
  }
  if (im.II.vBc.isPositive()) {
    w.Secao("II" + nn);
    Escrever(w, im.II, kII);
  }
  w.Secao("PIS" + nn);
  EscreverPISouCOFINS(w, CstPisToStr(im.PIS.CST), "pPIS", "vPIS", im.PIS.vBC, im.PIS.pPIS, im.PIS.qBCProd,
                      im.PIS.vAliqProd, im.PIS.vPIS);
  if (im.PISST.vBc.isPositive()) {
    w.Secao("PISST" + nn);
    Escrever(w, im.PISST, kPISST);
    w.Chave("indSomaPISST", IndSomaPISSTToStr(im.PISST.indSomaPISST));
  }
  w.Secao("COFINS" + nn);
  EscreverPISouCOFINS(w, CstCofinsToStr(im.COFINS.CST), "pCOFINS", "vCOFINS", im.COFINS.vBC, im.COFINS.pCOFINS,
                      im.COFINS.qBCProd, im.COFINS.vAliqProd, im.COFINS.vCOFINS);
  if (im.COFINSST.vBC.isPositive()) {
    w.Secao("COFINSST" + nn);
    Escrever(w, im.COFINSST, kCOFINSST);
    w.Chave("indSomaCOFINSST", IndSomaCOFINSSTToStr(im.COFINSST.indSomaCOFINSST));
  }
  const TISSQN& is = im.ISSQN;
  if (is.vBC.isPositive()) {
    w.Secao("ISSQN" + nn);
    w.Chave("vBC", is.vBC);
    Escrever(w, is, kISSQNValores);
    w.Chave("cMunFG", is.cMunFG);
    w.Chave("cListServ", is.cListServ);
    w.Chave("cSitTrib", ISSQNcSitTribToStr(is.cSitTrib));
    Escrever(w, is, kISSQNDeducoes);
    w.Chave("indISS", IndISSToStr(is.indISS));
    w.Chave("cServico", is.cServico);
    w.Chave("cMun", is.cMun);
    w.Chave("cPais", is.cPais);
    w.Chave("nProcesso", is.nProcesso);
    w.Chave("indIncentivo", IndIncentivoToStr(is.indIncentivo));
  }
}

// A code key that is absent keeps the model's value; a present one must be a code of its
// table (refused by its key otherwise).
template <class T>
void LerCodigo(const Leitor& l, const std::string& s, std::initializer_list<const char*> k, T& campo,
               std::string (*texto)(T), T (*conv)(bool&, std::string_view)) {
  // The default handed to Codigo is the field's own value turned into its code, so an absent key
  // converts back to the same value. This relies on the two converters being inverse for it.
  campo = l.Codigo(s, k, texto(campo), conv);
}

// PISST and COFINSST are read when any of their base or quantity keys holds a value.
bool SubstituicaoPresente(const Leitor& l, const std::string& s) {
  // Each key is tested by itself rather than as an alias, since a blank ValorBase would otherwise
  // hide a filled qBCProd. A value of 0 counts as filled.
  for (const char* k : {"ValorBase", "Quantidade", "vBC", "qBCProd"})
    if (!Trim(l.Valor(s, {k})).empty()) return true;
  return false;
}

// Reads the tax sections of item `nn` into a TImposto. A tax whose deciding key is missing is
// skipped entirely, so its group stays as the model made it; one that is read has each table field
// overwritten, with zero when its key is absent.
void LerImpostos(const Leitor& l, TImposto& im, const std::string& nn) {
  const std::string si = "ICMS" + nn;
  if (l.Presente(si, "CST") || l.Presente(si, "CSOSN")) {
    TICMS& ic = im.ICMS;
    // orig, modBC and modBCST fall back to code 0 when absent, while the codes read by LerCodigo
    // keep the model's value.
    ic.orig = l.Codigo(si, {"orig", "Origem"}, "0", &StrToOrigemMercadoria);
    // Each of the two codes is converted only when filled: a section with CSOSN alone leaves the
    // CST of the model as it was.
    if (l.Presente(si, "CST")) ic.CST = l.Codigo(si, {"CST"}, "", &StrToCSTIcms);
    if (l.Presente(si, "CSOSN")) ic.CSOSN = l.Codigo(si, {"CSOSN"}, "", &StrToCSOSNIcms);
    ic.modBC = l.Codigo(si, {"modBC", "Modalidade"}, "0", &StrToDeterminacaoBaseIcms);
    Ler(l, si, ic, kICMSAntesDoST);
    ic.modBCST = l.Codigo(si, {"modBCST", "ModalidadeST"}, "0", &StrToDeterminacaoBaseIcmsST);
    Ler(l, si, ic, kICMSST);
    ic.UFST = l.Texto(si, {"UFST"});
    Ler(l, si, ic, kICMSRetido);
    LerCodigo(l, si, {"motDesICMS"}, ic.motDesICMS, &MotivoDesoneracaoICMSToStr, &StrToMotivoDesoneracaoICMS);
    Ler(l, si, ic, kICMSDesoneracao);
    LerCodigo(l, si, {"motDesICMSST"}, ic.motDesICMSST, &MotivoDesoneracaoICMSToStr, &StrToMotivoDesoneracaoICMS);
    Ler(l, si, ic, kICMSMonofasico);
    LerCodigo(l, si, {"motRedAdRem"}, ic.motRedAdRem, &MotRedAdRemToStr, &StrToMotRedAdRem);
    Ler(l, si, ic, kICMSFim);
  }
  const std::string su = "ICMSUFDest" + nn;
  if (l.Presente(su, "vBCUFDest")) Ler(l, su, im.ICMSUFDest, kUFDestEscrita);
  const std::string sipi = "IPI" + nn;
  if (l.Presente(sipi, "CST")) {
    TIPI& ipi = im.IPI;
    ipi.CST = l.Codigo(sipi, {"CST"}, "", &StrToCstIpi);
    ipi.clEnq = l.Texto(sipi, {"clEnq", "ClasseEnquadramento"});
    ipi.CNPJProd = l.Texto(sipi, {"CNPJProd", "CNPJProdutor"});
    ipi.cSelo = l.Texto(sipi, {"cSelo", "CodigoSeloIPI"});
    ipi.qSelo = l.Inteiro(sipi, {"qSelo", "QuantidadeSelos"});
    ipi.cEnq = l.Texto(sipi, {"cEnq", "CodigoEnquadramento"});
    Ler(l, sipi, ipi, kIPI);
  }
  const std::string sii = "II" + nn;
  if (l.Presente(sii, "vBC", "ValorBase")) Ler(l, sii, im.II, kII);
  const std::string sp = "PIS" + nn;
  if (l.Presente(sp, "CST")) {
    im.PIS.CST = l.Codigo(sp, {"CST"}, "", &StrToCstPis);
    // The values are read whatever the CST: keys that ValoresDoCST kept out of the text come back
    // as zero.
    im.PIS.vBC = l.Decimal(sp, {"vBC", "ValorBase"});
    im.PIS.pPIS = l.Decimal(sp, {"pPIS", "Aliquota"});
    im.PIS.qBCProd = l.Decimal(sp, {"qBCProd", "Quantidade"});
    im.PIS.vAliqProd = l.Decimal(sp, {"vAliqProd", "ValorAliquota"});
    im.PIS.vPIS = l.Decimal(sp, {"vPIS", "Valor"});
  }
  const std::string spst = "PISST" + nn;
  if (SubstituicaoPresente(l, spst)) {
    Ler(l, spst, im.PISST, kPISST);
    LerCodigo(l, spst, {"indSomaPISST"}, im.PISST.indSomaPISST, &IndSomaPISSTToStr, &StrToIndSomaPISST);
  }
  const std::string sc = "COFINS" + nn;
  if (l.Presente(sc, "CST")) {
    im.COFINS.CST = l.Codigo(sc, {"CST"}, "", &StrToCstCofins);
    im.COFINS.vBC = l.Decimal(sc, {"vBC", "ValorBase"});
    im.COFINS.pCOFINS = l.Decimal(sc, {"pCOFINS", "Aliquota"});
    im.COFINS.qBCProd = l.Decimal(sc, {"qBCProd", "Quantidade"});
    im.COFINS.vAliqProd = l.Decimal(sc, {"vAliqProd", "ValorAliquota"});
    im.COFINS.vCOFINS = l.Decimal(sc, {"vCOFINS", "Valor"});
  }
  const std::string scst = "COFINSST" + nn;
  if (SubstituicaoPresente(l, scst)) {
    Ler(l, scst, im.COFINSST, kCOFINSST);
    LerCodigo(l, scst, {"indSomaCOFINSST"}, im.COFINSST.indSomaCOFINSST, &IndSomaCOFINSSTToStr,
              &StrToIndSomaCOFINSST);
  }
  const std::string ss = "ISSQN" + nn;
  // The test for a positive base comes on top of Presente, so a section with base 0 is passed over
  // and its municipality is not asked for.
  if (l.Presente(ss, "ValorBase", "vBC") && l.Decimal(ss, {"ValorBase", "vBC"}).isPositive()) {
    TISSQN& is = im.ISSQN;
    is.vBC = l.Decimal(ss, {"ValorBase", "vBC"});
    Ler(l, ss, is, kISSQNValores);
    // The municipality of the taxable event is required.
    bool achou = false;
    const std::string mun = Trim(l.Valor(ss, {"cMunFG", "MunicipioFatoGerador"}, &achou));
    const auto cMunFG = LerInteiro(mun);
    // An absent or unreadable municipality stops the whole load, and the message names cMunFG even
    // when the alias was used.
    if (!achou || !cMunFG) Leitor::Recusar(ss, "cMunFG", mun);
    is.cMunFG = static_cast<int>(*cMunFG);
    is.cListServ = l.Texto(ss, {"cListServ", "CodigoServico"});
    LerCodigo(l, ss, {"cSitTrib"}, is.cSitTrib, &ISSQNcSitTribToStr, &StrToISSQNcSitTrib);
    Ler(l, ss, is, kISSQNDeducoes);
    LerCodigo(l, ss, {"indISS"}, is.indISS, &IndISSToStr, &StrToIndISS);
    is.cServico = l.Texto(ss, {"cServico"});
    is.cMun = l.Inteiro(ss, {"cMun"});
    is.cPais = l.Inteiro(ss, {"cPais"}, 1058);
    is.nProcesso = l.Texto(ss, {"nProcesso"});
    LerCodigo(l, ss, {"indIncentivo"}, is.indIncentivo, &IndIncentivoToStr, &StrToIndIncentivo);
  }
}

// ---- an item's special groups ------------------------------------------------------------

const Campo<TveicProd> kVeiculo[] = {
    {"Chassi", "Chassi", &TveicProd::chassi}, {"cCor", "cCor", &TveicProd::cCor},
    {"xCor", "xCor", &TveicProd::xCor},       {"pot", "pot", &TveicProd::pot},
    {"Cilin", "CM3", &TveicProd::Cilin},      {"pesoL", "pesoL", &TveicProd::pesoL},
    {"pesoB", "pesoB", &TveicProd::pesoB},    {"nSerie", "nSerie", &TveicProd::nSerie},
    {"tpComb", "tpComb", &TveicProd::tpComb}, {"nMotor", "nMotor", &TveicProd::nMotor},
    {"CMT", "CMKG", &TveicProd::CMT},         {"dist", "dist", &TveicProd::dist},
    {"anoMod", "anoMod", &TveicProd::anoMod}, {"anoFab", "anoFab", &TveicProd::anoFab},
    {"tpPint", "tpPint", &TveicProd::tpPint}, {"tpVeic", "tpVeic", &TveicProd::tpVeic},
    {"espVeic", "espVeic", &TveicProd::espVeic}, {"VIN", "VIN", &TveicProd::VIN}};
// After condVeic.
const Campo<TveicProd> kVeiculoFim[] = {{"cMod", "cMod", &TveicProd::cMod},
                                        {"cCorDENATRAN", "cCorDENATRAN", &TveicProd::cCorDENATRAN},
                                        {"lota", "lota", &TveicProd::lota},
                                        {"tpRest", "tpRest", &TveicProd::tpRest}};
// The 4.00 layout's medicine: the ANVISA code instead of the batch (which goes in rastro).
const Campo<TmedCollectionItem> kMedicamento[] = {
    {"cProdANVISA", "cProdANVISA", &TmedCollectionItem::cProdANVISA},
    {"xMotivoIsencao", "xMotivoIsencao", &TmedCollectionItem::xMotivoIsencao},
    {"vPMC", "vPMC", &TmedCollectionItem::vPMC}};
// After tpArma.
const Campo<TarmaCollectionItem> kArma[] = {{"nSerie", "nSerie", &TarmaCollectionItem::nSerie},
                                            {"nCano", "nCano", &TarmaCollectionItem::nCano},
                                            {"descr", "descr", &TarmaCollectionItem::descr}};
// cProdANP leads the table and decides on both sides whether the item has fuel at all.
const Campo<TComb> kCombustivel[] = {
    {"cProdANP", "cProdANP", &TComb::cProdANP}, {"pMixGN", "pMixGN", &TComb::pMixGN},
    {"descANP", "descANP", &TComb::descANP},    {"pGLP", "pGLP", &TComb::pGLP},
    {"pGNn", "pGNn", &TComb::pGNn},             {"pGNi", "pGNi", &TComb::pGNi},
    {"vPart", "vPart", &TComb::vPart},          {"CODIF", "CODIF", &TComb::CODIF},
    {"qTemp", "qTemp", &TComb::qTemp},          {"UFCons", "UFCons", &TComb::UFcons},
    {"pBio", "pBio", &TComb::pBio}};
// After indImport.
const Campo<TorigCombCollectionItem> kOrigComb[] = {{"cUFOrig", "cUFOrig", &TorigCombCollectionItem::cUFOrig},
                                                    {"pOrig", "pOrig", &TorigCombCollectionItem::pOrig}};
// CIDE, encerrante and ICMSComb are written and read together with the fuel, without a test of
// their own.
const Campo<TCIDE> kCIDE[] = {{"qBCProd", "qBCProd", &TCIDE::qBCProd},
                              {"vAliqProd", "vAliqProd", &TCIDE::vAliqProd},
                              {"vCIDE", "vCIDE", &TCIDE::vCIDE}};
const Campo<Tencerrante> kEncerrante[] = {{"nBico", "nBico", &Tencerrante::nBico},
                                          {"nBomba", "nBomba", &Tencerrante::nBomba},
                                          {"nTanque", "nTanque", &Tencerrante::nTanque},
                                          {"vEncIni", "vEncIni", &Tencerrante::vEncIni},
                                          {"vEncFin", "vEncFin", &Tencerrante::vEncFin}};
const Campo<TICMSComb> kICMSComb[] = {{"vBCICMS", "vBCICMS", &TICMSComb::vBCICMS},
                                      {"vICMS", "vICMS", &TICMSComb::vICMS},
                                      {"vBCICMSST", "vBCICMSST", &TICMSComb::vBCICMSST},
                                      {"vICMSST", "vICMSST", &TICMSComb::vICMSST}};
// Written when its first value is positive and read when that key is filled; the same holds for
// kICMSCons.
const Campo<TICMSInter> kICMSInter[] = {{"vBCICMSSTDest", "vBCICMSSTDest", &TICMSInter::vBCICMSSTDest},
                                        {"vICMSSTDest", "vICMSSTDest", &TICMSInter::vICMSSTDest}};
const Campo<TICMSCons> kICMSCons[] = {{"vBCICMSSTCons", "vBCICMSSTCons", &TICMSCons::vBCICMSSTCons},
                                      {"vICMSSTCons", "vICMSSTCons", &TICMSCons::vICMSSTCons},
                                      {"UFCons", "UFCons", &TICMSCons::UFcons}};

// The new vehicle, medicines, weapons and fuel of an item, after its returned-goods tax.
void EscreverProdutosEspecificos(Escritor& w, const TProd& p, const std::string& nn) {
  // chassi tells a vehicle item: without it no Veiculo section is written, and the reader asks for
  // the same key.
  const TveicProd& v = p.veicProd;
  if (!v.chassi.empty()) {
    w.Secao("Veiculo" + nn);
    w.Chave("tpOP", TipoOperacaoToStr(v.tpOP));
    Escrever(w, v, kVeiculo);
    w.Chave("condVeic", CondicaoVeiculoToStr(v.condVeic));
    Escrever(w, v, kVeiculoFim);
  }
  // Sections carry item and position: the second medicine of item 1 is Medicamento001002.
  for (std::size_t j = 0; j < p.med.Count(); ++j) {
    w.Secao("Medicamento" + nn + N3(j + 1));
    Escrever(w, p.med[j], kMedicamento);
  }
  for (std::size_t j = 0; j < p.arma.Count(); ++j) {
    w.Secao("Arma" + nn + N3(j + 1));
    w.Chave("tpArma", TipoArmaToStr(p.arma[j].tpArma));
    Escrever(w, p.arma[j], kArma);
  }
  const TComb& c = p.comb;
  // What follows belongs to the fuel, so an item without cProdANP ends here. A further group that
  // does not depend on fuel has to be placed above this line.
  if (c.cProdANP <= 0) return;
  w.Secao("Combustivel" + nn);
  Escrever(w, c, kCombustivel);
  for (std::size_t j = 0; j < c.origComb.Count(); ++j) {
    // Two digits for the position, unlike the three used for medicines and weapons: origComb00101.
    // The reader builds the same name.
    w.Secao("origComb" + nn + N2(j + 1));
    w.Chave("indImport", IndImportToStr(c.origComb[j].indImport));
    Escrever(w, c.origComb[j], kOrigComb);
  }
  w.Secao("CIDE" + nn);
  Escrever(w, c.CIDE, kCIDE);
  w.Secao("encerrante" + nn);
  Escrever(w, c.encerrante, kEncerrante);
  w.Secao("ICMSComb" + nn);
  Escrever(w, c.ICMS, kICMSComb);
  if (c.ICMSInter.vBCICMSSTDest.isPositive()) {
    w.Secao("ICMSInter" + nn);
    Escrever(w, c.ICMSInter, kICMSInter);
  }
  if (c.ICMSCons.vBCICMSSTCons.isPositive()) {
    w.Secao("ICMSCons" + nn);
    Escrever(w, c.ICMSCons, kICMSCons);
  }
}

void LerProdutosEspecificos(const Leitor& l, TProd& p, const std::string& nn) {
  // The vehicle, medicine and fuel sections are accepted under two names: the one written by
  // EscreverProdutosEspecificos and, when that does not exist, the name of the group in the note's
  // XML.
  const std::string sv = l.Existe("Veiculo" + nn) ? "Veiculo" + nn : "veicProd" + nn;
  if (l.Presente(sv, "Chassi")) {
    TveicProd& v = p.veicProd;
    v.tpOP = l.Codigo(sv, {"tpOP"}, "1", &StrToTipoOperacao);
    Ler(l, sv, v, kVeiculo);
    v.condVeic = l.Codigo(sv, {"condVeic"}, "1", &StrToCondicaoVeiculo);
    Ler(l, sv, v, kVeiculoFim);
  }
  // The loop tests inside its body because the section's name has to be settled first, Medicamento
  // or med, separately for each number.
  for (std::size_t j = 1;; ++j) {
    const std::string nj = nn + N3(j);
    const std::string s = l.Existe("Medicamento" + nj) ? "Medicamento" + nj : "med" + nj;
    // cProdANVISA ends the list: an entry without it, or with FIM in it, is not read, and neither
    // are those after it.
    if (!l.Presente(s, "cProdANVISA")) break;
    Ler(l, s, p.med.New(), kMedicamento);
  }
  // Weapons are counted by nSerie, and a gap in the numbers ends the list.
  for (std::size_t j = 1; l.Presente("Arma" + nn + N3(j), "nSerie"); ++j) {
    const std::string s = "Arma" + nn + N3(j);
    TarmaCollectionItem& a = p.arma.New();
    a.tpArma = l.Codigo(s, {"tpArma"}, "0", &StrToTipoArma);
    Ler(l, s, a, kArma);
  }
  const std::string sc = l.Existe("Combustivel" + nn) ? "Combustivel" + nn : "comb" + nn;
  // Same early exit as in the writer: CIDE, encerrante and the ICMS groups below are not looked at
  // without fuel.
  if (!l.Presente(sc, "cProdANP")) return;
  TComb& c = p.comb;
  Ler(l, sc, c, kCombustivel);
  for (std::size_t j = 1; l.Presente("origComb" + nn + N2(j), "cUFOrig"); ++j) {
    const std::string s = "origComb" + nn + N2(j);
    TorigCombCollectionItem& o = c.origComb.New();
    o.indImport = l.Codigo(s, {"indImport"}, "0", &StrToIndImport);
    Ler(l, s, o, kOrigComb);
  }
  // Read without a test: when the section is missing its fields become zero or empty.
  Ler(l, "CIDE" + nn, c.CIDE, kCIDE);
  Ler(l, "encerrante" + nn, c.encerrante, kEncerrante);
  Ler(l, "ICMSComb" + nn, c.ICMS, kICMSComb);
  if (l.Presente("ICMSInter" + nn, "vBCICMSSTDest")) Ler(l, "ICMSInter" + nn, c.ICMSInter, kICMSInter);
  if (l.Presente("ICMSCons" + nn, "vBCICMSSTCons")) Ler(l, "ICMSCons" + nn, c.ICMSCons, kICMSCons);
}

// Writes what an item carries besides its main fields: NVE, lots, import declarations with their
// additions, exports, returned goods and, through EscreverProdutosEspecificos, vehicle, medicine,
// weapon and fuel. LerGruposDoItem mirrors it, so a section added to one has to be added to the
// other.
void EscreverGruposDoItem(Escritor& w, const TDetCollectionItem& d, const std::string& nn) {
  const TProd& p = d.Prod;
  // Stops at the first empty entry, as the reader would: LerGruposDoItem ends the list at the
  // first number whose NVE is blank.
  for (std::size_t j = 0; j < p.NVE.Count() && !p.NVE[j].NVE.empty(); ++j) {
    w.Secao("NVE" + nn + N3(j + 1));
    w.Chave("NVE", p.NVE[j].NVE);
  }
  for (std::size_t j = 0; j < p.rastro.Count() && !p.rastro[j].nLote.empty(); ++j) {
    const TRastroCollectionItem& r = p.rastro[j];
    w.Secao("Rastro" + nn + N3(j + 1));
    w.Chave("nLote", r.nLote);
    w.Chave("qLote", r.qLote);
    w.Chave("dFab", Data(r.dFab));
    w.Chave("dVal", Data(r.dVal));
    w.Chave("cAgreg", r.cAgreg);
  }
  for (std::size_t j = 0; j < p.DI.Count() && !p.DI[j].nDi.empty(); ++j) {
    const TDICollectionItem& di = p.DI[j];
    const std::string nj = nn + N3(j + 1);
    w.Secao("DI" + nj);
    w.Chave("nDi", di.nDi);
    w.Chave("dDi", Data(di.dDi));
    w.Chave("xLocDesemb", di.xLocDesemb);
    w.Chave("UFDesemb", di.UFDesemb);
    w.Chave("dDesemb", Data(di.dDesemb));
    w.Chave("cExportador", di.cExportador);
    w.Chave("tpViaTransp", TipoViaTranspToStr(di.tpViaTransp));
    // vAFRMM goes out only for sea transport; for another route the key is absent and reads back
    // as zero.
    if (di.tpViaTransp == tvMaritima) w.Chave("vAFRMM", di.vAFRMM);
    w.Chave("tpIntermedio", TipoIntermedioToStr(di.tpIntermedio));
    // The CNPJ and state of the third party are written only when the import is not on the
    // importer's own account.
    if (di.tpIntermedio != tiContaPropria) {
      w.Chave("CNPJ", di.CNPJ);
      w.Chave("UFTerceiro", di.UFTerceiro);
    }
    for (std::size_t k = 0; k < di.adi.Count(); ++k) {
      const TAdiCollectionItem& a = di.adi[k];
      // An addition carries three numbers: LADI001002003 is the third addition of the second
      // declaration of item 1.
      w.Secao("LADI" + nj + N3(k + 1));
      w.Chave("nAdicao", a.nAdicao);
      w.Chave("nSeqAdi", a.nSeqAdi);
      w.Chave("cFabricante", a.cFabricante);
      w.Chave("vDescDI", a.vDescDI);
      w.Chave("nDraw", a.nDraw);
    }
  }
  // Numbered without gaps: the reader stops at the first number missing, so an entry left
  // out would take every entry after it along.
  std::size_t exportados = 0;
  for (const TdetExportCollectionItem& e : p.detExport) {
    // An empty entry is skipped without using up a number: with entries filled, empty and filled,
    // the sections are 001 and 002.
    if (e.nDraw.empty() && e.nRE.empty() && e.chNFe.empty()) continue;
    w.Secao("detExport" + nn + N3(++exportados));
    w.Chave("nDraw", e.nDraw);
    w.Chave("nRe", e.nRE);
    w.Chave("chNFe", e.chNFe);
    w.Chave("qExport", e.qExport);
  }
  // The same two values also stand in the product section. On reading, this section comes later
  // and wins when pDevol is filled.
  if (d.pDevol.isPositive()) {
    w.Secao("impostoDevol" + nn);
    w.Chave("pDevol", d.pDevol);
    w.Chave("vIPIDevol", d.vIPIDevol);
  }
  EscreverProdutosEspecificos(w, p, nn);
}

// Fills one item from its numbered sections, calling New() for each list entry found. It runs
// after the product's own keys are read, because impostoDevol replaces the pDevol and vIPIDevol
// taken there.
void LerGruposDoItem(const Leitor& l, TDetCollectionItem& it, const std::string& nn) {
  TProd& p = it.Prod;
  for (std::size_t j = 1; l.Presente("NVE" + nn + N3(j), "NVE"); ++j)
    p.NVE.New().NVE = l.Texto("NVE" + nn + N3(j), {"NVE"});
  for (std::size_t j = 1; l.Presente("rastro" + nn + N3(j), "nLote"); ++j) {
    const std::string s = "rastro" + nn + N3(j);
    TRastroCollectionItem& r = p.rastro.New();
    r.nLote = l.Texto(s, {"nLote"});
    r.qLote = l.Decimal(s, {"qLote"});
    r.dFab = l.Data(s, {"dFab"});
    r.dVal = l.Data(s, {"dVal"});
    r.cAgreg = l.Texto(s, {"cAgreg"});
  }
  // A declaration exists by its number under either key. NumeroDI is looked at first both in this
  // test and in the field below, so the two see the same value.
  for (std::size_t j = 1; l.Presente("DI" + nn + N3(j), "NumeroDI", "nDi"); ++j) {
    const std::string nj = nn + N3(j), s = "DI" + nj;
    TDICollectionItem& di = p.DI.New();
    di.nDi = l.Texto(s, {"NumeroDI", "nDi"});
    di.dDi = l.Data(s, {"dDi", "DataRegistroDI"});
    di.xLocDesemb = l.Texto(s, {"xLocDesemb", "LocalDesembaraco"});
    di.UFDesemb = l.Texto(s, {"UFDesemb", "UFDesembaraco"});
    di.dDesemb = l.Data(s, {"dDesemb", "DataDesembaraco"});
    di.cExportador = l.Texto(s, {"cExportador", "CodigoExportador"});
    LerCodigo(l, s, {"tpViaTransp"}, di.tpViaTransp, &TipoViaTranspToStr, &StrToTipoViaTransp);
    di.vAFRMM = l.Decimal(s, {"vAFRMM"});
    LerCodigo(l, s, {"tpIntermedio"}, di.tpIntermedio, &TipoIntermedioToStr, &StrToTipoIntermedio);
    di.CNPJ = l.Texto(s, {"CNPJ"});
    di.UFTerceiro = l.Texto(s, {"UFTerceiro"});
    for (std::size_t k = 1;; ++k) {
      // LADI is the name EscreverGruposDoItem uses; adi is accepted for texts that follow the
      // XML's group name.
      const std::string sa = l.Existe("LADI" + nj + N3(k)) ? "LADI" + nj + N3(k) : "adi" + nj + N3(k);
      if (!l.Presente(sa, "nAdicao", "NumeroAdicao")) break;
      TAdiCollectionItem& a = di.adi.New();
      const std::string n = Trim(l.Valor(sa, {"nAdicao", "NumeroAdicao"}));
      const auto nAdicao = LerInteiro(n);
      // Presente has already let a filled text through, so what is refused here is one that is not
      // a number.
      if (!nAdicao) Leitor::Recusar(sa, "nAdicao", n);
      a.nAdicao = static_cast<int>(*nAdicao);
      // Without nSeqAdi the addition's place in the list serves: the section ending in 003 gets 3.
      a.nSeqAdi = l.Inteiro(sa, {"nSeqAdi"}, static_cast<int>(k));
      a.cFabricante = l.Texto(sa, {"cFabricante", "CodigoFabricante"});
      a.vDescDI = l.Decimal(sa, {"vDescDI", "DescontoADI"});
      a.nDraw = l.Texto(sa, {"nDraw"});
    }
  }
  for (std::size_t j = 1;; ++j) {
    const std::string s = "detExport" + nn + N3(j);
    // One of the three is enough, matching the writer, which leaves out only entries where all
    // three are empty.
    if (!l.Presente(s, "nRE") && !l.Presente(s, "chNFe") && !l.Presente(s, "nDraw")) break;
    TdetExportCollectionItem& e = p.detExport.New();
    e.nDraw = l.Texto(s, {"nDraw"});
    e.nRE = l.Texto(s, {"nRE"});
    e.chNFe = l.Texto(s, {"chNFe"});
    e.qExport = l.Decimal(s, {"qExport"});
  }
  const std::string sd = "impostoDevol" + nn;
  if (l.Presente(sd, "pDevol")) {
    it.pDevol = l.Decimal(sd, {"pDevol"});
    it.vIPIDevol = l.Decimal(sd, {"vIPIDevol"});
  }
  LerProdutosEspecificos(l, p, nn);
}

// One loop serves both observations because they have the same two fields. An empty xTexto leaves
// the section out, and the xCampo with it.
void EscreverObservacoesDoItem(Escritor& w, const TDetCollectionItem& d, const std::string& nn) {
  for (const auto& [secao, obs] : {std::pair{"obsContItem", &d.obsCont}, std::pair{"obsFiscoItem", &d.obsFisco}}) {
    if (obs->xTexto.empty()) continue;
    w.Secao(secao + nn);
    w.Chave("xCampo", obs->xCampo);
    w.Chave("xTexto", obs->xTexto);
  }
}

void LerObservacoesDoItem(const Leitor& l, TDetCollectionItem& it, const std::string& nn) {
  // Assigned without a test: a missing section yields two empty texts, replacing what the item
  // held.
  it.obsCont = {l.Texto("obsContItem" + nn, {"xCampo"}), l.Texto("obsContItem" + nn, {"xTexto"})};
  it.obsFisco = {l.Texto("obsFiscoItem" + nn, {"xCampo"}), l.Texto("obsFiscoItem" + nn, {"xTexto"})};
}

// ---- tax-authority issue, pick-up and delivery places, parties allowed the XML ----------

std::string SoData(const rtl::DateTime& d) { return d.isNull() ? std::string() : Data(d).substr(0, 10); }

// The block exists by its CNPJ: when that is empty nothing is written, and LerAvulsa then leaves
// the model untouched. dEmi and dPag go out as dates alone, cut by SoData to ten characters.
void EscreverAvulsa(Escritor& w, const TAvulsa& a) {
  if (a.CNPJ.empty()) return;
  w.Secao("Avulsa");
  w.Chave("CNPJ", a.CNPJ);
  w.Chave("xOrgao", a.xOrgao);
  w.Chave("matr", a.matr);
  w.Chave("xAgente", a.xAgente);
  w.Chave("fone", a.fone);
  w.Chave("UF", a.UF);
  w.Chave("nDAR", a.nDAR);
  w.Chave("dEmi", SoData(a.dEmi));
  w.Chave("vDAR", a.vDAR);
  w.Chave("repEmi", a.repEmi);
  w.Chave("dPag", SoData(a.dPag));
}

void LerAvulsa(const Leitor& l, TAvulsa& a) {
  const std::string cnpj = l.Texto("Avulsa", {"CNPJ"});
  if (cnpj.empty()) return;
  a.CNPJ = cnpj;
  a.xOrgao = l.Texto("Avulsa", {"xOrgao"});
  a.matr = l.Texto("Avulsa", {"matr"});
  a.xAgente = l.Texto("Avulsa", {"xAgente"});
  a.fone = l.Texto("Avulsa", {"fone"});
  a.UF = l.Texto("Avulsa", {"UF"});
  a.nDAR = l.Texto("Avulsa", {"nDAR"});
  a.dEmi = l.Data("Avulsa", {"dEmi"});
  a.vDAR = l.Decimal("Avulsa", {"vDAR"});
  a.repEmi = l.Texto("Avulsa", {"repEmi"});
  a.dPag = l.Data("Avulsa", {"dPag"});
}

// Every field the reader takes is written, so the place comes back whole (name, postal
// code, country, phone, e-mail and state registration included).
void EscreverLocal(Escritor& w, const char* secao, const TLocal& e) {
  // The document decides whether there is a place: without it the section is left out, and
  // LerLocal returns before touching the model.
  if (e.CNPJCPF.empty()) return;
  w.Secao(secao);
  w.Chave("CNPJCPF", e.CNPJCPF);
  w.Chave("xNome", e.xNome);
  w.Chave("xLgr", e.xLgr);
  w.Chave("nro", e.nro);
  w.Chave("xCpl", e.xCpl);
  w.Chave("xBairro", e.xBairro);
  w.Chave("cMun", e.cMun);
  w.Chave("xMun", e.xMun);
  w.Chave("UF", e.UF);
  w.Chave("CEP", e.CEP);
  w.Chave("cPais", e.cPais);
  w.Chave("xPais", e.xPais);
  w.Chave("Fone", e.fone);
  w.Chave("Email", e.Email);
  w.Chave("IE", e.IE);
}

void LerLocal(const Leitor& l, const char* s, TLocal& e) {
  // Takes three keys, though EscreverLocal writes CNPJCPF; the first one present decides, so an
  // empty CNPJ key hides a filled CPF.
  const std::string doc = l.Texto(s, {"CNPJ", "CPF", "CNPJCPF"});
  if (doc.empty()) return;
  e.CNPJCPF = doc;
  e.xNome = l.Texto(s, {"xNome"});
  e.xLgr = l.Texto(s, {"xLgr"});
  e.nro = l.Texto(s, {"nro"});
  e.xCpl = l.Texto(s, {"xCpl"});
  e.xBairro = l.Texto(s, {"xBairro"});
  e.cMun = l.Inteiro(s, {"cMun"});
  e.xMun = l.Texto(s, {"xMun"});
  e.UF = l.Texto(s, {"UF"});
  e.CEP = l.Inteiro(s, {"CEP"});
  e.cPais = l.Inteiro(s, {"cPais", "PaisCod"}, 1058);
  e.xPais = l.Texto(s, {"xPais", "Pais"}, "BRASIL");
  e.fone = l.Texto(s, {"Fone"});
  e.Email = l.Texto(s, {"Email"});
  e.IE = l.Texto(s, {"IE"});
}

// Numbered with two digits; the reader also takes three.
void EscreverAutXML(Escritor& w, const TautXMLCollection& lista) {
  for (std::size_t k = 0; k < lista.Count(); ++k) {
    w.Secao("autXML" + N2(k + 1));
    w.Chave("CNPJCPF", lista[k].CNPJCPF);
  }
}

void LerAutXML(const Leitor& l, TautXMLCollection& lista) {
  for (std::size_t k = 1;; ++k) {
    // Three digits are tried before two. autXML001 and autXML01 are the same place in the list, so
    // with both filled the first one wins and the second is ignored.
    std::string doc = SomenteNumeros(l.Valor("autXML" + N3(k), {"CNPJ", "CPF", "CNPJCPF"}));
    if (doc.empty()) doc = SomenteNumeros(l.Valor("autXML" + N2(k), {"CNPJ", "CPF", "CNPJCPF"}));
    // The document is kept as digits, and a value without digits ends the list like a missing
    // section.
    if (doc.empty()) break;
    lista.New().CNPJCPF = doc;
  }
}

// ---- referenced documents ----------------------------------------------------------------

// Each reference under its kind (the first of its fields that is filled); numbered
// without gaps, since the reader stops at the first number missing.
void EscreverReferenciadas(Escritor& w, const TNFrefCollection& refs) {
  std::size_t n = 0;
  for (const TNFrefCollectionItem& r : refs) {
    // Opens the section and takes the next number. It is called inside each branch, not before the
    // chain, so that a reference with nothing filled uses no number.
    const auto secao = [&](const char* tipo) {
      w.Secao("NFRef" + N3(++n));
      w.Chave("Tipo", tipo);
    };
    if (!Trim(r.refNFe).empty()) {
      secao("NFe");
      w.Chave("refNFe", r.refNFe);
    } else if (!Trim(r.refNFeSig).empty()) {
      // Both refNFe and refNFeSig go out as Tipo NFe; the reader takes both fields for that kind.
      secao("NFe");
      w.Chave("refNFeSig", r.refNFeSig);
    } else if (!Trim(r.RefNF.CNPJ).empty()) {
      secao("NF");
      w.Chave("cUF", r.RefNF.cUF);
      w.Chave("AAMM", r.RefNF.AAMM);
      w.Chave("CNPJ", r.RefNF.CNPJ);
      w.Chave("Modelo", r.RefNF.modelo);
      w.Chave("Serie", r.RefNF.serie);
      w.Chave("nNF", r.RefNF.nNF);
    } else if (!Trim(r.RefNFP.CNPJCPF).empty()) {
      secao("NFP");
      w.Chave("cUF", r.RefNFP.cUF);
      w.Chave("AAMM", r.RefNFP.AAMM);
      // The document goes under CNPJ even when it is a CPF; the reader looks there first.
      w.Chave("CNPJ", r.RefNFP.CNPJCPF);
      w.Chave("IE", r.RefNFP.IE);
      w.Chave("Modelo", r.RefNFP.modelo);
      w.Chave("Serie", r.RefNFP.serie);
      w.Chave("nNF", r.RefNFP.nNF);
    } else if (!Trim(r.refCTe).empty()) {
      secao("CTe");
      w.Chave("refCTe", r.refCTe);
    } else if (!Trim(r.RefECF.nCOO).empty()) {
      secao("ECF");
      w.Chave("ModECF", ECFModRefToStr(r.RefECF.modelo));
      w.Chave("nECF", r.RefECF.nECF);
      w.Chave("nCOO", r.RefECF.nCOO);
    }
  }
}

void LerReferenciadas(const Leitor& l, TNFrefCollection& refs) {
  for (std::size_t n = 1;; ++n) {
    const std::string s = "NFRef" + N3(n);
    std::string tipo = UpperAscii(Trim(l.Valor(s, {"Tipo"})));
    // FIM closes the list only when no known key is filled: with Tipo=FIM and a refNFe the
    // reference is still read.
    if (tipo.empty() || tipo == "FIM") {
      tipo.clear();
      // Without a usable Tipo the kind follows from the first filled key in this order. IE is
      // tested before CNPJ because an NFP reference has both: CNPJ alone gives NF, CNPJ with IE
      // gives NFP.
      for (const auto& [chave, kind] : {std::pair{"refNFe", "NFE"}, std::pair{"refNFeSig", "NFE"},
                                       std::pair{"refCTe", "CTE"}, std::pair{"nECF", "ECF"},
                                       std::pair{"IE", "NFP"}, std::pair{"CNPJ", "NF"}})
        if (!Trim(l.Valor(s, {chave})).empty()) {
          tipo = kind;
          break;
        }
      if (tipo.empty()) break;
    }
    // New() comes after the end test, so the section that closes the list adds no empty reference.
    TNFrefCollectionItem& r = refs.New();
    // A SAT reference is read into the same fields as an NF-e key.
    if (tipo == "NFE" || tipo == "SAT") {
      r.refNFe = l.Texto(s, {"refNFe"});
      r.refNFeSig = l.Texto(s, {"refNFeSig"});
    } else if (tipo == "NF") {
      r.RefNF.cUF = l.Inteiro(s, {"cUF"});
      r.RefNF.AAMM = l.Texto(s, {"AAMM"});
      r.RefNF.CNPJ = l.Texto(s, {"CNPJ"});
      r.RefNF.modelo = l.Inteiro(s, {"mod", "Modelo"});
      r.RefNF.serie = l.Inteiro(s, {"Serie"});
      r.RefNF.nNF = l.Inteiro(s, {"nNF"});
    } else if (tipo == "NFP") {
      r.RefNFP.cUF = l.Inteiro(s, {"cUF"});
      r.RefNFP.AAMM = l.Texto(s, {"AAMM"});
      r.RefNFP.CNPJCPF = l.Texto(s, {"CNPJ", "CPF", "CNPJCPF"});
      r.RefNFP.IE = l.Texto(s, {"IE"});
      r.RefNFP.modelo = l.Texto(s, {"mod", "Modelo"});
      r.RefNFP.serie = l.Inteiro(s, {"Serie"});
      r.RefNFP.nNF = l.Inteiro(s, {"nNF"});
    } else if (tipo == "CTE") {
      r.refCTe = l.Texto(s, {"refCTe"});
    } else if (tipo == "ECF") {
      r.RefECF.modelo = l.Codigo(s, {"mod", "ModECF"}, "", &StrToECFModRef);
      r.RefECF.nECF = l.Texto(s, {"nECF"});
      r.RefECF.nCOO = l.Texto(s, {"nCOO"});
    } else {
      // A Tipo that is filled but unknown stops the load instead of ending the list.
      Leitor::Recusar(s, "Tipo", tipo);
    }
  }
}

}  // namespace

// Writes the whole note in a fixed order of sections, each Secao call followed by its keys. Some
// sections, such as Exporta and Compra, depend on their content, while Total and Fatura are
// written regardless. LerNFeIni finds sections by name, so moving one does not change what is read
// back, while renaming one does.
std::string GerarNFeIni(const TNFe& n) {
  Escritor w;
  w.Secao("infNFe");
  w.Chave("ID", n.infNFe.ID);
  // Real drops the trailing zeros: version 4.00 is written as 4.
  w.Chave("Versao", Real(n.infNFe.Versao()));
  w.Secao("Identificacao");
  const TIde& i = n.Ide;
  w.Chave("cUF", i.cUF);
  w.Chave("cNF", i.cNF);
  w.Chave("natOp", i.natOp);
  w.Chave("indPag", IndicadorPagamentoToStr(i.indPag));
  w.Chave("Modelo", i.modelo);
  w.Chave("Serie", i.serie);
  w.Chave("nNF", i.nNF);
  w.Chave("dhEmi", Data(i.dEmi));
  w.Chave("dhSaiEnt", Data(i.dSaiEnt));
  w.Chave("tpNF", TipoNFeToStr(i.tpNF));
  w.Chave("idDest", DestinoOperacaoToStr(i.idDest));
  w.Chave("cMunFG", i.cMunFG);
  w.Chave("tpAmb", TipoAmbienteToStr(i.tpAmb));
  w.Chave("tpImp", TipoImpressaoToStr(i.tpImp));
  w.Chave("tpemis", TipoEmissaoToStr(i.tpEmis));
  w.Chave("finNFe", FinalidadeNFeToStr(i.finNFe));
  w.Chave("indFinal", ConsumidorFinalToStr(i.indFinal));
  w.Chave("indPres", PresencaCompradorToStr(i.indPres));
  w.Chave("indIntermed", IndIntermedToStr(i.indIntermed));
  w.Chave("procEmi", ProcessoEmissaoToStr(i.procEmi));
  w.Chave("verProc", i.verProc);
  w.Chave("dhCont", Data(i.dhCont));
  w.Chave("xJust", i.xJust);
  EscreverReferenciadas(w, i.NFref);
  w.Secao("Emitente");
  w.Chave("CNPJCPF", n.Emit.CNPJCPF);
  w.Chave("xNome", n.Emit.xNome);
  w.Chave("xFant", n.Emit.xFant);
  w.Chave("IE", n.Emit.IE);
  w.Chave("IEST", n.Emit.IEST);
  w.Chave("IM", n.Emit.IM);
  w.Chave("CNAE", n.Emit.CNAE);
  w.Chave("CRT", CRTToStr(n.Emit.CRT));
  EscreverEndereco(w, n.Emit.EnderEmit);
  EscreverAvulsa(w, n.Avulsa);
  w.Secao("Destinatario");
  if (!n.Dest.idEstrangeiro.empty()) w.Chave("idEstrangeiro", n.Dest.idEstrangeiro);
  w.Chave("CNPJCPF", n.Dest.CNPJCPF);
  w.Chave("xNome", n.Dest.xNome);
  w.Chave("indIEDest", IndIEDestToStr(n.Dest.indIEDest));
  w.Chave("IE", n.Dest.IE);
  w.Chave("ISUF", n.Dest.ISUF);
  w.Chave("IM", n.Dest.IM);
  w.Chave("Email", n.Dest.Email);
  EscreverEndereco(w, n.Dest.EnderDest);
  EscreverLocal(w, "Retirada", n.Retirada);
  EscreverLocal(w, "Entrega", n.Entrega);
  for (std::size_t k = 0; k < n.Det.Count(); ++k) {
    const TDetCollectionItem& d = n.Det[k];
    const TProd& p = d.Prod;
    // The item's place in the list, from 1, names its product section and its tax and group
    // sections alike: Produto001, ICMS001, Rastro001001.
    const std::string nn = N3(k + 1);
    w.Secao("Produto" + nn);
    // For whoever reads the text: LerNFeIni numbers the items by their sections and does not look
    // at nItem.
    w.Chave("nItem", p.nItem);
    w.Chave("infAdProd", d.infAdProd);
    w.Chave("cProd", p.cProd);
    w.Chave("cEAN", p.cEAN);
    w.Chave("cBarra", p.cBarra);
    w.Chave("xProd", p.xProd);
    w.Chave("NCM", p.NCM);
    w.Chave("CEST", p.CEST);
    w.Chave("indEscala", IndEscalaToStr(p.indEscala));
    w.Chave("CNPJFab", p.CNPJFab);
    w.Chave("cBenef", p.cBenef);
    w.Chave("EXTIPI", p.EXTIPI);
    w.Chave("CFOP", p.CFOP);
    w.Chave("uCom", p.uCom);
    w.Chave("qCom", p.qCom);
    w.Chave("vUnCom", p.vUnCom);
    w.Chave("vProd", p.vProd);
    w.Chave("cEANTrib", p.cEANTrib);
    w.Chave("cBarraTrib", p.cBarraTrib);
    w.Chave("uTrib", p.uTrib);
    w.Chave("qTrib", p.qTrib);
    w.Chave("vUnTrib", p.vUnTrib);
    w.Chave("vFrete", p.vFrete);
    w.Chave("vSeg", p.vSeg);
    w.Chave("vDesc", p.vDesc);
    w.Chave("vOutro", p.vOutro);
    // A value other than itSomaTotalNFe goes out as 0; the reader accepts these two texts and
    // nothing else.
    w.Chave("IndTot", p.IndTot == itSomaTotalNFe ? "1" : "0");
    w.Chave("xPed", p.xPed);
    w.Chave("nItemPed", p.nItemPed);
    w.Chave("nFCI", p.nFCI);
    w.Chave("nRECOPI", p.nRECOPI);
    w.Chave("pDevol", d.pDevol);
    w.Chave("vIPIDevol", d.vIPIDevol);
    w.Chave("vTotTrib", d.Imposto.vTotTrib);
    EscreverGruposDoItem(w, d, nn);
    EscreverImpostos(w, d.Imposto, nn);
    EscreverObservacoesDoItem(w, d, nn);
  }
  const TICMSTot& t = n.Total.ICMSTot;
  w.Secao("Total");
  // The pairs are walked once, so a total is added here with one entry. LerNFeIni has a line for
  // each key and needs the same addition.
  for (const auto& [k, v] : std::initializer_list<std::pair<const char*, rtl::Decimal>>{
           {"vBC", t.vBC},       {"vICMS", t.vICMS},           {"vICMSDeson", t.vICMSDeson},
           {"vFCP", t.vFCP},     {"vICMSUFDest", t.vICMSUFDest}, {"vICMSUFRemet", t.vICMSUFRemet},
           {"vFCPUFDest", t.vFCPUFDest}, {"vBCST", t.vBCST},   {"vST", t.vST},
           {"vFCPST", t.vFCPST}, {"vFCPSTRet", t.vFCPSTRet},   {"qBCMono", t.qBCMono},
           {"vICMSMono", t.vICMSMono}, {"qBCMonoReten", t.qBCMonoReten}, {"vICMSMonoReten", t.vICMSMonoReten},
           {"qBCMonoRet", t.qBCMonoRet}, {"vICMSMonoRet", t.vICMSMonoRet}, {"vProd", t.vProd},
           {"vFrete", t.vFrete}, {"vSeg", t.vSeg},             {"vDesc", t.vDesc},
           {"vII", t.vII},       {"vIPI", t.vIPI},             {"vIPIDevol", t.vIPIDevol},
           {"vPIS", t.vPIS},     {"vCOFINS", t.vCOFINS},       {"vOutro", t.vOutro},
           {"vNF", t.vNF},       {"vTotTrib", t.vTotTrib}})
    w.Chave(k, v);
  const TISSQNtot& q = n.Total.ISSQNtot;
  w.Secao("ISSQNtot");
  w.Chave("vServ", q.vServ);
  w.Chave("vBC", q.vBC);
  w.Chave("vISS", q.vISS);
  w.Chave("vPIS", q.vPIS);
  w.Chave("vCOFINS", q.vCOFINS);
  w.Chave("dCompet", Data(q.dCompet));
  w.Chave("vDeducao", q.vDeducao);
  w.Chave("vOutro", q.vOutro);
  w.Chave("vDescIncond", q.vDescIncond);
  w.Chave("vDescCond", q.vDescCond);
  w.Chave("vISSRet", q.vISSRet);
  w.Chave("cRegTrib", RegTribISSQNToStr(q.cRegTrib));
  const TretTrib& rt = n.Total.retTrib;
  w.Secao("retTrib");
  w.Chave("vRetPIS", rt.vRetPIS);
  w.Chave("vRetCOFINS", rt.vRetCOFINS);
  w.Chave("vRetCSLL", rt.vRetCSLL);
  w.Chave("vBCIRRF", rt.vBCIRRF);
  w.Chave("vIRRF", rt.vIRRF);
  w.Chave("vBCRetPrev", rt.vBCRetPrev);
  w.Chave("vRetPrev", rt.vRetPrev);
  const TTransp& tr = n.Transp;
  // One section gathers the carrier, the tax withheld on the freight and the vehicle. The
  // vehicle's state is UFPlaca because UF is already the carrier's.
  w.Secao("Transportador");
  w.Chave("modFrete", ModalidadeFreteToStr(tr.modFrete));
  w.Chave("CNPJCPF", tr.Transporta.CNPJCPF);
  w.Chave("xNome", tr.Transporta.xNome);
  w.Chave("IE", tr.Transporta.IE);
  w.Chave("xEnder", tr.Transporta.xEnder);
  w.Chave("xMun", tr.Transporta.xMun);
  w.Chave("UF", tr.Transporta.UF);
  w.Chave("vServ", tr.retTransp.vServ);
  w.Chave("vBCRet", tr.retTransp.vBCRet);
  w.Chave("pICMSRet", tr.retTransp.pICMSRet);
  w.Chave("vICMSRet", tr.retTransp.vICMSRet);
  w.Chave("CFOP", tr.retTransp.CFOP);
  w.Chave("cMunFG", tr.retTransp.cMunFG);
  w.Chave("Placa", tr.veicTransp.placa);
  w.Chave("UFPlaca", tr.veicTransp.UF);
  w.Chave("RNTC", tr.veicTransp.RNTC);
  w.Chave("vagao", tr.vagao);
  w.Chave("balsa", tr.balsa);
  EscreverAutXML(w, n.autXML);
  for (std::size_t k = 0; k < tr.Reboque.Count(); ++k) {
    w.Secao("Reboque" + N3(k + 1));
    w.Chave("placa", tr.Reboque[k].placa);
    w.Chave("UF", tr.Reboque[k].UF);
    w.Chave("RNTC", tr.Reboque[k].RNTC);
  }
  for (std::size_t k = 0; k < tr.Vol.Count(); ++k) {
    const TVolCollectionItem& v = tr.Vol[k];
    w.Secao("Volume" + N3(k + 1));
    w.Chave("qVol", v.qVol);
    w.Chave("esp", v.esp);
    w.Chave("marca", v.marca);
    w.Chave("nVol", v.nVol);
    w.Chave("pesoL", v.pesoL);
    w.Chave("pesoB", v.pesoB);
    for (std::size_t m = 0; m < v.Lacres.Count(); ++m) {
      // Seals carry the volume's number, then their own: Lacre002001 is the first seal of volume
      // 2.
      w.Secao("Lacre" + N3(k + 1) + N3(m + 1));
      w.Chave("nLacre", v.Lacres[m].nLacre);
    }
  }
  w.Secao("Fatura");
  w.Chave("nFat", n.Cobr.Fat.nFat);
  w.Chave("vOrig", n.Cobr.Fat.vOrig);
  w.Chave("vDesc", n.Cobr.Fat.vDesc);
  w.Chave("vLiq", n.Cobr.Fat.vLiq);
  for (std::size_t k = 0; k < n.Cobr.Dup.Count(); ++k) {
    const TDupCollectionItem& d = n.Cobr.Dup[k];
    w.Secao("Duplicata" + N3(k + 1));
    w.Chave("nDup", d.nDup);
    // Due date without time, cut to yyyy-mm-dd as SoData does.
    w.Chave("dVenc", d.dVenc.isNull() ? std::string() : Data(d.dVenc).substr(0, 10));
    w.Chave("vDup", d.vDup);
  }
  for (std::size_t k = 0; k < n.pag.Count(); ++k) {
    const TpagCollectionItem& p = n.pag[k];
    w.Secao("pag" + N3(k + 1));
    w.Chave("tPag", FormaPagamentoToStr(p.tPag));
    w.Chave("xPag", p.xPag);
    w.Chave("vPag", p.vPag);
    w.Chave("indPag", IndicadorPagamentoToStr(p.indPag));
    w.Chave("tpIntegra", TpIntegraToStr(p.tpIntegra));
    w.Chave("CNPJ", p.CNPJ);
    w.Chave("tBand", BandeiraCartaoToStr(p.tBand));
    w.Chave("cAut", p.cAut);
    // The change belongs to the payments as a whole, so it goes out once, in the last one's
    // section; a note without payments writes none.
    if (k + 1 == n.pag.Count()) w.Chave("vTroco", n.pag.vTroco);
  }
  w.Secao("infIntermed");
  w.Chave("CNPJ", n.infIntermed.CNPJ);
  w.Chave("idCadIntTran", n.infIntermed.idCadIntTran);
  w.Secao("DadosAdicionais");
  w.Chave("infAdFisco", n.InfAdic.infAdFisco);
  w.Chave("infCpl", n.InfAdic.infCpl);
  for (std::size_t k = 0; k < n.InfAdic.obsCont.Count(); ++k) {
    w.Secao("InfAdic" + N3(k + 1));
    w.Chave("xCampo", n.InfAdic.obsCont[k].xCampo);
    w.Chave("xTexto", n.InfAdic.obsCont[k].xTexto);
  }
  for (std::size_t k = 0; k < n.InfAdic.obsFisco.Count(); ++k) {
    w.Secao("ObsFisco" + N3(k + 1));
    w.Chave("xCampo", n.InfAdic.obsFisco[k].xCampo);
    w.Chave("xTexto", n.InfAdic.obsFisco[k].xTexto);
  }
  for (std::size_t k = 0; k < n.InfAdic.procRef.Count(); ++k) {
    w.Secao("procRef" + N3(k + 1));
    w.Chave("nProc", n.InfAdic.procRef[k].nProc);
    w.Chave("indProc", IndicadorProcessoToStr(n.InfAdic.procRef[k].indProc));
    w.Chave("tpAto", TpAtoToStr(n.InfAdic.procRef[k].tpAto));
  }
  const TExporta& ex = n.exporta;
  // Either state is enough to write the section, and the reader tests the same two keys.
  if (!ex.UFembarq.empty() || !ex.UFSaidaPais.empty()) {
    w.Secao("Exporta");
    w.Chave("UFembarq", ex.UFembarq);
    w.Chave("xLocEmbarq", ex.xLocEmbarq);
    w.Chave("UFSaidaPais", ex.UFSaidaPais);
    w.Chave("xLocExporta", ex.xLocExporta);
    w.Chave("xLocDespacho", ex.xLocDespacho);
  }
  if (!n.compra.xNEmp.empty()) {
    w.Secao("Compra");
    w.Chave("xNEmp", n.compra.xNEmp);
    w.Chave("xPed", n.compra.xPed);
    w.Chave("xCont", n.compra.xCont);
  }
  const TCana& c = n.cana;
  w.Secao("cana");
  w.Chave("safra", c.safra);
  w.Chave("ref", c.ref);
  // These totals are doubles, so they go through Real, with up to ten decimals, and come back
  // through Leitor::Real.
  w.Chave("qTotMes", Real(c.qTotMes));
  w.Chave("qTotAnt", Real(c.qTotAnt));
  w.Chave("qTotGer", Real(c.qTotGer));
  w.Chave("vFor", c.vFor);
  w.Chave("vTotDed", c.vTotDed);
  w.Chave("vLiqFor", c.vLiqFor);
  for (std::size_t k = 0; k < c.fordia.Count(); ++k) {
    w.Secao("forDia" + N3(k + 1));
    w.Chave("dia", c.fordia[k].dia);
    w.Chave("qtde", c.fordia[k].qtde);
  }
  for (std::size_t k = 0; k < c.deduc.Count(); ++k) {
    w.Secao("deduc" + N3(k + 1));
    w.Chave("xDed", c.deduc[k].xDed);
    w.Chave("vDed", c.deduc[k].vDed);
  }
  w.Secao("infRespTec");
  w.Chave("CNPJ", n.infRespTec.CNPJ);
  w.Chave("xContato", n.infRespTec.xContato);
  w.Chave("email", n.infRespTec.email);
  w.Chave("fone", n.infRespTec.fone);
  const TProcNFe& pr = n.procNFe;
  w.Secao("procNFe");
  w.Chave("tpAmb", TipoAmbienteToStr(pr.tpAmb));
  w.Chave("verAplic", pr.verAplic);
  w.Chave("chNFe", pr.chNFe);
  w.Chave("dhRecbto", Data(pr.dhRecbto));
  w.Chave("nProt", pr.nProt);
  w.Chave("digVal", pr.digVal);
  w.Chave("cStat", pr.cStat);
  w.Chave("xMotivo", pr.xMotivo);
  return w.Texto();
}

// Fills `n` from an INI text. Lists are extended with New() and nothing is cleared first, so the
// caller should pass a note without items, payments or references. A bad value raises from the
// middle of the reading and leaves `n` partly filled.
void LerNFeIni(const std::string& texto, TNFe& n) {
  const Leitor l(texto);
  // Tested before `n` is touched, so a text without the identification section, under either name,
  // leaves the note as it was.
  if (!l.Existe("Identificacao") && !l.Existe("ide")) throw ERUDaNFeException("String INI informada não é válida.");
  n.infNFe.setVersao(l.Real("infNFe", {"Versao"}));
  // An absent or blank version reads as 0 and becomes 4.00.
  if (n.infNFe.Versao() == 0) n.infNFe.setVersao(4.00);
  // Sections such as this one have a second accepted name. The name GerarNFeIni writes wins when
  // both exist, and the other is then not consulted at all, not even for missing keys.
  const std::string s = l.Existe("Identificacao") ? "Identificacao" : "ide";
  TIde& i = n.Ide;
  i.cNF = l.Inteiro(s, {"cNF", "Codigo"});
  i.natOp = l.Texto(s, {"natOp", "NaturezaOperacao"});
  i.indPag = l.Codigo(s, {"indPag", "FormaPag"}, "0", &StrToIndicadorPagamento);
  // Without a model the note is taken as 65, and without a series as 1; a blank key gives the
  // same.
  i.modelo = l.Inteiro(s, {"mod", "Modelo"}, 65);
  i.serie = l.Inteiro(s, {"Serie"}, 1);
  i.nNF = l.Inteiro(s, {"nNF", "Numero"});
  i.dEmi = l.Data(s, {"dhEmi", "dEmi", "Emissao"});
  i.dSaiEnt = l.Data(s, {"dhSaiEnt", "dSaiEnt", "Saida"});
  i.tpNF = l.Codigo(s, {"tpNF", "Tipo"}, "1", &StrToTipoNFe);
  i.idDest = l.Codigo(s, {"idDest"}, "1", &StrToDestinoOperacao);
  i.cMunFG = l.Inteiro(s, {"cMunFG"});
  // Environment and emission type fall back to what the note already holds, so values the caller
  // set before the load stand when the text is silent.
  i.tpAmb = l.Codigo(s, {"tpAmb"}, TipoAmbienteToStr(i.tpAmb), &StrToTipoAmbiente);
  i.tpImp = l.Codigo(s, {"tpImp"}, "1", &StrToTipoImpressao);
  i.tpEmis = l.Codigo(s, {"tpEmis"}, TipoEmissaoToStr(i.tpEmis), &StrToTipoEmissao);
  i.finNFe = l.Codigo(s, {"finNFe", "Finalidade"}, "1", &StrToFinalidadeNFe);
  i.indFinal = l.Codigo(s, {"indFinal"}, "0", &StrToConsumidorFinal);
  i.indPres = l.Codigo(s, {"indPres"}, "0", &StrToPresencaComprador);
  i.indIntermed = l.Codigo(s, {"indIntermed"}, "", &StrToIndIntermed);
  i.procEmi = l.Codigo(s, {"procEmi"}, "0", &StrToProcessoEmissao);
  i.verProc = l.Texto(s, {"verProc"}, "RUDaNFe");
  i.dhCont = l.Data(s, {"dhCont"});
  i.xJust = l.Texto(s, {"xJust"});
  LerReferenciadas(l, i.NFref);
  const std::string e = l.Existe("Emitente") ? "Emitente" : "emit";
  n.Emit.CNPJCPF = l.Texto(e, {"CNPJ", "CNPJCPF", "CPF"});
  n.Emit.xNome = l.Texto(e, {"xNome", "Razao"});
  n.Emit.xFant = l.Texto(e, {"xFant", "Fantasia"});
  n.Emit.IE = l.Texto(e, {"IE"});
  n.Emit.IEST = l.Texto(e, {"IEST"});
  n.Emit.IM = l.Texto(e, {"IM"});
  n.Emit.CNAE = l.Texto(e, {"CNAE"});
  n.Emit.CRT = l.Codigo(e, {"CRT"}, "3", &StrToCRT);
  LerEndereco(l, e, n.Emit.EnderEmit);
  // Has to follow LerEndereco: the state code falls back to the one of the issuer's address. The
  // key is looked for in the issuer's section, not in the identification.
  i.cUF = l.Inteiro(e, {"cUF"}, CodigoUFDaSigla(n.Emit.EnderEmit.UF));
  // Three steps: cMunFG of the identification, then cMunFG or CidadeCod of the issuer's section,
  // then the address's cMun. The first is kept when it is not 0.
  if (i.cMunFG == 0) i.cMunFG = l.Inteiro(e, {"cMunFG", "CidadeCod"}, n.Emit.EnderEmit.cMun);
  LerAvulsa(l, n.Avulsa);
  const std::string d = l.Existe("Destinatario") ? "Destinatario" : "dest";
  n.Dest.idEstrangeiro = l.Texto(d, {"idEstrangeiro"});
  n.Dest.CNPJCPF = l.Texto(d, {"CNPJ", "CNPJCPF", "CPF"});
  n.Dest.xNome = l.Texto(d, {"xNome", "NomeRazao"});
  n.Dest.indIEDest = l.Codigo(d, {"indIEDest"}, "1", &StrToIndIEDest);
  n.Dest.IE = l.Texto(d, {"IE"});
  n.Dest.ISUF = l.Texto(d, {"ISUF"});
  // Read back as well, so the recipient's municipal registration is not lost.
  n.Dest.IM = l.Texto(d, {"IM"});
  n.Dest.Email = l.Texto(d, {"Email"});
  LerEndereco(l, d, n.Dest.EnderDest);
  LerLocal(l, "Retirada", n.Retirada);
  LerLocal(l, "Entrega", n.Entrega);
  LerAutXML(l, n.autXML);
  // Existence of the section is enough, with no deciding key, and the numbers must run on: with
  // Produto001 and Produto003 only one item is read.
  for (std::size_t k = 1; l.Existe("Produto" + N3(k)); ++k) {
    const std::string nn = N3(k), sp = "Produto" + nn;
    TDetCollectionItem& it = n.Det.New();
    TProd& p = it.Prod;
    // The section's number is the item's number, whatever nItem the text holds.
    p.nItem = static_cast<int>(k);
    it.infAdProd = l.Texto(sp, {"infAdProd"});
    p.cProd = l.Texto(sp, {"cProd", "Codigo"});
    const std::string ean = l.Texto(sp, {"cEAN", "EAN"});
    // An absent or empty EAN keeps the model's own value; cEANTrib follows the same rule.
    if (!ean.empty()) p.cEAN = ean;
    p.cBarra = l.Texto(sp, {"cBarra"});
    p.xProd = l.Texto(sp, {"xProd", "Descricao"});
    p.NCM = l.Texto(sp, {"NCM"});
    p.CEST = l.Texto(sp, {"CEST"});
    LerCodigo(l, sp, {"indEscala"}, p.indEscala, &IndEscalaToStr, &StrToIndEscala);
    p.CNPJFab = l.Texto(sp, {"CNPJFab"});
    p.cBenef = l.Texto(sp, {"cBenef"});
    p.EXTIPI = l.Texto(sp, {"EXTIPI"});
    p.CFOP = l.Texto(sp, {"CFOP"});
    p.uCom = l.Texto(sp, {"uCom", "Unidade"});
    p.qCom = l.Decimal(sp, {"qCom", "Quantidade"});
    p.vUnCom = l.Decimal(sp, {"vUnCom", "ValorUnitario"});
    p.vProd = l.Decimal(sp, {"vProd", "ValorTotal"});
    const std::string eanTrib = l.Texto(sp, {"cEANTrib"});
    if (!eanTrib.empty()) p.cEANTrib = eanTrib;
    p.cBarraTrib = l.Texto(sp, {"cBarraTrib"});
    // The taxable unit follows the commercial one when its key is absent, which needs uCom read
    // first. Quantity and unit price below do the same.
    p.uTrib = l.Texto(sp, {"uTrib"}, p.uCom);
    bool achou = false;
    // Called for `achou` alone: a qTrib written as 0 has to stay 0, while a missing one takes
    // qCom. Decimal by itself gives 0 in both cases.
    l.Valor(sp, {"qTrib"}, &achou);
    p.qTrib = achou ? l.Decimal(sp, {"qTrib"}) : p.qCom;
    l.Valor(sp, {"vUnTrib"}, &achou);
    p.vUnTrib = achou ? l.Decimal(sp, {"vUnTrib"}) : p.vUnCom;
    p.vFrete = l.Decimal(sp, {"vFrete"});
    p.vSeg = l.Decimal(sp, {"vSeg"});
    p.vDesc = l.Decimal(sp, {"vDesc", "ValorDesconto"});
    p.vOutro = l.Decimal(sp, {"vOutro"});
    const std::string tot = Trim(l.Texto(sp, {"indTot"}, "1"));
    // Blank is refused too, since only an absent key takes the 1.
    if (tot != "0" && tot != "1") Leitor::Recusar(sp, "indTot", tot);
    p.IndTot = tot == "1" ? itSomaTotalNFe : itNaoSomaTotalNFe;
    p.xPed = l.Texto(sp, {"xPed"});
    p.nItemPed = l.Texto(sp, {"nItemPed"});
    p.nFCI = l.Texto(sp, {"nFCI"});
    p.nRECOPI = l.Texto(sp, {"nRECOPI"});
    it.pDevol = l.Decimal(sp, {"pDevol"});
    it.vIPIDevol = l.Decimal(sp, {"vIPIDevol"});
    it.Imposto.vTotTrib = l.Decimal(sp, {"vTotTrib"});
    // Has to stay after the product's own keys: this call may replace the pDevol and vIPIDevol set
    // just above.
    LerGruposDoItem(l, it, nn);
    LerImpostos(l, it.Imposto, nn);
    LerObservacoesDoItem(l, it, nn);
  }
  TICMSTot& t = n.Total.ICMSTot;
  // Totals are taken as the text gives them, not added up from the items; a missing one is zero.
  t.vBC = l.Decimal("Total", {"vBC", "BaseICMS"});
  t.vICMS = l.Decimal("Total", {"vICMS", "ValorICMS"});
  t.vICMSDeson = l.Decimal("Total", {"vICMSDeson"});
  t.vFCP = l.Decimal("Total", {"vFCP", "ValorFCP"});
  t.vBCST = l.Decimal("Total", {"vBCST", "BaseICMSSubstituicao"});
  t.vST = l.Decimal("Total", {"vST", "ValorICMSSubstituicao"});
  t.vFCPST = l.Decimal("Total", {"vFCPST", "ValorFCPST"});
  t.vFCPSTRet = l.Decimal("Total", {"vFCPSTRet", "ValorFCPSTRet"});
  t.qBCMono = l.Decimal("Total", {"qBCMono"});
  t.vICMSMono = l.Decimal("Total", {"vICMSMono"});
  t.qBCMonoReten = l.Decimal("Total", {"qBCMonoReten"});
  t.vICMSMonoReten = l.Decimal("Total", {"vICMSMonoReten"});
  t.qBCMonoRet = l.Decimal("Total", {"qBCMonoRet"});
  t.vICMSMonoRet = l.Decimal("Total", {"vICMSMonoRet"});
  t.vProd = l.Decimal("Total", {"vProd", "ValorProduto"});
  t.vFrete = l.Decimal("Total", {"vFrete", "ValorFrete"});
  t.vSeg = l.Decimal("Total", {"vSeg", "ValorSeguro"});
  t.vDesc = l.Decimal("Total", {"vDesc", "ValorDesconto"});
  t.vII = l.Decimal("Total", {"vII", "ValorII"});
  t.vIPI = l.Decimal("Total", {"vIPI", "ValorIPI"});
  t.vIPIDevol = l.Decimal("Total", {"vIPIDevol", "ValorIPIDevol"});
  t.vPIS = l.Decimal("Total", {"vPIS", "ValorPIS"});
  t.vCOFINS = l.Decimal("Total", {"vCOFINS", "ValorCOFINS"});
  // Two aliases besides the key: vOutro wins when present, then ValorOutrasDespesas.
  t.vOutro = l.Decimal("Total", {"vOutro", "ValorOutrasDespesas", "OutrasDespesas"});
  t.vNF = l.Decimal("Total", {"vNF", "ValorNota"});
  t.vTotTrib = l.Decimal("Total", {"vTotTrib"});
  t.vFCPUFDest = l.Decimal("Total", {"vFCPUFDest"});
  t.vICMSUFDest = l.Decimal("Total", {"vICMSUFDest"});
  t.vICMSUFRemet = l.Decimal("Total", {"vICMSUFRemet"});
  TISSQNtot& q = n.Total.ISSQNtot;
  q.vServ = l.Decimal("ISSQNtot", {"vServ", "ValorServicos"});
  q.vBC = l.Decimal("ISSQNtot", {"vBC", "ValorBaseISS"});
  q.vISS = l.Decimal("ISSQNtot", {"vISS", "ValorISSQN"});
  q.vPIS = l.Decimal("ISSQNtot", {"vPIS", "ValorPISISS"});
  q.vCOFINS = l.Decimal("ISSQNtot", {"vCOFINS", "ValorCONFINSISS"});
  q.dCompet = l.Data("ISSQNtot", {"dCompet"});
  q.vDeducao = l.Decimal("ISSQNtot", {"vDeducao"});
  q.vOutro = l.Decimal("ISSQNtot", {"vOutro"});
  q.vDescIncond = l.Decimal("ISSQNtot", {"vDescIncond"});
  q.vDescCond = l.Decimal("ISSQNtot", {"vDescCond"});
  q.vISSRet = l.Decimal("ISSQNtot", {"vISSRet"});
  q.cRegTrib = l.Codigo("ISSQNtot", {"cRegTrib"}, "1", &StrToRegTribISSQN);
  TretTrib& rt = n.Total.retTrib;
  rt.vRetPIS = l.Decimal("retTrib", {"vRetPIS"});
  rt.vRetCOFINS = l.Decimal("retTrib", {"vRetCOFINS"});
  rt.vRetCSLL = l.Decimal("retTrib", {"vRetCSLL"});
  rt.vBCIRRF = l.Decimal("retTrib", {"vBCIRRF"});
  rt.vIRRF = l.Decimal("retTrib", {"vIRRF"});
  rt.vBCRetPrev = l.Decimal("retTrib", {"vBCRetPrev"});
  rt.vRetPrev = l.Decimal("retTrib", {"vRetPrev"});
  TTransp& tr = n.Transp;
  const std::string st = l.Existe("Transportador") ? "Transportador" : "transp";
  tr.modFrete = l.Codigo(st, {"modFrete", "FretePorConta"}, "0", &StrToModalidadeFrete);
  // Read under CNPJCPF only, unlike the issuer and the recipient, which also take CNPJ or CPF.
  tr.Transporta.CNPJCPF = l.Texto(st, {"CNPJCPF"});
  tr.Transporta.xNome = l.Texto(st, {"xNome", "NomeRazao"});
  tr.Transporta.IE = l.Texto(st, {"IE"});
  tr.Transporta.xEnder = l.Texto(st, {"xEnder", "Endereco"});
  tr.Transporta.xMun = l.Texto(st, {"xMun", "Cidade"});
  tr.Transporta.UF = l.Texto(st, {"UF"});
  tr.retTransp.vServ = l.Decimal(st, {"vServ", "ValorServico"});
  tr.retTransp.vBCRet = l.Decimal(st, {"vBCRet", "ValorBase"});
  tr.retTransp.pICMSRet = l.Decimal(st, {"pICMSRet", "Aliquota"});
  tr.retTransp.vICMSRet = l.Decimal(st, {"vICMSRet", "Valor"});
  tr.retTransp.CFOP = l.Texto(st, {"CFOP"});
  tr.retTransp.cMunFG = l.Inteiro(st, {"cMunFG", "CidadeCod"});
  tr.veicTransp.placa = l.Texto(st, {"Placa"});
  tr.veicTransp.UF = l.Texto(st, {"UFPlaca"});
  tr.veicTransp.RNTC = l.Texto(st, {"RNTC"});
  tr.vagao = l.Texto(st, {"vagao"});
  tr.balsa = l.Texto(st, {"balsa"});
  // Trailers go by placa; the first number without it ends the list.
  for (std::size_t k = 1; l.Presente("Reboque" + N3(k), "placa"); ++k) {
    const std::string sr = "Reboque" + N3(k);
    auto& r = tr.Reboque.New();
    r.placa = l.Texto(sr, {"placa"});
    r.UF = l.Texto(sr, {"UF"});
    r.RNTC = l.Texto(sr, {"RNTC"});
  }
  for (std::size_t k = 1;; ++k) {
    const std::string sv = l.Existe("Volume" + N3(k)) ? "Volume" + N3(k) : "vol" + N3(k);
    // A volume has no single deciding key: one of these, under either name, makes it exist. A
    // quantity of 0 counts, being a filled text, and a section with all of them blank ends the
    // list.
    const std::initializer_list<const char*> chaves[] = {
        {"qVol", "Quantidade"}, {"esp", "Especie"}, {"Marca"}, {"nVol", "Numeracao"},
        {"pesoL", "PesoLiquido"}, {"pesoB", "PesoBruto"}};
    bool algum = false;
    for (const auto& c : chaves) algum = algum || !l.Valor(sv, c).empty();
    if (!algum) break;
    TVolCollectionItem& v = tr.Vol.New();
    v.qVol = l.Inteiro(sv, {"qVol", "Quantidade"});
    v.esp = l.Texto(sv, {"esp", "Especie"});
    v.marca = l.Texto(sv, {"Marca"});
    v.nVol = l.Texto(sv, {"nVol", "Numeracao"});
    v.pesoL = l.Decimal(sv, {"pesoL", "PesoLiquido"});
    v.pesoB = l.Decimal(sv, {"pesoB", "PesoBruto"});
    // Seals are named by volume and position; lacres001001 is tried before Lacre001001, and a
    // blank nLacre ends this volume's list only.
    for (std::size_t m = 1;; ++m) {
      const std::string sl = l.Existe("lacres" + N3(k) + N3(m)) ? "lacres" + N3(k) + N3(m) : "Lacre" + N3(k) + N3(m);
      if (!l.Presente(sl, "nLacre")) break;
      v.Lacres.New().nLacre = l.Texto(sl, {"nLacre"});
    }
  }
  const std::string sf = l.Existe("Fatura") ? "Fatura" : "fat";
  n.Cobr.Fat.nFat = l.Texto(sf, {"nFat", "Numero"});
  n.Cobr.Fat.vOrig = l.Decimal(sf, {"vOrig", "ValorOriginal"});
  n.Cobr.Fat.vDesc = l.Decimal(sf, {"vDesc", "ValorDesconto"});
  n.Cobr.Fat.vLiq = l.Decimal(sf, {"vLiq", "ValorLiquido"});
  for (std::size_t k = 1;; ++k) {
    const std::string sd = l.Existe("Duplicata" + N3(k)) ? "Duplicata" + N3(k) : "dup" + N3(k);
    // An instalment exists by its number, so one with a due date and a value but no nDup or Numero
    // ends the list.
    if (!l.Presente(sd, "nDup", "Numero")) break;
    TDupCollectionItem& d = n.Cobr.Dup.New();
    d.nDup = l.Texto(sd, {"nDup", "Numero"});
    d.dVenc = l.Data(sd, {"dVenc", "DataVencimento"});
    d.vDup = l.Decimal(sd, {"vDup", "Valor"});
  }
  for (std::size_t k = 1; l.Presente("pag" + N3(k), "tPag"); ++k) {
    const std::string sp = "pag" + N3(k);
    TpagCollectionItem& p = n.pag.New();
    p.tPag = l.Codigo(sp, {"tPag", "Forma"}, "01", &StrToFormaPagamento);
    p.xPag = l.Texto(sp, {"xPag"});
    p.vPag = l.Decimal(sp, {"vPag", "Valor"});
    p.indPag = l.Codigo(sp, {"indPag"}, "", &StrToIndicadorPagamento);
    p.tpIntegra = l.Codigo(sp, {"tpIntegra"}, "", &StrToTpIntegra);
    p.CNPJ = l.Texto(sp, {"CNPJ"});
    // An empty brand is the brand not informed; an absent one takes the default.
    if (!Trim(l.Texto(sp, {"tBand"}, "99")).empty()) p.tBand = l.Codigo(sp, {"tBand"}, "99", &StrToBandeiraCartao);
    p.cAut = l.Texto(sp, {"cAut"});
    // May stand in any payment's section. The last positive one is kept and a zero changes
    // nothing, so the change need not be in the last section, where the writer puts it.
    const rtl::Decimal troco = l.Decimal(sp, {"vTroco"});
    if (troco.isPositive()) n.pag.vTroco = troco;
  }
  n.infIntermed.CNPJ = l.Texto("infIntermed", {"CNPJ"});
  n.infIntermed.idCadIntTran = l.Texto("infIntermed", {"idCadIntTran"});
  const std::string sa = l.Existe("DadosAdicionais") ? "DadosAdicionais" : "infAdic";
  n.InfAdic.infAdFisco = l.Texto(sa, {"infAdFisco", "Fisco"});
  n.InfAdic.infCpl = l.Texto(sa, {"infCpl", "Complemento"});
  for (std::size_t k = 1;; ++k) {
    // obsCont001 is tried first, then InfAdic001, for each number by itself, so one list may mix
    // the two names.
    const std::string so = l.Existe("obsCont" + N3(k)) ? "obsCont" + N3(k) : "InfAdic" + N3(k);
    if (!l.Presente(so, "xCampo", "Campo")) break;
    auto& o = n.InfAdic.obsCont.New();
    o.xCampo = l.Texto(so, {"xCampo", "Campo"});
    o.xTexto = l.Texto(so, {"xTexto", "Texto"});
  }
  for (std::size_t k = 1; l.Presente("obsFisco" + N3(k), "xCampo", "Campo"); ++k) {
    auto& o = n.InfAdic.obsFisco.New();
    o.xCampo = l.Texto("obsFisco" + N3(k), {"xCampo", "Campo"});
    o.xTexto = l.Texto("obsFisco" + N3(k), {"xTexto", "Texto"});
  }
  for (std::size_t k = 1; l.Presente("procRef" + N3(k), "nProc"); ++k) {
    auto& pr = n.InfAdic.procRef.New();
    pr.nProc = l.Texto("procRef" + N3(k), {"nProc"});
    pr.indProc = l.Codigo("procRef" + N3(k), {"indProc"}, "0", &StrToIndicadorProcesso);
    pr.tpAto = l.Codigo("procRef" + N3(k), {"tpAto"}, "", &StrToTpAto);
  }
  // Either place: the 4.00 layout has only the exit state, and the writer writes an empty
  // place of shipment before it.
  if (l.Presente("exporta", "UFembarq") || l.Presente("exporta", "UFSaidaPais")) {
    TExporta& ex = n.exporta;
    ex.UFembarq = l.Texto("exporta", {"UFembarq"});
    ex.xLocEmbarq = l.Texto("exporta", {"xLocEmbarq"});
    ex.UFSaidaPais = l.Texto("exporta", {"UFSaidaPais"});
    ex.xLocExporta = l.Texto("exporta", {"xLocExporta"});
    ex.xLocDespacho = l.Texto("exporta", {"xLocDespacho"});
  }
  // Any of the three values is enough for the purchase to be read; otherwise the model keeps its
  // own.
  if (!l.Valor("compra", {"xNEmp"}).empty() || !l.Valor("compra", {"xPed"}).empty() ||
      !l.Valor("compra", {"xCont"}).empty()) {
    n.compra.xNEmp = l.Texto("compra", {"xNEmp"});
    n.compra.xPed = l.Texto("compra", {"xPed"});
    n.compra.xCont = l.Texto("compra", {"xCont"});
  }
  // Read without a test for the section: a text without sugar cane data gives empty texts and
  // zeros.
  TCana& c = n.cana;
  c.safra = l.Texto("cana", {"safra"});
  c.ref = l.Texto("cana", {"ref"});
  c.qTotMes = l.Real("cana", {"qTotMes"});
  c.qTotAnt = l.Real("cana", {"qTotAnt"});
  c.qTotGer = l.Real("cana", {"qTotGer"});
  c.vFor = l.Decimal("cana", {"vFor"});
  c.vTotDed = l.Decimal("cana", {"vTotDed"});
  c.vLiqFor = l.Decimal("cana", {"vLiqFor"});
  // Daily supplies go by dia and deductions by xDed; either list ends at its first gap.
  for (std::size_t k = 1; l.Presente("forDia" + N3(k), "dia"); ++k) {
    auto& f = c.fordia.New();
    f.dia = l.Inteiro("forDia" + N3(k), {"dia"});
    f.qtde = l.Decimal("forDia" + N3(k), {"qtde"});
  }
  for (std::size_t k = 1; l.Presente("deduc" + N3(k), "xDed"); ++k) {
    auto& d = c.deduc.New();
    d.xDed = l.Texto("deduc" + N3(k), {"xDed"});
    d.vDed = l.Decimal("deduc" + N3(k), {"vDed"});
  }
  // Tested first so that a technical contact already set on the note survives a text without the
  // section.
  if (l.Existe("infRespTec")) {
    n.infRespTec.CNPJ = l.Texto("infRespTec", {"CNPJ"});
    n.infRespTec.xContato = l.Texto("infRespTec", {"xContato"});
    n.infRespTec.email = l.Texto("infRespTec", {"email"});
    n.infRespTec.fone = l.Texto("infRespTec", {"fone"});
  }
  // procNFe is written for the reader of the file only: the protocol comes from the
  // authority, never from an INI text.
}

// Fills a batch of events from INI text or from the file it names. Sections EVENTO001, EVENTO002
// and on are read up to the first without chNFe, while the DEST and autXML sections are shared by
// the whole text. Failures are raised as exceptions, and a return gives true.
bool LerEventoIni(const std::string& ini, TEventoNFe& lote, bool cartaCorrecao) {
  std::string texto = ini;
  // Text is told from a path by its marks: "[", "]" and "=" all present mean INI content. The rest
  // is refused when it is empty, looks like XML or is longer than 254 characters, and is otherwise
  // opened as a file.
  const bool ehTexto = ini.find('[') != std::string::npos && ini.find(']') != std::string::npos &&
                       ini.find('=') != std::string::npos;
  if (!ehTexto) {
    if (ini.empty() || (ini.find('<') != std::string::npos && ini.find('>') != std::string::npos) || ini.size() > 254)
      throw ERUDaNFeException("String INI informada não é válida.");
    std::ifstream f(ini, std::ios::binary);
    if (!f) throw ERUDaNFeException("Arquivo: " + ini + " não encontrado.");
    // Read in binary, so the bytes, line breaks included, arrive as they are in the file.
    texto.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  const Leitor l(texto);
  // Cleared only once the text is in hand: a missing file leaves the batch as it was, while a bad
  // value further down leaves it partly filled.
  lote.Evento.clear();
  lote.idLote = l.Inteiro("CCE", {"idLote"});
  // The idLote of EVENTO replaces the one of CCE when it is filled, even with 0.
  if (!Trim(l.Valor("EVENTO", {"idLote"})).empty()) lote.idLote = l.Inteiro("EVENTO", {"idLote"});
  for (std::size_t k = 1; l.Presente("EVENTO" + N3(k), "chNFe"); ++k) {
    const std::string s = "EVENTO" + N3(k);
    TInfEvento& e = lote.New().InfEvento;
    TDetEvento& d = e.detEvento;
    e.chNFe = l.Texto(s, {"chNFe"});
    e.setcOrgao(l.Inteiro(s, {"cOrgao"}));
    e.CNPJ = l.Texto(s, {"CNPJ"});
    e.dhEvento = l.Data(s, {"dhEvento"});
    // With `cartaCorrecao` the type is teCCe and a tpEvento in the text is not looked at;
    // otherwise an absent key means 110110.
    e.tpEvento = cartaCorrecao ? teCCe : l.Codigo(s, {"tpEvento"}, "110110", &StrToTpEventoNFe);
    e.nSeqEvento = l.Inteiro(s, {"nSeqEvento"}, 1);
    e.versaoEvento = l.Texto(s, {"versaoEvento"}, "1.00");
    d.cOrgaoAutor = l.Inteiro(s, {"cOrgaoAutor"});
    d.tpAutor = l.Codigo(s, {"tpAutor"}, "1", &StrToTipoAutor);
    d.verAplic = l.Texto(s, {"verAplic"}, "1.0");
    // This type has fields of its own and skips the rest of the loop body. Its recipient comes
    // from the single DEST section, so two such events in one text get the same recipient.
    if (e.tpEvento == teEPECNFe) {
      d.dhEmi = l.Data(s, {"dhEmi"});
      d.tpNF = l.Codigo(s, {"tpNF"}, "1", &StrToTipoNFe);
      d.IE = l.Texto(s, {"IE"});
      d.dest.UF = l.Texto("DEST", {"DestUF"});
      d.dest.CNPJCPF = l.Texto("DEST", {"DestCNPJCPF"});
      d.dest.IE = l.Texto("DEST", {"DestIE"});
      d.vNF = l.Decimal(s, {"vNF"});
      d.vICMS = l.Decimal(s, {"vICMS"});
      d.vST = l.Decimal(s, {"vST"});
      continue;
    }
    // From here the fields are read without looking at the type; the two blocks below add what
    // only one type has.
    d.xCorrecao = l.Texto(s, {"xCorrecao"});
    d.setxCondUso(l.Texto(s, {"xCondUso"}));
    d.nProt = l.Texto(s, {"nProt"});
    d.xJust = l.Texto(s, {"xJust"});
    d.chNFeRef = l.Texto(s, {"chNFeRef"});
    d.nProtEvento = l.Texto(s, {"nProtEvento"});
    if (e.tpEvento == teComprEntregaNFe) {
      d.dhEntrega = l.Data(s, {"dhEntrega"});
      d.nDoc = l.Texto(s, {"nDoc"});
      d.xNome = l.Texto(s, {"xNome"});
      d.latGPS = l.Real(s, {"latGPS"});
      d.longGPS = l.Real(s, {"longGPS"});
      d.hashComprovante = l.Texto(s, {"hashComprovante"});
      d.dhHashComprovante = l.Data(s, {"dhHashComprovante"});
    }
    if (e.tpEvento == teAtorInteressadoNFe) {
      d.tpAutorizacao = l.Codigo(s, {"tpAutorizacao"}, "0", &StrToAutorizacao);
      // The list sits outside the event's section: autXML01, autXML02 and on, with two digits, up
      // to the first without a document. Each event of this type in the text gets the same list.
      for (int j = 1;; ++j) {
        char sa[16];
        std::snprintf(sa, sizeof sa, "autXML%02d", j);
        const std::string doc = SomenteNumeros(l.Valor(sa, {"CNPJCPF"}));
        if (doc.empty()) break;
        d.autXML.push_back(doc);
      }
    }
  }
  return true;
}

}  // namespace fiscal
