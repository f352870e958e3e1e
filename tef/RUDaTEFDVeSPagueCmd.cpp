/*
 * Keeps a frame as an ordered list of key and quoted value lines, and converts dates, lists and
 * decimals to and from their text. Setters encode the value and replace the line of the same key,
 * or append a new one; getters find the line by key and decode it. The collection flag selects
 * which pair of keys holds the sequence number and return code, so it must be right before those
 * are used. SetServico discards the earlier lines, so parameters of a request are added after it.
 */
#include "tef/RUDaTEFDVeSPagueCmd.h"

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

namespace {
// Reads exactly n digits. The digit test refuses signs and spaces that std::stoi would accept, and
// the thrown value is caught in LerDataHora, which turns it into a null date-time.
int numero(const std::string& s, std::size_t pos, std::size_t n) {
  if (pos + n > s.size()) throw 0;
  std::string t = s.substr(pos, n);
  for (char c : t)
    if (c < '0' || c > '9') throw 0;
  return std::stoi(t);
}
}  // namespace

rtl::DateTime LerDataHora(const std::string& t) {
  try {
    rtl::DateTime r;
    if (t.find('-') != std::string::npos) {
      r.date = {numero(t, 0, 4), numero(t, 5, 2), numero(t, 8, 2)};
    } else if (t.find('/') != std::string::npos) {
      r.date = {numero(t, 6, 4), numero(t, 3, 2), numero(t, 0, 2)};
    }
    auto p = t.find(':');
    // The time is located from its first colon, so it reads the same with or without a date. In
    // "10:20:30.456" the colon is at 2 and the size is 12, so seconds are read at 6 and
    // milliseconds at 9; "10:20" is too short for either.
    if (p != std::string::npos && p >= 2) {
      r.time.hour = numero(t, p - 2, 2);
      r.time.minute = numero(t, p + 1, 2);
      if (p + 6 <= t.size()) r.time.second = numero(t, p + 4, 2);
      if (p + 10 <= t.size()) r.time.msec = numero(t, p + 7, 3);
    }
    // A missing date is accepted so that a time can stand alone, but an invalid date discards the
    // time too.
    if (!r.date.isNull() && !r.date.isValid()) return {};
    if (!r.time.isValid()) return {};
    return r;
  } catch (...) {
    return {};
  }
}

std::string FormatarDataHora(const rtl::DateTime& dt, char tipo) {
  tipo = static_cast<char>(std::toupper(static_cast<unsigned char>(tipo)));
  if (tipo == 'D') return rtl::FormatDateTime("yyyy-mm-dd", dt);
  if (tipo == 'H' || tipo == 'T') return rtl::FormatDateTime("hh:nn:ss.zzz", dt);
  return rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", dt);
}

std::string RetirarAspas(const std::string& valor) {
  // Trimming and quote removal come before decoding, so spaces or line breaks that were escaped
  // inside the value survive. A lone quote is removed by the first test, and the second then sees
  // an empty string.
  std::string v = rtl::Trim(valor);
  if (!v.empty() && v.front() == '"') v.erase(0, 1);
  if (!v.empty() && v.back() == '"') v.pop_back();
  return Cp1252ParaUtf8(DesescaparBytes(v));
}

std::vector<std::string> SepararLista(const std::string& valor) {
  std::vector<std::string> itens;
  if (rtl::Trim(valor).empty()) return itens;
  std::size_t i = 0;
  for (;;) {
    // Splitting on the three characters quote, semicolon, quote keeps semicolons inside an item:
    // "a;b";"c" gives a;b and c. The split leaves items with a quote on one side or none, which
    // RetirarAspas tolerates.
    auto f = valor.find("\";\"", i);
    itens.push_back(RetirarAspas(valor.substr(i, f == std::string::npos ? std::string::npos : f - i)));
    if (f == std::string::npos) break;
    i = f + 3;
  }
  return itens;
}

void TRUDaTEFDVeSPagueCmd::Clear() {
  params_.clear();
  sequencial_ = 0;
  isColeta_ = false;
}

int TRUDaTEFDVeSPagueCmd::acha(const std::string& nome) const {
  // Including the equals sign and comparing from the start stops "sequencial" from matching
  // "automacao_coleta_sequencial". With duplicate keys, the first line wins.
  const std::string p = nome + "=";
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].compare(0, p.size(), p) == 0) return static_cast<int>(i);
  return -1;
}

void TRUDaTEFDVeSPagueCmd::AddParamString(const std::string& nome, const std::string& texto) {
  std::string linha = nome + "=\"" + EscaparBytes(Utf8ParaCp1252(texto)) + "\"";
  int i = acha(nome);
  if (i >= 0)
    params_[static_cast<std::size_t>(i)] = linha;
  else
    params_.push_back(linha);
}

void TRUDaTEFDVeSPagueCmd::AddParamDouble(const std::string& nome, rtl::Decimal v) {
  // The raw value counts ten-thousandths: 125000 becomes "12" and 5000, then "12.5" once trailing
  // zeros go.
  std::int64_t raw = v.raw();
  std::string s = std::to_string(raw / 10000);
  std::int64_t frac = raw % 10000;
  if (frac < 0) frac = -frac;
  // Integer division loses the sign between -1 and 0. For raw -500 the whole part is "0", so the
  // sign is put back, and padding 500 to "0500" gives "-0.05".
  if (raw < 0 && raw / 10000 == 0) s = "-" + s;
  if (frac) {
    std::string f = std::to_string(frac);
    f = std::string(4 - f.size(), '0') + f;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  AddParamString(nome, s);
}

void TRUDaTEFDVeSPagueCmd::AddParamStrings(const std::string& nome, const std::vector<std::string>& lista) {
  std::string v;
  for (std::size_t i = 0; i < lista.size(); ++i) v += (i ? ";" : "") + std::string("\"") + lista[i] + "\"";
  std::string linha = nome + "=\"" + EscaparBytes(Utf8ParaCp1252(v)) + "\"";
  int i = acha(nome);
  if (i >= 0)
    params_[static_cast<std::size_t>(i)] = linha;
  else
    params_.push_back(linha);
}

std::string TRUDaTEFDVeSPagueCmd::GetParamRaw(const std::string& nome) const {
  int i = acha(nome);
  // A missing key reads like an empty value; TemParam tells them apart.
  if (i < 0) return {};
  return params_[static_cast<std::size_t>(i)].substr(nome.size() + 1);
}

std::string TRUDaTEFDVeSPagueCmd::GetParamString(const std::string& nome) const {
  return RetirarAspas(GetParamRaw(nome));
}

long long TRUDaTEFDVeSPagueCmd::GetParamInteger(const std::string& nome) const {
  return rtl::StrToInt64Def(GetParamString(nome), 0);
}

rtl::Decimal TRUDaTEFDVeSPagueCmd::GetParamDouble(const std::string& nome) const {
  bool ok = false;
  rtl::Decimal v = LeValorDecimal(GetParamString(nome), ok);
  return ok ? v : rtl::Decimal();
}

int TRUDaTEFDVeSPagueCmd::Sequencial() {
  // Zero means not read yet. Once a nonzero number is cached, editing its line through
  // AddParamInteger or switching the collection flag does not change the result.
  if (sequencial_ == 0)
    sequencial_ =
        static_cast<int>(GetParamInteger(isColeta_ ? "automacao_coleta_sequencial" : "sequencial"));
  return sequencial_;
}

void TRUDaTEFDVeSPagueCmd::SetSequencial(int v) {
  sequencial_ = v;
  AddParamInteger(isColeta_ ? "automacao_coleta_sequencial" : "sequencial", v);
}

int TRUDaTEFDVeSPagueCmd::Retorno() const {
  return static_cast<int>(GetParamInteger(isColeta_ ? "automacao_coleta_retorno" : "retorno"));
}

void TRUDaTEFDVeSPagueCmd::SetRetorno(int v) {
  AddParamInteger(isColeta_ ? "automacao_coleta_retorno" : "retorno", v);
}

void TRUDaTEFDVeSPagueCmd::SetServico(const std::string& v) {
  // Read the number before clearing, because it may still exist only in the old lines and under
  // the collection key. A previous 7 makes the new request 8.
  const int seq = Sequencial();
  params_.clear();
  isColeta_ = false;
  SetSequencial(seq + 1);
  SetRetorno(1);
  AddParamString("servico", v);
}

std::string TRUDaTEFDVeSPagueCmd::FrameEnvio() const {
  std::string t;
  for (const auto& l : params_) t += DesescaparBytes(l) + "\r\n";
  return t;
}

void TRUDaTEFDVeSPagueCmd::SetFrameEnvio(const std::string& bytes) {
  std::string t;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Drops the CR of a CRLF pair, so a pair inside a value is kept as a lone LF.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    t += bytes[i];
  }
  params_.clear();
  sequencial_ = 0;
  std::string linha;
  for (char ch : t) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      // A line feed ends a line only after a closing quote. In a="x followed by a break, the break
      // belongs to the value and is escaped; after a=" the quote is the opening one, so the value
      // goes on. An empty value, a="", does close.
      const bool abertura = linha.size() >= 2 && linha.compare(linha.size() - 2, 2, "=\"") == 0;
      if (!abertura && !linha.empty() && linha.back() == '"') {
        params_.push_back(linha);
        linha.clear();
        continue;
      }
      if (linha.empty()) continue;
    }
    if (c < 32 || c > 127)
      linha += EscaparBytes(std::string(1, ch));
    else
      linha += ch;
  }
  // Keeps a last line that arrived without a line feed.
  if (!rtl::Trim(linha).empty()) params_.push_back(linha);
  // The flag is derived from the parsed lines, so this must follow the loop.
  isColeta_ = GetParamInteger("automacao_coleta_sequencial") > 0;
}

}  // namespace tef
