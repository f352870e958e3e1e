#include "platform/net/tests/smtp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace testing_support {

struct SmtpTestServer::State {
  std::string user, password;
  int listenFd = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<ReceivedMail> mails;
};

namespace {

std::string decode64(const std::string& in) {
  static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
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

bool readLine(int fd, std::string& buf, std::string& line) {
  for (;;) {
    const auto p = buf.find("\r\n");
    if (p != std::string::npos) {
      line = buf.substr(0, p);
      buf.erase(0, p + 2);
      return true;
    }
    char tmp[4096];
    const ssize_t n = ::recv(fd, tmp, sizeof tmp, 0);
    if (n <= 0) return false;
    buf.append(tmp, static_cast<size_t>(n));
  }
}

void send(int fd, const std::string& s) { (void)!::send(fd, s.data(), s.size(), MSG_NOSIGNAL); }

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void session(SmtpTestServer::State& st, int fd) {
  std::string buf, line;
  send(fd, "220 teste ESMTP\r\n");
  ReceivedMail m;
  bool authed = st.user.empty();
  while (readLine(fd, buf, line)) {
    const std::string cmd = upper(line.substr(0, line.find(' ')));
    if (cmd == "EHLO" || cmd == "HELO") {
      send(fd, "250-teste\r\n250 AUTH PLAIN LOGIN\r\n");
    } else if (cmd == "AUTH") {
      std::string user, pass;
      const std::string resto = line.size() > 5 ? line.substr(5) : "";
      if (upper(resto.substr(0, 5)) == "PLAIN") {
        std::string cred = resto.size() > 6 ? resto.substr(6) : "";
        if (cred.empty()) {
          send(fd, "334 \r\n");
          if (!readLine(fd, buf, cred)) return;
        }
        const std::string d = decode64(cred);
        const auto a = d.find('\0'), b = d.find('\0', a + 1);
        if (a != std::string::npos && b != std::string::npos) user = d.substr(a + 1, b - a - 1), pass = d.substr(b + 1);
      } else {
        std::string u, p;
        send(fd, "334 VXNlcm5hbWU6\r\n");
        if (!readLine(fd, buf, u)) return;
        send(fd, "334 UGFzc3dvcmQ6\r\n");
        if (!readLine(fd, buf, p)) return;
        user = decode64(u), pass = decode64(p);
      }
      authed = user == st.user && pass == st.password;
      send(fd, authed ? "235 ok\r\n" : "535 authentication failed\r\n");
    } else if (cmd == "MAIL") {
      if (!authed) {
        send(fd, "530 authentication required\r\n");
        continue;
      }
      m = {};
      m.from = line.substr(line.find(':') + 1);
      send(fd, "250 ok\r\n");
    } else if (cmd == "RCPT") {
      m.to.push_back(line.substr(line.find(':') + 1));
      send(fd, "250 ok\r\n");
    } else if (cmd == "DATA") {
      send(fd, "354 go\r\n");
      std::string data;
      while (readLine(fd, buf, line) && line != ".") data += line + "\r\n";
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

}  // namespace

SmtpTestServer::SmtpTestServer(std::string user, std::string password) : state_(std::make_shared<State>()) {
  state_->user = std::move(user);
  state_->password = std::move(password);
  state_->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(state_->listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(state_->listenFd, reinterpret_cast<sockaddr*>(&a), &len);
  state_->port = ntohs(a.sin_port);
  ::listen(state_->listenFd, 4);
  auto st = state_;
  state_->thread = std::thread([st] {
    while (!st->stop) {
      const int fd = ::accept(st->listenFd, nullptr, nullptr);
      if (fd < 0) return;
      session(*st, fd);
      ::close(fd);
    }
  });
}

SmtpTestServer::~SmtpTestServer() {
  state_->stop = true;
  ::shutdown(state_->listenFd, SHUT_RDWR);
  ::close(state_->listenFd);
  if (state_->thread.joinable()) state_->thread.join();
}

int SmtpTestServer::port() const { return state_->port; }

std::vector<ReceivedMail> SmtpTestServer::mails() const {
  std::lock_guard<std::mutex> g(state_->mutex);
  return state_->mails;
}

}  // namespace testing_support
