#pragma once
// Text rules for UTF-8 Portuguese: trimming, case changes that know the accented
// letters, accent removal, and counting and cutting by characters instead of bytes.
//
//   rtl::UpperCase("ação")            -> "AÇÃO"
//   rtl::RemoveAccents("São João")    -> "Sao Joao"
//   rtl::Utf8Length("ação")           -> 4
//   rtl::Utf8Copy("Coração", 5, 3)    -> "ção"
//
// Text that is not valid UTF-8 is never damaged: each stray byte counts as one character
// and comes back as the same byte (see Utf8ToU32).
#include <cstddef>
#include <string>

namespace rtl {

// Delphi Trim: removes the blanks and control characters (every byte up to ' ') at
// both ends; characters inside the text stay.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
// Upper/lower case for ASCII and the Latin-1 letters of Portuguese ("ção" <-> "ÇÃO");
// every other character unchanged.
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
char32_t UpperCaseChar(char32_t c);
char32_t LowerCaseChar(char32_t c);
// "São João" -> "Sao Joao": every accented Latin-1 letter to its plain letter
// ("ç" -> "c", "ñ" -> "n", "è" -> "e"); "æ"/"Æ" become "ae"/"AE", "ß" stays.
std::string RemoveAccents(const std::string& s);
// Number of characters (code points), not bytes.
std::size_t Utf8Length(const std::string& s);
// Delphi Copy on characters: `count` characters from the 1-based `index`; an index
// below 1 counts as 1, an index past the end or a count of 0 gives empty text.
std::string Utf8Copy(const std::string& s, std::size_t index, std::size_t count);
// Case-insensitive comparison with the case rules above.
bool SameText(const std::string& a, const std::string& b);

// The single-byte code page of Windows (1252) that files for banks and tax authorities
// use: the character of byte `b`, 0 for the five bytes the code page leaves undefined.
char32_t Cp1252ToUnicode(unsigned char b);
// The byte of character `c` in that code page, or -1 when it has none.
int UnicodeToCp1252(char32_t c);

// The characters of a UTF-8 text, one code point per element, and back. A byte that
// does not belong to a valid sequence reads as 0xDC00 + byte (a lone low surrogate,
// never a real character) and is written back as that same byte, so
// U32ToUtf8(Utf8ToU32(s)) == s for any s.
std::u32string Utf8ToU32(const std::string& s);
std::string U32ToUtf8(const std::u32string& s);
std::string U32ToUtf8(char32_t c);

}  // namespace rtl
