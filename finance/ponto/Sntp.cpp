/*
 * Asks a time server for the time over UDP and converts the answer to local date and time. One
 * request is sent, then packets are read until one echoes the request's random identifier or a
 * single deadline passes. That matching answer is either converted or refused; there is no second
 * request. Failures are raised as ErroSntp, and the socket closes itself on each way out.
 */
#include "finance/ponto/Sntp.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>

namespace ponto {

namespace {

constexpr std::uint32_t kEra1900Para1970 = 2208988800u;

// Most significant byte first, the network order: bytes 00 00 01 02 give 258. Widening before the
// shift keeps a high first byte out of the sign bit of int.
std::uint32_t le32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
void escreve32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// Owns the descriptor so that each throw after the socket is opened still closes it. A copy would
// close the same descriptor twice.
struct Soquete {
  int fd = -1;
  ~Soquete() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

rtl::DateTime HoraLocalNtp(std::uint32_t segundos, std::uint32_t fracao) {
  // Timestamps before 1968 belong to the era that began in 2036 (RFC 4330, section 3).
  std::int64_t s = segundos;
  // With the top bit clear, 0 becomes 4294967296, which is 2085978496 after the 1970 shift: 7
  // February 2036, 06:28:16 UTC.
  if ((segundos & 0x80000000u) == 0) s += 4294967296LL;
  const std::time_t t = static_cast<std::time_t>(s - kEra1900Para1970);
  std::tm local{};
  localtime_r(&t, &local);
  // The fraction counts 1/2^32 of a second: 0x80000000 gives 500. The product needs 64 bits, and
  // the result stays within 999.
  const int ms = static_cast<int>((static_cast<std::uint64_t>(fracao) * 1000) >> 32);
  return {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, {local.tm_hour, local.tm_min, local.tm_sec, ms}};
}

rtl::DateTime ConsultaSntp(const OpcoesSntp& o) {
  if (o.servidor.empty()) throw ErroSntp("Servidor de hora não configurado.");
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_DGRAM;
  addrinfo* lista = nullptr;
  const std::string porta = std::to_string(o.porta);
  if (::getaddrinfo(o.servidor.c_str(), porta.c_str(), &dica, &lista) != 0 || !lista)
    throw ErroSntp("Servidor de hora não encontrado: " + o.servidor + ".");
  Soquete s;
  s.fd = ::socket(lista->ai_family, lista->ai_socktype, lista->ai_protocol);
  // Connecting a UDP socket sends nothing; it fixes the peer, so send needs no address and recv
  // takes only that peer's packets. Only the first address found is tried.
  const bool conectou = s.fd >= 0 && ::connect(s.fd, lista->ai_addr, lista->ai_addrlen) == 0;
  ::freeaddrinfo(lista);
  if (!conectou) throw ErroSntp("Não foi possivel abrir a conexão com o servidor de hora.");

  std::array<unsigned char, 48> pedido{};
  pedido[0] = 0x23;  // LI 0, version 4, mode 3 (client)
  // A random transmit timestamp identifies this request; the answer's originate must match.
  std::random_device rd;
  const std::uint32_t id1 = rd(), id2 = rd();
  escreve32(&pedido[40], id1);
  escreve32(&pedido[44], id2);
  if (::send(s.fd, pedido.data(), pedido.size(), 0) != static_cast<ssize_t>(pedido.size()))
    throw ErroSntp("Não foi possivel enviar o pedido ao servidor de hora.");

  // The deadline is set once, on a clock that system time changes do not move, so stray packets
  // cannot prolong the wait.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(o.esperaMs);
  for (;;) {
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    if (resta <= 0) throw ErroSntp("O servidor de hora não respondeu.");
    pollfd p{s.fd, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(resta));
    if (r <= 0) throw ErroSntp("O servidor de hora não respondeu.");
    std::array<unsigned char, 512> resposta{};
    const ssize_t n = ::recv(s.fd, resposta.data(), resposta.size(), 0);
    // A failed recv gives -1 and also lands here, returning to the wait.
    if (n < 48) continue;  // not an NTP packet
    // A server copies the request's transmit timestamp, bytes 40 to 47, into bytes 24 to 31 of its
    // answer.
    if (le32(&resposta[24]) != id1 || le32(&resposta[28]) != id2) continue;  // not our answer
    // A first byte of 0x24 splits into salto 0, versao 4 and modo 4, a server's answer; salto 3
    // would mean an unsynchronised clock.
    const int modo = resposta[0] & 0x07;
    const int versao = (resposta[0] >> 3) & 0x07;
    const int estrato = resposta[1];
    const int salto = resposta[0] >> 6;
    const std::uint32_t seg = le32(&resposta[40]), frac = le32(&resposta[44]);
    if (modo != 4 || versao == 0 || salto == 3 || estrato < 1 || estrato > 15 || (seg == 0 && frac == 0))
      throw ErroSntp("O servidor de hora respondeu sem uma hora valida.");
    return HoraLocalNtp(seg, frac);
  }
}

}  // namespace ponto
