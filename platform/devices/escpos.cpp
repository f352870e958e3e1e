/*
 * Turns tagged receipt text into ESC/POS bytes and sends bytes to a printer. EscPosDeTags walks
 * the text once: plain characters gather in a buffer, and each tag first flushes that buffer
 * through the chosen code page and then adds its own effect, so the output keeps the order of the
 * text. Bar codes and QR codes come from helpers that return complete command strings.
 * EspalhaColunas lays out a single line and leaves its tags in place. EnviaRaw takes finished
 * bytes and picks the route by the destination's prefix.
 */
#include "platform/devices/escpos.h"

#include "platform/devices/fila_impressao.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <stdexcept>
#include <vector>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

#ifndef _WIN32
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace devices {
namespace {

constexpr char ESC = 0x1B, GS = 0x1D, LF = 0x0A;

// Characters below 0x80 are the same in both sets and skip the lookup. A negative lookup result
// means the page lacks the character; a single "?" takes its place, so the column count holds.
std::string cp1252(const std::string& utf8) {
  std::string r;
  for (char32_t c : rtl::Utf8ToU32(utf8)) {
    const int b = c < 0x80 ? static_cast<int>(c) : rtl::UnicodeToCp1252(c);
    r += b < 0 ? '?' : static_cast<char>(b);
  }
  return r;
}

// The text in one of the printer's DOS code pages (or Latin-1), a character the page
// lacks as "?".
std::string dosCp(const std::string& utf8, const char* pagina) {
  iconv_t cd = iconv_open(pagina, "UTF-8");
  // iconv_open reports failure as -1 cast to its handle type, not as null.
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("Página de código indisponível: ") + pagina);
  std::string r;
  for (char32_t c : rtl::Utf8ToU32(utf8)) {
    if (c < 0x80) {
      r += static_cast<char>(c);
      continue;
    }
    // Converting one character at a time confines a failure to that character; one call over the
    // whole text would stop at the first character it could not convert.
    std::string um = rtl::U32ToUtf8(std::u32string(1, c));
    char saida[8];
    char* in = um.data();
    std::size_t nin = um.size(), nout = sizeof saida;
    char* out = saida;
    if (iconv(cd, &in, &nin, &out, &nout) == static_cast<std::size_t>(-1) || out == saida)
      r += '?';
    else
      r.append(saida, static_cast<std::size_t>(out - saida));
    // A call with null buffers puts the converter back in its initial state, so a failed character
    // cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return r;
}

// A value outside the enumeration passes the switch and leaves the text unconverted.
std::string converte(const std::string& utf8, PaginaCodigo p) {
  switch (p) {
    case PaginaCodigo::pcUTF8: return utf8;
    case PaginaCodigo::pc1252: return cp1252(utf8);
    case PaginaCodigo::pc437: return dosCp(utf8, "IBM437");
    case PaginaCodigo::pc850: return dosCp(utf8, "IBM850");
    case PaginaCodigo::pc852: return dosCp(utf8, "IBM852");
    case PaginaCodigo::pc860: return dosCp(utf8, "IBM860");
    case PaginaCodigo::pcNone: return dosCp(utf8, "ISO-8859-1");
  }
  return utf8;
}

// ESC t n of the code page; none for UTF-8 and for no page.
int numeroPagina(PaginaCodigo p) {
  switch (p) {
    case PaginaCodigo::pc437: return 0;
    case PaginaCodigo::pc850: return 2;
    case PaginaCodigo::pc860: return 3;
    case PaginaCodigo::pc852: return 18;
    case PaginaCodigo::pc1252: return 16;
    default: return -1;
  }
}

// GS ( k cn fn ...: a QR code function with its parameters.
std::string qrFuncao(char fn, const std::string& params) {
  // The length counts cn and fn besides the parameters and goes out low byte first: 300 bytes of
  // QR data plus the "0" before them give 303, sent as 2F 01.
  const std::size_t n = params.size() + 2;
  std::string r;
  r += GS;
  r += "(k";
  r += static_cast<char>(n & 0xFF);
  r += static_cast<char>((n >> 8) & 0xFF);
  r += static_cast<char>(49);
  r += fn;
  r += params;
  return r;
}

// Model, module width and error level are set before the data is stored, and the print function
// draws what was stored, so the order of the calls matters. Width and level are clamped here: a
// width of 20 becomes 16.
std::string qrcode(const std::string& dados, int largura, int nivel) {
  if (dados.size() > 7089) throw std::invalid_argument("Dados do QRCode longos demais.");
  // The explicit length of 2 keeps the zero byte, which would otherwise end the string.
  std::string r = qrFuncao(65, std::string("\x32\x00", 2));  // model 2
  r += qrFuncao(67, std::string(1, static_cast<char>(largura < 1 ? 1 : largura > 16 ? 16 : largura)));
  r += qrFuncao(69, std::string(1, static_cast<char>(48 + (nivel < 0 ? 0 : nivel > 3 ? 3 : nivel))));
  r += qrFuncao(80, "0" + dados);  // store
  r += qrFuncao(81, "0");          // print
  return r;
}

// Everything but digits is dropped before the length test, so "789-1234-56789" passes with its 12
// digits. A 13th digit is passed on as given, without checking it here.
std::string ean13(const std::string& digitos) {
  std::string d;
  for (char c : digitos)
    if (c >= '0' && c <= '9') d += c;
  if (d.size() != 12 && d.size() != 13) throw std::invalid_argument("Codigo EAN-13 invalido: " + digitos);
  std::string r;
  r += GS;
  r += "H";
  r += static_cast<char>(2);  // digits below the bars
  r += GS;
  r += "h";
  r += static_cast<char>(80);  // bar height in dots
  r += GS;
  r += "w";
  r += static_cast<char>(2);  // module width
  r += GS;
  r += "k";
  r += static_cast<char>(67);  // EAN-13, counted form
  // The counted form announces how many digits follow, so 12 and 13 both work without a
  // terminator.
  r += static_cast<char>(d.size());
  r += d;
  r += LF;
  return r;
}

// GS k 73: Code 128 of `dados`; subset C packs each pair of digits into one byte (an
// even count of digits), otherwise subset B carries the characters as they are.
std::string code128(const std::string& dados, bool subsetC) {
  std::string corpo;
  // Subset C needs whole pairs and nothing but digits; other data falls back to subset B even when
  // C was asked for. "1234" becomes the two bytes 12 and 34, four bytes with the "{C" prefix.
  bool digitos = !dados.empty() && dados.size() % 2 == 0;
  for (char c : dados) digitos = digitos && c >= '0' && c <= '9';
  if (subsetC && digitos) {
    corpo = "{C";
    for (std::size_t k = 0; k < dados.size(); k += 2)
      corpo += static_cast<char>((dados[k] - '0') * 10 + (dados[k + 1] - '0'));
  } else {
    corpo = "{B" + dados;
  }
  // The length travels in one byte, so prefix and data together may not exceed 255.
  if (corpo.size() > 255) throw std::invalid_argument("Código 128 longo demais: " + dados);
  std::string r;
  r += GS;
  r += "h";
  r += static_cast<char>(50);  // bar height in dots
  r += GS;
  r += "w";
  r += static_cast<char>(2);  // module width
  r += GS;
  r += "H";
  r += static_cast<char>(0);  // no text below the bars
  r += GS;
  r += "k";
  r += static_cast<char>(73);
  r += static_cast<char>(corpo.size());
  r += corpo;
  r += LF;
  return r;
}

// The printed length of `t`: characters outside tags.
std::size_t visivel(const std::string& t) {
  // Counts code points, not bytes, so a precomposed accented letter is one column. A "<" hides
  // everything up to the next ">", while a ">" outside a tag is counted: "<n>AB</n>" gives 2.
  std::size_t n = 0;
  bool tag = false;
  for (char32_t c : rtl::Utf8ToU32(t)) {
    if (c == '<') tag = true;
    else if (c == '>' && tag) tag = false;
    else if (!tag) ++n;
  }
  return n;
}

}  // namespace

std::string EspalhaColunas(const std::string& campos, int colunas) {
  std::vector<std::string> f;
  std::size_t ini = 0;
  for (std::size_t p; (p = campos.find(':', ini)) != std::string::npos; ini = p + 1) f.push_back(campos.substr(ini, p - ini));
  f.push_back(campos.substr(ini));
  // Returning here also guarantees at least one gap below, where the number of gaps is a divisor.
  if (f.size() == 1) return f[0];
  std::size_t largura = 0;
  for (const auto& x : f) largura += visivel(x);
  const std::size_t vaos = f.size() - 1;
  // Ten columns for "A:B:C": the fields take 3, leaving 7 blanks for 2 gaps, so the gaps get 3 and
  // 4. When there is no more than one blank per gap to share, each gap gets exactly one, and the
  // line may run past its width.
  const std::size_t livres = static_cast<std::size_t>(colunas) > largura + vaos ? colunas - largura : vaos;
  std::string r = f[0];
  for (std::size_t i = 1; i < f.size(); ++i) {
    // Gap i gets its share; the last gaps take the remainder.
    const std::size_t espaco = livres / vaos + (i > vaos - livres % vaos ? 1 : 0);
    r += std::string(espaco, ' ') + f[i];
  }
  return r;
}

std::string EscPosDeTags(const std::string& texto, int linhasEntre, int colunas) {
  OpcoesEscPos o;
  o.linhasEntre = linhasEntre;
  o.colunas = colunas;
  return EscPosDeTags(texto, o);
}

std::string EscPosDeTags(const std::string& texto, const OpcoesEscPos& o) {
  const int linhasEntre = o.linhasEntre;
  // A width of zero or less falls back to 48, so the ruled lines always have a length.
  const std::size_t colunas = static_cast<std::size_t>(o.colunas > 0 ? o.colunas : 48);
  int qrLargura = o.qrLargura;
  int qrNivel = o.qrNivelErro;
  std::string r;
  std::size_t i = 0;
  // Tags are read without regard to letter case ("</N>" closes "<n>").
  const auto comeca = [&](const char* tag) {
    // The position never passes the end of the text, so the subtraction cannot wrap. Only the text
    // is lowered in the comparison, so the tags passed in must be written in lower case.
    const std::size_t n = std::strlen(tag);
    if (texto.size() - i < n) return false;
    for (std::size_t k = 0; k < n; ++k)
      if (std::tolower(static_cast<unsigned char>(texto[i + k])) != static_cast<unsigned char>(tag[k])) return false;
    return true;
  };
  std::string trecho;
  // Must run before a tag appends its bytes, or text that precedes the tag would print after it.
  // Tags start with an ASCII "<", so a flush does not cut a multi-byte UTF-8 character in half.
  const auto despeja = [&] {
    r += converte(trecho, o.pagina);
    trecho.clear();
  };
  // Returns the text between the marks and moves the position past the closing one, so the
  // branches that call it do not advance it themselves.
  const auto conteudo = [&](const char* abre, const char* fecha) {
    const std::size_t ini = i + std::strlen(abre);
    const std::size_t fim = texto.find(fecha, ini);
    if (fim == std::string::npos) throw std::invalid_argument(std::string("Marca ") + abre + " sem fechamento.");
    i = fim + std::strlen(fecha);
    return texto.substr(ini, fim - ini);
  };
  // Each tag compared here ends at its ">", so none is a prefix of another and the order of the
  // branches does not decide which one matches: "<qrcode>" cannot catch "<qrcode_largura>".
  while (i < texto.size()) {
    if (comeca("</zera>")) {
      despeja();
      r += ESC;
      r += "@";
      // ESC @ puts the printer back on its default page, so the page the text is converted to has
      // to be selected again after it.
      if (const int n = numeroPagina(o.pagina); n >= 0) {
        r += ESC;
        r += "t";
        r += static_cast<char>(n);
      }
      i += 7;
    } else if (comeca("<ean13>")) {
      despeja();
      r += ean13(conteudo("<ean13>", "</ean13>"));
    } else if (comeca("<qrcode_largura>")) {
      despeja();
      const std::string n = conteudo("<qrcode_largura>", "</qrcode_largura>");
      try {
        // The new width holds for the QR codes that follow. A number outside 1 to 16 is accepted
        // here because qrcode() clamps it.
        qrLargura = std::stoi(n);
      } catch (const std::exception&) {
        throw std::invalid_argument("Largura do QRCode inválida: " + n);
      }
    } else if (comeca("<qrcode>")) {
      despeja();
      r += qrcode(conteudo("<qrcode>", "</qrcode>"), qrLargura, qrNivel);
    } else if (comeca("<qrcode_error>")) {
      despeja();
      const std::string n = conteudo("<qrcode_error>", "</qrcode_error>");
      // Text that is not a number becomes -1 and is refused by the same range test.
      qrNivel = rtl::StrToIntDef(n, -1);
      if (qrNivel < 0 || qrNivel > 3) throw std::invalid_argument("Nível de erro do QRCode inválido: " + n);
    } else if (comeca("<qrcode_tipo>")) {
      despeja();
      // Model 2 is the only one printed; the tag is read for the texts that name it.
      conteudo("<qrcode_tipo>", "</qrcode_tipo>");
    } else if (comeca("<code128c>")) {
      despeja();
      r += code128(conteudo("<code128c>", "</code128c>"), true);
    } else if (comeca("<code128>")) {
      despeja();
      r += code128(conteudo("<code128>", "</code128>"), false);
    } else if (comeca("</ae>")) {
      despeja();
      // The count is needed because the command ends in a zero byte. The literal is split because
      // "a" is a hex digit and would otherwise be read as part of the \x escape.
      r.append("\x1B" "a\x00", 3);
      i += 5;
    } else if (comeca("</fn>")) {
      despeja();
      r.append("\x1B!\x00" "\x1D!\x00", 6);
      i += 5;
    } else if (comeca("<mp_regiao>")) {
      // A page-mode region: "left,top,height,width,direction" in dots (ESC T, ESC W).
      despeja();
      const std::string v = conteudo("<mp_regiao>", "</mp_regiao>");
      std::vector<int> n;
      std::size_t de = 0;
      // Empty or unreadable fields become -1, so the minimum test below refuses them together with
      // negative values.
      for (std::size_t ate; (ate = v.find(',', de)) != std::string::npos; de = ate + 1)
        n.push_back(rtl::StrToIntDef(v.substr(de, ate - de), -1));
      n.push_back(rtl::StrToIntDef(v.substr(de), -1));
      if (n.size() != 5 || *std::min_element(n.begin(), n.end()) < 0 || n[4] > 3 ||
          *std::max_element(n.begin(), n.end()) > 0xFFFF)
        throw std::invalid_argument("Região do modo página inválida: " + v);
      r += ESC;
      r += "T";
      r += static_cast<char>(n[4]);
      r += ESC;
      r += "W";
      // The tag gives height before width but ESC W takes width first, hence the swapped last two.
      // Each value is sent low byte first: a height of 300 goes out as 2C 01.
      for (const int x : {n[0], n[1], n[3], n[2]}) {
        r += static_cast<char>(x & 0xFF);
        r += static_cast<char>(x >> 8);
      }
    } else if (comeca("<mp>")) {
      despeja();
      r += ESC;
      r += "L";
      i += 4;
    } else if (comeca("</mp>")) {
      // Prints the regions side by side and returns to standard mode.
      despeja();
      r += '\x0C';
      i += 5;
    } else if (comeca("</logo>")) {
      despeja();
      r.append("\x1Cp\x01\x30", 4);  // FS p: the first logo stored in the printer
      i += 7;
    } else if (comeca("</reset>")) {
      despeja();
      r += ESC;
      r += "@";
      i += 8;
    } else if (comeca("</linha_dupla>") || comeca("</linha_simples>")) {
      despeja();
      // The flush leaves the position alone, so the same test can still tell which of the two tags
      // matched.
      const bool dupla = comeca("</linha_dupla>");
      r += std::string(colunas, dupla ? '=' : '-');
      r += LF;
      i += dupla ? 14 : 16;
    } else if (comeca("</ce>")) {
      despeja();
      r += "\x1B" "a\x01";
      i += 5;
    } else if (comeca("</lf>")) {
      despeja();
      r += LF;
      i += 5;
    } else if (comeca("</pular_linhas>")) {
      despeja();
      for (int n = 0; n < linhasEntre; ++n) r += LF;
      i += 15;
    } else if (comeca("</corte>")) {
      despeja();
      r += GS;
      r += "V";
      r += static_cast<char>(1);
      i += 8;
    } else if (const char* const* par = [&]() -> const char* const* {
                 // The lookup sits inside the condition so that the row it finds, tag first and
                 // command second, is at hand in the branch. The table is static, so the returned
                 // pointer outlives the lambda.
                 static const char* const marcas[][2] = {
                     {"<n>", "\x1B" "E\x01"}, {"</n>", "\x1B" "E\x00"}, {"<e>", "\x1D!\x11"}, {"</e>", "\x1D!\x00"},
                     {"<a>", "\x1B" "a\x01"}, {"</a>", "\x1B" "a\x00"}, {"<in>", "\x1D" "B\x01"},
                     {"</in>", "\x1D" "B\x00"}, {"<c>", "\x1B!\x01"},     {"</c>", "\x1B!\x00"},
                     {"<s>", "\x1B-\x01"},     {"</s>", "\x1B-\x00"},   {"<i>", "\x1B" "4\x01"},
                     {"</i>", "\x1B" "5\x00"}};
                 for (const auto& m : marcas)
                   if (comeca(m[0])) return m;
                 return nullptr;
               }()) {
      despeja();
      const std::string tag = par[0];
      // Each command is three bytes, the last one possibly zero.
      r.append(par[1], 3);
      i += tag.size();
    } else if (comeca("</corte_total>")) {
      // Unlike "</corte>", this tag feeds paper before the cut, which moves the last printed lines
      // towards or past the blade.
      despeja();
      for (int n = 0; n < linhasEntre; ++n) r += LF;
      r += GS;
      r += "V";
      r += static_cast<char>(0);
      i += 14;
    } else {
      // CR LF and a lone CR both become one LF. A "<" that starts no known tag also lands here and
      // prints as ordinary text.
      trecho += texto[i] == '\r' ? '\n' : texto[i];
      if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      ++i;
    }
  }
  // Text after the last tag is still in the buffer.
  despeja();
  return r;
}

void EnviaRaw(const std::string& destino, const std::string& bytes, int timeoutMs) {
  // The print system does its own waiting, so the timeout is not passed on for a queue.
  if (destino.rfind("RAW:", 0) == 0) return EnviaFilaRaw(destino.substr(4), bytes);
  if (destino.rfind("tcp:", 0) != 0) {
    // Append mode adds to a spool file without wiping the jobs already in it.
    std::ofstream f(destino, std::ios::binary | std::ios::app);
    if (!f) throw std::runtime_error("Impressora não encontrada: " + destino);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes out buffered bytes so that a failed write shows in the stream's state before
    // the function returns.
    f.flush();
    if (!f) throw std::runtime_error("Falha ao gravar na impressora: " + destino);
    return;
  }
#ifdef _WIN32
  (void)timeoutMs;
  throw std::runtime_error("Impressora de rede não suportada nesta plataforma: " + destino);
#else
  const std::string resto = destino.substr(4);
  // "tcp:cozinha:9100" splits at its last colon into host "cozinha" and port "9100"; without a
  // colon the whole rest is the host and the port is 9100.
  const auto p = resto.rfind(':');
  const std::string host = p == std::string::npos ? resto : resto.substr(0, p);
  const std::string porta = p == std::string::npos ? "9100" : resto.substr(p + 1);
  addrinfo dica{};
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  if (getaddrinfo(host.c_str(), porta.c_str(), &dica, &lista) != 0 || !lista)
    throw std::runtime_error("Impressora não encontrada: " + destino);
  int s = -1;
  // Tries the resolved addresses in turn. A failed connection closes its socket and resets it to
  // -1, which keeps the loop going; the first success ends it.
  for (addrinfo* a = lista; a && s < 0; a = a->ai_next) {
    s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (s >= 0 && connect(s, a->ai_addr, a->ai_addrlen) != 0) {
      close(s);
      s = -1;
    }
  }
  freeaddrinfo(lista);
  if (s < 0) throw std::runtime_error("Porta da impressora não disponível: " + destino);
  std::size_t enviado = 0;
  while (enviado < bytes.size()) {
    pollfd pf{s, POLLOUT, 0};
    // The timeout limits each wait for room to send, not the whole transfer. A timeout or an error
    // only leaves the loop; the byte count below turns it into an exception after the socket is
    // closed.
    if (poll(&pf, 1, timeoutMs) <= 0) break;
    // The call may take only part of the data, so the loop resumes from the count already sent.
    // MSG_NOSIGNAL turns a connection closed by the printer into an error return instead of a
    // SIGPIPE that could end the process.
    const ssize_t n = send(s, bytes.data() + enviado, bytes.size() - enviado, MSG_NOSIGNAL);
    if (n <= 0) break;
    enviado += static_cast<std::size_t>(n);
  }
  close(s);
  if (enviado < bytes.size()) throw std::runtime_error("Falha ao enviar para a impressora: " + destino);
#endif
}

}  // namespace devices
