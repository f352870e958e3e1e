/*
 * Builds the registry query as XML text and reads the answer back into TRetConsCad. The caller
 * puts the answer in Arquivo and then calls LerXML, which takes the header fields under infCons
 * first and then walks the infCad groups with the same TLeitor. Errors derived from std::exception
 * come out as a false return, and the fields set before the error keep their new values.
 */
#include "fiscal/nfe/ConsCad.h"

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {
namespace {

// Puts back leading zeros lost by the sender: "1234567000195" has 13 characters and becomes
// "01234567000195". Empty text stays empty, so a missing CNPJ does not turn into fourteen zeros.
std::string CNPJNormal(const std::string& s) {
  const std::string t = Trim(s);
  return !t.empty() && t.size() < 14 ? PreencherEsquerda(t, 14, '0') : t;
}

std::string CPFNormal(const std::string& s) {
  const std::string t = Trim(s);
  return !t.empty() && t.size() < 11 ? PreencherEsquerda(t, 11, '0') : t;
}

// The CNPJ/CPF field: more than 11 digits is a CNPJ (14 digits), otherwise a CPF (11).
std::string CampoCNPJCPF(const std::string& valor) {
  const std::string d = SomenteNumeros(valor);
  if (d.size() > 11) return "<CNPJ>" + PreencherEsquerda(d, 14, '0') + "</CNPJ>";
  return "<CPF>" + PreencherEsquerda(d, 11, '0') + "</CPF>";
}

// Keeps the first ten characters, so "2024-05-10T08:00:00" gives 2024-05-10. The exception is
// caught here because the handler in LerXML would otherwise give up the whole answer over one bad
// date.
rtl::Date Data(TLeitor& l, const char* tag) {
  const std::string s = Trim(LerTexto(l.rCampo(tcStr, tag)));
  if (s.size() < 10) return {};
  try {
    return rtl::parseIsoDate(s.substr(0, 10));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::string TConsCad::GerarXML() const {
  std::string x = std::string("<ConsCad xmlns=\"") + kNamespaceNFe + "\" versao=\"" + Versao + "\"><infCons>" +
                  "<xServ>CONS-CAD</xServ>" + Elemento("UF", UF);
  // One identifier goes out, chosen in the order IE, CNPJ, CPF; with all three empty the query
  // carries just the UF.
  if (!IE.empty())
    x += Elemento("IE", IE);
  else if (!CNPJ.empty())
    x += CampoCNPJCPF(CNPJ);
  else if (!CPF.empty())
    x += CampoCNPJCPF(CPF);
  return x + "</infCons></ConsCad>";
}

bool TRetConsCad::LerXML() {
  try {
    TLeitor l;
    l.Arquivo = Arquivo;
    // The root becomes the current group so that versao is read from its attribute, before infCons
    // is extracted.
    l.Grupo = l.Documento();
    versao = l.rAtributo("versao");
    if (l.rExtrai(1, "infCons").empty()) return false;
    CNPJ = CNPJNormal(LerTexto(l.rCampo(tcStr, "CNPJ")));
    CPF = CPFNormal(LerTexto(l.rCampo(tcStr, "CPF")));
    verAplic = LerTexto(l.rCampo(tcStr, "verAplic"));
    cStat = static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, "cStat")));
    xMotivo = LerTexto(l.rCampo(tcStr, "xMotivo"));
    UF = LerTexto(l.rCampo(tcStr, "UF"));
    IE = LerTexto(l.rCampo(tcStr, "IE"));
    dhCons = VarToDateTime(l.rCampo(tcDatHor, "dhCons"));
    cUF = static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, "cUF")));
    InfCad.clear();
    for (int i = 1; !l.rExtrai(2, "infCad", i).empty(); ++i) {
      TInfCadCollectionItem c;
      auto txt = [&l](const char* t) { return LerTexto(l.rCampo(tcStr, t)); };
      auto num = [&l](const char* t) { return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, t))); };
      // Each record also overwrites the answer's own CNPJ and CPF, which therefore end up with the
      // values of the last infCad.
      c.CNPJ = CNPJ = CNPJNormal(txt("CNPJ"));
      c.CPF = CPF = CPFNormal(txt("CPF"));
      c.IE = txt("IE");
      c.UF = txt("UF");
      c.cSit = num("cSit");
      c.indCredNFe = num("indCredNFe");
      c.indCredCTe = num("indCredCTe");
      c.xNome = txt("xNome");
      c.xFant = txt("xFant");
      c.xRegApur = txt("xRegApur");
      c.CNAE = num("CNAE");
      c.dIniAtiv = Data(l, "dIniAtiv");
      c.dUltSit = Data(l, "dUltSit");
      c.dBaixa = Data(l, "dBaixa");
      c.IEUnica = txt("IEUnica");
      c.IEAtual = txt("IEAtual");
      c.xLgr = txt("xLgr");
      c.nro = txt("nro");
      c.xCpl = txt("xCpl");
      c.xBairro = txt("xBairro");
      c.cMun = num("cMun");
      c.xMun = txt("xMun");
      c.CEP = num("CEP");
      InfCad.push_back(std::move(c));
    }
    // After a true return InfCad has at least one item, a blank one when the answer had no infCad.
    if (InfCad.empty()) InfCad.emplace_back();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace fiscal
