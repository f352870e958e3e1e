#include "platform/devices/escpos.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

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

}  // namespace

std::string EscPosDeTags(const std::string& texto, int linhasEntre, int colunas) {
  std::string r;
  std::size_t i = 0;
  const auto comeca = [&](const char* tag) { return texto.compare(i, std::strlen(tag), tag) == 0; };
  std::string trecho;
  const auto despeja = [&] {
    r += cp1252(trecho);
    trecho.clear();
  };
  // The print mode of ESC !: bold 0x08, double height 0x10, double width 0x20.
  int modo = 0;
  struct Marca {
    const char *abre, *fecha;
    int bit;
  };
  static const Marca marcas[] = {{"<n>", "</n>", 0x08}, {"<a>", "</a>", 0x10}, {"<e>", "</e>", 0x20}};
  const auto trocaModo = [&](int novo) {
    despeja();
    modo = novo;
    r += ESC;
    r += "!";
    r += static_cast<char>(modo);
  };
  while (i < texto.size()) {
    bool marcou = false;
    for (const auto& m : marcas) {
      if (comeca(m.abre)) {
        trocaModo(modo | m.bit);
        i += std::strlen(m.abre);
        marcou = true;
        break;
      }
      if (comeca(m.fecha)) {
        trocaModo(modo & ~m.bit);
        i += std::strlen(m.fecha);
        marcou = true;
        break;
      }
    }
    if (marcou) continue;
    if (comeca("<in>") || comeca("</in>")) {
      despeja();
      const bool liga = comeca("<in>");
      r += GS;
      r += "B";
      r += static_cast<char>(liga ? 1 : 0);
      i += liga ? 4 : 5;
    } else if (comeca("</linha_dupla>")) {
      despeja();
      r += std::string(static_cast<std::size_t>(colunas > 0 ? colunas : 0), '=');
      i += 14;
    } else if (comeca("</zera>")) {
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
