#pragma once
// Small helpers shared by the slip model, the bank layouts and the CNAB records:
// fixed-point money, fixed-width fields counted in characters (UTF-8 code points),
// dates in the masks the bank files use, and the Windows-1252 file encoding.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/datetime.h"

namespace boleto {

// Failure of the slip component and its bank layouts; the message is the Portuguese
// text the user sees.
class ERUDaBoletoException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Signed 64-bit fixed point with four decimals: 12,34 is held as 123400.
class Currency {
 public:
  constexpr Currency() = default;
  Currency(double v);  // NOLINT: money is assigned from plain amounts everywhere
  static constexpr Currency FromRaw(std::int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / 10000.0; }
  // Whole cents, a value exactly halfway going to the even neighbour.
  std::int64_t Cents() const;
  // Rounded to two decimals by the ABNT NBR 5891 rule (halves to even).
  Currency RoundABNT2() const;

  auto operator<=>(const Currency&) const = default;
  Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  Currency& operator+=(Currency o) {
    raw_ += o.raw_;
    return *this;
  }
  bool operator>(double v) const { return ToDouble() > v; }
  bool operator<(double v) const { return ToDouble() < v; }

 private:
  std::int64_t raw_ = 0;
};

// Money as the slips show it (the "#,##0.00" patterns of the print and of the
// instruction sentences, and the PIX amount): two decimals, half a cent rounded away
// from zero, `milhar` between groups of three digits (none when empty) and `decimal`
// before the cents. 1234.565 gives 1.234,57. The one formatter of printed amounts; an
// amount that a rule rounds first (the fine, by ABNT NBR 5891) is rounded before.
std::string FormatarValor(Currency v, const std::string& milhar = ".", const std::string& decimal = ",");

// Rounding of a real value to a whole number with halves to the even neighbour.
std::int64_t RoundHalfEven(double v);
// ABNT NBR 5891 rounding of a real value to two decimals.
double RoundABNT2(double v);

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
