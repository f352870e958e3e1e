/*
 * Supplies the common ground of the service-invoice XML writer and reader; GerarXml and LerXml
 * only raise here, so a concrete service must provide its own. Reading goes through AbrirArquivo,
 * which configures, loads the service table, normalises Arquivo and hands back a parsed document.
 * NormatizarXml and DocumentoNormatizado share the parsed tree through member fields, so a text
 * that needed no change is parsed once. Both sides take their options from the provider's
 * configuration, so Configuracao has to run before the fields it sets are used. The lookups at the
 * end match elements by local name and turn absent ones into empty values.
 */
#include "nfse/RUDaNFSeXGravarXml.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string_view>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/xml/Variant.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "platform/rtl/text.h"

namespace nfse {

namespace {


// Pads on the left and cuts on the right: 105 gives "0105", 140101 gives "1401".
std::string QuatroDigitos(long long n) {
  std::string s = std::to_string(n);
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  return s.substr(0, 4);
}

// Only the first 18 digits are read, which always fit a long long; empty or unreadable text counts
// as 0.
long long LerNumero(const std::string& d) {
  try {
    return d.empty() ? 0 : std::stoll(d.substr(0, 18));
  } catch (const std::exception&) {
    return 0;
  }
}


}  // namespace

// ---- writer ----------------------------------------------------------------------------

TNFSeWClass::TNFSeWClass(TRUDaNFSeXProvider& owner) : provider_(owner) {}

// Sets the defaults, then applies the provider's parameters. The four item-format parameters are
// tested in sequence and a later one overrides an earlier one, so with several present
// "FormatarItemServicoNaoSeAplica" wins.
void TNFSeWClass::Configuracao() {
  FormatoEmissao = fiscal::tcDatHor;
  FormatoCompetencia = fiscal::tcDatHor;
  FormatoItemListaServico = filsComFormatacao;
  const auto& p = provider_.ConfigGeral().Params;
  if (p.TemParametro("NaoFormatarItemServico")) FormatoItemListaServico = filsSemFormatacao;
  if (p.TemParametro("NaoFormatarItemServicoSemZeroEsquerda")) FormatoItemListaServico = filsSemFormatacaoSemZeroEsquerda;
  if (p.TemParametro("FormatarItemServicoSemZeroEsquerda")) FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
  if (p.TemParametro("FormatarItemServicoNaoSeAplica")) FormatoItemListaServico = filsNaoSeAplica;
  FormatoAliq = fiscal::tcDe4;
  DivAliq100 = false;
  NrMinExigISS = NrMaxExigISS = NrOcorrItemListaServico = 1;
  GerarIDRps = false;
  GerarNSRps = true;
}

bool TNFSeWClass::GerarXml() { throw fiscal::ERUDaDFeException("TNFSeWClass.GerarXml, não implementado"); }

// The number goes through Digitos but the series is appended as it stands, so any character in the
// series ends up in the ID.
void TNFSeWClass::DefinirIDRps() {
  NFSe->InfID.ID = "Rps_" + Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
}

void TNFSeWClass::DefinirIDDeclaracao() {
  NFSe->InfID.ID = "Dec_" + Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
}

// Built from InfID.ID, so the ID must be set first, for instance by DefinirIDRps or
// DefinirIDDeclaracao.
std::string TNFSeWClass::ObterNomeArquivo() const { return Digitos(NFSe->InfID.ID) + ".xml"; }

// The municipality code is the section name in IniParams. xUF is cleared first, so the caller
// never keeps an old UF when there is no table.
std::string TNFSeWClass::ObterNomeMunicipio(int codigo, std::string& xUF) const {
  xUF.clear();
  if (!IniParams) return "";
  xUF = IniParams->readString(std::to_string(codigo), "UF", "");
  return IniParams->readString(std::to_string(codigo), "Nome", "");
}

// Texts of up to five characters are rebuilt as "NN.NN": "1.05" becomes "105", then "0105", then
// "01.05". Longer texts skip that step and go to the chosen format as they are. For "1.05" the
// formats then give "01.05", "0105", "1.05" (formatted, no leading zero) and "105" (digits only,
// no leading zero); filsNaoSeAplica returns the input untouched.
std::string TNFSeWClass::FormatarItemServico(const std::string& item, TFormatoItemListaServico formato) {
  if (formato == filsNaoSeAplica) return item;
  std::string ajustado = item;
  if (item.size() <= 5) {
    const std::string q = QuatroDigitos(LerNumero(Digitos(item)));
    ajustado = q.substr(0, 2) + "." + q.substr(2, 2);
  }
  switch (formato) {
    case filsSemFormatacao: return Digitos(ajustado);
    case filsComFormatacaoSemZeroEsquerda:
      // When a zero is dropped, at most four characters are kept after it, so a longer item such
      // as "01.05.01" comes out as "1.05".
      return !ajustado.empty() && ajustado[0] == '0' ? ajustado.substr(1, 4) : ajustado;
    case filsSemFormatacaoSemZeroEsquerda: {
      const std::string d = Digitos(ajustado);
      return !d.empty() && d[0] == '0' ? d.substr(1, 4) : d;
    }
    default: return ajustado;
  }
}

// A rate below 1 is taken as a fraction and scaled to a percentage first, so 0.05 and 5 both
// become 5; exactly 1 stays 1. With divAliq100 the result is divided back, giving 0.05 for both.
Decimal TNFSeWClass::NormatizarAliquota(Decimal valor, bool divAliq100) {
  const Decimal cem = Decimal::fromInt(100);
  if (valor < Decimal::fromInt(1)) valor = valor.times(cem, Decimal::kPlaces);
  return divAliq100 ? valor.dividedBy(cem, Decimal::kPlaces) : valor;
}

// The same below-1 rule as the writer's, without the final division: 0.02 is read as 2, and 2
// stays 2.
Decimal TNFSeRClass::NormatizarAliquota(Decimal valor) {
  return valor < Decimal::fromInt(1) ? valor.times(Decimal::fromInt(100), Decimal::kPlaces) : valor;
}

void TNFSeWClass::wValor(fiscal::TfscTipoCampo tipo, std::string_view id, std::string_view tag, int min, int max,
                         int ocorrencias, Decimal valor, std::string_view descricao) {
  Gerador.wCampo(tipo, id, tag, min, max, ocorrencias, valor.plain(Decimal::kPlaces), descricao);
}

// A zero is left out only when the field is optional (ocorrencias 0); with any other occurrence
// count it is passed on as "0".
void TNFSeWClass::wInteiro(std::string_view id, std::string_view tag, int min, int max, int ocorrencias,
                           long long valor, std::string_view descricao) {
  if (valor == 0 && ocorrencias == 0) return;
  Gerador.wCampo(fiscal::tcInt, id, tag, min, max, ocorrencias, std::to_string(valor), descricao);
}

// The digit count picks the element: more than 11 digits go out as Cnpj, anything else as Cpf, an
// empty document included. The prefix is repeated in the closing group name, which must match the
// opening one.
void TNFSeWClass::GerarCPFCNPJ(const std::string& documento, const std::string& prefixo) {
  const std::string d = Digitos(documento);
  Gerador.wGrupo(prefixo + "CpfCnpj");
  if (d.size() > 11)
    Gerador.wCampo(fiscal::tcStr, "#34", prefixo + "Cnpj", 14, 14, 1, d, "CNPJ(MF)");
  else
    Gerador.wCampo(fiscal::tcStr, "#34", prefixo + "Cpf", 11, 11, 1, d, "CPF");
  Gerador.wGrupo("/" + prefixo + "CpfCnpj");
}

// ---- reader ----------------------------------------------------------------------------

TNFSeRClass::TNFSeRClass(TRUDaNFSeXProvider& owner) : provider_(owner) {}

// Depends on quebraDeLinha_, which Configuracao fills from the provider; call it only after that.
std::string TNFSeRClass::ComQuebrasDeLinha(const std::string& texto) const {
  return TrocarTodasSemCaixa(texto, quebraDeLinha_, "\r\n");
}

// Besides caching the line-break mark, this writes ImprimirLocalPrestServ back into the provider's
// own configuration, so the effect outlasts this reader.
void TNFSeRClass::Configuracao() {
  quebraDeLinha_ = provider_.ConfigGeral().QuebradeLinha;
  provider_.ConfigGeral().ImprimirLocalPrestServ = !provider_.ConfigGeral().Params.TemParametro("NaoImprimirLocalPrestServ");
}

bool TNFSeRClass::LerXml() { throw fiscal::ERUDaDFeException("TNFSeRClass.LerXml, não implementado"); }

// Tests the seven characters before each ">" for the element name, then what stands before them.
// Whatever has no such closing tag is reported as txmlRPS, even text that is no RPS; txmlEspelho
// is never returned.
TtpXML TNFSeRClass::IdentificarTipoXml(const std::string& texto) {
  // An NFS-e closes its InfNfse, with or without one of the prefixes the services use;
  // letter case is ignored. Searched in place: answers of many notes are long.
  static const std::string_view kPrefixos[] = {"ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:", "nfse:", "m:"};
  auto igual = [&](std::size_t p, std::string_view s) {
    if (p + s.size() > texto.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(texto[p + i])) != s[i]) return false;
    return true;
  };
  for (std::size_t p = texto.find('>'); p != std::string::npos; p = texto.find('>', p + 1)) {
    // With p at least 8, the name starts at position 1 or later, so reading the character before
    // it stays inside the text.
    if (p < 8 || !igual(p - 7, "infnfse")) continue;
    const std::size_t inicio = p - 7;
    if (texto[inicio - 1] == '/') return txmlNFSe;
    for (const auto& prefixo : kPrefixos)
      if (inicio >= prefixo.size() + 2 && texto.compare(inicio - prefixo.size(), prefixo.size(), prefixo) == 0 &&
          texto.compare(inicio - prefixo.size() - 2, 2, "</") == 0)
        return txmlNFSe;
  }
  return txmlRPS;
}

namespace {

// A text value that is itself an XML document, escaped once inside the answer (an
// "outputXML"-style payload): the document, or null when the value is plain text. Only a
// document with markup inside it or a declaration counts, so a value such as
// "<Filtro>" or "<b>x</b>" typed by a person stays text.
std::unique_ptr<fiscal::TDocumentoXml> DocumentoDoTexto(const std::string& valor) {
  const std::string t = rtl::Trim(valor);
  if (t.size() < 3 || t[0] != '<') return nullptr;
  std::unique_ptr<fiscal::TDocumentoXml> doc;
  try {
    // Failing to parse is an ordinary outcome here: it means the value is plain text.
    doc = std::make_unique<fiscal::TDocumentoXml>(RepararEntidades(t));
  } catch (const fiscal::EXmlInvalido&) {
    return nullptr;
  }
  bool temElementos = false;
  for (const xmlNode* c = doc->Raiz()->children; c && !temElementos; c = c->next) temElementos = c->type == XML_ELEMENT_NODE;
  return temElementos || t.rfind("<?xml", 0) == 0 ? std::move(doc) : nullptr;
}

// Whether the text of these text nodes begins, after blanks, with "<": only such a
// text can be a payload document.
bool ComecaPorMarcacao(const xmlNode* c) {
  // Looks at the node contents directly, so ordinary values are ruled out without building a
  // string or starting a parse. Blank nodes are passed over until the first visible character
  // decides.
  for (; c; c = c->next)
    for (const xmlChar* t = c->content; t && *t; ++t)
      if (*t > ' ') return *t == '<';
  return false;
}

// Whether the element holds only text (and CDATA).
bool SoTexto(const xmlNode* no) {
  // An element with no children does not count, and one comment or child element among the text is
  // enough to make it false.
  bool soTexto = no->children != nullptr;
  for (const xmlNode* c = no->children; c; c = c->next)
    soTexto = soTexto && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE);
  return soTexto;
}

// The payload document the element's text is, or null.
std::unique_ptr<fiscal::TDocumentoXml> PayloadDe(const xmlNode* no) {
  if (!ComecaPorMarcacao(no->children)) return nullptr;
  return DocumentoDoTexto(fiscal::TextoDe(no));
}

// Whether an element below holds a payload document (AbrirPayloads would change it).
bool TemPayload(const xmlNode* no) {
  // A read-only twin of AbrirPayloads that stops at the first find; NormatizarXml uses it to
  // decide whether NoLido can be read in place.
  if (SoTexto(no)) return PayloadDe(no) != nullptr;
  for (const xmlNode* c = no->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && TemPayload(c)) return true;
  return false;
}

// The element's payload documents put in place of their escaped text, at any depth.
bool AbrirPayloads(xmlNode* no) {
  bool mudou = false;
  if (SoTexto(no)) {
    if (auto interno = PayloadDe(no)) {
      // Payloads nested inside this one are opened before the copy, so the copy already carries
      // them as elements.
      AbrirPayloads(interno->Raiz());
      // The inner document is freed at the end of this block, so its root must be duplicated into
      // the outer document rather than moved.
      xmlNode* copia = xmlDocCopyNode(interno->Raiz(), no->doc, 1);
      while (no->children) {
        xmlNode* c = no->children;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
      }
      xmlAddChild(no, copia);
      // Makes the copied nodes refer to namespace declarations within their new tree.
      xmlReconciliateNs(no->doc, copia);
      return true;
    }
    return false;
  }
  for (xmlNode* c = no->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) mudou = AbrirPayloads(c) || mudou;
  return mudou;
}

}  // namespace

// An answer is read as XML: its text values keep their characters ("Kit &lt;Filtro&gt;
// &amp; óleo" stays that text). Only a payload that is itself an escaped document becomes
// elements, in its place; a whole answer that came escaped is decoded once; entities XML
// does not know and bare ampersands are made valid before reading.
std::string TNFSeRClass::NormatizarXml(const std::string& texto) {
  std::size_t inicio = 0;
  while (inicio < texto.size() && static_cast<unsigned char>(texto[inicio]) <= ' ') ++inicio;
  if (texto.compare(inicio, 4, "&lt;") == 0) return NormatizarXml(DecodificarEntidades(texto.substr(inicio)));
  const std::string reparado = RepararEntidades(texto);
  // The note's element is at hand and its text needs nothing: it is read where it stands.
  if (NoLido && reparado == texto && texto == Arquivo && !TemPayload(NoLido)) {
    // Tells DocumentoNormatizado to use NoLido itself and parse nothing.
    lidoNoNo_ = true;
    return reparado;
  }
  std::unique_ptr<fiscal::TDocumentoXml> doc;
  try {
    doc = std::make_unique<fiscal::TDocumentoXml>(reparado);
  } catch (const fiscal::EXmlInvalido&) {
    return reparado;  // the reader's parse names what is wrong
  }
  if (!AbrirPayloads(doc->Raiz())) {
    // Nothing was replaced, so the tree still matches the text and is kept for
    // DocumentoNormatizado, together with the text it was parsed from.
    normatizado_ = std::move(doc);
    textoNormatizado_ = reparado;
    return reparado;
  }
  // The tree was changed, so only its serialised text is returned; normatizado_ stays empty and
  // the caller parses again.
  return fiscal::XmlDe(doc->Raiz());
}

// Clears what an earlier call left, normalises Arquivo in place, then picks the tree. In the
// NoLido case the result owns no document, so the node must outlive it; otherwise the returned
// document owns the root.
TNFSeRClass::TDocumentoLido TNFSeRClass::DocumentoNormatizado() {
  normatizado_.reset();
  lidoNoNo_ = false;
  Arquivo = NormatizarXml(Arquivo);
  if (lidoNoNo_) return {nullptr, NoLido};
  auto doc = std::move(normatizado_);
  // The kept tree is used only if its text is exactly the current Arquivo. Text that could not be
  // parsed arrives here without a tree, and this second parse lets the error reach the caller.
  if (!doc || textoNormatizado_ != Arquivo) doc = std::make_unique<fiscal::TDocumentoXml>(Arquivo);
  // The root is fetched before doc is moved from, since doc is null afterwards.
  const auto* raiz = doc->Raiz();
  return {std::move(doc), raiz};
}

// Blank input is refused before the table is loaded or anything is parsed. Both failures raise, so
// a caller that gets a result has a root element.
TNFSeRClass::TDocumentoLido TNFSeRClass::AbrirArquivo() {
  Configuracao();
  if (rtl::Trim(Arquivo).empty()) throw fiscal::ERUDaDFeException("Arquivo xml não carregado.");
  CarregarIniParamsTab();
  auto doc = DocumentoNormatizado();
  if (!doc.Raiz()) throw fiscal::ERUDaDFeException("Arquivo xml vazio.");
  return doc;
}

std::string TNFSeRClass::NormatizarItemListaServico(const std::string& item) {
  long long n = LerNumero(Digitos(item));
  // A number below 100 is taken as a bare group and gets item 01: 7 becomes 701 and then "07.01",
  // while 105 becomes "01.05". Text without digits counts as 0 and gives "00.01".
  if (n < 100) n = n * 100 + 1;
  std::string s = std::to_string(n);
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  return s.substr(0, 2) + "." + s.substr(2, 2);
}

std::string TNFSeRClass::ObterNomeMunicipio(int codigo, std::string& xUF) const {
  xUF.clear();
  if (!IniParams) return "";
  xUF = IniParams->readString(std::to_string(codigo), "UF", "");
  return IniParams->readString(std::to_string(codigo), "Nome", "");
}

// ParamsTab, when already filled, takes precedence over the configured file. The table is built
// even from empty text, so lookups find an object and fall back to their defaults; with
// apenasUmaVez an existing table is kept.
void TNFSeRClass::CarregarIniParamsTab(bool apenasUmaVez) {
  if (apenasUmaVez && tabela_) return;
  if (ParamsTab.empty()) {
    const std::string nome = rtl::Trim(provider_.ConfigGeral().IniTabServicos);
    if (!nome.empty() && std::filesystem::is_regular_file(nome)) {
      std::ifstream f(nome, std::ios::binary);
      std::ostringstream s;
      s << f.rdbuf();
      ParamsTab = fiscal::ConverterParaUTF8(s.str());
    }
  }
  tabela_ = std::make_unique<ini::IniFile>(ini::IniFile::fromText(ParamsTab));
}

std::string TNFSeRClass::ObterDescricaoServico(const std::string& item) {
  const std::string chave = Digitos(item);
  // The nfse:: qualifier is needed: unqualified, the name would find this member and call it again
  // without end.
  if (provider_.ConfigGeral().TabServicosExt) return nfse::ObterDescricaoServico(chave);
  CarregarIniParamsTab(true);
  return tabela_->readString(chave, "Descricao", "");
}

void TNFSeRClass::LerCampoLink() {
  if (!NFSe->Link.empty()) return;
  const std::string& o = NFSe->OutrasInformacoes;
  const std::string baixo = rtl::LowerCase(o);
  auto p = baixo.find("http://");
  if (p == std::string::npos) p = baixo.find("https://");
  std::string link;
  if (p != std::string::npos) {
    // The search runs on the lower-case copy, but the link is cut from the original so its letter
    // case survives. It ends at the first space, or at the end of the text.
    const auto fim = o.find(' ', p);
    link = o.substr(p, fim == std::string::npos ? std::string::npos : fim - p);
  } else {
    TLinkNFSeParam param;
    param.Ambiente = provider_.ConfigGeral().Ambiente == taProducao ? 0 : 1;
    param.ProLinkURL = provider_.ConfigWebServices().Producao.LinkURL;
    param.HomLinkURL = provider_.ConfigWebServices().Homologacao.LinkURL;
    param.xMunicipio = provider_.ConfigGeral().xMunicipio;
    link = NFSe->LinkNFSe(&param);
  }
  NFSe->Link = rtl::Trim(link);
}

// ---- document lookups ------------------------------------------------------------------

namespace xml {

// Looks at direct children only. A null node gives null, so calls can be nested without checking
// each level.
const _xmlNode* Filho(const _xmlNode* no, std::string_view nome) {
  if (!no) return nullptr;
  for (const xmlNode* c = no->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) return c;
  return nullptr;
}

// Unlike Filho, this tests the node itself and then every level below, depth first, so the first
// match in document order wins.
const _xmlNode* Achar(const _xmlNode* no, std::string_view nome) {
  if (!no) return nullptr;
  if (no->type == XML_ELEMENT_NODE && fiscal::NomeLocal(no) == nome) return no;
  for (const xmlNode* c = no->children; c; c = c->next)
    if (const auto* r = Achar(c, nome)) return r;
  return nullptr;
}

// An absent element and an empty one both give "", and the callers below rely on that.
std::string Texto(const _xmlNode* no, std::string_view filho) {
  const auto* f = Filho(no, filho);
  return f ? rtl::Trim(fiscal::TextoDe(f)) : "";
}

// A comma counts as the decimal mark only when the text has no point: "12,5" is read as 12.5.
// Absent or empty gives the default Decimal; text that does not parse raises instead of passing as
// zero.
Decimal Valor(const _xmlNode* no, std::string_view filho) {
  std::string t = Texto(no, filho);
  if (t.empty()) return {};
  if (t.find('.') == std::string::npos) std::replace(t.begin(), t.end(), ',', '.');
  if (const auto v = Decimal::parsePlain(t)) return *v;
  // The text is fetched again because t may have had its commas replaced; the message shows the
  // value as the document has it.
  throw ERUDaNFSeException("Valor inválido em " + std::string(filho) + ": " + Texto(no, filho));
}

// The leading decimal digits (with an optional sign); 0 when there are none or the value
// does not fit. No exception: most absent fields take this path.
int Inteiro(const _xmlNode* no, std::string_view filho) {
  const std::string t = Texto(no, filho);
  const char* b = t.data();
  const char* e = b + t.size();
  // std::from_chars accepts a minus but no plus, so the plus is skipped by hand; the next check
  // keeps "+-5" from being read as -5.
  if (b != e && *b == '+') ++b;
  if (b != e && *b == '-' && b != t.data()) return 0;
  int v = 0;
  return std::from_chars(b, e, v).ec == std::errc() ? v : 0;
}

// Reads fixed positions: "2024-05-10T14:30:00-03:00" gives 10 May 2024, 14:30:00, and the zone
// offset is ignored. Under 19 characters only the date is taken; a text that is too short or an
// invalid date gives the empty DateTime.
rtl::DateTime DataHora(const _xmlNode* no, std::string_view filho) {
  std::string t = Texto(no, filho);
  if (t.size() < 10) return {};
  rtl::DateTime d;
  d.date = rtl::Date{std::atoi(t.substr(0, 4).c_str()), std::atoi(t.substr(5, 2).c_str()),
                     std::atoi(t.substr(8, 2).c_str())};
  if (t.size() >= 19 && (t[10] == 'T' || t[10] == ' '))
    d.time = rtl::Time{std::atoi(t.substr(11, 2).c_str()), std::atoi(t.substr(14, 2).c_str()),
                       std::atoi(t.substr(17, 2).c_str()), 0};
  return d.date.isValid() ? d : rtl::DateTime{};
}

// Takes "10/05/2024" as well as "2024-05-10", told apart by where the separators stand; text after
// the tenth character is ignored.
rtl::DateTime DataDiaMesAno(const std::string& t) {
  rtl::Date d;
  if (t.size() >= 10 && t[2] == '/' && t[5] == '/')
    d = {std::atoi(t.substr(6, 4).c_str()), std::atoi(t.substr(3, 2).c_str()), std::atoi(t.substr(0, 2).c_str())};
  else if (t.size() >= 10 && t[4] == '-' && t[7] == '-')
    d = {std::atoi(t.substr(0, 4).c_str()), std::atoi(t.substr(5, 2).c_str()), std::atoi(t.substr(8, 2).c_str())};
  return d.isValid() ? rtl::DateTime{d, {}} : rtl::DateTime{};
}

// Hour and minute are enough, so "14:30" gives 14:30:00. A missing or invalid time such as "25:00"
// leaves the date on its own, and without a valid date the time is not looked at.
rtl::DateTime DataDiaMesAno(const std::string& data, const std::string& hora) {
  rtl::DateTime d = DataDiaMesAno(data);
  int h = 0, m = 0, s = 0;
  if (!d.isNull() && std::sscanf(hora.c_str(), "%d:%d:%d", &h, &m, &s) >= 2) {
    const rtl::Time t{h, m, s, 0};
    if (t.isValid()) d.time = t;
  }
  return d;
}

}  // namespace xml

}  // namespace nfse
