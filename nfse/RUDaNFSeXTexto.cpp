/*
 * Text-level tools for XML that services send or expect: decoding and repairing entities, CDATA,
 * declarations, prefixes, spacing, extraction of an element, and conversion to UTF-8 or URL
 * encoding. Most work on plain strings without parsing, so they also accept fragments and
 * malformed answers; SepararConteudoTag is the one that parses. Decoding and repair share one
 * walker of "&...;" references and differ in the callback they give it. The cleaning of an escaped
 * answer chains several of the tools, and their order matters.
 */
#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>

#include <cctype>
#include <charconv>
#include <memory>
#include <functional>

#include "fiscal/xml/DocumentoXml.h"
#include "platform/rtl/text.h"

namespace nfse {

namespace {

void Trocar(std::string& s, std::string_view de, std::string_view para) {
  // An empty search text matches at every position and would never let the loop end.
  if (de.empty()) return;
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

// The HTML names of the accented letters some services write, which XML does not know.
struct Nome {
  std::string_view nome, letra;
};
constexpr Nome kLetras[] = {
    {"aacute", "á"}, {"Aacute", "Á"}, {"acirc", "â"},  {"Acirc", "Â"},  {"atilde", "ã"}, {"Atilde", "Ã"},
    {"agrave", "à"}, {"Agrave", "À"}, {"eacute", "é"}, {"Eacute", "É"}, {"ecirc", "ê"},  {"Ecirc", "Ê"},
    {"iacute", "í"}, {"Iacute", "Í"}, {"oacute", "ó"}, {"Oacute", "Ó"}, {"otilde", "õ"}, {"Otilde", "Õ"},
    {"ocirc", "ô"},  {"Ocirc", "Ô"},  {"uacute", "ú"}, {"Uacute", "Ú"}, {"uuml", "ü"},   {"Uuml", "Ü"},
    {"ccedil", "ç"}, {"Ccedil", "Ç"}};
// The five names XML itself predefines, kept apart because decoding turns them into characters
// while repair must leave them escaped.
constexpr Nome kXml[] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};

// The character of a numeric reference's digits ("39", "x41"), or empty when they give
// none XML allows.
std::string CaractereNumerico(std::string_view d) {
  const bool hexa = !d.empty() && (d[0] == 'x' || d[0] == 'X');
  if (hexa) d.remove_prefix(1);
  unsigned long c = 0;
  const auto [fim, erro] = std::from_chars(d.data(), d.data() + d.size(), c, hexa ? 16 : 10);
  // The digits must be consumed to the end: "x41" gives "A", while "4a" stops at the "a" and gives
  // nothing. The ranges below also leave out the surrogates, D800 to DFFF.
  if (d.empty() || erro != std::errc() || fim != d.data() + d.size()) return "";
  const bool valido = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                      (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
  return valido ? rtl::U32ToUtf8(static_cast<char32_t>(c)) : "";
}

// Walks the references of a text: `trocar` gets the name between "&" and ";" and gives
// the replacement, or false to keep the reference as it stands; a "&" that starts no
// reference goes to `solto`.
std::string TrocarReferencias(const std::string& t, const std::function<bool(std::string_view, std::string&)>& trocar,
                              std::string_view solto) {
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '&') {
      r += t[i];
      continue;
    }
    const auto fim = t.find(';', i + 1);
    std::string_view nome;
    // A name has at most 10 characters, so a loose "&" is not paired with a semicolon far along
    // the text.
    if (fim != std::string::npos && fim - i - 1 <= 10) nome = std::string_view(t).substr(i + 1, fim - i - 1);
    bool referencia = !nome.empty();
    for (char c : nome) referencia = referencia && (std::isalnum(static_cast<unsigned char>(c)) || c == '#');
    std::string troca;
    if (referencia && trocar(nome, troca)) {
      r += troca;
      i = fim;
    } else if (referencia) {
      // An unresolved reference is copied whole and skipped, so its "&" is not taken for a loose
      // one.
      r.append(t, i, fim - i + 1);
      i = fim;
    } else {
      r += solto;
    }
  }
  return r;
}

bool LetraHtml(std::string_view nome, std::string& letra) {
  // The comparison is case-sensitive, since "aacute" and "Aacute" are different letters.
  for (const auto& l : kLetras)
    if (l.nome == nome) {
      letra = l.letra;
      return true;
    }
  return false;
}

}  // namespace

void TrocarTodas(std::string& s, std::string_view de, std::string_view para) { Trocar(s, de, para); }

// Quotes stay as they are, so the result suits element text but not a quoted attribute value.
std::string EscaparTags(const std::string& texto) {
  std::string r;
  r.reserve(texto.size() + texto.size() / 8);
  for (char c : texto) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      default: r += c;
    }
  }
  return r;
}

// Undoes one level of escaping only, because replacements are not scanned again: "&amp;lt;" gives
// "&lt;", not "<". Unknown names and loose "&" remain.
std::string DecodificarEntidades(const std::string& texto) {
  if (texto.find('&') == std::string::npos) return texto;
  return TrocarReferencias(
      texto,
      [](std::string_view nome, std::string& troca) {
        if (nome[0] == '#') {
          troca = CaractereNumerico(nome.substr(1));
          return !troca.empty();
        }
        for (const auto& x : kXml)
          if (x.nome == nome) {
            troca = x.letra;
            return true;
          }
        return LetraHtml(nome, troca);
      },
      "&");
}

// Makes the references acceptable to an XML parser without decoding markup: "&eacute;" becomes
// "é", "&nbsp;" becomes "&amp;nbsp;", "A & B" becomes "A &amp; B", while "&lt;" and "&#233;" stay.
std::string RepararEntidades(const std::string& texto) {
  if (texto.find('&') == std::string::npos) return texto;
  return TrocarReferencias(
      texto,
      [](std::string_view nome, std::string& troca) {
        if (nome[0] == '#') return false;
        for (const auto& x : kXml)
          if (x.nome == nome) return false;
        if (LetraHtml(nome, troca)) return true;
        troca = "&amp;" + std::string(nome) + ";";  // a name XML does not know is text
        return true;
      },
      "&amp;");
}

std::string EnvolverCDATA(const std::string& texto) {
  std::string t = texto;
  // A section cannot contain its own end mark, so the mark is split over two sections: "a]]>b"
  // becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which a parser reads back as "a]]>b".
  Trocar(t, "]]>", "]]]]><![CDATA[>");
  return "<![CDATA[" + t + "]]>";
}

std::string TirarCDATA(const std::string& texto) {
  std::string t = texto;
  Trocar(t, "<![CDATA[", "");
  Trocar(t, "]]>", "");
  return t;
}

std::string MarcacaoDoTextoEscapado(const std::string& texto) {
  // Decoding comes first because it reveals the tags and the declaration. It also turns "&amp;"
  // into a bare "&", which the second step escapes again: "&lt;a&gt;X &amp; Y&lt;/a&gt;" ends as
  // "<a>X &amp; Y</a>".
  return TirarDeclaracaoXml(EscaparEComercialAvulso(DecodificarEntidades(texto)), true);
}

std::string LimparRespostaEscapada(const std::string& texto) {
  return LimparQuebras(TirarPrefixosNs(TirarEspacosEntreTags(MarcacaoDoTextoEscapado(texto))));
}

std::string TirarNamespacePadrao(std::string texto, const std::string& ns) {
  // Matches only this exact spelling, with one space and double quotes; prefixed declarations such
  // as xmlns:x stay.
  const std::string declaracao = " xmlns=\"" + ns + "\"";
  for (auto i = texto.find(declaracao); i != std::string::npos; i = texto.find(declaracao, i))
    texto.erase(i, declaracao.size());
  return texto;
}

std::string EscaparEComercialAvulso(std::string r) {
  for (auto i = r.find('&'); i != std::string::npos; i = r.find('&', i + 1)) {
    const auto fim = r.find_first_not_of("#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", i + 1);
    // A "&" is kept when letters, digits or "#" run from it straight to a ";", whether or not the
    // name is known. So "&nbsp;" stays and "A&B" becomes "A&amp;B".
    if (fim == std::string::npos || r[fim] != ';' || fim == i + 1) r.replace(i, 1, "&amp;");
  }
  return r;
}

std::string LimparQuebras(const std::string& texto) {
  std::string t = texto;
  // Breaks go before the br tags are looked for, so "<br\n>" is recognised too. Doubly escaped
  // angle brackets are deleted below, not decoded.
  Trocar(t, "\n", "");
  Trocar(t, "<br >", ";");
  Trocar(t, "<br>", ";");
  for (const char* s : {"&#xD;", "&#xd;", "&amp;lt;", "&amp;gt;", "&#13;", "\t", "\n", "\r"}) Trocar(t, s, "");
  return t;
}

std::string TirarDeclaracaoXml(const std::string& texto, bool todas) {
  // Takes the first "<?...?>" wherever it stands, whatever its name. With `todas`, only further
  // copies identical to it are removed.
  const auto a = texto.find("<?");
  if (a == std::string::npos) return texto;
  const auto b = texto.find("?>", a);
  if (b == std::string::npos) return texto;
  const std::string declaracao = texto.substr(a, b + 2 - a);
  std::string t = texto;
  t.erase(a, declaracao.size());
  if (todas) Trocar(t, declaracao, "");
  return t;
}

std::string IncluirDeclaracaoXml(const std::string& texto, const std::string& declaracao) {
  // The length test rejects "<?>", which passes both the start and the end test by sharing its
  // "?".
  if (declaracao.rfind("<?", 0) != 0 || declaracao.size() < 4 ||
      declaracao.compare(declaracao.size() - 2, 2, "?>") != 0)
    return texto;
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio != std::string::npos && texto.compare(inicio, 5, "<?xml") == 0) return texto;
  return declaracao + texto;
}

std::string TirarEspacosEntreTags(const std::string& texto) {
  const std::string t = rtl::Trim(texto);
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] != ' ') {
      r += t[i++];
      continue;
    }
    std::size_t f = i;
    while (f < t.size() && t[f] == ' ') ++f;
    // Runs of spaces touching a tag are dropped even beside text, so "<a> x y </a>" becomes "<a>x
    // y</a>". Only the space character counts; tabs and breaks are left.
    const bool depoisDeTag = !r.empty() && r.back() == '>';
    const bool antesDeTag = f < t.size() && t[f] == '<';
    if (!depoisDeTag && !antesDeTag) r.append(t, i, f - i);
    i = f;
  }
  return r;
}

// The prefix must include its colon. Only tag names change: prefixes on attributes and the xmlns
// declarations remain.
std::string TirarPrefixoTag(std::string texto, std::string_view prefixo) {
  Trocar(texto, "<" + std::string(prefixo), "<");
  Trocar(texto, "</" + std::string(prefixo), "</");
  return texto;
}

std::string TirarPrefixosNs(const std::string& texto) {
  std::string t = texto;
  for (const char* p : {"ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:", "nfse:", "m:"})
    t = TirarPrefixoTag(std::move(t), p);
  return t;
}

// Takes the first start mark and the first end mark after it: "[a][b]" gives "a", or "[a]" with
// the marks. An empty result can mean a missing mark or empty content.
std::string ConteudoEntre(const std::string& texto, std::string_view inicio, std::string_view fim, bool incluirMarcas) {
  const auto a = texto.find(inicio);
  if (a == std::string::npos) return "";
  const auto b = texto.find(fim, a + inicio.size());
  if (b == std::string::npos) return "";
  return incluirMarcas ? texto.substr(a, b + fim.size() - a) : texto.substr(a + inicio.size(), b - a - inicio.size());
}

std::string SepararConteudoTag(const std::string& texto, std::string_view tag, bool comTags, bool ignorarCaixa,
                               bool comPrefixo) {
  std::unique_ptr<fiscal::TDocumentoXml> doc;
  try {
    doc = std::make_unique<fiscal::TDocumentoXml>(texto, true);
  } catch (const fiscal::EXmlInvalido&) {
    return "";
  }
  const std::string procurado(tag);
  // Depth-first search in document order, so the first match wins. An element passed over for its
  // prefix still has its children searched.
  std::function<const xmlNode*(const xmlNode*)> achar = [&](const xmlNode* no) -> const xmlNode* {
    if (no->type == XML_ELEMENT_NODE) {
      const bool temPrefixo = no->ns && no->ns->prefix;
      const std::string nome(fiscal::NomeLocal(no));
      if ((comPrefixo || !temPrefixo) && (ignorarCaixa ? rtl::SameText(nome, procurado) : nome == procurado)) return no;
    }
    for (const xmlNode* c = no->children; c; c = c->next)
      if (const auto* r = achar(c)) return r;
    return nullptr;
  };
  const auto* no = achar(doc->Raiz());
  if (!no) return "";
  if (!comTags) return fiscal::ConteudoXmlDe(no);
  // The element as it stands, with the declarations it uses from around it.
  const std::string bytes = doc->BytesDe(no);
  return bytes.empty() ? fiscal::XmlDe(no) : bytes;
}

std::string RecodificarUtf8(const std::string& texto) {
  std::u32string u = rtl::Utf8ToU32(texto);
  bool mudou = false;
  for (auto& c : u)
    if (c >= 0xDC80 && c <= 0xDCFF) {  // a stray byte (see rtl::Utf8ToU32)
      const char32_t l = rtl::Cp1252ToUnicode(static_cast<unsigned char>(c - 0xDC00));
      c = l ? l : U'\uFFFD';
      mudou = true;
    }
  return mudou ? rtl::U32ToUtf8(u) : texto;
}

std::string ConverterXmlParaUtf8(const std::string& texto) {
  const std::string inicio = rtl::LowerCase(texto.substr(0, 50));
  const auto enc = inicio.find("encoding");
  // A declaration of UTF-8 within the first 50 bytes is taken at its word and the text returned
  // unchanged, without recoding.
  if (enc != std::string::npos && inicio.find("utf-8", enc) != std::string::npos) return texto;
  std::string corpo = texto;
  const auto a = corpo.find_first_not_of(" \t\r\n");
  // Tested first because TirarDeclaracaoXml would otherwise cut an instruction from the middle of
  // the text.
  if (a != std::string::npos && corpo.compare(a, 5, "<?xml") == 0) corpo = TirarDeclaracaoXml(corpo);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + RecodificarUtf8(corpo);
}

// Percent-encoding of everything but the unreserved characters of a URL.
std::string CodificarUrl(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    // Works byte by byte, so "ã" in UTF-8 gives "%C3%A3". The 0x80 limit keeps a locale from
    // counting high bytes as letters.
    if ((c < 0x80 && std::isalnum(c)) || c == '-' || c == '_' || c == '.' || c == '~') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

}  // namespace nfse
