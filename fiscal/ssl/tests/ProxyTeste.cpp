#include "fiscal/ssl/tests/ProxyTeste.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fiscal_teste {

ProxyTeste::ProxyTeste() {
  escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  // sin_port is still zero, so bind takes a free port and getsockname writes the one chosen back
  // into a.
  if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 8) != 0 ||
      ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    throw std::runtime_error("proxy de teste não abriu");
  porta_ = ntohs(a.sin_port);
  t_ = std::thread([this] {
    while (!parar_) {
      pollfd p{escuta_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(escuta_, nullptr, nullptr);
      if (c >= 0) trabalhos_.emplace_back([this, c] { Atender(c); });
    }
  });
}

ProxyTeste::~ProxyTeste() {
  parar_ = true;
  t_.join();
  // The accepting thread is joined first because it is the one that adds to trabalhos_; after that
  // the vector no longer changes under this loop.
  for (auto& t : trabalhos_) t.join();
  ::close(escuta_);
}

void ProxyTeste::Atender(int cliente) {
  std::string pedido;
  char buf[4096];
  while (pedido.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(cliente, buf, sizeof buf, 0);
    if (n <= 0) {
      ::close(cliente);
      return;
    }
    pedido.append(buf, static_cast<std::size_t>(n));
  }
  const std::string linha = pedido.substr(0, pedido.find("\r\n"));
  conexoes.push_back(linha.substr(0, linha.rfind(' ')));
  const auto pa = pedido.find("Proxy-Authorization: ");
  if (pa != std::string::npos) autorizacao = pedido.substr(pa + 21, pedido.find("\r\n", pa) - pa - 21);
  const auto dp = linha.rfind(':');
  const int porta = std::stoi(linha.substr(dp + 1, linha.rfind(' ') - dp - 1));
  const int destino = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(porta));
  if (::connect(destino, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    const char* r = "HTTP/1.1 502 Bad Gateway\r\n\r\n";
    ::send(cliente, r, std::char_traits<char>::length(r), 0);
    ::close(cliente);
    ::close(destino);
    return;
  }
  const char* ok = "HTTP/1.1 200 Connection established\r\n\r\n";
  ::send(cliente, ok, std::char_traits<char>::length(ok), 0);
  pollfd p[2] = {{cliente, POLLIN, 0}, {destino, POLLIN, 0}};
  while (!parar_) {
    if (::poll(p, 2, 50) < 0) break;
    bool fim = false;
    for (int i = 0; i < 2 && !fim; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
      // MSG_NOSIGNAL makes a send to a closed peer return an error, which ends the relay, instead
      // of raising SIGPIPE and killing the test process.
      if (n <= 0 || ::send(p[1 - i].fd, buf, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) fim = true;
    }
    if (fim) break;
  }
  ::close(cliente);
  ::close(destino);
}

}  // namespace fiscal_teste
