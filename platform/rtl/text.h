#pragma once
// Text rules for UTF-8 Portuguese: trimming, case changes that know the accented
// letters, accent removal.
#include <string>

namespace rtl {

std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
// Upper/lower case for ASCII and the Latin-1 letters of Portuguese ("ção" <-> "ÇÃO").
std::string UpperCase(const std::string& s);
std::string LowerCase(const std::string& s);
// "São João" -> "Sao Joao".
std::string RemoveAccents(const std::string& s);
// Number of characters (code points), not bytes.
std::size_t Utf8Length(const std::string& s);
// Delphi Copy on characters: `count` characters from the 1-based `index`.
std::string Utf8Copy(const std::string& s, std::size_t index, std::size_t count);
bool SameText(const std::string& a, const std::string& b);

}  // namespace rtl
