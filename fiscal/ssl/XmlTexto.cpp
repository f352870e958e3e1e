/*
 * Reads an XML text once into flat lists of elements, attributes and events, and writes the
 * canonical form of a chosen subtree from them. Ler runs first: it checks the characters, then
 * LerElemento and LerConteudo call each other down the tree, while the lookups and Canonico only
 * read what it stored. Names are views into the caller's text, so that text must outlive the
 * object's use. Reading also counts in sujos_ the places found to be written otherwise than
 * canonically, which lets Canonico copy unaffected content instead of rebuilding it. Constructs
 * outside the supported subset, such as DOCTYPE, make Ler answer false.
 */
#include "fiscal/ssl/XmlTexto.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace fiscal {
namespace {

// Bounds the recursion between LerElemento and LerConteudo, and so the stack used. The root is
// level 1, so 256 nested levels are read and the 257th is refused.
constexpr int kProfundidadeMaxima = 256;

inline bool Branco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void PularBrancos(std::string_view x, std::size_t& p) {
  while (p < x.size() && Branco(x[p])) ++p;
}

// 1: may start a name; 2: may continue one.
struct TabelaNomes {
  unsigned char t[256] = {};
  constexpr TabelaNomes() {
    for (int c = 0; c < 256; ++c) {
      const bool inicio = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
      const bool meio = inicio || (c >= '0' && c <= '9') || c == '.' || c == '-';
      // A letter gets 3 (start and continue), a digit 2 (continue only), a blank 0. The colon
      // passes here as a name character; Dividir judges where it stands.
      t[c] = static_cast<unsigned char>((inicio ? 1 : 0) | (meio ? 2 : 0));
    }
  }
};
constexpr TabelaNomes kNomes;

// Characters a text or an attribute value must be looked at for.
enum : unsigned char {
  kRefTexto = 1,     // & > CR: a text written otherwise than canonically
  kRefAtributo = 2,  // & TAB LF CR: a value written otherwise than canonically
  kDecodTexto = 4,   // & CR: a text that needs decoding
  kDecodAtributo = 8,  // < & TAB LF CR: a value that needs decoding (or is wrong)
  // CR alone, the one character that makes a CDATA section need decoding, since & is literal
  // there.
  kCR = 16,
};
// One mask per byte, so Procurar tests a whole set of characters with a single lookup. The double
// quote has no bit: it can only stand raw in a value delimited by single quotes, and LerElemento
// already marks such a tag.
struct TabelaEspeciais {
  unsigned char t[256] = {};
  constexpr TabelaEspeciais() {
    t[static_cast<unsigned char>('&')] = kRefTexto | kRefAtributo | kDecodTexto | kDecodAtributo;
    t[static_cast<unsigned char>('>')] = kRefTexto;
    t[static_cast<unsigned char>('\r')] = kRefTexto | kRefAtributo | kDecodTexto | kDecodAtributo | kCR;
    t[static_cast<unsigned char>('\t')] = kRefAtributo | kDecodAtributo;
    t[static_cast<unsigned char>('\n')] = kRefAtributo | kDecodAtributo;
    t[static_cast<unsigned char>('<')] = kDecodAtributo;
  }
};
constexpr TabelaEspeciais kEspeciais;

// The first character of `s` from `i` on with one of the `bits`, or npos.
inline std::size_t Procurar(std::string_view s, unsigned char bits, std::size_t i = 0) {
  for (; i < s.size(); ++i)
    if (kEspeciais.t[static_cast<unsigned char>(s[i])] & bits) return i;
  return std::string_view::npos;
}
inline bool InicioNome(char c) { return kNomes.t[static_cast<unsigned char>(c)] & 1; }
inline bool CharNome(char c) { return kNomes.t[static_cast<unsigned char>(c)] & 2; }

// A name of ASCII letters, digits and . - _ : (other names are left to the full parser).
bool LerNome(std::string_view x, std::size_t& p, std::string_view& nome) {
  const std::size_t i = p;
  if (p >= x.size() || !InicioNome(x[p])) return false;
  while (p < x.size() && CharNome(x[p])) ++p;
  // A byte from 0x80 on right after the ASCII part means the name goes on in other letters.
  // Refusing it keeps a name from being cut short in silence. On this return p has already moved.
  if (p < x.size() && static_cast<unsigned char>(x[p]) >= 0x80) return false;
  nome = x.substr(i, p - i);
  return true;
}

// Splits prefix:local; false for more than one colon or an empty part.
bool Dividir(std::string_view nome, std::string_view& prefixo, std::string_view& local) {
  const auto c = nome.find(':');
  if (c == std::string_view::npos) {
    prefixo = {};
    local = nome;
    return true;
  }
  // "a:b" gives a and b; ":b", "a:" and "a:b:c" are refused.
  if (c == 0 || c + 1 == nome.size() || nome.find(':', c + 1) != std::string_view::npos) return false;
  prefixo = nome.substr(0, c);
  local = nome.substr(c + 1);
  return true;
}

// The character range of XML 1.0: it leaves out most control characters, the surrogates 0xD800 to
// 0xDFFF, and 0xFFFE and 0xFFFF.
bool CharXml(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The text is UTF-8 made of XML characters only.
bool TextoValido(std::string_view x) {
  const auto* s = reinterpret_cast<const unsigned char*>(x.data());
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n;) {
    // Eight plain characters (no high bit, none below blank) at a time.
    if (i + 8 <= n) {
      // memcpy reads the word whatever its alignment, and byte order does not matter because the
      // test only asks whether some byte fails.
      std::uint64_t w;
      std::memcpy(&w, s + i, 8);
      const std::uint64_t alto = 0x8080808080808080ULL;
      // Subtracting 0x20 from a byte below it sets the high bit: 0x0A gives 0xEA, while 'A' (0x41)
      // gives 0x21. A word that fails the test is not refused; one character goes through the slow
      // path and the word test is tried again after it.
      if (!(w & alto) && !((w - 0x2020202020202020ULL) & ~w & alto)) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
      ++i;
      continue;
    }
    int k;
    unsigned long cp;
    // k is the number of continuation bytes that must follow. A continuation byte in the lead
    // position, or 0xF8 and above, matches none of the forms.
    if ((c & 0xE0) == 0xC0) k = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) k = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) k = 3, cp = c & 0x07;
    else return false;
    for (std::size_t j = 1; j <= static_cast<std::size_t>(k); ++j) {
      if (i + j >= n || (s[i + j] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with 3, then 3 << 6 | 0x29 gives 0xE9.
      cp = (cp << 6) | (s[i + j] & 0x3F);
    }
    // Each length has a smallest code point, so overlong forms are refused: C0 AF decodes to 0x2F,
    // below 0x80.
    const unsigned long minimo = k == 1 ? 0x80 : k == 2 ? 0x800 : 0x10000;
    if (cp < minimo || !CharXml(cp)) return false;
    i += static_cast<std::size_t>(k) + 1;
  }
  return true;
}

// Appends c as one to four UTF-8 bytes: 0xE9 becomes C3 A9. The range is not checked here;
// Referencia does that before calling.
void Utf8(unsigned long c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The reference at s[i] ('&'), appended decoded; i moves past it. False for a reference
// that is not a character or predefined entity reference.
bool Referencia(std::string_view s, std::size_t& i, std::string& out) {
  const auto fim = s.find(';', i);
  // At most 11 characters may stand between & and the semicolon. That is ample for "#x10FFFF", and
  // a longer run, for instance of leading zeros, is refused.
  if (fim == std::string_view::npos || fim - i > 12) return false;
  const std::string_view r = s.substr(i + 1, fim - i - 1);
  i = fim + 1;
  if (r == "lt") return out += '<', true;
  if (r == "gt") return out += '>', true;
  if (r == "amp") return out += '&', true;
  if (r == "quot") return out += '"', true;
  if (r == "apos") return out += '\'', true;
  if (r.size() < 2 || r[0] != '#') return false;
  unsigned long c = 0;
  // Only a lower-case x marks hexadecimal; in "#X41" the X is taken as a decimal digit and
  // refused.
  const bool hexa = r[1] == 'x';
  const std::string_view d = r.substr(hexa ? 2 : 1);
  if (d.empty()) return false;
  for (char ch : d) {
    int v;
    if (ch >= '0' && ch <= '9') v = ch - '0';
    else if (hexa && ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
    else if (hexa && ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
    else return false;
    c = c * (hexa ? 16 : 10) + static_cast<unsigned long>(v);
    // Tested after every digit, so c never grows past what 32 bits hold, whatever the number of
    // digits.
    if (c > 0x10FFFF) return false;
  }
  if (!CharXml(c)) return false;
  Utf8(c, out);
  return true;
}

// A text or attribute value written as its canonical form writes it: only the references
// the canonical form uses, and no character it would write otherwise.
bool JaCanonico(std::string_view cru, bool atributo) {
  // The two lists differ because the two escapers do: a quote is written raw in text, and > is
  // written raw in an attribute. A text with "&#xD;" is not on the list, so it is merely rebuilt,
  // to the same result.
  static constexpr std::string_view kTexto[] = {"&amp;", "&lt;", "&gt;"};
  static constexpr std::string_view kAtributo[] = {"&amp;", "&lt;", "&quot;", "&#x9;", "&#xA;", "&#xD;"};
  const unsigned char bits = atributo ? kRefAtributo : kRefTexto;
  for (std::size_t i = Procurar(cru, bits); i != std::string_view::npos; i = Procurar(cru, bits, i + 1)) {
    // Any other character found has to change: a raw > in text becomes "&gt;", and a raw TAB in a
    // value becomes a blank.
    if (cru[i] != '&') return false;
    const std::string_view* refs = atributo ? kAtributo : kTexto;
    const std::size_t n = atributo ? 6 : 3;
    bool conhecida = false;
    for (std::size_t k = 0; k < n && !conhecida; ++k) conhecida = cru.substr(i, refs[k].size()) == refs[k];
    if (!conhecida) return false;
  }
  return true;
}

// Appends decoded text escaped, copying the runs between special characters whole. A CR met here
// came from a reference such as "&#xD;", since raw line ends were already turned into LF.
void EscaparTexto(std::string& out, std::string_view s) {
  for (;;) {
    const auto p = s.find_first_of("&<>\r");
    out.append(s.data(), p == std::string_view::npos ? s.size() : p);
    if (p == std::string_view::npos) return;
    const char c = s[p];
    s.remove_prefix(p + 1);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += "&#xD;";
    }
  }
}

// Same scheme for values. TAB, LF and CR here came from references, because raw ones were read as
// blanks; written raw, they would be read back as blanks.
void EscaparAtributo(std::string& out, std::string_view s) {
  for (;;) {
    const auto p = s.find_first_of("&<\"\t\n\r");
    out.append(s.data(), p == std::string_view::npos ? s.size() : p);
    if (p == std::string_view::npos) return;
    const char c = s[p];
    s.remove_prefix(p + 1);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#x9;"; break;
      case '\n': out += "&#xA;"; break;
      default: out += "&#xD;";
    }
  }
}

}  // namespace

// Answers false both for malformed text and for constructs this reader does not take. After false
// the lists hold whatever was read up to that point and must not be queried.
bool XmlTexto::Ler(std::string_view x) {
  elementos_.clear();
  atributos_.clear();
  eventos_.clear();
  decodificados_.clear();
  escopo_.clear();
  xml_ = x;
  // A running count that only grows during one reading. Each element records it after its start
  // tag and after its end, so equal values mean nothing in between was counted.
  sujos_ = 0;
  if (!TextoValido(x)) return false;
  std::size_t p = 0;
  // The blank after "<?xml" matters: "<?xml-stylesheet" is an ordinary instruction and goes to
  // misc. A byte order mark is not skipped, so a text that begins with one is refused.
  if (x.substr(0, 5) == "<?xml" && x.size() > 5 && Branco(x[5])) {
    const auto fim = x.find("?>");
    if (fim == std::string_view::npos) return false;
    const std::string_view decl = x.substr(0, fim);
    const auto enc = decl.find("encoding");
    if (enc != std::string_view::npos) {
      const auto aspa = decl.find_first_of("\"'", enc);
      if (aspa == std::string_view::npos) return false;
      const auto fecha = decl.find(decl[aspa], aspa + 1);
      if (fecha == std::string_view::npos) return false;
      std::string nome(decl.substr(aspa + 1, fecha - aspa - 1));
      for (char& c : nome) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      // Without an encoding the text is taken as UTF-8, and "utf-8" passes in any case. Another
      // encoding is refused because the bytes are only ever read as UTF-8.
      if (nome != "UTF-8") return false;
    }
    p = fim + 2;
  }
  // Before and after the root element: blanks, comments and processing instructions.
  auto misc = [&](bool& raiz) {
    for (;;) {
      PularBrancos(x, p);
      if (p >= x.size()) return true;
      if (x.compare(p, 4, "<!--") == 0) {
        const auto fim = x.find("--", p + 4);
        // Two hyphens inside a comment are allowed only as part of its end, so "<!-- a--b -->" is
        // refused.
        if (fim == std::string_view::npos || x.compare(fim, 3, "-->") != 0) return false;
        p = fim + 3;
      } else if (x.compare(p, 2, "<?") == 0) {
        const auto fim = x.find("?>", p + 2);
        if (fim == std::string_view::npos) return false;
        std::size_t q = p + 2;
        std::string_view alvo;
        if (!LerNome(x, q, alvo) || alvo.size() == 3) return false;  // "xml" in any case stays out
        p = fim + 2;
      } else if (x[p] == '<' && p + 1 < x.size() && x[p + 1] != '!' && !raiz) {
        // Set before reading, so a second root element falls to the refusal below. DOCTYPE falls
        // there too, which is why no entity or default attribute of a DTD has to be handled.
        raiz = true;
        if (!LerElemento(x, p, -1, 1)) return false;
      } else {
        return false;
      }
    }
  };
  bool raiz = false;
  if (!misc(raiz) || !raiz) return false;
  // The namespaces, now that the attributes no longer move.
  for (auto& el : elementos_)
    if (el.declaracaoUri >= 0) el.uri = atributos_[el.declaracaoUri].valor;
  // Unprefixed attributes kept -1 and stay without a namespace, even under a default xmlns.
  for (auto& a : atributos_)
    if (a.declaracaoUri >= 0) a.uri = atributos_[a.declaracaoUri].valor;
  // Two different prefixes bound to the same URI make the same attribute: with a and b both
  // standing for "u", a:x and b:x on one element are refused. Names repeated as written were
  // caught in LerElemento. Declarations have no uri, so they never match.
  for (const auto& el : elementos_)
    for (std::size_t k = el.primeiroAtributo + 1; k < el.primeiroAtributo + el.numAtributos; ++k)
      for (std::size_t j = el.primeiroAtributo; j < k; ++j)
        if (!atributos_[k].uri.empty() && atributos_[j].uri == atributos_[k].uri &&
            atributos_[j].local == atributos_[k].local && !atributos_[j].declaracao)
          return false;
  return true;
}

// Searches from the innermost declaration outwards and answers its index in atributos_, or -1. The
// empty prefix finds the default declaration, and xmlns="" is found like any other, with an empty
// value.
int XmlTexto::Declaracao(std::string_view prefixo) const {
  for (auto it = escopo_.rbegin(); it != escopo_.rend(); ++it)
    if (it->first == prefixo) return it->second;
  return -1;
}

// On entry p is at the '<'; on success it is just past the element's end. The escopo_ entries the
// element added are removed before it returns true.
bool XmlTexto::LerElemento(std::string_view x, std::size_t& p, int pai, int profundidade) {
  if (profundidade > kProfundidadeMaxima) return false;
  ++p;
  Elemento el;
  el.pai = pai;
  std::string_view prefixo;
  if (!LerNome(x, p, el.nome) || !Dividir(el.nome, prefixo, el.local)) return false;
  el.primeiroAtributo = atributos_.size();
  const std::size_t escopoAntes = escopo_.size();
  // Whether this start tag differs from its canonical spelling. It adds at most one to sujos_,
  // before sujosAposInicio is taken, so it counts against the ancestors' content and not against
  // this element's own.
  bool sujo = false;
  for (;;) {
    const std::size_t antes = p;
    PularBrancos(x, p);
    if (p >= x.size()) return false;
    if (x[p] == '>' || x[p] == '/') {
      sujo = sujo || p != antes;
      break;
    }
    if (p == antes) return false;  // attributes are separated by blanks
    // The canonical form has exactly one blank before each attribute and none before the closing
    // >.
    sujo = sujo || p != antes + 1 || x[antes] != ' ';
    Atributo a;
    std::string_view pref;
    if (!LerNome(x, p, a.nome) || !Dividir(a.nome, pref, a.local)) return false;
    // Inclusive canonicalisation carries xml: attributes of ancestors down to the apex. Canonico
    // has no step for that, so texts with them are refused here.
    if (pref == "xml" || a.nome == "xmlns:xml" || a.nome == "xmlns:xmlns") return false;
    a.declaracao = a.nome == "xmlns" || pref == "xmlns";
    const std::size_t antesIgual = p;
    PularBrancos(x, p);
    if (p >= x.size() || x[p] != '=') return false;
    ++p;
    PularBrancos(x, p);
    if (p >= x.size() || (x[p] != '"' && x[p] != '\'')) return false;
    sujo = sujo || p != antesIgual + 1 || x[p] != '"';
    const char aspa = x[p++];
    const auto fimValor = x.find(aspa, p);
    if (fimValor == std::string_view::npos) return false;
    const std::string_view cru = x.substr(p, fimValor - p);
    p = fimValor + 1;
    if (Procurar(cru, kDecodAtributo) == std::string_view::npos) {
      a.valor.assign(cru);
    } else {
      // Needing decoding is not the same as being dirty: "a&amp;b" must be decoded for its value
      // but is already spelled canonically.
      sujo = sujo || !JaCanonico(cru, true);
      a.valor.reserve(cru.size());
      for (std::size_t i = 0; i < cru.size();) {
        const char c = cru[i];
        if (c == '<') return false;
        if (c == '&') {
          if (!Referencia(cru, i, a.valor)) return false;
          continue;
        }
        if (c == '\r' && i + 1 < cru.size() && cru[i + 1] == '\n') ++i;  // one line end, one blank
        // A raw blank of any kind becomes a plain blank, while "&#xA;" went through Referencia and
        // stays a line feed.
        a.valor += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        ++i;
      }
    }
    // A prefix cannot be undeclared with an empty URI; only the default can, with xmlns="".
    if (pref == "xmlns" && a.valor.empty()) return false;
    for (std::size_t k = el.primeiroAtributo; k < atributos_.size(); ++k)
      if (atributos_[k].nome == a.nome) return false;
    if (a.declaracao) {
      sujo = true;  // where a declaration is rendered is for the canonicaliser to decide
      // The index is the place the attribute is about to take, so this must come before the
      // push_back below.
      escopo_.emplace_back(a.nome == "xmlns" ? std::string_view() : a.local, static_cast<int>(atributos_.size()));
    } else if (!pref.empty()) {
      // Prefixed attributes sort by URI, which is not known yet, so the tag is simply marked for
      // rebuilding.
      sujo = true;
    } else if (atributos_.size() > el.primeiroAtributo && !atributos_.back().declaracao &&
               !(atributos_.back().nome < a.nome)) {
      sujo = true;  // not in canonical order
    }
    atributos_.push_back(std::move(a));
  }
  el.numAtributos = atributos_.size() - el.primeiroAtributo;
  // Prefixes resolve against the declarations in scope, this element's included.
  el.declaracaoUri = Declaracao(prefixo);
  // An unprefixed element without a default declaration is in no namespace; an undeclared prefix
  // is an error.
  if (!prefixo.empty() && el.declaracaoUri < 0) return false;
  for (std::size_t k = el.primeiroAtributo; k < atributos_.size(); ++k) {
    Atributo& a = atributos_[k];
    std::string_view pa, la;
    Dividir(a.nome, pa, la);
    if (a.declaracao || pa.empty()) continue;
    // Kept as an index because atributos_ still grows, and growing may move the strings that hold
    // the URIs.
    a.declaracaoUri = Declaracao(pa);
    if (a.declaracaoUri < 0) return false;
  }
  const int indice = static_cast<int>(elementos_.size());
  el.primeiroEvento = eventos_.size();
  el.vazio = x[p] == '/';
  // Stored before its children, so elementos_ is in document order, which Filho relies on. From
  // here on the element is reached by index, because reading children can reallocate the list.
  elementos_.push_back(el);
  eventos_.push_back({Inicio, indice, {}, {}, -1});
  if (sujo) ++sujos_;
  if (elementos_[indice].vazio) {
    if (p + 1 >= x.size() || x[p + 1] != '>') return false;
    p += 2;
    ++sujos_;  // <a/> is written <a></a>
    Elemento& fe = elementos_[indice];
    fe.fimInicio = fe.fim = p;
    fe.sujosAposInicio = fe.sujosAposFim = sujos_;
    fe.ultimoEvento = eventos_.size();
    eventos_.push_back({Fim, indice, {}, {}, -1});
    escopo_.resize(escopoAntes);
    return true;
  }
  ++p;
  elementos_[indice].fimInicio = p;
  elementos_[indice].sujosAposInicio = sujos_;
  if (!LerConteudo(x, p, indice, profundidade)) return false;
  elementos_[indice].fim = p;
  elementos_[indice].sujosAposFim = sujos_;
  escopo_.resize(escopoAntes);
  return true;
}

bool XmlTexto::Texto(std::string_view cru, bool cdata) {
  if (cru.empty()) return true;
  // XML does not allow this sequence in plain text.
  if (!cdata && cru.find("]]>") != std::string_view::npos) return false;
  Evento ev{Texto_, -1, cru, {}, -1};
  if (cdata || !JaCanonico(cru, false)) ++sujos_;
  // The raw text is kept where it can be used as it is. "a>b" counts as dirty but needs no decoded
  // copy, as only its output differs.
  if (Procurar(cru, cdata ? kCR : kDecodTexto) != std::string_view::npos) {
    std::string d;
    d.reserve(cru.size());
    for (std::size_t i = 0; i < cru.size();) {
      const char c = cru[i];
      if (c == '&' && !cdata) {
        if (!Referencia(cru, i, d)) return false;
        continue;
      }
      if (c == '\r') {
        d += '\n';
        // CR LF and a lone CR both become one LF.
        i += (i + 1 < cru.size() && cru[i + 1] == '\n') ? 2 : 1;
        continue;
      }
      d += c;
      ++i;
    }
    // An index, since decodificados_ may reallocate as it grows; -1 means the raw text serves.
    ev.decodificado = static_cast<int>(decodificados_.size());
    decodificados_.push_back(std::move(d));
  }
  eventos_.push_back(ev);
  return true;
}

// Reads from just after the start tag of element e through its end tag. Running out of text before
// that end tag is an error.
bool XmlTexto::LerConteudo(std::string_view x, std::size_t& p, int e, int profundidade) {
  for (;;) {
    const auto lt = x.find('<', p);
    if (lt == std::string_view::npos) return false;
    if (!Texto(x.substr(p, lt - p), false)) return false;
    p = lt;
    if (p + 1 < x.size() && x[p + 1] == '/') {
      p += 2;
      std::string_view nome;
      // The names are compared as written, prefix included, as XML requires.
      if (!LerNome(x, p, nome) || nome != elementos_[e].nome) return false;
      const std::size_t antes = p;
      PularBrancos(x, p);
      if (p >= x.size() || x[p] != '>') return false;
      if (p != antes) ++sujos_;
      ++p;
      // The index of the Fim event itself, so the element's events are primeiroEvento to
      // ultimoEvento, both inclusive.
      elementos_[e].ultimoEvento = eventos_.size();
      eventos_.push_back({Fim, e, {}, {}, -1});
      return true;
    }
    // At the end of the text this is a zero, which sends control to LerElemento, where reading the
    // name fails.
    const char seguinte = p + 1 < x.size() ? x[p + 1] : '\0';
    if (seguinte != '!' && seguinte != '?') {
      if (!LerElemento(x, p, e, profundidade + 1)) return false;
    } else if (x.compare(p, 4, "<!--") == 0) {
      const auto fim = x.find("--", p + 4);
      if (fim == std::string_view::npos || x.compare(fim, 3, "-->") != 0) return false;
      p = fim + 3;
      // A comment leaves no event and so vanishes from the canonical form; counting it keeps the
      // enclosing content from being copied with the comment in it.
      ++sujos_;
    } else if (x.compare(p, 9, "<![CDATA[") == 0) {
      const auto fim = x.find("]]>", p + 9);
      if (fim == std::string_view::npos) return false;
      if (!Texto(x.substr(p + 9, fim - p - 9), true)) return false;
      p = fim + 3;
    } else if (x.compare(p, 2, "<?") == 0) {
      std::size_t q = p + 2;
      std::string_view alvo;
      // The test is on length, so a target of three characters is refused whatever it spells.
      if (!LerNome(x, q, alvo) || alvo.size() == 3) return false;
      const auto fim = x.find("?>", q);
      if (fim == std::string_view::npos) return false;
      // The target must be followed by a blank or directly by the end of the instruction.
      if (q < fim && !Branco(x[q])) return false;
      std::size_t d = q;
      PularBrancos(x, d);
      eventos_.push_back({Instrucao, -1, alvo, d < fim ? x.substr(d, fim - d) : std::string_view(), -1});
      p = fim + 2;
      ++sujos_;
    } else {
      return false;
    }
  }
}

// Matches the name as written, prefix included, so "xmlns" finds a declaration too. The pointer is
// to the decoded value and holds until the next Ler.
const std::string* XmlTexto::ValorAtributo(int e, std::string_view nome) const {
  const Elemento& el = elementos_[e];
  for (std::size_t k = el.primeiroAtributo; k < el.primeiroAtributo + el.numAtributos; ++k)
    if (atributos_[k].nome == nome) return &atributos_[k].valor;
  return nullptr;
}

// Ignores the prefix and answers the first match in document order. Declarations are skipped, so
// xmlns:Id is never taken for Id.
const std::string* XmlTexto::ValorAtributoLocal(int e, std::string_view local) const {
  const Elemento& el = elementos_[e];
  for (std::size_t k = el.primeiroAtributo; k < el.primeiroAtributo + el.numAtributos; ++k)
    if (!atributos_[k].declaracao && atributos_[k].local == local) return &atributos_[k].valor;
  return nullptr;
}

std::string_view XmlTexto::TextoDe(const Evento& ev) const {
  return ev.decodificado >= 0 ? std::string_view(decodificados_[ev.decodificado]) : ev.texto;
}

// Joins the text of the element and all its descendants in order: <a>1<b>2</b>3</a> gives "123".
std::string XmlTexto::Texto(int e) const {
  std::string r;
  for (std::size_t i = elementos_[e].primeiroEvento; i <= elementos_[e].ultimoEvento; ++i)
    if (eventos_[i].tipo == Texto_) r += TextoDe(eventos_[i]);
  return r;
}

// Descendants follow e directly in elementos_, so the search can stop at the first element that
// starts after e has ended. Only direct children match, and an empty uri matches only elements
// without a namespace.
int XmlTexto::Filho(int e, std::string_view local, std::string_view uri) const {
  for (std::size_t k = static_cast<std::size_t>(e) + 1; k < elementos_.size(); ++k) {
    if (elementos_[k].primeiroEvento > elementos_[e].ultimoEvento) break;
    if (elementos_[k].pai == e && elementos_[k].local == local && elementos_[k].uri == uri) return static_cast<int>(k);
  }
  return -1;
}

// An element counts as inside itself; a negative e is inside nothing.
bool XmlTexto::Dentro(int e, int ancestral) const {
  for (; e >= 0; e = elementos_[e].pai)
    if (e == ancestral) return true;
  return false;
}

// Writes the subtree of apice without that of excluir, and stores in posicaoMarca the offset just
// after the start tag of marca. A negative index turns either option off. Excluding the apex
// itself gives an empty string, and posicaoMarca is left untouched if marca is not written.
std::string XmlTexto::Canonico(int apice, int excluir, int marca, std::size_t* posicaoMarca) const {
  using Escopo = std::vector<std::pair<std::string_view, std::string_view>>;  // prefix -> URI
  auto achar = [](const Escopo& s, std::string_view p) -> const std::string_view* {
    for (auto it = s.rbegin(); it != s.rend(); ++it)
      if (it->first == p) return &it->second;
    return nullptr;
  };
  auto declarar = [this](int e, Escopo& s) {
    const Elemento& el = elementos_[e];
    for (std::size_t k = el.primeiroAtributo; k < el.primeiroAtributo + el.numAtributos; ++k) {
      const Atributo& a = atributos_[k];
      if (a.declaracao) s.emplace_back(a.nome == "xmlns" ? std::string_view() : a.local, a.valor);
    }
  };
  // escopo holds what the source declares at this point, exibido what the open elements of the
  // output have already declared. exibido starts empty, so the apex renders the declarations it
  // inherits.
  Escopo escopo, exibido;
  {
    std::vector<int> ancestrais;
    for (int a = elementos_[apice].pai; a >= 0; a = elementos_[a].pai) ancestrais.push_back(a);
    // Outermost ancestor first, because achar takes the last entry as the nearest.
    for (auto it = ancestrais.rbegin(); it != ancestrais.rend(); ++it) declarar(*it, escopo);
  }
  // The apex's start tag is always rebuilt, since it may gain inherited declarations. Its content
  // can be copied because a declaration further down counts as dirty, and the inherited ones are
  // already rendered on the apex.
  const Elemento& ap = elementos_[apice];
  // Content already canonical as written (and nothing left out of it): the apex's start
  // tag, then the text as it is.
  const bool copiar = !ap.vazio && ap.sujosAposInicio == ap.sujosAposFim && marca < 0 &&
                      (excluir < 0 || !Dentro(excluir, apice));
  std::string out;
  out.reserve(copiar ? ap.fim - ap.fimInicio + 512
                     : (ap.ultimoEvento - ap.primeiroEvento + 1) * 24);
  std::vector<std::pair<std::size_t, std::size_t>> tamanhos;  // scope sizes at each open element
  struct Attr {
    std::string_view uri, local, nome;
    const std::string* valor;
  };
  std::vector<std::pair<std::string_view, std::string_view>> novas;
  std::vector<Attr> attrs;
  const std::size_t ultimo = elementos_[apice].ultimoEvento;
  for (std::size_t i = elementos_[apice].primeiroEvento; i <= ultimo; ++i) {
    const Evento& ev = eventos_[i];
    switch (ev.tipo) {
      case Inicio: {
        if (ev.elemento == excluir) {
          // Jumps to the excluded element's Fim, and the loop's increment steps past it. This
          // comes before the push to tamanhos, which that Fim would otherwise have popped.
          i = elementos_[excluir].ultimoEvento;
          break;
        }
        const Elemento& el = elementos_[ev.elemento];
        tamanhos.emplace_back(escopo.size(), exibido.size());
        declarar(ev.elemento, escopo);
        // Declarations to render: in scope here and not already in force with that value.
        novas.clear();
        for (std::size_t k = 0; k < escopo.size(); ++k) {
          const auto& [p, u] = escopo[k];
          // Compares addresses, not values: with p bound to u1 and then to u2, only the second
          // entry is its own nearest match.
          if (achar(escopo, p) != &escopo[k].second) continue;  // shadowed by a nearer one
          const std::string_view* atual = achar(exibido, p);
          if (p.empty() && u.empty()) {
            if (atual && !atual->empty()) novas.emplace_back(p, u);  // xmlns="" undoes a default
            continue;
          }
          // A prefix declared again with the same URI is not repeated in the output.
          if (!atual || *atual != u) novas.emplace_back(p, u);
        }
        // Sorts by prefix, with the default, whose prefix is empty, first. Each prefix occurs once
        // here, so the URI never decides.
        std::sort(novas.begin(), novas.end());
        for (const auto& n : novas) exibido.push_back(n);
        attrs.clear();
        for (std::size_t k = el.primeiroAtributo; k < el.primeiroAtributo + el.numAtributos; ++k) {
          const Atributo& a = atributos_[k];
          if (!a.declaracao) attrs.push_back({a.uri, a.uri.empty() ? a.nome : a.local, a.nome, &a.valor});
        }
        // Unprefixed attributes have an empty URI and so come before the prefixed ones. Those sort
        // by URI and not by prefix: z:a under "u1" precedes a:a under "u2".
        std::sort(attrs.begin(), attrs.end(), [](const Attr& x, const Attr& y) {
          return x.uri != y.uri ? x.uri < y.uri : x.local < y.local;
        });
        out += '<';
        out += el.nome;
        for (const auto& [p, u] : novas) {
          if (p.empty()) {
            out += " xmlns=\"";
          } else {
            out += " xmlns:";
            out += p;
            out += "=\"";
          }
          EscaparAtributo(out, u);
          out += '"';
        }
        for (const auto& a : attrs) {
          out += ' ';
          out += a.nome;
          out += "=\"";
          EscaparAtributo(out, *a.valor);
          out += '"';
        }
        out += '>';
        if (ev.elemento == marca && posicaoMarca) *posicaoMarca = out.size();
        if (copiar) {
          // The span runs up to fim, so it includes the apex's end tag and nothing more is to be
          // written.
          out.append(xml_.substr(ap.fimInicio, ap.fim - ap.fimInicio));
          return out;
        }
        break;
      }
      case Fim:
        out += "</";
        out += elementos_[ev.elemento].nome;
        out += '>';
        // Forgets what this element declared, so a following sibling that needs the same prefix
        // renders its declaration again.
        escopo.resize(tamanhos.back().first);
        exibido.resize(tamanhos.back().second);
        tamanhos.pop_back();
        break;
      case Texto_: EscaparTexto(out, TextoDe(ev)); break;
      case Instrucao:
        out += "<?";
        out += ev.texto;
        if (!ev.dados.empty()) {
          out += ' ';
          out += ev.dados;
        }
        out += "?>";
        break;
    }
  }
  return out;
}

}  // namespace fiscal
