#pragma once
// Small text rules the service-invoice sources share: the steps that build messages for
// the municipalities' services and clean their replies. Every text here is UTF-8; a
// step never converts it to another code page.
#include <string>
#include <string_view>

namespace nfse {

// The decimal digits of a text, in order.
inline std::string Digitos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// A folder with its closing separator (empty stays empty).
inline std::string ComBarra(std::string p) {
  const auto a = p.find_first_not_of(" \t");
  const auto b = p.find_last_not_of(" \t");
  p = a == std::string::npos ? "" : p.substr(a, b - a + 1);
  if (!p.empty() && p.back() != '/' && p.back() != '\\') p += '/';
  return p;
}

// A message put as text inside an element: "&", "<" and ">" escaped, "&" first, so the
// receiver's parser gives back the message exactly.
// Every occurrence of `de` in `s` replaced by `para`, left to right, without rescanning
// what was put in.
void TrocarTodas(std::string& s, std::string_view de, std::string_view para);

std::string EscaparTags(const std::string& texto);

// Character references decoded once: the five XML entities, numeric references
// ("&#39;", "&#x41;") and the HTML names of the accented letters ("&atilde;"), each to
// its UTF-8 character. "&amp;lt;" gives "&lt;", never "<"; an unknown name stays as it is.
std::string DecodificarEntidades(const std::string& texto);

// A text made fit for an XML parser without decoding it: the HTML names of the accented
// letters become the letters and a "&" that starts no reference XML knows becomes
// "&amp;"; the references XML knows stay as they are.
std::string RepararEntidades(const std::string& texto);

// "<![CDATA[" + text + "]]>"; a "]]>" inside the text is split over two sections, so the
// section holds the whole text. TirarCDATA removes every "<![CDATA[" and "]]>".
std::string EnvolverCDATA(const std::string& texto);
std::string TirarCDATA(const std::string& texto);

// Removes LF; "<br >" and "<br>" become ";"; then removes "&#xD;", "&#xd;", "&amp;lt;",
// "&amp;gt;", "&#13;", TAB, LF and CR, in this order.
std::string LimparQuebras(const std::string& texto);
// Every "&" that starts no entity ("&amp;", "&#231;", ...) written as "&amp;": a text whose
// entities were decoded parses again, and an entity left in it stays as it is.
std::string EscaparEComercialAvulso(std::string texto);

// An answer that carries its message escaped inside an element, taken in as markup: its
// references decoded once, a bare "&" left by that written "&amp;" again, and its XML
// declarations removed.
std::string MarcacaoDoTextoEscapado(const std::string& texto);

// The same answer with the blanks between its tags, its prefixes and its line breaks taken
// out as well.
std::string LimparRespostaEscapada(const std::string& texto);

// The text without any declaration of `ns` as the default namespace (" xmlns=\"ns\""): a
// message validated with it goes to a service that takes it without.
std::string TirarNamespacePadrao(std::string texto, const std::string& ns);

// The text without its first processing instruction ("<?" through the next "?>"); with
// `todas`, every later copy of that same declaration goes too.
std::string TirarDeclaracaoXml(const std::string& texto, bool todas = false);
// The declaration put in front of a text that has none, only when it begins with "<?"
// and ends with "?>".
std::string IncluirDeclaracaoXml(const std::string& texto, const std::string& declaracao);

// Trimmed, then without the blanks just before a "<" or just after a ">".
std::string TirarEspacosEntreTags(const std::string& texto);

// Every start and end tag that begins with `prefixo` ("ns1:") written without it: "<" +
// prefix becomes "<", then "</" + prefix becomes "</". Attributes and text stay.
std::string TirarPrefixoTag(std::string texto, std::string_view prefixo);

// The start and end tags of the prefixes the services use ("ns1:" to "ns5:", "tc:",
// "ii:", "p1:", "nfse:", "m:") written without them.
std::string TirarPrefixosNs(const std::string& texto);

// The text between the first `inicio` and the next `fim` after it, both left out (both
// kept with `incluirMarcas`); empty when either is missing.
std::string ConteudoEntre(const std::string& texto, std::string_view inicio, std::string_view fim,
                          bool incluirMarcas = false);

// The first element of this name in an XML text, read as XML: its content, or the
// element itself with `comTags` (as it stands, with the namespace declarations it uses
// from the elements around it). With `ignorarCaixa` the name is compared without regard
// to letter case; with `comPrefixo` an element with a namespace prefix is found too.
// Empty when there is none or the text is not XML.
std::string SepararConteudoTag(const std::string& texto, std::string_view tag, bool comTags = false,
                               bool ignorarCaixa = false, bool comPrefixo = true);

// The text as UTF-8: valid UTF-8 stays as it is; a byte that is not part of a valid
// sequence is read as a character of Windows-1252 (the code page of older services).
std::string RecodificarUtf8(const std::string& texto);
// An XML text as UTF-8 with its declaration saying so: one that already declares UTF-8
// (in its first 50 characters) is returned unchanged; otherwise its own declaration, if
// any, gives way to "<?xml version="1.0" encoding="UTF-8"?>" and the rest is recoded.
std::string ConverterXmlParaUtf8(const std::string& texto);

// Percent-encoding of everything but the unreserved characters of a URL.
std::string CodificarUrl(const std::string& s);

// The text without its first processing instruction (the XML declaration).
inline std::string SemDeclaracao(const std::string& s) { return TirarDeclaracaoXml(s); }

}  // namespace nfse
