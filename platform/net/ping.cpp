#include "platform/net/ping.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTimedOut = 10;
constexpr auto kSlice = std::chrono::milliseconds(10);

// Name resolution cannot be given a time-out, so it runs on a thread of its own; when
// the deadline passes first the thread is left to finish alone.
struct Lookup {
  std::mutex m;
  std::condition_variable done;
  bool finished = false;
  int rc = 0;
  addrinfo* result = nullptr;
  ~Lookup() {
    if (result) freeaddrinfo(result);
  }
};

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool keepWaiting(const std::function<bool()>& idle) { return !idle || idle(); }

// 0, kTimedOut or the socket error of one connection attempt.
int tryConnect(const addrinfo& a, Clock::time_point deadline, const std::function<bool()>& idle) {
  Fd s;
  s.fd = ::socket(a.ai_family, a.ai_socktype, a.ai_protocol);
  if (s.fd < 0) return errno ? errno : 1;
  ::fcntl(s.fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(s.fd, F_SETFL, ::fcntl(s.fd, F_GETFL) | O_NONBLOCK);
  if (::connect(s.fd, a.ai_addr, a.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno ? errno : 1;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return kTimedOut;
    pollfd p{s.fd, POLLOUT, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
    if (n < 0 && errno != EINTR) return errno;
    if (n > 0) {
      int err = 0;
      socklen_t len = sizeof err;
      if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno ? errno : 1;
      return err;
    }
    if (!keepWaiting(idle)) return kTimedOut;
  }
}

}  // namespace

int PingHost(int timeoutMs, const std::string& host, int port, const std::function<bool()>& idle) {
  if (host.empty()) throw std::invalid_argument("Host inválido");
  if (port == 0) throw std::invalid_argument("Porta inválida");
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);

  auto lookup = std::make_shared<Lookup>();
  std::thread([lookup, host, port] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | (host[0] >= '0' && host[0] <= '9' ? AI_NUMERICHOST : 0);
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res);
    std::lock_guard lock(lookup->m);
    lookup->rc = rc;
    lookup->result = res;
    lookup->finished = true;
    lookup->done.notify_all();
  }).detach();

  {
    std::unique_lock lock(lookup->m);
    while (!lookup->finished) {
      if (Clock::now() >= deadline) return kTimedOut;
      lookup->done.wait_for(lock, kSlice);
      if (lookup->finished) break;
      lock.unlock();
      bool go = keepWaiting(idle);
      lock.lock();
      if (!go) return kTimedOut;
    }
  }
  // A name or address that cannot be resolved gives no socket error of its own.
  if (lookup->rc != 0 || !lookup->result) return 1;

  // Every address of the name is tried in turn (a "localhost" server may listen on one
  // family only); the last one's answer stands.
  int answer = 1;
  for (const addrinfo* a = lookup->result; a; a = a->ai_next) {
    answer = tryConnect(*a, deadline, idle);
    if (answer == 0 || answer == kTimedOut) break;
  }
  return answer;
}

}  // namespace net
