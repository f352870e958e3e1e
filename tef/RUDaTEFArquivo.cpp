/*
 * Reads, edits and writes the exchange files as a sorted list of text lines, which are split into
 * key and value only when asked for. LeArquivo converts the bytes to UTF-8 and passes them through
 * SetTexto to AdicionaLinha, which keeps linhas_ sorted and free of repeated lines;
 * GravaInformacao inserts the same way, and Texto and GravarArquivo put the lines out in that
 * order. The informacao functions hold no state and only translate between values and their field
 * texts.
 */
#include "tef/RUDaTEFArquivo.h"

#include <algorithm>
#include <cstdio>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

namespace {
// Pads on the left only: 7 at width 3 gives "007", while 1000 stays "1000", so long
// identifications are not cut.
std::string zeros(std::int64_t v, int n) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < n) s = "0" + s;
  return s;
}
std::string soDigitos(const std::string& s) {
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  return d;
}
// Folds case for ASCII bytes only; the bytes of accented UTF-8 letters compare as they are. When
// one text begins with the other, the shorter sorts first.
int comparaSemCaixa(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 128) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 128) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}
}  // namespace

std::string ChaveTEF(int identificacao, int sequencia) {
  return zeros(identificacao, 3) + "-" + zeros(sequencia, 3);
}

void TRUDaTEFLinha::SetLinha(const std::string& linha) {
  if (linha == linha_ && !linha_.empty()) return;
  linha_ = linha;
  Identificacao = 0;
  Sequencia = 0;
  Informacao.clear();
  // The added blank lets a line whose trailing blank was lost, "001-000 =", still match " = " and
  // give an empty value.
  std::string busca = linha + " ";
  auto p = busca.find(" = ");
  if (p == std::string::npos) return;
  std::string chave = linha.substr(0, p);
  Informacao = p + 3 < linha.size() ? linha.substr(p + 3) : std::string();
  auto traco = chave.find('-');
  // The position after the hyphen, at least 4: "001-000" gives 4 and reads "001" and "000",
  // "1000-005" gives 5 and reads "1000" and "005". A key with no hyphen is cut at the same place
  // as a three-digit one.
  std::size_t d = traco == std::string::npos ? 4 : std::max<std::size_t>(traco + 1, 4);  // 1-based
  Identificacao = static_cast<int>(rtl::StrToInt64Def(chave.substr(0, d - 1), 0));
  // The bound keeps substr from throwing on a key that ends before the sequence, such as "001",
  // which then has sequence 0.
  Sequencia = d < chave.size() + 1 ? static_cast<int>(rtl::StrToInt64Def(chave.substr(d, 3), 0)) : 0;
  if (Sequencia < -32768 || Sequencia > 32767) Sequencia = 0;
}

std::string TRUDaTEFLinha::Chave() const {
  auto p = (linha_ + " ").find(" = ");
  if (p != std::string::npos) return linha_.substr(0, p);
  // A line without " = " has both numbers at 0, so its key comes out as "000-000" unless the
  // public fields were set afterwards.
  return ChaveTEF(Identificacao, Sequencia);
}

namespace informacao {

std::string DeInteiro(std::int64_t v) { return v == 0 ? std::string() : std::to_string(v); }

std::int64_t ParaInteiro(const std::string& s) { return rtl::StrToInt64Def(rtl::Trim(s), 0); }

std::string DeValor(rtl::Decimal v) {
  // Only an exact zero is written empty; 0.0040 is not zero but rounds to no cents and gives
  // "000".
  if (v.raw() == 0) return {};
  std::int64_t c = v.scaled(2);
  if (c < 0) return "-" + zeros(-c, 3);
  return zeros(c, 3);
}

// The separators carry no meaning: "1.234,56" becomes 123456 cents, and "10" is ten cents, not ten
// units. A lone "-" has no digits and throws.
rtl::Decimal ParaValor(const std::string& s) {
  std::string t;
  for (char c : rtl::Trim(s))
    if (c != ',' && c != '.') t += c;
  if (t.empty()) return {};
  const bool negativo = t[0] == '-';
  const std::string digitos = negativo ? t.substr(1) : t;
  // Cents within the money type's range: at most the count whose ten-thousandths fit.
  constexpr std::int64_t kMaximo = INT64_MAX / 100;
  std::int64_t v = 0;
  bool ok = !digitos.empty();
  for (char c : digitos) {
    // The limit is tested before multiplying, so v * 10 plus the digit cannot overflow, nor can
    // the later step from cents to ten-thousandths.
    if (c < '0' || c > '9' || v > (kMaximo - (c - '0')) / 10) {
      ok = false;
      break;
    }
    v = v * 10 + (c - '0');
  }
  if (!ok) throw ERUDaTEFDValorInvalido(s);
  return rtl::Decimal::fromRaw((negativo ? -v : v) * 100);
}

std::string DeData(const rtl::Date& d) {
  if (d.isNull()) return {};
  return zeros(d.day, 2) + zeros(d.month, 2) + zeros(d.year, 4);
}

rtl::Date ParaData(const std::string& s, const rtl::Date& hoje) {
  std::string d = soDigitos(s);
  rtl::Date r;
  if (d.size() == 6) {
    // With hoje in 2024, "311299" becomes 31/12/2099; the century is not moved back for dates that
    // lie ahead.
    r = {(hoje.year / 100) * 100 + std::stoi(d.substr(4, 2)), std::stoi(d.substr(2, 2)), std::stoi(d.substr(0, 2))};
  } else if (d.size() == 8) {
    r = {std::stoi(d.substr(4, 4)), std::stoi(d.substr(2, 2)), std::stoi(d.substr(0, 2))};
  } else {
    return {};
  }
  return r.isValid() ? r : rtl::Date{};
}

// The flag is needed because midnight is a real time, written "000000".
std::string DeHora(const rtl::Time& t, bool nula) {
  if (nula) return {};
  return zeros(t.hour, 2) + zeros(t.minute, 2) + zeros(t.second, 2);
}

bool ParaHora(const std::string& s, rtl::Time& t) {
  std::string d = soDigitos(s);
  if (d.size() != 6) return false;
  rtl::Time r{std::stoi(d.substr(0, 2)), std::stoi(d.substr(2, 2)), std::stoi(d.substr(4, 2)), 0};
  if (!r.isValid()) return false;
  // Assigned only once the time is valid, so a failed read leaves the caller's t as it was.
  t = r;
  return true;
}

std::string DeTimeStamp(const rtl::DateTime& dt) {
  if (dt.isNull()) return {};
  return zeros(dt.date.day, 2) + zeros(dt.date.month, 2) + DeHora(dt.time, false);
}

rtl::DateTime ParaTimeStamp(const std::string& s, int anoAtual) {
  std::string d = soDigitos(s);
  if (d.size() != 10) return {};
  rtl::DateTime r;
  // The text has no year, so "2902" followed by a time gives null when anoAtual is not a leap
  // year.
  r.date = {anoAtual, std::stoi(d.substr(2, 2)), std::stoi(d.substr(0, 2))};
  if (!r.date.isValid() || !ParaHora(d.substr(4, 6), r.time)) return {};
  return r;
}

std::string DeTimeStampAno(const rtl::DateTime& dt) {
  if (dt.isNull()) return {};
  return zeros(dt.date.year, 4) + zeros(dt.date.month, 2) + zeros(dt.date.day, 2) + DeHora(dt.time, false);
}

rtl::DateTime ParaTimeStampAno(const std::string& s) {
  std::string d = soDigitos(s);
  if (d.size() != 14) return {};
  rtl::DateTime r;
  r.date = {std::stoi(d.substr(0, 4)), std::stoi(d.substr(4, 2)), std::stoi(d.substr(6, 2))};
  if (!r.date.isValid() || !ParaHora(d.substr(8, 6), r.time)) return {};
  return r;
}

}  // namespace informacao

int TRUDaTEFArquivo::AchaLinha(const std::string& chave) const {
  // Including " = " in the prefix keeps a key from matching a longer one that begins with it. The
  // match is case-sensitive, unlike the sort order.
  std::string prefixo = chave + " = ";
  for (std::size_t i = 0; i < linhas_.size(); ++i)
    if (linhas_[i].compare(0, prefixo.size(), prefixo) == 0) return static_cast<int>(i);
  return -1;
}

int TRUDaTEFArquivo::AchaLinha(int identificacao, int sequencia) const {
  return AchaLinha(ChaveTEF(identificacao, sequencia));
}

TRUDaTEFLinha TRUDaTEFArquivo::LeLinha(int identificacao, int sequencia) const {
  int i = AchaLinha(identificacao, sequencia);
  if (i >= 0) return GetLinha(i);
  // The value read from this line is one blank, not an empty string; ParaInteiro and ParaValor
  // trim it to 0, but a caller testing empty() sees a value.
  return TRUDaTEFLinha(ChaveTEF(identificacao, sequencia) + " =  ");
}

void TRUDaTEFArquivo::AdicionaLinha(const std::string& linha) {
  // The search relies on linhas_ being sorted by this same comparison. The order is that of text,
  // not of numbers: "1000-000" comes before "999-000". Lines with the same key but different
  // values are both kept.
  auto it = std::lower_bound(linhas_.begin(), linhas_.end(), linha,
                             [](const std::string& a, const std::string& b) { return comparaSemCaixa(a, b) < 0; });
  if (it != linhas_.end() && comparaSemCaixa(*it, linha) == 0) return;
  linhas_.insert(it, linha);
}

void TRUDaTEFArquivo::GravaInformacao(const std::string& chave, const std::string& valor) {
  int i = AchaLinha(chave);
  // The old line goes first, because a new value that differs only in case would otherwise be
  // dropped by AdicionaLinha as a repeat. Only the first line with the key is removed.
  if (i >= 0) linhas_.erase(linhas_.begin() + i);
  if (!valor.empty()) AdicionaLinha(chave + " = " + valor);
}

void TRUDaTEFArquivo::GravaInformacao(int identificacao, int sequencia, const std::string& valor) {
  GravaInformacao(ChaveTEF(identificacao, sequencia), valor);
}

std::string TRUDaTEFArquivo::Texto() const {
  std::string t;
  for (const auto& l : linhas_) t += l + "\r\n";
  return t;
}

// Accepts CR LF or LF alone, skips empty lines and keeps a last line that has no line end.
// Unsorted input comes out sorted.
void TRUDaTEFArquivo::SetTexto(const std::string& texto) {
  linhas_.clear();
  std::size_t i = 0;
  while (i < texto.size()) {
    auto f = texto.find('\n', i);
    std::string l = texto.substr(i, f == std::string::npos ? std::string::npos : f - i);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) AdicionaLinha(l);
    if (f == std::string::npos) break;
    i = f + 1;
  }
}

void TRUDaTEFArquivo::GravarArquivo(const std::string& nomeArquivo, bool doFlushToDisk) const {
  GravarBytes(nomeArquivo, Utf8ParaCp1252(Texto()), doFlushToDisk);
}

void TRUDaTEFArquivo::LeArquivo(const std::string& nomeArquivo) {
  // Cleared before the file is opened, so after the exception the object is empty and does not
  // hold the previous file's fields.
  linhas_.clear();
  std::string bytes;
  if (!ArquivoExiste(nomeArquivo) || !LerBytes(nomeArquivo, bytes))
    throw ERUDaTEFArquivo("Arquivo: " + nomeArquivo + " não encontrado");
  SetTexto(Cp1252ParaUtf8(bytes));
}

}  // namespace tef
