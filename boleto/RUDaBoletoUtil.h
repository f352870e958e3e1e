#pragma once
// Small helpers shared by the slip model, the bank layouts and the CNAB records:
// fixed-width fields counted in characters (UTF-8 code points),
// dates in the masks the bank files use, and the Windows-1252 file encoding.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace boleto {

// Failure of the slip component and its bank layouts; the message is the Portuguese
// text the user sees.
class ERUDaBoletoException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// --- text, counted in characters -------------------------------------------------
// True when the `n` bytes at `p` are all ASCII (below 0x80); checked a word at a time.
bool SoASCII(const char* p, std::size_t n);
inline bool SoASCII(std::string_view s) { return SoASCII(s.data(), s.size()); }
std::size_t Len(std::string_view s);
// `count` characters from the 1-based position `pos`; shorter when the text ends.
std::string Copy(std::string_view s, std::size_t pos, std::size_t count);
// Filled on the left (right) with `c` to `n` characters; a longer value keeps its
// first `n` characters.
std::string PadLeft(const std::string& s, std::size_t n, char c = ' ');
std::string PadRight(const std::string& s, std::size_t n, char c = ' ');
// out += PadLeft(s, n, c), PadRight(s, n, c), IntZero(v, n): a record built field by
// field in one buffer.
void AcrescentarPadLeft(std::string& out, const std::string& s, std::size_t n, char c = ' ');
void AcrescentarPadRight(std::string& out, const std::string& s, std::size_t n, char c = ' ');
void AcrescentarIntZero(std::string& out, std::int64_t v, std::size_t n);
// The last `n` characters, or the whole text when it is shorter.
std::string Right(const std::string& s, std::size_t n);
// The characters of a text (its code points; a stray byte counts as its Latin-1
// character), for walking a long text by characters in one pass; Texto gives `n` of them
// from position `de` (0-based) back as text.
std::u32string Caracteres(const std::string& s);
std::string Texto(const std::u32string& cs, std::size_t de, std::size_t n);
std::string Digits(std::string_view s);
std::string Trim(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(const std::string& s);
// Raises the letters a to z in place; every other byte stays as it is. True when the
// text was ASCII throughout.
bool MaiusculasASCIIEm(std::string& s);
std::string RemoveAccents(const std::string& s);
bool SameText(const std::string& a, const std::string& b);
// Decimal text of v, zero-filled on the left to n and cut to its first n characters.
std::string IntZero(std::int64_t v, std::size_t n);
// A trimmed whole number, or `def` when the text is not one.
std::int64_t StrToIntDef(std::string_view s, std::int64_t def);
bool IsInteger(std::string_view s);
// A whole number, or the platform's conversion failure ("'x' is not a valid integer value").
std::int64_t StrToInt(const std::string& s);
std::vector<std::string> SplitLines(const std::string& text);
std::string Join(const std::vector<std::string>& lines, const std::string& sep);
std::string Replicate(char c, std::size_t n);

// --- dates -------------------------------------------------------------------------
// Day number counted from 30 December 1899; 0 for "no date".
std::int64_t DaySerial(const rtl::Date& d);
rtl::Date FromDaySerial(std::int64_t serial);
// Masks made of dd, mm, yyyy, yy, hh, nn, ss and literal characters. A null date is
// written as 30/12/1899 in the mask, as the stored zero date would be.
std::string FormatDate(const rtl::Date& d, const std::string& mask);
std::string FormatDateTime(const rtl::DateTime& dt, const std::string& mask);
// The number of bytes FormatDate writes for `mask`, whatever the date.
std::size_t LarguraMascaraData(const std::string& mask);
// "ddmmyy" / "ddmmyyyy" texts of a return file; a null date when they are not a date.
// Two-digit years by the system's one century rule (rtl::YearOfTwoDigits) around the
// current year.
rtl::Date ParseDDMMYY(std::string_view s);
// The same with the current year given (a reader of many dates reads the clock once).
rtl::Date ParseDDMMYY(std::string_view s, int anoCorrente);
rtl::Date ParseDDMMYYYY(std::string_view s);
// Whole days from a to b (b - a).
std::int64_t DaysBetween(const rtl::Date& a, const rtl::Date& b);
bool IsWeekend(const rtl::Date& d);

// --- file encoding ------------------------------------------------------------------
// UTF-8 to Windows-1252; characters outside the code page become '?'.
std::string Utf8ToAnsi(const std::string& s);
// Appends `s` converted to Windows-1252 to `out` (an ASCII text as it stands).
void AcrescentarAnsi(std::string& out, const std::string& s);
// Windows-1252 to UTF-8.
std::string AnsiToUtf8(const std::string& s);
// Windows-1252 text reduced to printable ASCII: accented letters to their base letter,
// other bytes outside 32-126 (except backspace, LF and CR) to a blank.
std::string AnsiToPlainAscii(const std::string& s);
// The same reduction of `n` Windows-1252 bytes in place.
void ReduzirAoASCII(char* p, std::size_t n);

}  // namespace boleto
