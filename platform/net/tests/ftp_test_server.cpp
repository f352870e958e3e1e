/*
 * A small FTP server for tests, serving a folder on the loopback interface, with TLS when a
 * certificate has been given. An acceptor thread starts one thread per client, and each runs a
 * Session that reads a command line, records it, and answers it. For PASV or EPSV the Session
 * starts a further task that takes the data connection, which the next transfer command then
 * collects. The threads share one State. Stopping goes in a fixed order: the acceptor first, then
 * the sessions' sockets, then their threads.
 */
#include "platform/net/tests/ftp_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testing_support {
namespace fs = std::filesystem;

namespace {

// Binds to port 0, so the system picks a free port, which goes back through the parameter; servers
// running side by side do not collide.
int listenLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
    ::close(fd);
    throw std::runtime_error("FtpTestServer: listen failed");
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// Gives -1 when nobody connects in time. Callers wait in short turns so that they can look at
// their stop flag in between.
int acceptWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, ms) <= 0) return -1;
  return ::accept(fd, nullptr, nullptr);
}

bool sendAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the client into an error here instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

// A connection, plain or under TLS once started.
struct Canal {
  // A plain handle that can be copied, as its way through the future needs: copies share the
  // socket, and nothing is closed until fecha is called on one of them.
  int fd = -1;
  SSL* ssl = nullptr;
  // `dados`: a data connection, on which the server sends nothing but the handshake. A
  // client that only writes there (an upload) closes it with whatever the server sent still
  // unread, and its system then resets the connection instead of closing it, which drops
  // the end of the upload not yet read here; so no session tickets go on it.
  bool inicia(SSL_CTX* ctx, bool dados = false) {
    ssl = SSL_new(ctx);
    if (dados) SSL_set_num_tickets(ssl, 0);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) == 1) return true;
    ERR_clear_error();
    return false;
  }
  // In both modes a result of zero or less means the end of the data or an error, and the callers
  // stop there.
  ssize_t recebe(char* b, size_t n) { return ssl ? SSL_read(ssl, b, static_cast<int>(n)) : ::recv(fd, b, n, 0); }
  bool envia(const std::string& s) {
    if (!ssl) return sendAll(fd, s);
    // Nothing to send counts as sent: SSL_write is not defined for a length of zero, and the
    // listing of an empty folder is an empty text.
    return s.empty() || SSL_write(ssl, s.data(), static_cast<int>(s.size())) == static_cast<int>(s.size());
  }
  void fecha() {
    if (ssl) {
      // Tells the client that the data ends here on purpose, so it has to go out before the socket
      // is closed. It is called once, without waiting for the client's own notice.
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ssl = nullptr;
    }
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

std::string upper(std::string s) {
  // toupper takes no negative values, hence the cast for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// What the threads share. The mutex guards commands, sessions and threads; stopping is atomic
// because the acceptor reads it without the lock. The root, account, listener and port are set
// before the acceptor starts.
struct FtpTestServer::State {
  fs::path root;
  std::string user, password;
  int listenFd = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  std::vector<std::string> commands;
  // The control sockets still open. Whoever erases a descriptor from here closes it.
  std::set<int> sessions;
  std::vector<std::thread> threads;
  std::thread acceptor;
  SSL_CTX* ctx = nullptr;  // AUTH TLS offered when set

  void record(const std::string& c) {
    std::lock_guard<std::mutex> l(mutex);
    commands.push_back(c);
  }
  void session(int fd);
};

namespace {

// One client's control connection, with its login, current folder and pending data connection. It
// lives on the thread of its session.
class Session {
 public:
  Session(FtpTestServer::State& st, int fd) : st_(st) { ctl_.fd = fd; }
  ~Session() {
    if (ctl_.ssl) SSL_free(ctl_.ssl);  // the socket itself is closed by the server
  }

  void run() {
    reply("220 Vorlen test FTP");
    std::string line;
    while (readLine(line)) {
      const auto sp = line.find(' ');
      const std::string cmd = upper(line.substr(0, sp));
      const std::string arg = sp == std::string::npos ? std::string() : line.substr(sp + 1);
      // Recorded before it is handled, so a test that has seen the reply also finds the command.
      // The password is masked here because tests read the record.
      st_.record(cmd == "PASS" ? "PASS ****" : line);
      if (!handle(cmd, arg)) break;
    }
    // A client may leave after PASV without a transfer; the task still waiting for it points into
    // this object and has to end first.
    closePassive();
  }

 private:
  bool readLine(std::string& line) {
    line.clear();
    for (;;) {
      // One read may bring several commands or part of one, so whatever follows the line stays in
      // buf_ for the next call.
      const auto nl = buf_.find('\n');
      if (nl != std::string::npos) {
        line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      char b[1024];
      const ssize_t n = ctl_.recebe(b, sizeof b);
      if (n <= 0) return false;
      buf_.append(b, static_cast<size_t>(n));
    }
  }

  void reply(const std::string& s) { ctl_.envia(s + "\r\n"); }

  // The folder below the root for `arg` (absolute from the root or relative to the
  // current folder); ".." stops at the root.
  std::vector<std::string> resolve(const std::string& arg) const {
    std::vector<std::string> parts;
    // A relative path starts from the current folder: in /cli, "../a/./b" gives a, b, while "/x"
    // gives x. An empty argument is the current folder itself.
    if (arg.empty() || arg[0] != '/') parts = cwd_;
    std::stringstream in(arg);
    for (std::string seg; std::getline(in, seg, '/');) {
      if (seg.empty() || seg == ".") continue;
      if (seg == "..") {
        if (!parts.empty()) parts.pop_back();
      } else {
        parts.push_back(seg);
      }
    }
    return parts;
  }
  fs::path disk(const std::vector<std::string>& parts) const {
    fs::path p = st_.root;
    for (const auto& s : parts) p /= s;
    return p;
  }
  fs::path disk(const std::string& arg) const { return disk(resolve(arg)); }

  // Listens for the data connection of a PASV/EPSV and takes it, with its TLS handshake
  // after PROT P, as soon as the client connects. A client may start TLS on the data
  // connection right after PASV and, until the handshake ends, watch only that connection
  // and leave the replies to the commands it sends meanwhile (TYPE, SIZE) unread, so the
  // handshake cannot wait for the transfer command.
  void openPassive(int listenFd) {
    closePassive();
    pasv_ = listenFd;
    // Decided now and not at the transfer, so PROT P has to come before the PASV it is to protect.
    SSL_CTX* ctx = protegido_ ? st_.ctx : nullptr;
    aceite_ = std::async(std::launch::async, [listenFd, ctx, cancel = &cancelaAceite_] {
      Canal d;
      // At most 100 turns of 100 ms, ten seconds in all; a cancel is noticed within one turn.
      for (int ms = 0; ms < 10000 && !*cancel && d.fd < 0; ms += 100) d.fd = acceptWithin(listenFd, 100);
      if (d.fd < 0) return d;
      timeval t{10, 0};  // a client that connects and then says nothing does not hold the session
      ::setsockopt(d.fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
      ::setsockopt(d.fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
      // A failed handshake leaves fd at -1, which dataConnection reports like a client that never
      // came.
      if (ctx && !d.inicia(ctx, true)) d.fecha();
      return d;
    });
  }

  void closePassive() {
    if (aceite_.valid()) {
      // The flag ends the wait, get() joins the task, and a connection it had already taken is
      // closed. Then the flag is cleared for the next PASV. The listener is closed only after
      // that, since the task polls it until its end.
      cancelaAceite_ = true;
      aceite_.get().fecha();
      cancelaAceite_ = false;
    }
    if (pasv_ >= 0) ::close(pasv_);
    pasv_ = -1;
  }

  // The data connection of the last PASV/EPSV (under TLS after PROT P); fd -1 after the
  // error reply.
  Canal dataConnection() {
    Canal d;
    if (!aceite_.valid()) {
      reply("425 Use PASV or EPSV first");
      return d;
    }
    // Goes out before the wait, so a client that starts its side of the handshake only on seeing
    // this reply can go on.
    reply("150 Opening data connection");
    d = aceite_.get();
    // The future has been emptied by get(), so this closes just the listener; each PASV serves one
    // transfer.
    closePassive();
    if (d.fd < 0) reply("425 Data connection failed");
    return d;
  }

  // Carries out one command and replies to it; false ends the session. The commands down to PROT
  // work before the login, as a client under TLS needs them ahead of USER.
  bool handle(const std::string& cmd, const std::string& arg) {
    if (cmd == "QUIT") {
      reply("221 Bye");
      return false;
    }
    if (cmd == "USER") {
      user_ = arg;
      logged_ = false;
      reply("331 Password required");
      return true;
    }
    if (cmd == "PASS") {
      logged_ = user_ == st_.user && arg == st_.password;
      reply(logged_ ? "230 Logged in" : "530 Login incorrect");
      return true;
    }
    if (cmd == "NOOP") return reply("200 OK"), true;
    // Without a certificate, or when TLS is already on, AUTH falls through: 530 before the login,
    // 502 after it.
    if (cmd == "AUTH" && st_.ctx && !ctl_.ssl && upper(arg) == "TLS") {
      // Sent in clear, since the client begins the handshake after reading it. Anything that
      // arrived in clear behind the AUTH line is then dropped, so it cannot run as a command of
      // the protected session.
      reply("234 AUTH TLS OK");
      buf_.clear();
      return ctl_.inicia(st_.ctx);
    }
    if (cmd == "PBSZ" && ctl_.ssl) return reply("200 PBSZ=0"), true;
    if (cmd == "PROT" && ctl_.ssl) {
      protegido_ = upper(arg) == "P";
      return reply("200 Protection level set"), true;
    }
    // From here on a login is needed, and nothing below touches the disk without one.
    if (!logged_) return reply("530 Not logged in"), true;

    // The file system calls report into this instead of throwing, so a bad path becomes an FTP
    // reply; an exception leaving the thread would end the test program.
    std::error_code ec;
    if (cmd == "SYST") {
      reply("215 UNIX Type: L8");
    } else if (cmd == "FEAT") {
      reply("211-Features:");
      if (st_.ctx) reply(" AUTH TLS"), reply(" PBSZ"), reply(" PROT");
      reply(" EPSV");
      reply(" PASV");
      reply(" SIZE");
      reply(" MDTM");
      reply("211 End");
    } else if (cmd == "PWD") {
      std::string d;
      for (const auto& s : cwd_) d += "/" + s;
      reply("257 \"" + (d.empty() ? "/" : d) + "\" is the current directory");
    } else if (cmd == "CWD" || cmd == "CDUP") {
      // CDUP is CWD to "..", which at the root stays there. cwd_ changes only when the folder
      // exists.
      const auto parts = resolve(cmd == "CDUP" ? ".." : arg);
      if (fs::is_directory(disk(parts), ec)) {
        cwd_ = parts;
        reply("250 Directory changed");
      } else {
        reply("550 No such directory");
      }
    } else if (cmd == "TYPE") {
      // Accepted without effect: files travel byte for byte whatever the type.
      reply("200 Type set");
    } else if (cmd == "PASV" || cmd == "EPSV") {
      int port = 0;
      // The listener exists before the reply names its port, so the client can connect at once.
      // PASV gives the port as two bytes: 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
      openPassive(listenLoopback(port));
      if (cmd == "PASV")
        reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(port / 256) + "," +
              std::to_string(port % 256) + ")");
      else
        reply("229 Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
    } else if (cmd == "REST") {
      // Kept for the RETR that follows, which starts reading at this offset and then sets it back
      // to zero.
      rest_ = std::strtoll(arg.c_str(), nullptr, 10);
      reply("350 Restarting at " + std::to_string(rest_));
    } else if (cmd == "SIZE") {
      const fs::path p = disk(arg);
      // A folder gets the 550 as well, so it has no size.
      if (fs::is_regular_file(p, ec))
        reply("213 " + std::to_string(fs::file_size(p, ec)));
      else
        reply("550 No such file");
    } else if (cmd == "MDTM") {
      const fs::path p = disk(arg);
      if (fs::is_regular_file(p, ec)) {
        // File times run on a clock of their own and are converted to system time, then written in
        // UTC as MDTM requires: 20240105093000 for 09:30 on 5 January 2024.
        const auto t = std::chrono::system_clock::to_time_t(
            std::chrono::file_clock::to_sys(fs::last_write_time(p, ec)));
        char b[32];
        std::tm tm{};
        gmtime_r(&t, &tm);
        std::strftime(b, sizeof b, "%Y%m%d%H%M%S", &tm);
        reply(std::string("213 ") + b);
      } else {
        reply("550 No such file");
      }
    } else if (cmd == "RETR") {
      const fs::path p = disk(arg);
      if (!fs::is_regular_file(p, ec)) {
        // Drops the connection prepared by the last PASV, so the next transfer has to ask for a
        // new one.
        closePassive();
        reply("550 No such file");
        return true;
      }
      Canal d = dataConnection();
      if (d.fd < 0) return true;
      std::ifstream in(p, std::ios::binary);
      in.seekg(rest_);
      rest_ = 0;
      char b[65536];
      bool ok = true;
      while (ok && in) {
        in.read(b, sizeof b);
        // The last read comes up short and ends the loop, but gcount still holds its bytes: 300000
        // bytes go as four blocks of 65536 and one of 37856.
        if (in.gcount() > 0) ok = d.envia(std::string(b, static_cast<size_t>(in.gcount())));
      }
      // Closing marks the end of the file for the client, so it comes before the final reply.
      d.fecha();
      reply(ok ? "226 Transfer complete" : "426 Transfer aborted");
    } else if (cmd == "STOR") {
      const fs::path p = disk(arg);
      if (!fs::is_directory(p.parent_path(), ec)) {
        closePassive();
        reply("553 Could not create file");
        return true;
      }
      Canal d = dataConnection();
      if (d.fd < 0) return true;
      std::ofstream out(p, std::ios::binary | std::ios::trunc);
      char b[65536];
      ssize_t n;
      while ((n = d.recebe(b, sizeof b)) > 0) out.write(b, n);
      d.fecha();
      // Closing writes out what is still buffered, so a failed write shows in the state of out
      // before the reply is chosen.
      out.close();
      reply(out ? "226 Transfer complete" : "451 Write failed");
    } else if (cmd == "LIST" || cmd == "NLST") {
      std::string a = arg;
      if (a.rfind("-", 0) == 0) a.clear();  // options such as "-a"
      const fs::path p = disk(a);
      if (!fs::is_directory(p, ec)) {
        closePassive();
        reply("550 No such directory");
        return true;
      }
      std::vector<fs::directory_entry> entries(fs::directory_iterator(p, ec), fs::directory_iterator());
      // A directory is read in no particular order; sorting lets a test compare a whole listing.
      std::sort(entries.begin(), entries.end());
      std::string text;
      for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        // NLST gives bare names. LIST gives lines in the style of Unix "ls -l", with a fixed date
        // and a size of 0 for folders.
        if (cmd == "NLST") {
          text += name + "\r\n";
        } else {
          const bool dir = e.is_directory(ec);
          text += std::string(dir ? "drwxr-xr-x" : "-rw-r--r--") + " 1 ftp ftp " +
                  std::to_string(dir ? 0 : e.file_size(ec)) + " Jan 01 00:00 " + name + "\r\n";
        }
      }
      Canal d = dataConnection();
      if (d.fd < 0) return true;
      d.envia(text);
      d.fecha();
      reply("226 Transfer complete");
    } else if (cmd == "DELE") {
      const fs::path p = disk(arg);
      // Folders are refused here, since remove would also delete an empty one; those belong to
      // RMD.
      if (fs::is_regular_file(p, ec) && fs::remove(p, ec))
        reply("250 File deleted");
      else
        reply("550 No such file");
    } else if (cmd == "MKD") {
      const fs::path p = disk(arg);
      if (!fs::exists(p, ec) && fs::create_directory(p, ec))
        reply("257 \"" + arg + "\" created");
      else
        reply("550 Could not create directory");
    } else if (cmd == "RNFR") {
      const fs::path p = disk(arg);
      if (fs::exists(p, ec)) {
        // Renaming takes two commands: the source waits here for RNTO.
        renomeia_ = p;
        reply("350 Ready for RNTO");
      } else {
        reply("550 No such file");
      }
    } else if (cmd == "RNTO") {
      const fs::path p = disk(arg);
      if (!renomeia_.empty() && !fs::exists(p, ec)) {
        fs::rename(renomeia_, p, ec);
        reply(ec ? "550 Rename failed" : "250 Renamed");
      } else {
        reply("503 Bad sequence of commands");
      }
      // Cleared whatever the outcome, so a second RNTO without a new RNFR gets the 503.
      renomeia_.clear();
    } else if (cmd == "RMD") {
      const fs::path p = disk(arg);
      // remove refuses a folder that is not empty, and the client then gets the 550.
      if (fs::is_directory(p, ec) && fs::remove(p, ec))
        reply("250 Directory removed");
      else
        reply("550 Could not remove directory");
    } else {
      reply("502 Command not implemented");
    }
    return true;
  }

  FtpTestServer::State& st_;
  fs::path renomeia_;
  Canal ctl_;
  bool protegido_ = false;  // PROT P: data connections under TLS
  std::string buf_;
  std::string user_;
  bool logged_ = false;
  std::vector<std::string> cwd_;
  int pasv_ = -1;
  std::future<Canal> aceite_;  // the data connection being taken
  std::atomic<bool> cancelaAceite_{false};
  long long rest_ = 0;
};

}  // namespace

void FtpTestServer::State::session(int fd) {
  // The temporary Session is gone at the end of this statement, so its TLS state is freed before
  // the socket is closed below.
  Session(*this, fd).run();
  std::lock_guard<std::mutex> l(mutex);
  // Erasing and closing happen under one lock, so stop() cannot shut down a descriptor number that
  // has been closed and given to another connection.
  if (sessions.erase(fd)) ::close(fd);
}

FtpTestServer::FtpTestServer(fs::path root, std::string user, std::string password)
    : state_(std::make_shared<State>()) {
  state_->root = std::move(root);
  state_->user = std::move(user);
  state_->password = std::move(password);
  // Listening starts before the thread does, so port() is valid and clients can connect as soon as
  // the constructor returns.
  state_->listenFd = listenLoopback(state_->port);
  State* st = state_.get();
  // A plain pointer is enough, because the destructor calls stop(), which joins this thread and
  // those of the sessions before the state can go.
  st->acceptor = std::thread([st] {
    while (!st->stopping) {
      const int fd = acceptWithin(st->listenFd, 100);
      if (fd < 0) continue;
      // Held over both steps: a session that ends at once waits for the lock before it erases its
      // descriptor, and stop() sees the socket and its thread together.
      std::lock_guard<std::mutex> l(st->mutex);
      st->sessions.insert(fd);
      st->threads.emplace_back([st, fd] { st->session(fd); });
    }
  });
}

FtpTestServer::~FtpTestServer() {
  // Joins the sessions first, as they may still be using the TLS context freed next.
  stop();
  if (state_->ctx) SSL_CTX_free(state_->ctx);
}

// Call it before a client connects: sessions read the context without the lock. When the files
// cannot be loaded it throws and keeps the previous setting.
void FtpTestServer::offerTls(const std::string& certPem, const std::string& keyPem) {
  // A client that drops a TLS connection must not end the test with SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certPem.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(ctx, keyPem.c_str(), SSL_FILETYPE_PEM) != 1) {
    if (ctx) SSL_CTX_free(ctx);
    throw std::runtime_error("FtpTestServer: certificate not loaded");
  }
  std::lock_guard<std::mutex> l(state_->mutex);
  if (state_->ctx) SSL_CTX_free(state_->ctx);
  state_->ctx = ctx;
}

int FtpTestServer::port() const { return state_->port; }

void FtpTestServer::stop() {
  State* st = state_.get();
  // Only the first call does the work, so a test may stop the server and the destructor may do so
  // again.
  if (st->stopping.exchange(true)) return;
  // Once the acceptor has ended, no session or thread can be added. It notices the flag within its
  // 100 ms wait.
  if (st->acceptor.joinable()) st->acceptor.join();
  ::close(st->listenFd);
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> l(st->mutex);
    // shutdown wakes a session blocked in a read; the descriptor stays open for the session's own
    // thread to close.
    for (int fd : st->sessions) ::shutdown(fd, SHUT_RDWR);
    // The threads are moved out so that they can be joined without the lock, which each session
    // needs for its last step; joining under it would deadlock.
    threads.swap(st->threads);
  }
  for (auto& t : threads) t.join();
}

std::vector<std::string> FtpTestServer::commands() const {
  std::lock_guard<std::mutex> l(state_->mutex);
  return state_->commands;
}

// The port was free a moment ago and nothing listens on it any more, so a connection to it is
// refused unless another program takes it in between.
int closedLoopbackPort() {
  int port = 0;
  const int fd = listenLoopback(port);
  ::close(fd);
  return port;
}

}  // namespace testing_support
