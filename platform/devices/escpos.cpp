#include "platform/devices/escpos.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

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

std::string cp1252(const std::string& utf8) {
  std::string r;
  for (char32_t c : rtl::Utf8ToU32(utf8)) {
    const int b = c < 0x80 ? static_cast<int>(c) : rtl::UnicodeToCp1252(c);
    r += b < 0 ? '?' : static_cast<char>(b);
  }
  return r;
}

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
  r += static_cast<char>(d.size());
  r += d;
  r += LF;
  return r;
}

// The printed length of `t`: characters outside tags.
std::size_t visivel(const std::string& t) {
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
  if (f.size() == 1) return f[0];
  std::size_t largura = 0;
  for (const auto& x : f) largura += visivel(x);
  const std::size_t vaos = f.size() - 1;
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
  std::string r;
  std::size_t i = 0;
  const auto comeca = [&](const char* tag) { return texto.compare(i, std::strlen(tag), tag) == 0; };
  std::string trecho;
  const auto despeja = [&] {
    r += cp1252(trecho);
    trecho.clear();
  };
  while (i < texto.size()) {
    if (comeca("</zera>")) {
      despeja();
      r += ESC;
      r += "@";
      r += ESC;
      r += "t";
      r += static_cast<char>(16);  // code page 1252
      i += 7;
    } else if (comeca("<ean13>")) {
      despeja();
      const std::size_t fim = texto.find("</ean13>", i);
      if (fim == std::string::npos) throw std::invalid_argument("Marca <ean13> sem fechamento.");
      r += ean13(texto.substr(i + 7, fim - i - 7));
      i = fim + 8;
    } else if (comeca("</linha_dupla>")) {
      despeja();
      r += std::string(static_cast<std::size_t>(colunas > 0 ? colunas : 48), '=');
      r += LF;
      i += 14;
    } else if (const char* const* par = [&]() -> const char* const* {
                 static const char* const marcas[][2] = {
                     {"<n>", "\x1B" "E\x01"}, {"</n>", "\x1B" "E\x00"}, {"<e>", "\x1D!\x11"}, {"</e>", "\x1D!\x00"},
                     {"<a>", "\x1B" "a\x01"}, {"</a>", "\x1B" "a\x00"}, {"<in>", "\x1D" "B\x01"},
                     {"</in>", "\x1D" "B\x00"}};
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
      despeja();
      for (int n = 0; n < linhasEntre; ++n) r += LF;
      r += GS;
      r += "V";
      r += static_cast<char>(0);
      i += 14;
    } else {
      trecho += texto[i] == '\r' ? '\n' : texto[i];
      if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
      ++i;
    }
  }
  despeja();
  return r;
}

void EnviaRaw(const std::string& destino, const std::string& bytes, int timeoutMs) {
  if (destino.rfind("tcp:", 0) != 0) {
    std::ofstream f(destino, std::ios::binary | std::ios::app);
    if (!f) throw std::runtime_error("Impressora não encontrada: " + destino);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.flush();
    if (!f) throw std::runtime_error("Falha ao gravar na impressora: " + destino);
    return;
  }
#ifdef _WIN32
  (void)timeoutMs;
  throw std::runtime_error("Impressora de rede não suportada nesta plataforma: " + destino);
#else
  const std::string resto = destino.substr(4);
  const auto p = resto.rfind(':');
  const std::string host = p == std::string::npos ? resto : resto.substr(0, p);
  const std::string porta = p == std::string::npos ? "9100" : resto.substr(p + 1);
  addrinfo dica{};
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  if (getaddrinfo(host.c_str(), porta.c_str(), &dica, &lista) != 0 || !lista)
    throw std::runtime_error("Impressora não encontrada: " + destino);
  int s = -1;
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
    if (poll(&pf, 1, timeoutMs) <= 0) break;
    const ssize_t n = send(s, bytes.data() + enviado, bytes.size() - enviado, MSG_NOSIGNAL);
    if (n <= 0) break;
    enviado += static_cast<std::size_t>(n);
  }
  close(s);
  if (enviado < bytes.size()) throw std::runtime_error("Falha ao enviar para a impressora: " + destino);
#endif
}

}  // namespace devices
