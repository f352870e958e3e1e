/*
 * Plays the server side of an SMTP conversation over a loopback socket, in one background thread
 * that serves one client at a time. The constructors fill State and call escuta, which binds in
 * the caller's thread and only then starts the loop, so port() is already known when construction
 * ends. For each accepted socket a Canal hides whether TLS is in use, and session reads its lines,
 * asks recusaDe for a planned refusal and answers. The mutex guards what the test thread and
 * session share; the account, TLS mode and context are set before the thread starts.
 */
#include "platform/net/tests/smtp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

struct SmtpTestServer::State {
  std::string user, password;
  SmtpTls tls = SmtpTls::None;
  SSL_CTX* ctx = nullptr;
  int listenFd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<ReceivedMail> mails;
  struct Recusa {
    std::string resposta;
    int vezes;
  };
  // Keyed by the upper-cased command word, since session looks commands up in that form.
  std::map<std::string, Recusa> recusas;
  std::map<std::string, int> contagem;
  std::vector<bool> authTls;

  // The refusal of `cmd` to answer now, or empty text; counts the command.
  std::string recusaDe(const std::string& cmd) {
    std::lock_guard<std::mutex> g(mutex);
    ++contagem[cmd];
    auto it = recusas.find(cmd);
    if (it == recusas.end() || it->second.vezes == 0) return {};
    // A negative count is left alone and so never runs out. With 2, the calls leave 1 and then 0,
    // and the third command gets the normal answer.
    if (it->second.vezes > 0) --it->second.vezes;
    return it->second.resposta;
  }
};

namespace {

// One client connection, plain or under TLS.
struct Canal {
  // Not closed here: the accept loop closes it after this object is destroyed, so SSL_shutdown
  // still has an open socket.
  int fd;
  SSL* ssl = nullptr;
  ~Canal() {
    if (ssl) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
  }
  bool inicia(SSL_CTX* ctx) {
    ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) return true;
    // OpenSSL queues errors per thread, and this same thread goes on to serve later clients.
    ERR_clear_error();
    return false;
  }
  ssize_t recebe(char* b, size_t n) { return ssl ? SSL_read(ssl, b, static_cast<int>(n)) : ::recv(fd, b, n, 0); }
  void envia(const std::string& s) {
    if (ssl)
      SSL_write(ssl, s.data(), static_cast<int>(s.size()));
    else
      (void)!::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
  }
};

std::string decode64(const std::string& in) {
  static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // `bits` counts how many bits beyond a whole byte are waiting, less 8. For "YWI=": Y (24) gives
  // -2; W (22) gives 4, so 1558 >> 4 = 97, 'a'; I (8) gives 2, and the low byte of 99720 >> 2 is
  // 98, 'b'; "=" ends the loop.
  int val = 0, bits = -8;
  for (char c : in) {
    const auto p = chars.find(c);
    if (p == std::string::npos) break;
    val = (val << 6) + static_cast<int>(p);
    bits += 6;
    if (bits >= 0) {
      out += static_cast<char>((val >> bits) & 0xFF);
      bits -= 8;
    }
  }
  return out;
}

// Bytes after the first line end stay in `buf` for the next call, so commands sent together are
// answered one by one. False means that the connection ended or failed before a whole line came.
bool readLine(Canal& fd, std::string& buf, std::string& line) {
  for (;;) {
    const auto p = buf.find("\r\n");
    if (p != std::string::npos) {
      line = buf.substr(0, p);
      buf.erase(0, p + 2);
      return true;
    }
    char tmp[4096];
    const ssize_t n = fd.recebe(tmp, sizeof tmp);
    if (n <= 0) return false;
    buf.append(tmp, static_cast<size_t>(n));
  }
}

void send(Canal& fd, const std::string& s) { fd.envia(s); }

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void session(SmtpTestServer::State& st, Canal& fd) {
  std::string buf, line;
  // With implicit TLS the handshake comes before the greeting, which then travels encrypted.
  if (st.tls == SmtpTls::Implicit && !fd.inicia(st.ctx)) return;
  send(fd, "220 teste ESMTP\r\n");
  ReceivedMail m;
  // An empty user means that no login is required before MAIL.
  bool authed = st.user.empty();
  while (readLine(fd, buf, line)) {
    const std::string cmd = upper(line.substr(0, line.find(' ')));
    const std::string recusa = st.recusaDe(cmd);
    // DATA is let through because its refusal must wait until the message text has been read;
    // otherwise those lines would be taken for commands. Any other refused command, even QUIT,
    // leaves the connection open.
    if (!recusa.empty() && cmd != "DATA") {
      send(fd, recusa + "\r\n");
      continue;
    }
    if (cmd == "EHLO" || cmd == "HELO") {
      send(fd, st.tls == SmtpTls::StartTls && !fd.ssl ? "250-teste\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n"
                                                      : "250-teste\r\n250 AUTH PLAIN LOGIN\r\n");
    } else if (cmd == "STARTTLS") {
      if (st.tls != SmtpTls::StartTls || fd.ssl) {
        send(fd, "502 5.5.1 comando nao implementado\r\n");
        continue;
      }
      send(fd, "220 2.0.0 pronto para TLS\r\n");
      // Plain text already buffered is dropped, so that nothing sent before the handshake is
      // answered as if it had come under TLS.
      buf.clear();
      if (!fd.inicia(st.ctx)) return;
      // A login made before the upgrade no longer counts.
      authed = st.user.empty();
    } else if (cmd == "AUTH") {
      std::string user, pass;
      // For "AUTH PLAIN abc" this is "PLAIN abc", and the credentials start at its position 6.
      const std::string resto = line.size() > 5 ? line.substr(5) : "";
      if (upper(resto.substr(0, 5)) == "PLAIN") {
        std::string cred = resto.size() > 6 ? resto.substr(6) : "";
        // The client may leave the credentials out of the command; an empty challenge then asks
        // for them on a line of their own.
        if (cred.empty()) {
          send(fd, "334 \r\n");
          if (!readLine(fd, buf, cred)) return;
        }
        const std::string d = decode64(cred);
        // The user lies between the two NUL bytes and the password after the second. With NUL
        // "ana" NUL "x1", a is 0 and b is 4, giving "ana" and "x1". If either NUL is missing, both
        // stay empty.
        const auto a = d.find('\0'), b = d.find('\0', a + 1);
        if (a != std::string::npos && b != std::string::npos) user = d.substr(a + 1, b - a - 1), pass = d.substr(b + 1);
      } else {
        // Any mechanism but PLAIN is handled as LOGIN, with the user and the password each asked
        // for in turn.
        std::string u, p;
        send(fd, "334 VXNlcm5hbWU6\r\n");
        if (!readLine(fd, buf, u)) return;
        send(fd, "334 UGFzc3dvcmQ6\r\n");
        if (!readLine(fd, buf, p)) return;
        user = decode64(u), pass = decode64(p);
      }
      {
        std::lock_guard<std::mutex> g(st.mutex);
        // Noted before the account is checked, so failed logins appear too; an AUTH refused
        // through recusa never gets here.
        st.authTls.push_back(fd.ssl != nullptr);
      }
      authed = user == st.user && pass == st.password;
      send(fd, authed ? "235 ok\r\n" : "535 authentication failed\r\n");
    } else if (cmd == "MAIL") {
      if (!authed) {
        send(fd, "530 authentication required\r\n");
        continue;
      }
      // Each accepted MAIL starts a new envelope, dropping the recipients of the one before.
      m = {};
      // Everything after the colon is kept, brackets and parameters included: "MAIL FROM:<ana>
      // SIZE=10" gives "<ana> SIZE=10".
      m.from = line.substr(line.find(':') + 1);
      send(fd, "250 ok\r\n");
    } else if (cmd == "RCPT") {
      m.to.push_back(line.substr(line.find(':') + 1));
      send(fd, "250 ok\r\n");
    } else if (cmd == "DATA") {
      send(fd, "354 go\r\n");
      std::string data;
      while (readLine(fd, buf, line) && line != ".") data += line + "\r\n";
      if (!recusa.empty()) {
        send(fd, recusa + "\r\n");
        continue;
      }
      m.data = data;
      {
        std::lock_guard<std::mutex> g(st.mutex);
        st.mails.push_back(m);
      }
      send(fd, "250 queued\r\n");
    } else if (cmd == "QUIT") {
      send(fd, "221 bye\r\n");
      return;
    } else {
      send(fd, "250 ok\r\n");
    }
  }
}

void escuta(const std::shared_ptr<SmtpTestServer::State>& st, int port) {
  st->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (::bind(st->listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(st->listenFd);
    throw std::runtime_error("porta " + std::to_string(port) + " ocupada");
  }
  socklen_t len = sizeof a;
  ::getsockname(st->listenFd, reinterpret_cast<sockaddr*>(&a), &len);
  // When port 0 was asked for, the system chose one during bind, and this reads it back.
  st->port = ntohs(a.sin_port);
  ::listen(st->listenFd, 4);
  st->thread = std::thread([st] {
    while (!st->stop) {
      const int fd = ::accept(st->listenFd, nullptr, nullptr);
      // The destructor's shutdown of the listening socket makes accept fail, which ends the
      // thread.
      if (fd < 0) return;
      {
        Canal canal{fd};
        session(*st, canal);
      }
      ::close(fd);
    }
  });
}

}  // namespace

SmtpTestServer::SmtpTestServer(std::string user, std::string password, int port)
    : state_(std::make_shared<State>()) {
  state_->user = std::move(user);
  state_->password = std::move(password);
  escuta(state_, port);
}

SmtpTestServer::SmtpTestServer(std::string user, std::string password, SmtpTls tls, const std::string& certPem,
                               const std::string& keyPem)
    : state_(std::make_shared<State>()) {
  state_->user = std::move(user);
  state_->password = std::move(password);
  state_->tls = tls;
  if (tls != SmtpTls::None) {
    // A client that drops the connection during the handshake must not end the test with
    // SIGPIPE (OpenSSL writes to the socket without MSG_NOSIGNAL).
    std::signal(SIGPIPE, SIG_IGN);
    state_->ctx = SSL_CTX_new(TLS_server_method());
    if (!state_->ctx || SSL_CTX_use_certificate_chain_file(state_->ctx, certPem.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(state_->ctx, keyPem.c_str(), SSL_FILETYPE_PEM) != 1) {
      if (state_->ctx) SSL_CTX_free(state_->ctx);
      throw std::runtime_error("certificado do servidor de teste não carregou");
    }
  }
  escuta(state_, 0);
}

SmtpTestServer::~SmtpTestServer() {
  // The order matters: the flag and the closed socket stop the loop, and join comes before the
  // context is freed because a session may still use it. Join waits for a running session, which
  // ends once its client quits or disconnects.
  state_->stop = true;
  ::shutdown(state_->listenFd, SHUT_RDWR);
  ::close(state_->listenFd);
  if (state_->thread.joinable()) state_->thread.join();
  if (state_->ctx) SSL_CTX_free(state_->ctx);
}

int SmtpTestServer::port() const { return state_->port; }

std::vector<ReceivedMail> SmtpTestServer::mails() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->mails;
}


void SmtpTestServer::recusa(const std::string& comando, const std::string& resposta, int vezes) {
  std::lock_guard<std::mutex> g(state_->mutex);
  // Replaces any earlier refusal of the same command, along with what was left of its count.
  state_->recusas[comando] = {resposta, vezes};
}

int SmtpTestServer::vezes(const std::string& comando) const {
  std::lock_guard<std::mutex> g(state_->mutex);
  const auto it = state_->contagem.find(comando);
  return it == state_->contagem.end() ? 0 : it->second;
}

std::vector<bool> SmtpTestServer::autenticacoesSobTls() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->authTls;
}

}  // namespace testing_support
