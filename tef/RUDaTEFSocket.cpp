/*
 * Implements the client over POSIX sockets, with poll bounding each wait for input. Conectar opens
 * the descriptor that Enviar and ReceberAte need, and Fechar releases it. A failed send or receive
 * leaves it open, so closing or reconnecting is up to the caller. Bytes that arrive beyond a
 * terminator stay buffered between reads, and each outcome is stored for UltimoErro and TextoErro.
 */
#include "tef/RUDaTEFSocket.h"

#include <cerrno>
#include <cstring>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tef {

namespace {
// An errno without a named constant is shifted by 10000, so 113 becomes 10113 and TextoErro can
// subtract it again for strerror.
int traduz(int e) {
  switch (e) {
    case ECONNREFUSED: return TRUDaTEFSocket::kRecusada;
    case ECONNRESET:
    case EPIPE: return TRUDaTEFSocket::kReset;
    case ENOTCONN: return TRUDaTEFSocket::kNaoConectado;
    case ETIMEDOUT: return TRUDaTEFSocket::kTempoEsgotado;
    default: return e == 0 ? 0 : 10000 + e;
  }
}
}  // namespace

int TRUDaTEFSocket::Conectar(const std::string& host, const std::string& porta) {
  // Also drops buffered bytes, so an old connection's answer is not read as the new one's.
  Fechar();
  addrinfo dicas{};
  dicas.ai_family = AF_UNSPEC;
  dicas.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  if (::getaddrinfo(host.c_str(), porta.c_str(), &dicas, &lista) != 0 || !lista) return erro_ = 11001;
  erro_ = kRecusada;
  for (addrinfo* a = lista; a; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd < 0) continue;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      fd_ = fd;
      erro_ = 0;
      break;
    }
    // The last address that fails to connect decides the error reported.
    erro_ = traduz(errno);
    ::close(fd);
  }
  ::freeaddrinfo(lista);
  return erro_;
}

void TRUDaTEFSocket::Fechar() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pendente_.clear();
}

int TRUDaTEFSocket::Enviar(const std::string& dados) {
  if (fd_ < 0) return erro_ = kNaoConectado;
  std::size_t enviado = 0;
  while (enviado < dados.size()) {
    // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a SIGPIPE that could end the process.
    ssize_t n = ::send(fd_, dados.data() + enviado, dados.size() - enviado, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return erro_ = traduz(errno);
    }
    enviado += static_cast<std::size_t>(n);
  }
  return erro_ = 0;
}

int TRUDaTEFSocket::ReceberAte(const std::string& terminador, int timeoutMs, std::string& dados) {
  dados.clear();
  if (fd_ < 0) return erro_ = kNaoConectado;
  for (;;) {
    // Searched before waiting: if "A;B;" arrives at once, the second call returns B without
    // polling.
    auto p = pendente_.find(terminador);
    if (p != std::string::npos) {
      dados = pendente_.substr(0, p);
      pendente_.erase(0, p + terminador.size());
      return erro_ = 0;
    }
    pollfd pf{fd_, POLLIN, 0};
    int r = ::poll(&pf, 1, timeoutMs);
    if (r == 0) return erro_ = kTempoEsgotado;
    if (r < 0) {
      if (errno == EINTR) continue;
      return erro_ = traduz(errno);
    }
    char buf[4096];
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n == 0) return erro_ = kReset;
    if (n < 0) {
      if (errno == EINTR) continue;
      return erro_ = traduz(errno);
    }
    pendente_.append(buf, static_cast<std::size_t>(n));
  }
}

std::string TRUDaTEFSocket::TextoErro() const {
  switch (erro_) {
    case 0: return "";
    case kRecusada: return "Connection refused";
    case kReset: return "Connection reset by peer";
    case kNaoConectado: return "Socket is not connected";
    case kTempoEsgotado: return "Connection timed out";
    case 11001: return "Host not found";
    default: return erro_ > 10000 ? std::strerror(erro_ - 10000) : "Socket error";
  }
}

}  // namespace tef
