#pragma once
// Plain text routines shared by the fiscal units: trimming, ASCII case, digits,
// zero filling and the conversions between UTF-8 and the single-byte code page
// (Windows-1252) that fiscal element contents pass through.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fiscal {

std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);
// Only the characters 0-9 of the text.
std::string SomenteNumeros(std::string_view s);
bool SoDigitos(std::string_view s);  // true for an empty text
// Left-filled with `c` to `width` characters; a longer text is returned unchanged.
std::string PreencherEsquerda(std::string_view s, std::size_t width, char c = '0');
// Every occurrence of `from` replaced by `to`.
std::string SubstituirTodos(std::string s, std::string_view from, std::string_view to);
// What std::string::rfind answers (the last `padrao` starting at or before `ate`), found
// by scanning for its first character: a long text costs one pass, not a comparison at
// every position.
std::size_t UltimaPosicao(std::string_view s, std::string_view padrao, std::size_t ate = std::string_view::npos);
// A whole decimal integer (optional sign, no blanks); nullopt otherwise.
std::optional<std::int64_t> LerInteiro(std::string_view s);

// Each code point of the UTF-8 text that Windows-1252 cannot represent becomes "?";
// bytes that are not valid UTF-8 also become "?". The result is UTF-8 again.
std::string PassarPelaPaginaDeCodigo(std::string_view utf8);
// One byte of Windows-1252 as UTF-8 (undefined bytes give "?").
std::string ByteCp1252ParaUtf8(unsigned char b);
// UTF-16 bytes (little or big endian, no byte-order mark) as UTF-8; an odd last byte and
// unpaired surrogates become "?".
std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian);
// Accented Latin letters become their plain letters; any other character outside
// printable ASCII, apart from backspace, LF and CR, becomes a blank.
std::string RetirarAcentosFiscal(std::string_view utf8);

// True when the text is empty or every character equals `c` (exact comparison).
bool NaoContemCaractere(std::string_view texto, std::string_view c);

// A text with the five XML entities escaped, for values that reach the output outside
// the field writer (attribute values, ready-made protocol elements).
std::string EscaparTextoXML(std::string_view valor);

}  // namespace fiscal
