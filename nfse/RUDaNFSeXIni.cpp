/*
 * Turns a service-note record into INI text and INI text back into a record. CarregarIniNFSe makes
 * an ini::IniFile from text or from a file, and LerNFSeIni wraps it in a Leitor that five section
 * readers use to fill the record. In the other direction GerarNFSeIni passes one Escritor through
 * the section writers and returns what it accumulated. Section and key names are the contract
 * between the two halves, so a renamed key has to change in both. Many enumerations are coded by
 * the provider, so a text should be read with the provider that wrote it.
 */
#include "nfse/RUDaNFSeXIni.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "platform/rtl/format.h"
#include "platform/rtl/plain_number.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// The value 0 to 15 of a hexadecimal digit in either case, or -1 for another character. SemHex
// tests for the -1 before it combines two digits, so a malformed escape is not turned into a byte.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "\xHH" as that byte; an escaped backslash ("\\") is kept for the value's own reading.
std::string SemHex(const std::string& t) {
  // Built in one pass from left to right. The result is no longer than the input, because an
  // escape shrinks from four characters to one and the rest is copied, so the reserve covers it.
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The pair is consumed as a unit so that its second backslash cannot start an escape. With two
    // backslashes before x41, both are kept and the scan resumes at the x, leaving x41 as plain
    // text.
    if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == '\\') {
      r += "\\\\";
      ++i;
    } else if (t[i] == '\\' && i + 3 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X') && Hex(t[i + 2]) >= 0 &&
               Hex(t[i + 3]) >= 0) {
      // "\x41" gives 4 * 16 + 1 = 65, the letter A. One escape is one byte, so a character of two
      // UTF-8 bytes needs two escapes in a row, as in "\xC3\xA3".
      r += static_cast<char>(Hex(t[i + 2]) * 16 + Hex(t[i + 3]));
      // Skips the x and the two digits; the loop's own increment passes the backslash.
      i += 3;
    } else {
      // A lone backslash also lands here, as does an escape cut short by the end of the text, such
      // as a final "\x4", which is copied unchanged.
      r += t[i];
    }
  }
  return r;
}

// Searches the whole std::string by length, so it also finds an embedded zero character, which
// CarregarIniNFSe relies on.
bool Contem(const std::string& t, char c) { return t.find(c) != std::string::npos; }

// Accumulates the INI text in the order of the calls. It keeps no current section: a key belongs
// to the last Secao written before it, so a section must be opened before its keys and cannot be
// resumed once another has started.
class Escritor {
 public:
  // The name goes out as given, without escaping, so it must not contain a bracket or a line
  // break. The names used here are literals, some with a number appended.
  void Secao(const std::string& s) { texto_ += "[" + s + "]\r\n"; }
  // The one place where a key line is formed; Real, Inteiro and Data go through it too. The value
  // is escaped here and undone by LerValorIni in Leitor::Texto, so callers pass raw text and must
  // not escape it themselves.
  void Texto(const char* k, const std::string& v) { texto_ += std::string(k) + "=" + EscaparValorIni(v) + "\r\n"; }
  void Real(const char* k, Decimal v) { Texto(k, DecimalCurto(v)); }
  void Inteiro(const char* k, long long v) { Texto(k, std::to_string(v)); }
  void Data(const char* k, const rtl::DateTime& v) { Texto(k, DataIni(v)); }
  const std::string& Resultado() const { return texto_; }

 private:
  std::string texto_;
};

using ConversorProvider = TRUDaNFSeXProvider;

// Typed reading of keys with a fallback for the ones that are absent. It holds references to the
// INI and the provider, so both must outlive it, while the moment used for unreadable dates is its
// own copy.
class Leitor {
 public:
  Leitor(const ini::IniFile& ini, TRUDaNFSeXProvider& p, const rtl::DateTime& agora)
      : ini_(ini), p_(p), agora_(agora) {}
  bool Existe(const std::string& s) const { return ini_.sectionExists(s); }
  bool Tem(const std::string& s, const char* k) const { return ini_.valueExists(s, k); }
  // The default applies only when the key does not exist; a key found with an empty value is used
  // as it is. The default is returned without passing through LerValorIni, so it must be written
  // in its final form.
  std::string Texto(const std::string& s, const char* k, const std::string& def = "") const {
    return ini_.valueExists(s, k) ? LerValorIni(ini_.readString(s, k)) : def;
  }
  // An absent key arrives as empty text and takes the same path as an unreadable number, through
  // LerNumeroIni, so amounts have no separate default and raise nothing here.
  Decimal Real(const std::string& s, const char* k) const { return LerNumeroIni(Texto(s, k)); }
  // The default covers both an absent key and a text that is not a whole number.
  int Inteiro(const std::string& s, const char* k, int def = 0) const { return rtl::StrToIntDef(Texto(s, k), def); }
  // A date that LerDataIni does not accept becomes agora_, not a null date. A caller therefore
  // cannot tell from the result whether the text held a valid date.
  rtl::DateTime Data(const std::string& s, const char* k) const {
    bool ok = false;
    const rtl::DateTime d = LerDataIni(Texto(s, k), ok);
    return ok ? d : agora_;
  }
  // Reads an enumeration through a free conversion function. The default is a code in that
  // function's own vocabulary, converted like a value from the file, and not an enumeration value.
  template <class E>
  E C(const std::string& s, const char* k, const char* def, E (*f)(bool&, std::string_view)) const {
    // The success flag is only there to satisfy the converter's signature. Whatever it returns for
    // an unknown code is stored, and no error is raised.
    bool ok = false;
    return f(ok, Texto(s, k, def));
  }
  // The same reading for codes that belong to the provider: the converter is a member function
  // called on p_, so the meaning of a code, the default included, is the one that provider gives
  // it.
  template <class E>
  E P(const std::string& s, const char* k, const char* def,
      E (ConversorProvider::*f)(bool&, const std::string&)) const {
    // As in C, the flag is dropped and the converter's own answer for an unknown code stands.
    bool ok = false;
    return (p_.*f)(ok, Texto(s, k, def));
  }

 private:
  const ini::IniFile& ini_;
  TRUDaNFSeXProvider& p_;
  rtl::DateTime agora_;
};

// Pads with zeros on the left to form the numbers of repeated sections: Num(7, 3) is "007". The
// width is a minimum, so Num(1234, 3) stays "1234". Writer and reader must use the same width for
// a section, 3 for items and deductions and 2 for instalments, or the names will not match.
std::string Num(int n, int largura) {
  std::string d = std::to_string(n);
  // The comparison guards the subtraction, which is unsigned: with four digits and a width of 3 it
  // would wrap round to a huge count of zeros.
  return std::string(d.size() < static_cast<std::size_t>(largura) ? largura - d.size() : 0, '0') + d;
}

using P = TRUDaNFSeXProvider;

// ---- Writer ------------------------------------------------------------------------------

void GravarEnderecoIntermediario(Escritor& w, const TEndereco& e) {
  // Opens no section of its own, so the keys fall into the one the caller has just opened. The
  // street or the postal code decides whether the address is written; with both empty the other
  // parts are left out as well.
  if (e.Endereco.empty() && e.CEP.empty()) return;
  w.Texto("Logradouro", e.Endereco);
  w.Texto("Numero", e.Numero);
  w.Texto("Complemento", e.Complemento);
  w.Texto("Bairro", e.Bairro);
  w.Texto("CodigoMunicipio", e.CodigoMunicipio);
  w.Texto("xMunicipio", e.xMunicipio);
  w.Texto("UF", e.UF);
  w.Inteiro("CodigoPais", e.CodigoPais);
  w.Texto("CEP", e.CEP);
  w.Texto("xPais", e.xPais);
}

void GravarItens(Escritor& w, const TNFSe& n, P& p) {
  // Numbering starts at 1 and has no gaps, because LerServico stops at the first number it does
  // not find. Three items give Itens001, Itens002 and Itens003.
  for (std::size_t i = 0; i < n.Servico.ItemServico.Count(); ++i) {
    const auto& it = n.Servico.ItemServico[i];
    w.Secao("Itens" + Num(static_cast<int>(i + 1), 3));
    w.Texto("Descricao", it.Descricao);
    w.Texto("CodServico", it.CodServ);
    w.Texto("codLCServico", it.CodLCServ);
    w.Texto("CodigoCnae", it.CodigoCnae);
    w.Texto("ItemListaServico", it.ItemListaServico);
    w.Real("Quantidade", it.Quantidade);
    w.Real("ValorUnitario", it.ValorUnitario);
    w.Real("ValorDeducoes", it.ValorDeducoes);
    w.Real("ValorIss", it.ValorISS);
    w.Real("Aliquota", it.Aliquota);
    w.Real("BaseCalculo", it.BaseCalculo);
    w.Real("DescontoIncondicionado", it.DescontoIncondicionado);
    w.Real("ValorTotal", it.ValorTotal);
    // Written in the provider's own code for yes and no, and read back through the same provider's
    // StrToSimNao.
    w.Texto("Tributavel", p.SimNaoToStr(it.Tributavel));
  }
}

void GravarServicoExtras(Escritor& w, const TDadosServico& s) {
  const auto& c = s.comExt;
  // The optional groups below open a section only when one of their telling fields is filled. The
  // reader tests whether the section exists, so leaving it out keeps the record's fields as they
  // were instead of overwriting them with defaults. Here either a currency code or a positive
  // amount is enough.
  if (c.tpMoeda != 0 || c.vServMoeda.isPositive()) {
    w.Secao("ComercioExterior");
    w.Texto("mdPrestacao", mdPrestacaoToStr(c.mdPrestacao));
    w.Texto("vincPrest", vincPrestToStr(c.vincPrest));
    w.Inteiro("tpMoeda", c.tpMoeda);
    w.Real("vServMoeda", c.vServMoeda);
    w.Texto("mecAFComexP", mecAFComexPToStr(c.mecAFComexP));
    w.Texto("mecAFComexT", mecAFComexTToStr(c.mecAFComexT));
    w.Texto("movTempBens", MovTempBensToStr(c.movTempBens));
    w.Texto("nDI", c.nDI);
    w.Texto("nRE", c.nRE);
    w.Inteiro("mdic", c.mdic);
  }
  // The enumerations have a value in any record, so they cannot show whether the group is in use;
  // the length text and the post count do.
  if (!s.Locacao.extensao.empty() || s.Locacao.nPostes > 0) {
    w.Secao("LocacaoSubLocacao");
    w.Texto("categ", categToStr(s.Locacao.categ));
    w.Texto("objeto", objetoToStr(s.Locacao.objeto));
    w.Texto("extensao", s.Locacao.extensao);
    w.Inteiro("nPostes", s.Locacao.nPostes);
  }
  const auto& e = s.Evento;
  // A serial above zero stands for a date that has been filled in. The name or either of the two
  // dates is enough to write the whole section.
  if (!e.xNome.empty() || e.dtIni.toSerial() > 0 || e.dtFim.toSerial() > 0) {
    w.Secao("Evento");
    w.Texto("xNome", e.xNome);
    w.Data("dtIni", e.dtIni);
    w.Data("dtFim", e.dtFim);
    w.Texto("idAtvEvt", e.idAtvEvt);
    w.Texto("CEP", e.Endereco.CEP);
    w.Texto("xMunicipio", e.Endereco.xMunicipio);
    w.Texto("UF", e.Endereco.UF);
    w.Texto("Logradouro", e.Endereco.Endereco);
    w.Texto("Complemento", e.Endereco.Complemento);
    w.Texto("Bairro", e.Endereco.Bairro);
  }
  const auto& r = s.ExplRod;
  // The plate alone decides; the other road fields are not written without it.
  if (!r.placa.empty()) {
    w.Secao("Rodoviaria");
    w.Texto("categVeic", categVeicToStr(r.categVeic));
    w.Inteiro("nEixos", r.nEixos);
    w.Texto("rodagem", rodagemToStr(r.rodagem));
    w.Texto("placa", r.placa);
    w.Texto("sentido", r.sentido);
    w.Texto("codAcessoPed", r.codAcessoPed);
    w.Texto("codContrato", r.codContrato);
  }
  const auto& ic = s.infoCompl;
  if (!ic.idDocTec.empty() || !ic.docRef.empty() || !ic.xInfComp.empty()) {
    w.Secao("InformacoesComplementares");
    w.Texto("idDocTec", ic.idDocTec);
    w.Texto("docRef", ic.docRef);
    w.Texto("xInfComp", ic.xInfComp);
  }
}

void GravarValores(Escritor& w, const TValores& v, P& p) {
  // This section and totTrib are written for any note, with zeros where nothing is filled. The
  // deductions, tribMun and tribFederal depend on their contents.
  w.Secao("Valores");
  w.Real("ValorServicos", v.ValorServicos);
  w.Real("ValorDeducoes", v.ValorDeducoes);
  w.Real("AliquotaDeducoes", v.AliquotaDeducoes);
  w.Real("ValorPis", v.ValorPis);
  w.Real("AliquotaPis", v.AliquotaPis);
  w.Real("ValorCofins", v.ValorCofins);
  w.Real("AliquotaCofins", v.AliquotaCofins);
  w.Real("ValorInss", v.ValorInss);
  w.Real("ValorIr", v.ValorIr);
  w.Real("ValorCsll", v.ValorCsll);
  // The retention is a provider code and not a yes or no, so it has its own conversion, paired
  // with StrToSituacaoTributaria on reading.
  w.Texto("ISSRetido", p.SituacaoTributariaToStr(v.IssRetido));
  w.Real("OutrasRetencoes", v.OutrasRetencoes);
  w.Real("DescontoIncondicionado", v.DescontoIncondicionado);
  w.Real("DescontoCondicionado", v.DescontoCondicionado);
  w.Real("BaseCalculo", v.BaseCalculo);
  w.Real("Aliquota", v.Aliquota);
  w.Real("AliquotaSN", v.AliquotaSN);
  w.Real("ValorIss", v.ValorIss);
  w.Real("ValorIssRetido", v.ValorIssRetido);
  w.Real("ValorLiquidoNfse", v.ValorLiquidoNfse);
  w.Real("ValorRecebido", v.ValorRecebido);

  for (std::size_t i = 0; i < v.DocDeducao.Count(); ++i) {
    const auto& d = v.DocDeducao[i];
    // Kept in a variable because the deduction and its supplier share the number: the second
    // document gives DocumentosDeducoes002 and, if it has a supplier,
    // DocumentosDeducoesFornecedor002. That number is the only link between the two sections.
    const std::string n = Num(static_cast<int>(i + 1), 3);
    w.Secao("DocumentosDeducoes" + n);
    w.Texto("chNFSe", d.chNFSe);
    w.Texto("chNFe", d.chNFe);
    w.Texto("nDoc", d.nDoc);
    w.Texto("tpDedRed", tpDedRedToStr(d.tpDedRed));
    w.Texto("xDescOutDed", d.xDescOutDed);
    w.Data("dtEmiDoc", d.dtEmiDoc);
    w.Real("vDedutivelRedutivel", d.vDedutivelRedutivel);
    w.Real("vDeducaoReducao", d.vDeducaoReducao);
    w.Texto("cMunNFSeMun", d.NFSeMun.cMunNFSeMun);
    w.Texto("nNFSeMun", d.NFSeMun.nNFSeMun);
    w.Texto("cVerifNFSeMun", d.NFSeMun.cVerifNFSeMun);
    w.Texto("nNFS", d.NFNFS.nNFS);
    w.Texto("modNFS", d.NFNFS.modNFS);
    w.Texto("serieNFS", d.NFNFS.serieNFS);
    const auto& f = d.fornec;
    // The deduction itself is already written at this point, so only the supplier's section is
    // skipped. The numbers of the supplier sections may therefore have gaps, unlike those of the
    // deductions.
    if (f.Identificacao.CpfCnpj.empty()) continue;
    w.Secao("DocumentosDeducoesFornecedor" + n);
    w.Texto("CNPJCPF", f.Identificacao.CpfCnpj);
    w.Texto("InscricaoMunicipal", f.Identificacao.InscricaoMunicipal);
    w.Texto("NIF", f.Identificacao.Nif);
    w.Texto("CAEPF", f.Identificacao.CAEPF);
    w.Texto("Logradouro", f.Endereco.Endereco);
    w.Texto("Numero", f.Endereco.Numero);
    w.Texto("Complemento", f.Endereco.Complemento);
    w.Texto("Bairro", f.Endereco.Bairro);
    w.Texto("CEP", f.Endereco.CEP);
    w.Texto("xMunicipio", f.Endereco.xMunicipio);
    w.Texto("UF", f.Endereco.UF);
    w.Texto("Telefone", f.Contato.Telefone);
    w.Texto("Email", f.Contato.Email);
  }

  const auto& m = v.tribMun;
  // A positive rate, a positive reduction or a result country opens the section. Codes such as
  // tribISSQN and tpBM are then written along with it but do not open it by themselves.
  if (m.pAliq.isPositive() || m.pRedBCBM.isPositive() || m.vRedBCBM.isPositive() || m.cPaisResult > 0) {
    w.Secao("tribMun");
    w.Texto("tribISSQN", tribISSQNToStr(m.tribISSQN));
    w.Inteiro("cPaisResult", m.cPaisResult);
    w.Texto("tpBM", tpBMToStr(m.tpBM));
    w.Texto("nBM", m.nBM);
    w.Real("vRedBCBM", m.vRedBCBM);
    w.Real("pRedBCBM", m.pRedBCBM);
    w.Texto("tpSusp", tpSuspToStr(m.tpSusp));
    w.Texto("nProcesso", m.nProcesso);
    w.Texto("tpImunidade", tpImunidadeToStr(m.tpImunidade));
    w.Real("pAliq", m.pAliq);
    w.Texto("tpRetISSQN", tpRetISSQNToStr(m.tpRetISSQN));
  }
  const auto& f = v.tribFed;
  // Any one of these four figures brings in the whole group, including the fields that are zero.
  if (f.pAliqPis.isPositive() || f.pAliqCofins.isPositive() || f.vRetIRRF.isPositive() || f.vRetCP.isPositive()) {
    w.Secao("tribFederal");
    w.Texto("CST", CSTToStr(f.CST));
    w.Real("vBCPisCofins", f.vBCPisCofins);
    w.Real("pAliqPis", f.pAliqPis);
    w.Real("pAliqCofins", f.pAliqCofins);
    w.Real("vPis", f.vPis);
    w.Real("vCofins", f.vCofins);
    w.Texto("tpRetPisCofins", tpRetPisCofinsToStr(f.tpRetPisCofins));
    w.Real("vRetCP", f.vRetCP);
    w.Real("vRetIRRF", f.vRetIRRF);
    w.Real("vRetCSLL", f.vRetCSLL);
  }
  const auto& t = v.totTrib;
  // Written without a condition, so a text produced here replaces the whole group when it is read
  // back, zeros included.
  w.Secao("totTrib");
  w.Texto("indTotTrib", indTotTribToStr(t.indTotTrib));
  w.Real("pTotTribSN", t.pTotTribSN);
  w.Real("vTotTribFed", t.vTotTribFed);
  w.Real("vTotTribEst", t.vTotTribEst);
  w.Real("vTotTribMun", t.vTotTribMun);
  w.Real("pTotTribFed", t.pTotTribFed);
  w.Real("pTotTribEst", t.pTotTribEst);
  w.Real("pTotTribMun", t.pTotTribMun);
}

// ---- Reader ------------------------------------------------------------------------------

void LerIdentificacao(const Leitor& l, TNFSe& n) {
  // Independent of the RPS section below: a text may carry only one of the two.
  if (l.Existe("IdentificacaoNFSe")) {
    n.Numero = l.Texto("IdentificacaoNFSe", "Numero");
    // The number stays as text in the record, while the numeric code is derived from its integer
    // value. A number that is not an integer counts as 0 for that purpose.
    n.cNFSe = static_cast<int>(fiscal::GerarCodigoNumerico(rtl::StrToInt64Def(n.Numero, 0)));
  }
  const std::string s = "IdentificacaoRps";
  // Without the section the function ends here, so neither the default codes nor the fallback
  // dates below touch the record.
  if (!l.Existe(s)) return;
  // The text after the key name is the code assumed when the key is missing, handed to the
  // converter like a value read from the file.
  n.SituacaoTrib = l.P(s, "SituacaoTrib", "tp", &P::StrToSituacaoTrib);
  n.Producao = l.P(s, "Producao", "1", &P::StrToSimNao);
  n.StatusRps = l.C(s, "Status", "1", &StrToStatusRPS);
  n.OutrasInformacoes = l.Texto(s, "OutrasInformacoes");
  // Converted only when the key is present. Otherwise the converter would receive an empty text
  // and its answer would replace the value the record already has.
  if (l.Tem(s, "TipoTributacaoRps")) n.TipoTributacaoRPS = l.P(s, "TipoTributacaoRps", "", &P::StrToTipoTributacaoRPS);
  n.SeriePrestacao = l.Texto(s, "SeriePrestacao");
  n.IdentificacaoRps.Numero = l.Texto(s, "Numero", "0");
  n.IdentificacaoRps.Serie = l.Texto(s, "Serie", "0");
  n.IdentificacaoRps.Tipo = l.P(s, "Tipo", "1", &P::StrToTipoRPS);
  // One key feeds two fields: the emission date of the note and that of the RPS always come out
  // equal. If it is missing or unreadable both become the moment passed to LerNFSeIni, and the
  // same fallback applies to Competencia and Vencimento.
  n.DataEmissao = l.Data(s, "DataEmissao");
  n.DataEmissaoRps = n.DataEmissao;
  n.Competencia = l.Data(s, "Competencia");
  n.Situacao = l.Inteiro(s, "Situacao");
  n.Vencimento = l.Data(s, "Vencimento");
  n.NaturezaOperacao = l.C(s, "NaturezaOperacao", "0", &StrToNaturezaOperacao);
  n.PercentualCargaTributaria = l.Real(s, "PercentualCargaTributaria");
  n.ValorCargaTributaria = l.Real(s, "ValorCargaTributaria");
  n.PercentualCargaTributariaMunicipal = l.Real(s, "PercentualCargaTributariaMunicipal");
  n.ValorCargaTributariaMunicipal = l.Real(s, "ValorCargaTributariaMunicipal");
  n.PercentualCargaTributariaEstadual = l.Real(s, "PercentualCargaTributariaEstadual");
  n.ValorCargaTributariaEstadual = l.Real(s, "ValorCargaTributariaEstadual");
  // The default is a plain text stored as it stands; it is used when the INI does not name the
  // issuing application.
  n.verAplic = l.Texto(s, "verAplic", "RUDaNFSeX-1.00");
  n.tpEmit = l.C(s, "tpEmit", "1", &StrTotpEmit);
  n.RegRec = l.C(s, "RegRec", "", &StrToRegRec);
}

void LerPartes(const Leitor& l, TNFSe& n) {
  // Each party is read only if its section exists. Inside a section that exists, missing keys do
  // overwrite the record, with empty text, zero or the default code.
  if (l.Existe("RpsSubstituido")) {
    n.RpsSubstituido.Numero = l.Texto("RpsSubstituido", "Numero");
    n.RpsSubstituido.Serie = l.Texto("RpsSubstituido", "Serie");
    n.RpsSubstituido.Tipo = l.P("RpsSubstituido", "Tipo", "1", &P::StrToTipoRPS);
  }
  std::string s = "Prestador";
  if (l.Existe(s)) {
    auto& p = n.Prestador;
    // The tax regime and the Simples options sit in the provider's section of the INI but belong
    // to the note itself, so they are stored in n and not in p.
    n.RegimeEspecialTributacao = l.P(s, "Regime", "0", &P::StrToRegimeEspecialTributacao);
    n.OptanteSimplesNacional = l.P(s, "OptanteSN", "1", &P::StrToSimNao);
    n.OptanteSN = l.C(s, "opSimpNac", "2", &StrToOptanteSN);
    n.IncentivadorCultural = l.P(s, "IncentivadorCultural", "1", &P::StrToSimNao);
    // Here an empty value is treated like a missing key and the record keeps what it had. This is
    // stricter than testing with Tem, which would let an empty value through to the converter.
    if (!l.Texto(s, "RegimeApuracaoSN").empty()) n.RegimeApuracaoSN = l.C(s, "RegimeApuracaoSN", "", &StrToRegimeApuracaoSN);
    p.IdentificacaoPrestador.CpfCnpj = l.Texto(s, "CNPJ");
    p.IdentificacaoPrestador.InscricaoMunicipal = l.Texto(s, "InscricaoMunicipal");
    p.IdentificacaoPrestador.Nif = l.Texto(s, "NIF");
    p.IdentificacaoPrestador.CAEPF = l.Texto(s, "CAEPF");
    // SP is assumed only for the numeric state code. The address reads the same key again without
    // a default, so without a UF key cUF is that of SP while Endereco.UF is empty.
    p.cUF = fiscal::CodigoUFDaSigla(l.Texto(s, "UF", "SP"));
    p.RazaoSocial = l.Texto(s, "RazaoSocial");
    p.NomeFantasia = l.Texto(s, "NomeFantasia");
    p.Endereco.Endereco = l.Texto(s, "Logradouro");
    p.Endereco.Numero = l.Texto(s, "Numero");
    p.Endereco.Complemento = l.Texto(s, "Complemento");
    p.Endereco.Bairro = l.Texto(s, "Bairro");
    p.Endereco.CodigoMunicipio = l.Texto(s, "CodigoMunicipio");
    p.Endereco.xMunicipio = l.Texto(s, "xMunicipio");
    p.Endereco.UF = l.Texto(s, "UF");
    p.Endereco.CodigoPais = l.Inteiro(s, "CodigoPais");
    p.Endereco.xPais = l.Texto(s, "xPais");
    p.Endereco.CEP = l.Texto(s, "CEP");
    p.Contato.Telefone = l.Texto(s, "Telefone");
    p.Contato.Email = l.Texto(s, "Email");
  }
  s = "Tomador";
  if (l.Existe(s)) {
    auto& t = n.Tomador;
    // Tipo is converted by its own code and is not deduced from the length of the document number
    // read next.
    t.IdentificacaoTomador.Tipo = l.P(s, "Tipo", "1", &P::StrToTipoPessoa);
    t.IdentificacaoTomador.CpfCnpj = l.Texto(s, "CNPJCPF");
    t.IdentificacaoTomador.InscricaoMunicipal = l.Texto(s, "InscricaoMunicipal");
    t.IdentificacaoTomador.Nif = l.Texto(s, "NIF");
    t.IdentificacaoTomador.CAEPF = l.Texto(s, "CAEPF");
    t.IdentificacaoTomador.InscricaoEstadual = l.Texto(s, "InscricaoEstadual");
    t.RazaoSocial = l.Texto(s, "RazaoSocial");
    t.Endereco.TipoLogradouro = l.Texto(s, "TipoLogradouro");
    t.Endereco.Endereco = l.Texto(s, "Logradouro");
    t.Endereco.Numero = l.Texto(s, "Numero");
    t.Endereco.Complemento = l.Texto(s, "Complemento");
    t.Endereco.Bairro = l.Texto(s, "Bairro");
    t.Endereco.CodigoMunicipio = l.Texto(s, "CodigoMunicipio");
    t.Endereco.xMunicipio = l.Texto(s, "xMunicipio");
    t.Endereco.UF = l.Texto(s, "UF");
    t.Endereco.CodigoPais = l.Inteiro(s, "CodigoPais");
    t.Endereco.CEP = l.Texto(s, "CEP");
    t.Endereco.xPais = l.Texto(s, "xPais");
    t.Contato.Telefone = l.Texto(s, "Telefone");
    t.Contato.Email = l.Texto(s, "Email");
    // Both flags are read with the provider's converter and the code "1" when absent; what "1"
    // means is decided by StrToSimNao, so it should not be taken for yes.
    t.AtualizaTomador = l.P(s, "AtualizaTomador", "1", &P::StrToSimNao);
    t.TomadorExterior = l.P(s, "TomadorExterior", "1", &P::StrToSimNao);
  }
  s = "Intermediario";
  // GerarNFSeIni writes this section only for an intermediary with a document number, so after a
  // round trip its absence means there was none.
  if (l.Existe(s)) {
    auto& i = n.Intermediario;
    i.Identificacao.CpfCnpj = l.Texto(s, "CNPJCPF");
    i.Identificacao.InscricaoMunicipal = l.Texto(s, "InscricaoMunicipal");
    i.Identificacao.Nif = l.Texto(s, "NIF");
    i.Identificacao.CAEPF = l.Texto(s, "CAEPF");
    i.RazaoSocial = l.Texto(s, "RazaoSocial");
    i.Endereco.Endereco = l.Texto(s, "Logradouro");
    i.Endereco.Numero = l.Texto(s, "Numero");
    i.Endereco.Complemento = l.Texto(s, "Complemento");
    i.Endereco.Bairro = l.Texto(s, "Bairro");
    i.Endereco.CodigoMunicipio = l.Texto(s, "CodigoMunicipio");
    i.Endereco.xMunicipio = l.Texto(s, "xMunicipio");
    i.Endereco.UF = l.Texto(s, "UF");
    i.Endereco.CodigoPais = l.Inteiro(s, "CodigoPais");
    i.Endereco.CEP = l.Texto(s, "CEP");
    i.Contato.Telefone = l.Texto(s, "Telefone");
    i.Contato.Email = l.Texto(s, "Email");
  }
  s = "ConstrucaoCivil";
  // The address keys share the section with the work's own data, and come back empty when the
  // writer left the address out.
  if (l.Existe(s)) {
    auto& c = n.ConstrucaoCivil;
    c.CodigoObra = l.Texto(s, "CodigoObra");
    c.Art = l.Texto(s, "Art");
    c.inscImobFisc = l.Texto(s, "inscImobFisc");
    c.Endereco.CEP = l.Texto(s, "CEP");
    c.Endereco.xMunicipio = l.Texto(s, "xMunicipio");
    c.Endereco.UF = l.Texto(s, "UF");
    c.Endereco.Endereco = l.Texto(s, "Logradouro");
    c.Endereco.Numero = l.Texto(s, "Numero");
    c.Endereco.Complemento = l.Texto(s, "Complemento");
    c.Endereco.Bairro = l.Texto(s, "Bairro");
  }
}

void LerServico(const Leitor& l, TNFSe& n) {
  auto& sv = n.Servico;
  std::string s = "Servico";
  // The items further down have sections of their own and are read even when this one is missing.
  if (l.Existe(s)) {
    sv.ItemListaServico = l.Texto(s, "ItemListaServico");
    sv.CodigoCnae = l.Texto(s, "CodigoCnae");
    sv.CodigoTributacaoMunicipio = l.Texto(s, "CodigoTributacaoMunicipio");
    sv.Discriminacao = l.Texto(s, "Discriminacao");
    sv.CodigoMunicipio = l.Texto(s, "CodigoMunicipio");
    sv.CodigoPais = l.Inteiro(s, "CodigoPais");
    sv.ExigibilidadeISS = l.P(s, "ExigibilidadeISS", "1", &P::StrToExigibilidadeISS);
    sv.MunicipioIncidencia = l.Inteiro(s, "MunicipioIncidencia");
    sv.UFPrestacao = l.Texto(s, "UFPrestacao");
    // With an empty default the converter is still called, so its answer for an empty text is what
    // gets stored when the key is absent. Operacao and Tributacao below work the same way.
    sv.ResponsavelRetencao = l.P(s, "ResponsavelRetencao", "", &P::StrToResponsavelRetencao);
    sv.TipoLancamento = l.C(s, "TipoLancamento", "P", &StrToTipoLancamento);
    sv.Operacao = l.C(s, "Operacao", "", &StrToOperacao);
    sv.Tributacao = l.P(s, "Tributacao", "", &P::StrToTributacao);
    sv.ValorTotalRecebido = l.Real(s, "ValorTotalRecebido");
    sv.CodigoNBS = l.Texto(s, "CodigoNBS");
    sv.CodigoInterContr = l.Texto(s, "CodigoInterContr");
    sv.CFPS = l.Texto(s, "CFPS");
  }
  // Reads Itens001, Itens002 and so on until a section has no Descricao. With Itens001 and
  // Itens003 only, the loop ends at 002 and one item is read.
  for (int i = 1;; ++i) {
    s = "Itens" + Num(i, 3);
    // "FIM" is the default for the missing key and so also the end mark. Descricao is therefore
    // the required key of an item: a section without it, or with exactly this text in it, closes
    // the list.
    const std::string descricao = l.Texto(s, "Descricao", "FIM");
    if (descricao == "FIM") break;
    // Created only after the end test, so the number that ends the loop leaves no blank item
    // behind. The reference is filled within this pass and not kept for the next one.
    auto& it = sv.ItemServico.New();
    it.Descricao = descricao;
    it.ItemListaServico = l.Texto(s, "ItemListaServico");
    it.CodServ = l.Texto(s, "CodServico");
    it.CodLCServ = l.Texto(s, "codLCServico");
    it.CodigoCnae = l.Texto(s, "CodigoCnae");
    it.TipoUnidade = l.C(s, "TipoUnidade", "2", &StrToUnidade);
    it.Unidade = l.Texto(s, "Unidade");
    // The figures from here on are taken as they come, each from its own key. None is calculated
    // from the others, so a total or a base missing from the INI is zero and not a product of
    // quantity and unit price.
    it.Quantidade = l.Real(s, "Quantidade");
    it.ValorUnitario = l.Real(s, "ValorUnitario");
    it.QtdeDiaria = l.Real(s, "QtdeDiaria");
    it.ValorTaxaTurismo = l.Real(s, "ValorTaxaTurismo");
    it.ValorDeducoes = l.Real(s, "ValorDeducoes");
    it.xJustDeducao = l.Texto(s, "xJustDeducao");
    it.AliqReducao = l.Real(s, "AliqReducao");
    it.ValorReducao = l.Real(s, "ValorReducao");
    it.ValorISS = l.Real(s, "ValorISS");
    it.Aliquota = l.Real(s, "Aliquota");
    it.BaseCalculo = l.Real(s, "BaseCalculo");
    it.DescontoIncondicionado = l.Real(s, "DescontoIncondicionado");
    it.DescontoCondicionado = l.Real(s, "DescontoCondicionado");
    it.AliqISSST = l.Real(s, "AliqISSST");
    it.ValorISSST = l.Real(s, "ValorISSST");
    it.ValorBCCSLL = l.Real(s, "ValorBCCSLL");
    it.AliqRetCSLL = l.Real(s, "AliqRetCSLL");
    it.ValorCSLL = l.Real(s, "ValorCSLL");
    it.ValorBCPIS = l.Real(s, "ValorBCPIS");
    it.AliqRetPIS = l.Real(s, "AliqRetPIS");
    it.ValorPIS = l.Real(s, "ValorPIS");
    it.ValorBCCOFINS = l.Real(s, "ValorBCCOFINS");
    it.AliqRetCOFINS = l.Real(s, "AliqRetCOFINS");
    it.ValorCOFINS = l.Real(s, "ValorCOFINS");
    it.ValorBCINSS = l.Real(s, "ValorBCINSS");
    it.AliqRetINSS = l.Real(s, "AliqRetINSS");
    it.ValorINSS = l.Real(s, "ValorINSS");
    it.ValorBCRetIRRF = l.Real(s, "ValorBCRetIRRF");
    it.AliqRetIRRF = l.Real(s, "AliqRetIRRF");
    it.ValorIRRF = l.Real(s, "ValorIRRF");
    it.ValorTotal = l.Real(s, "ValorTotal");
    it.Tributavel = l.P(s, "Tributavel", "1", &P::StrToSimNao);
    it.TribMunPrestador = l.P(s, "TribMunPrestador", "1", &P::StrToSimNao);
    it.CodMunPrestacao = l.Texto(s, "CodMunPrestacao");
    it.SituacaoTributaria = l.Inteiro(s, "SituacaoTributaria");
    it.ValorISSRetido = l.Real(s, "ValorISSRetido");
  }
  s = "ComercioExterior";
  // From here on the optional groups mirror GravarServicoExtras: no section, no change to the
  // record.
  if (l.Existe(s)) {
    auto& c = sv.comExt;
    c.mdPrestacao = l.C(s, "mdPrestacao", "0", &StrTomdPrestacao);
    c.vincPrest = l.C(s, "vincPrest", "0", &StrTovincPrest);
    c.tpMoeda = l.Inteiro(s, "tpMoeda");
    c.vServMoeda = l.Real(s, "vServMoeda");
    // The default has two digits because this code is written with them; converters compare texts,
    // so "0" and "00" are not interchangeable.
    c.mecAFComexP = l.C(s, "mecAFComexP", "00", &StrTomecAFComexP);
    c.mecAFComexT = l.C(s, "mecAFComexT", "00", &StrTomecAFComexT);
    c.movTempBens = l.C(s, "movTempBens", "00", &StrToMovTempBens);
    c.nDI = l.Texto(s, "nDI");
    c.nRE = l.Texto(s, "nRE");
    c.mdic = l.Inteiro(s, "mdic");
  }
  s = "LocacaoSubLocacao";
  if (l.Existe(s)) {
    sv.Locacao.categ = l.C(s, "categ", "1", &StrTocateg);
    sv.Locacao.objeto = l.C(s, "objeto", "1", &StrToobjeto);
    sv.Locacao.extensao = l.Texto(s, "extensao");
    sv.Locacao.nPostes = l.Inteiro(s, "nPostes");
  }
  s = "Evento";
  if (l.Existe(s)) {
    auto& e = sv.Evento;
    e.xNome = l.Texto(s, "xNome");
    // Event dates follow the general rule for dates: one that is absent or unreadable becomes the
    // current moment given by the caller.
    e.dtIni = l.Data(s, "dtIni");
    e.dtFim = l.Data(s, "dtFim");
    e.idAtvEvt = l.Texto(s, "idAtvEvt");
    e.Endereco.CEP = l.Texto(s, "CEP");
    e.Endereco.xMunicipio = l.Texto(s, "xMunicipio");
    e.Endereco.UF = l.Texto(s, "UF");
    e.Endereco.Endereco = l.Texto(s, "Logradouro");
    e.Endereco.Numero = l.Texto(s, "Numero");
    e.Endereco.Complemento = l.Texto(s, "Complemento");
    e.Endereco.Bairro = l.Texto(s, "Bairro");
  }
  s = "Rodoviaria";
  if (l.Existe(s)) {
    // Once the section exists it is read whole, even without a plate; the plate is a condition
    // only for writing.
    auto& r = sv.ExplRod;
    r.categVeic = l.C(s, "categVeic", "00", &StrTocategVeic);
    r.nEixos = l.Inteiro(s, "nEixos");
    r.rodagem = l.C(s, "rodagem", "1", &StrTorodagem);
    r.placa = l.Texto(s, "placa");
    r.sentido = l.Texto(s, "sentido");
    r.codAcessoPed = l.Texto(s, "codAcessoPed");
    r.codContrato = l.Texto(s, "codContrato");
  }
  s = "InformacoesComplementares";
  if (l.Existe(s)) {
    sv.infoCompl.idDocTec = l.Texto(s, "idDocTec");
    sv.infoCompl.docRef = l.Texto(s, "docRef");
    sv.infoCompl.xInfComp = l.Texto(s, "xInfComp");
  }
}

void LerValores(const Leitor& l, TNFSe& n) {
  auto& v = n.Servico.Valores;
  std::string s = "Valores";
  // Amounts and rates are copied as given, with no check that they agree with each other or with
  // the items.
  if (l.Existe(s)) {
    v.ValorServicos = l.Real(s, "ValorServicos");
    v.ValorDeducoes = l.Real(s, "ValorDeducoes");
    v.AliquotaDeducoes = l.Real(s, "AliquotaDeducoes");
    v.ValorPis = l.Real(s, "ValorPis");
    v.AliquotaPis = l.Real(s, "AliquotaPis");
    v.ValorCofins = l.Real(s, "ValorCofins");
    v.AliquotaCofins = l.Real(s, "AliquotaCofins");
    v.ValorInss = l.Real(s, "ValorInss");
    v.AliquotaInss = l.Real(s, "AliquotaInss");
    v.ValorIr = l.Real(s, "ValorIr");
    v.AliquotaIr = l.Real(s, "AliquotaIr");
    v.ValorCsll = l.Real(s, "ValorCsll");
    v.AliquotaCsll = l.Real(s, "AliquotaCsll");
    v.IssRetido = l.P(s, "ISSRetido", "0", &P::StrToSituacaoTributaria);
    v.OutrasRetencoes = l.Real(s, "OutrasRetencoes");
    v.DescontoIncondicionado = l.Real(s, "DescontoIncondicionado");
    v.DescontoCondicionado = l.Real(s, "DescontoCondicionado");
    v.BaseCalculo = l.Real(s, "BaseCalculo");
    v.Aliquota = l.Real(s, "Aliquota");
    v.AliquotaSN = l.Real(s, "AliquotaSN");
    v.ValorIss = l.Real(s, "ValorIss");
    v.ValorIssRetido = l.Real(s, "ValorIssRetido");
    v.ValorLiquidoNfse = l.Real(s, "ValorLiquidoNfse");
    v.ValorRecebido = l.Real(s, "ValorRecebido");
  }
  // Unlike the items, the deductions end at the first missing section and not at a missing key, so
  // a section with any contents counts as a document. Numbers must still follow on from 001.
  for (int i = 1;; ++i) {
    const std::string num = Num(i, 3);
    s = "DocumentosDeducoes" + num;
    if (!l.Existe(s)) break;
    auto& d = v.DocDeducao.New();
    d.chNFSe = l.Texto(s, "chNFSe");
    d.chNFe = l.Texto(s, "chNFe");
    d.nDocFisc = l.Texto(s, "nDocFisc");
    d.nDoc = l.Texto(s, "nDoc");
    d.tpDedRed = l.C(s, "tpDedRed", "1", &StrTotpDedRed);
    d.xDescOutDed = l.Texto(s, "xDescOutDed");
    d.dtEmiDoc = l.Data(s, "dtEmiDoc");
    d.vDedutivelRedutivel = l.Real(s, "vDedutivelRedutivel");
    d.vDeducaoReducao = l.Real(s, "vDeducaoReducao");
    d.NFSeMun.cMunNFSeMun = l.Texto(s, "cMunNFSeMun");
    d.NFSeMun.nNFSeMun = l.Texto(s, "nNFSeMun");
    d.NFSeMun.cVerifNFSeMun = l.Texto(s, "cVerifNFSeMun");
    d.NFNFS.nNFS = l.Texto(s, "nNFS");
    d.NFNFS.modNFS = l.Texto(s, "modNFS");
    d.NFNFS.serieNFS = l.Texto(s, "serieNFS");
    // From here s names the supplier's section of the same number; the deduction's own keys have
    // to be read before this line.
    s = "DocumentosDeducoesFornecedor" + num;
    // Having no supplier is normal and moves on to the next deduction, while a missing deduction
    // section ends the loop. The two exits must not be swapped.
    if (!l.Existe(s)) continue;
    auto& f = d.fornec;
    f.Identificacao.CpfCnpj = l.Texto(s, "CNPJCPF");
    f.Identificacao.InscricaoMunicipal = l.Texto(s, "InscricaoMunicipal");
    f.Identificacao.Nif = l.Texto(s, "NIF");
    f.Identificacao.CAEPF = l.Texto(s, "CAEPF");
    f.Endereco.Endereco = l.Texto(s, "Logradouro");
    f.Endereco.Numero = l.Texto(s, "Numero");
    f.Endereco.Complemento = l.Texto(s, "Complemento");
    f.Endereco.Bairro = l.Texto(s, "Bairro");
    f.Endereco.CEP = l.Texto(s, "CEP");
    f.Endereco.xMunicipio = l.Texto(s, "xMunicipio");
    f.Endereco.UF = l.Texto(s, "UF");
    f.Contato.Telefone = l.Texto(s, "Telefone");
    f.Contato.Email = l.Texto(s, "Email");
  }
  s = "tribMun";
  // The values read before are not derived from this group or the next two: Aliquota of Valores
  // and pAliq here are separate fields with separate keys.
  if (l.Existe(s)) {
    auto& m = v.tribMun;
    m.tribISSQN = l.C(s, "tribISSQN", "1", &StrTotribISSQN);
    m.cPaisResult = l.Inteiro(s, "cPaisResult");
    m.tpBM = l.C(s, "tpBM", "1", &StrTotpBM);
    m.nBM = l.Texto(s, "nBM");
    m.vRedBCBM = l.Real(s, "vRedBCBM");
    m.pRedBCBM = l.Real(s, "pRedBCBM");
    // No default code is given for the suspension, immunity and retention kinds, so the converters
    // decide what an absent key means.
    m.tpSusp = l.C(s, "tpSusp", "", &StrTotpSusp);
    m.nProcesso = l.Texto(s, "nProcesso");
    m.tpImunidade = l.C(s, "tpImunidade", "", &StrTotpImunidade);
    m.pAliq = l.Real(s, "pAliq");
    m.tpRetISSQN = l.C(s, "tpRetISSQN", "", &StrTotpRetISSQN);
  }
  s = "tribFederal";
  if (l.Existe(s)) {
    auto& f = v.tribFed;
    f.CST = l.C(s, "CST", "", &StrToCST);
    f.vBCPisCofins = l.Real(s, "vBCPisCofins");
    f.pAliqPis = l.Real(s, "pAliqPis");
    f.pAliqCofins = l.Real(s, "pAliqCofins");
    f.vPis = l.Real(s, "vPis");
    f.vCofins = l.Real(s, "vCofins");
    f.tpRetPisCofins = l.C(s, "tpRetPisCofins", "", &StrTotpRetPisCofins);
    f.vRetCP = l.Real(s, "vRetCP");
    f.vRetIRRF = l.Real(s, "vRetIRRF");
    f.vRetCSLL = l.Real(s, "vRetCSLL");
  }
  s = "totTrib";
  // A text without this section leaves the totals as they were, though GravarValores does write it
  // for any note.
  if (l.Existe(s)) {
    auto& t = v.totTrib;
    t.indTotTrib = l.C(s, "indTotTrib", "0", &StrToindTotTrib);
    t.pTotTribSN = l.Real(s, "pTotTribSN");
    t.vTotTribFed = l.Real(s, "vTotTribFed");
    t.vTotTribEst = l.Real(s, "vTotTribEst");
    t.vTotTribMun = l.Real(s, "vTotTribMun");
    t.pTotTribFed = l.Real(s, "pTotTribFed");
    t.pTotTribEst = l.Real(s, "pTotTribEst");
    t.pTotTribMun = l.Real(s, "pTotTribMun");
  }
}

void LerPagamento(const Leitor& l, TNFSe& n) {
  auto& c = n.CondicaoPagamento;
  // Only the number of instalments and the condition depend on this section. The instalments are
  // looked up below whether or not it exists, and QtdParcela does not limit how many are read.
  if (l.Existe("CondicaoPagamento")) {
    c.QtdParcela = l.Inteiro("CondicaoPagamento", "QtdParcela");
    // The default is a word here, not a digit, because that is the form this code has in the INI.
    c.Condicao = l.P("CondicaoPagamento", "Condicao", "A_VISTA", &P::StrToCondicaoPag);
  }
  for (int i = 1;; ++i) {
    // Two digits, to match GerarNFSeIni: the first instalment is Parcelas01, not Parcelas001.
    const std::string s = "Parcelas" + Num(i, 2);
    // The same end mark as in the items, this time on the key Parcela, which each instalment
    // therefore needs.
    const std::string parcela = l.Texto(s, "Parcela", "FIM");
    if (parcela == "FIM") break;
    auto& p = c.Parcelas.New();
    p.Parcela = parcela;
    p.DataVencimento = l.Data(s, "DataVencimento");
    p.Valor = l.Real(s, "Valor");
  }
}

}  // namespace

// Accepts either the INI text itself or the path of a file holding it, and decides by the contents
// of the argument. Raises ERUDaNFSeException when it is neither; it does not check that the
// sections belong to a note.
ini::IniFile CarregarIniNFSe(const std::string& arg) {
  // A bracket pair and an equals sign mark the argument as INI text, and this is tested first,
  // before the limits that apply to a path. Hexadecimal escapes are resolved only here; the
  // contents of a file go to the parser as they are.
  if (Contem(arg, '[') && Contem(arg, ']') && Contem(arg, '=')) return ini::IniFile::fromText(SemHex(arg));
  const bool xml = Contem(arg, '<') && Contem(arg, '>');
  // What remains must look like a path: not empty, at most 254 bytes, on one line, without a zero
  // character and not XML. Testing this first means that a long or malformed text gets the message
  // about the INI and not one about a missing file.
  if (arg.empty() || arg.size() > 254 || xml || Contem(arg, '\n') || Contem(arg, '\r') || Contem(arg, '\0'))
    throw ERUDaNFSeException("String INI informada não é válida.");
  // With an error code the query returns false instead of throwing, so a path the system rejects
  // is reported like a missing file. A directory also fails the test.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arg, ec)) throw ERUDaNFSeException("Arquivo: " + arg + " não encontrado.");
  // Binary mode keeps the bytes as stored, including CR LF, on Windows too.
  std::ifstream f(arg, std::ios::binary);
  std::ostringstream s;
  // Copies the whole stream at once. An empty file inserts nothing and so yields an empty text.
  s << f.rdbuf();
  return ini::IniFile::fromText(s.str());
}

// A text NumeroIni cannot read becomes the default Decimal without an error, so a mistyped amount
// is not reported. Leitor::Real depends on this for missing keys.
Decimal LerNumeroIni(const std::string& texto) { return fiscal::NumeroIni(texto).value_or(Decimal()); }

// Builds the text from top to bottom and does not change the record. Sections for the note, the
// RPS, the two main parties, the service and the values are always written; the others only when
// they have contents.
std::string GerarNFSeIni(const TNFSe& n, TRUDaNFSeXProvider& p, const rtl::DateTime& agora) {
  Escritor w;
  // Written even with an empty number, which the reader then stores as empty with a numeric code
  // derived from 0.
  w.Secao("IdentificacaoNFSe");
  w.Texto("Numero", n.Numero);

  w.Secao("IdentificacaoRps");
  w.Texto("SituacaoTrib", p.SituacaoTribToStr(n.SituacaoTrib));
  w.Texto("Producao", p.SimNaoToStr(n.Producao));
  w.Texto("Status", StatusRPSToStr(n.StatusRps));
  w.Texto("OutrasInformacoes", n.OutrasInformacoes);
  w.Texto("TipoTributacaoRps", p.TipoTributacaoRPSToStr(n.TipoTributacaoRPS));
  w.Texto("SeriePrestacao", n.SeriePrestacao);
  w.Texto("Numero", n.IdentificacaoRps.Numero);
  w.Texto("Serie", n.IdentificacaoRps.Serie);
  w.Texto("Tipo", p.TipoRPSToStr(n.IdentificacaoRps.Tipo));
  // Both dates are the moment passed by the caller; the record's own emission date and Competencia
  // do not go into the text. A caller who needs given dates has to pass them in as agora.
  w.Data("DataEmissao", agora);
  w.Data("Competencia", agora);
  w.Texto("NaturezaOperacao", NaturezaOperacaoToStr(n.NaturezaOperacao));
  w.Real("PercentualCargaTributaria", n.PercentualCargaTributaria);
  w.Real("ValorCargaTributaria", n.ValorCargaTributaria);
  w.Real("PercentualCargaTributariaMunicipal", n.PercentualCargaTributariaMunicipal);
  w.Real("ValorCargaTributariaMunicipal", n.ValorCargaTributariaMunicipal);
  w.Real("PercentualCargaTributariaEstadual", n.PercentualCargaTributariaEstadual);
  w.Real("ValorCargaTributariaEstadual", n.ValorCargaTributariaEstadual);
  w.Texto("verAplic", n.verAplic);
  w.Texto("tpEmit", tpEmitToStr(n.tpEmit));
  w.Texto("RegRec", RegRecToStr(n.RegRec));

  // The number identifies the replaced RPS, so without it there is nothing to refer to and the
  // series and type are not written either.
  if (!n.RpsSubstituido.Numero.empty()) {
    w.Secao("RpsSubstituido");
    w.Texto("Numero", n.RpsSubstituido.Numero);
    w.Texto("Serie", n.RpsSubstituido.Serie);
    w.Texto("Tipo", p.TipoRPSToStr(n.RpsSubstituido.Tipo));
  }

  const auto& pr = n.Prestador;
  w.Secao("Prestador");
  w.Texto("Regime", p.RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao));
  w.Texto("OptanteSN", p.SimNaoToStr(n.OptanteSimplesNacional));
  // Uses the conversion that yields the code StrToOptanteSN reads back, separate from the yes or
  // no of OptanteSN just above.
  w.Texto("opSimpNac", OptanteSNToCodigo(n.OptanteSN));
  w.Texto("IncentivadorCultural", p.SimNaoToStr(n.IncentivadorCultural));
  w.Texto("CNPJ", pr.IdentificacaoPrestador.CpfCnpj);
  w.Texto("InscricaoMunicipal", pr.IdentificacaoPrestador.InscricaoMunicipal);
  w.Texto("NIF", pr.IdentificacaoPrestador.Nif);
  w.Texto("CAEPF", pr.IdentificacaoPrestador.CAEPF);
  w.Texto("RazaoSocial", pr.RazaoSocial);
  w.Texto("NomeFantasia", pr.NomeFantasia);
  w.Texto("Logradouro", pr.Endereco.Endereco);
  w.Texto("Numero", pr.Endereco.Numero);
  w.Texto("Complemento", pr.Endereco.Complemento);
  w.Texto("Bairro", pr.Endereco.Bairro);
  w.Texto("CodigoMunicipio", pr.Endereco.CodigoMunicipio);
  w.Texto("UF", pr.Endereco.UF);
  w.Inteiro("CodigoPais", pr.Endereco.CodigoPais);
  w.Texto("xPais", pr.Endereco.xPais);
  w.Texto("CEP", pr.Endereco.CEP);
  w.Texto("Telefone", pr.Contato.Telefone);
  w.Texto("Email", pr.Contato.Email);

  const auto& t = n.Tomador;
  w.Secao("Tomador");
  w.Texto("Tipo", p.TipoPessoaToStr(t.IdentificacaoTomador.Tipo));
  w.Texto("CNPJCPF", t.IdentificacaoTomador.CpfCnpj);
  w.Texto("InscricaoMunicipal", t.IdentificacaoTomador.InscricaoMunicipal);
  w.Texto("NIF", t.IdentificacaoTomador.Nif);
  w.Texto("CAEPF", t.IdentificacaoTomador.CAEPF);
  w.Texto("InscricaoEstadual", t.IdentificacaoTomador.InscricaoEstadual);
  w.Texto("RazaoSocial", t.RazaoSocial);
  w.Texto("TipoLogradouro", t.Endereco.TipoLogradouro);
  w.Texto("Logradouro", t.Endereco.Endereco);
  w.Texto("Numero", t.Endereco.Numero);
  w.Texto("Complemento", t.Endereco.Complemento);
  w.Texto("Bairro", t.Endereco.Bairro);
  w.Texto("CodigoMunicipio", t.Endereco.CodigoMunicipio);
  w.Texto("xMunicipio", t.Endereco.xMunicipio);
  w.Texto("UF", t.Endereco.UF);
  w.Inteiro("CodigoPais", t.Endereco.CodigoPais);
  w.Texto("CEP", t.Endereco.CEP);
  w.Texto("xPais", t.Endereco.xPais);
  w.Texto("Telefone", t.Contato.Telefone);
  w.Texto("Email", t.Contato.Email);
  w.Texto("AtualizaTomador", p.SimNaoToStr(t.AtualizaTomador));
  w.Texto("TomadorExterior", p.SimNaoToStr(t.TomadorExterior));

  const auto& i = n.Intermediario;
  // The document number decides for the whole section; a name or address without it is not
  // written.
  if (!i.Identificacao.CpfCnpj.empty()) {
    w.Secao("Intermediario");
    w.Texto("CNPJCPF", i.Identificacao.CpfCnpj);
    w.Texto("InscricaoMunicipal", i.Identificacao.InscricaoMunicipal);
    w.Texto("NIF", i.Identificacao.Nif);
    w.Texto("CAEPF", i.Identificacao.CAEPF);
    w.Texto("RazaoSocial", i.RazaoSocial);
    // Has to stay between the opening of this section and the next Secao, since the function adds
    // its keys to whichever section is open.
    GravarEnderecoIntermediario(w, i.Endereco);
    w.Texto("Telefone", i.Contato.Telefone);
    w.Texto("Email", i.Contato.Email);
  }

  const auto& c = n.ConstrucaoCivil;
  if (!c.CodigoObra.empty()) {
    w.Secao("ConstrucaoCivil");
    w.Texto("CodigoObra", c.CodigoObra);
    w.Texto("Art", c.Art);
    w.Texto("inscImobFisc", c.inscImobFisc);
    // A second condition inside the section: the work may be identified by its code alone, and the
    // address keys are then omitted.
    if (!c.Endereco.Endereco.empty() || !c.Endereco.CEP.empty()) {
      w.Texto("CEP", c.Endereco.CEP);
      w.Texto("xMunicipio", c.Endereco.xMunicipio);
      w.Texto("UF", c.Endereco.UF);
      w.Texto("Logradouro", c.Endereco.Endereco);
      w.Texto("Numero", c.Endereco.Numero);
      w.Texto("Complemento", c.Endereco.Complemento);
      w.Texto("Bairro", c.Endereco.Bairro);
    }
  }

  const auto& s = n.Servico;
  w.Secao("Servico");
  // The item code is written in the form the record holds; no formatting for a municipality is
  // applied here.
  w.Texto("ItemListaServico", s.ItemListaServico);
  w.Texto("CodigoCnae", s.CodigoCnae);
  w.Texto("CodigoTributacaoMunicipio", s.CodigoTributacaoMunicipio);
  w.Texto("Discriminacao", s.Discriminacao);
  w.Texto("CodigoMunicipio", s.CodigoMunicipio);
  w.Inteiro("CodigoPais", s.CodigoPais);
  w.Texto("ExigibilidadeISS", p.ExigibilidadeISSToStr(s.ExigibilidadeISS));
  w.Inteiro("MunicipioIncidencia", s.MunicipioIncidencia);
  w.Texto("UFPrestacao", s.UFPrestacao);
  w.Texto("ResponsavelRetencao", p.ResponsavelRetencaoToStr(s.ResponsavelRetencao));
  w.Texto("Operacao", OperacaoToStr(s.Operacao));
  w.Texto("Tributacao", p.TributacaoToStr(s.Tributacao));
  w.Texto("CodigoNBS", s.CodigoNBS);
  w.Texto("CodigoInterContr", s.CodigoInterContr);

  // The keys of Servico must be complete before this call, because these three functions open
  // sections of their own and later keys would land in the last of them.
  GravarItens(w, n, p);
  GravarServicoExtras(w, s);
  GravarValores(w, s.Valores, p);

  const auto& cp = n.CondicaoPagamento;
  // The count also governs the instalments: with QtdParcela at 0 none is written, even if the list
  // has entries.
  if (cp.QtdParcela > 0) {
    w.Secao("CondicaoPagamento");
    w.Inteiro("QtdParcela", cp.QtdParcela);
    w.Texto("Condicao", p.CondicaoPagToStr(cp.Condicao));
    // Goes by the length of the list and not by QtdParcela, so the number of Parcelas sections may
    // differ from the count written above.
    for (std::size_t k = 0; k < cp.Parcelas.Count(); ++k) {
      const auto& pa = cp.Parcelas[k];
      w.Secao("Parcelas" + Num(static_cast<int>(k + 1), 2));
      w.Texto("Parcela", pa.Parcela);
      w.Data("DataVencimento", pa.DataVencimento);
      w.Real("Valor", pa.Valor);
    }
  }
  // Resultado returns a reference into the local writer; returning by value copies the text before
  // w is destroyed.
  return w.Resultado();
}

// Fills the record it is given and does not clear it first, so what the INI does not mention
// survives. Pass a fresh record to get only the contents of the text.
void LerNFSeIni(const ini::IniFile& ini, TNFSe& nfse, TRUDaNFSeXProvider& provider, const rtl::DateTime& agora) {
  // The reader only borrows the INI and the provider, which is enough because it lives no longer
  // than this call.
  const Leitor l(ini, provider, agora);
  LerIdentificacao(l, nfse);
  LerPartes(l, nfse);
  LerServico(l, nfse);
  // LerServico and LerValores both fill n.Servico, but different parts of it, so neither depends
  // on the other having run.
  LerValores(l, nfse);
  LerPagamento(l, nfse);
}

}  // namespace nfse
