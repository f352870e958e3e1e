/*
 * Converts and inspects the text and files that a card payment exchange works with: amounts with
 * either decimal separator, enumeration values as names, file names written for Windows,
 * Windows-1252 against UTF-8, and log text holding control bytes or card numbers. The functions
 * share no state, so they can be called in any order. Those that touch the disk take the name as
 * configured and pass it through CaminhoLocal themselves. Card masking is the longest path:
 * separador links digit groups into a chain, luhn tests spans of it, and MascararCartoes
 * overwrites the digits in between.
 */
#include "tef/RUDaTEFComum.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace tef {

// Keeps the last separator as the decimal point and drops the others, so "1.234,56" becomes
// "1234.56". A single separator is thus taken as decimal: "1.234" is a little over one, not a
// thousand. A sign counts only before anything else was kept, so "5-" is refused. Every failure
// returns a default Decimal with ok false, which is why callers must test ok and not the value.
rtl::Decimal LeValorDecimal(const std::string& texto, bool& ok) {
  const std::string t = rtl::Trim(texto);
  ok = false;
  const auto ultimo = t.find_last_of(",.");
  std::string limpo;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == ',' || c == '.') {
      if (i == ultimo) limpo += '.';
    } else if ((c >= '0' && c <= '9') || ((c == '-' || c == '+') && limpo.empty())) {
      limpo += c;
    } else {
      return rtl::Decimal();  // neither a digit nor a separator: not a number
    }
  }
  const auto v = rtl::Decimal::parsePlain(limpo);
  if (!v) return rtl::Decimal();
  ok = true;
  return *v;
}

// The enumerator's number is the index into the table, so the names must stand in the order of the
// enum. A new kind needs its name at the same position; otherwise the text is wrong or the index
// runs past the array. The same holds for the other name tables below.
std::string_view NomeTipo(TRUDaTEFDTipo v) {
  static const char* const n[] = {"gpNenhum", "gpTefDial", "gpTefDisc", "gpHiperTef", "gpCliSiTef",
                                  "gpTefGpu", "gpVeSPague", "gpBanese", "gpTefAuttar", "gpGoodCard",
                                  "gpFoxWin", "gpCliDTEF", "gpPetrocard", "gpCrediShop", "gpTicketCar",
                                  "gpConvCard", "gpCappta", "gpPayGo", "gpPayGoWeb", "gpCliSiTefModular",
                                  "gpTefDirecao"};
  return n[static_cast<int>(v)];
}
std::string_view NomeOperacaoMensagem(TRUDaTEFDOperacaoMensagem v) {
  static const char* const n[] = {"opmOK", "opmYesNo", "opmExibirMsgOperador", "opmRemoverMsgOperador",
                                  "opmExibirMsgCliente", "opmRemoverMsgCliente", "opmDestaqueVia"};
  return n[static_cast<int>(v)];
}
std::string_view NomeOperacaoECF(TRUDaTEFDOperacaoECF v) {
  static const char* const n[] = {"opeAbreGerencial", "opeFechaGerencial", "opePulaLinhas",
                                  "opeSubTotalizaCupom", "opeFechaCupom", "opeFechaVinculado",
                                  "opeCancelaCupom", "opeImprimePagamentos"};
  return n[static_cast<int>(v)];
}
// Any value other than trGerencial is named trVinculado, so a third report kind would need its own
// case here.
std::string_view NomeTipoRelatorio(TRUDaTEFDTipoRelatorio v) {
  return v == TRUDaTEFDTipoRelatorio::trGerencial ? "trGerencial" : "trVinculado";
}
std::string_view NomeInfoECF(TRUDaTEFDInfoECF v) {
  static const char* const n[] = {"ineSubTotal", "ineEstadoECF", "ineTotalAPagar"};
  return n[static_cast<int>(v)];
}

std::filesystem::path CaminhoLocal(const std::string& nome) {
#ifdef _WIN32
  return std::filesystem::path(nome);
#else
  std::string s = nome;
  // The size test comes first so that s[1] is not read from a one-character name, and the cast
  // keeps isalpha away from negative char values.
  if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) s = s.substr(2);
  std::replace(s.begin(), s.end(), '\\', '/');
  return std::filesystem::path(s);
#endif
}

// The error_code overload turns an unreadable path into false instead of an exception; a folder
// also gives false, since only regular files count.
bool ArquivoExiste(const std::string& nome) {
  if (nome.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(CaminhoLocal(nome), ec);
}

void ApagarArquivoSemErro(const std::string& nome) {
  if (nome.empty()) return;
  std::error_code ec;
  std::filesystem::remove(CaminhoLocal(nome), ec);
}

// The result is judged by whether the file is still there and not by the delete call, so a file
// that never existed counts as deleted.
void ApagarArquivo(const std::string& nome) {
  if (nome.empty()) return;
  ApagarArquivoSemErro(nome);
  if (ArquivoExiste(nome)) throw ERUDaTEFArquivo("Erro ao apagar o arquivo:\r\n" + nome);
}

// Opened in binary so that line ends reach the disk exactly as given. An existing file is
// truncated at once, so its old content is already gone if a later step fails.
void GravarBytes(const std::string& nome, const std::string& bytes, bool flush) {
  auto p = CaminhoLocal(nome);
  std::FILE* f = std::fopen(p.string().c_str(), "wb");
  if (!f) throw ERUDaTEFArquivo("Erro ao gravar o arquivo:\r\n" + nome);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands left of "&& ok" so that it runs even after a failed write; the same order at
  // fclose makes sure the handle is closed. Flushing must come before the disk sync, which only
  // covers what the C library has already handed to the system.
  ok = std::fflush(f) == 0 && ok;
#ifdef _WIN32
  if (flush) ::_commit(::_fileno(f));
#else
  if (flush) ::fsync(::fileno(f));
#endif
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw ERUDaTEFArquivo("Erro ao gravar o arquivo:\r\n" + nome);
}

// When the file cannot be opened, bytes keeps its former content; an empty file returns true with
// empty bytes.
bool LerBytes(const std::string& nome, std::string& bytes) {
  std::ifstream in(CaminhoLocal(nome), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::vector<std::string> ListarArquivos(const std::string& pasta, const std::string& prefixo,
                                        const std::string& sufixo) {
  std::vector<std::string> out;
  std::error_code ec;
  auto dir = CaminhoLocal(pasta);
  // A missing folder or an error while advancing ends the loop quietly, with whatever was found so
  // far. Directory order is unspecified, so a caller that needs an order must sort.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string n = it->path().filename().string();
    // The length test stops prefix and suffix from sharing characters, and keeps the second substr
    // from starting below zero: "intpos.001" has 10 characters and does not match "intpos." plus
    // ".001", which need 11.
    if (n.size() >= prefixo.size() + sufixo.size() && rtl::SameText(n.substr(0, prefixo.size()), prefixo) &&
        rtl::SameText(n.substr(n.size() - sufixo.size()), sufixo))
      out.push_back(JuntaCaminho(pasta, n));
  }
  return out;
}

// Give a bare file name: with an absolute nome, the path operator discards pasta.
std::string JuntaCaminho(const std::string& pasta, const std::string& nome) {
  return (CaminhoLocal(pasta) / nome).string();
}

std::string Cp1252ParaUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 0x80)
      out += static_cast<char>(b);
    else
      out += rtl::U32ToUtf8(rtl::Cp1252ToUnicode(b));
  }
  return out;
}

// Produces one byte per code point. A character with no place in Windows-1252 becomes "?", so the
// conversion back cannot restore it.
std::string Utf8ParaCp1252(const std::string& texto) {
  std::string out;
  for (char32_t c : rtl::Utf8ToU32(texto)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int b = rtl::UnicodeToCp1252(c);
    out += b >= 0 ? static_cast<char>(b) : '?';
  }
  return out;
}

// The byte is read as unsigned so that its two halves index the digit table: 0xE7 gives 14 and 7,
// written as "\xE7".
std::string EscaparBytes(const std::string& bytes) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (b < 32 || b > 127) {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string DesescaparBytes(const std::string& texto) {
  auto hexval = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    // All four characters must be present and both digits valid; otherwise the backslash is copied
    // as plain text. For "\x0D" the value is 0 * 16 + 13 = 13, and the index then skips the three
    // characters already used.
    if (texto[i] == '\\' && i + 3 < texto.size() + 0 && texto[i + 1] == 'x' && hexval(texto[i + 2]) >= 0 &&
        hexval(texto[i + 3]) >= 0) {
      out += static_cast<char>(hexval(texto[i + 2]) * 16 + hexval(texto[i + 3]));
      i += 3;
    } else {
      out += texto[i];
    }
  }
  return out;
}

std::string TraduzControles(const std::string& texto) {
  static const char* const nomes[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                      "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                      "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                      "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  std::string out;
  // Reading as unsigned matters: the bytes of accented UTF-8 letters would otherwise be negative
  // where char is signed, pass the test below 32 and index before the table.
  for (unsigned char c : texto) {
    if (c < 32) {
      out += '[';
      out += nomes[c];
      out += ']';
    } else if (c == 127) {
      out += "[DEL]";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {
// Walks from the right and doubles every second digit, subtracting 9 from results above 9. For
// 4111111111111111 the doubled digits give 8 + 7 * 2 = 22 and the others 8, and 30 is divisible by
// 10. The text must hold digits only.
bool luhn(const std::string& d) {
  int soma = 0;
  bool dobra = false;
  for (auto it = d.rbegin(); it != d.rend(); ++it) {
    int v = *it - '0';
    if (dobra) {
      v *= 2;
      if (v > 9) v -= 9;
    }
    soma += v;
    dobra = !dobra;
  }
  return soma % 10 == 0;
}
bool digito(char c) { return c >= '0' && c <= '9'; }
}  // namespace

namespace {
// Bytes from 0x80 up count as letters, so a UTF-8 multibyte character ends a chain of digit
// groups.
bool letra(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
// What may stand between two groups of one card number: up to three characters that are
// neither letters, digits nor line ends ("4111 1111", "4111.1111", "4111 - 1111").
std::size_t separador(const std::string& t, std::size_t j) {
  std::size_t n = 0;
  while (j + n < t.size() && n < 3 && !digito(t[j + n]) && !letra(t[j + n]) && t[j + n] != '\n' && t[j + n] != '\r')
    ++n;
  // Zero means that no digit follows within reach, and this is what ends the chain in
  // MascararCartoes.
  return j + n < t.size() && digito(t[j + n]) ? n : 0;
}
}  // namespace

// pos maps each digit of a chain to its place in the text, so masking replaces digits only and
// leaves separators and length alone. In "NSU 123456 4111111111111111" the groups of 6 and 16 make
// 22 digits, too many together; the second alone passes and becomes 411111******1111.
std::string MascararCartoes(const std::string& texto) {
  std::string out = texto;
  std::size_t i = 0;
  while (i < out.size()) {
    if (!digito(out[i])) {
      ++i;
      continue;
    }
    // A chain of digit groups and the separators between them.
    struct Grupo {
      std::size_t inicio, digitos;  // index of the group's first digit in `pos`, its length
    };
    std::vector<std::size_t> pos;
    std::vector<Grupo> grupos;
    std::size_t j = i;
    for (;;) {
      Grupo g{pos.size(), 0};
      while (j < out.size() && digito(out[j])) pos.push_back(j++), ++g.digitos;
      grupos.push_back(g);
      const std::size_t sep = separador(out, j);
      if (sep == 0) break;
      j += sep;
    }
    // Every span of whole groups holding 13 to 19 digits that passes the check digit
    // keeps its first six and last four digits.
    for (std::size_t a = 0; a < grupos.size(); ++a) {
      std::size_t n = 0;
      for (std::size_t b = a; b < grupos.size() && n + grupos[b].digitos <= 19; ++b) {
        n += grupos[b].digitos;
        if (n < 13) continue;
        const std::size_t primeiro = grupos[a].inicio;
        std::string d;
        // Digits come from the untouched input, not from out: spans may overlap, and a star
        // written for an earlier span would spoil the check of the next.
        for (std::size_t k = 0; k < n; ++k) d += texto[pos[primeiro + k]];
        if (!luhn(d)) continue;
        for (std::size_t k = 6; k + 4 < n; ++k) out[pos[primeiro + k]] = '*';
      }
    }
    i = j;
  }
  return out;
}

// Counts characters, not bytes, so an accented letter shows as one star.
std::string Ocultar(const std::string& texto) { return std::string(rtl::Utf8Length(texto), '*'); }

}  // namespace tef
