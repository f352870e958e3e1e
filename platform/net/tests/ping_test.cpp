#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <vector>

#include "platform/net/ping.h"

namespace {

// A listening socket on a free loopback port.
struct Listener {
  int fd = -1;
  int port = 0;
  explicit Listener(int backlog = 16) {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0)
      throw std::runtime_error("listen failed");
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd); }
};

// Starts a non-blocking connection to 127.0.0.1:port; true when it completed in `ms`.
bool connectsWithin(int port, int ms, std::vector<int>& keep) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  ::fcntl(s, F_SETFL, O_NONBLOCK);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  pollfd p{s, POLLOUT, 0};
  bool done = ::poll(&p, 1, ms) == 1;
  keep.push_back(s);
  return done;
}

}  // namespace

TEST(PingHost, OpenPortAnswersZero) {
  Listener open;
  EXPECT_EQ(net::PingHost(1000, "127.0.0.1", open.port), 0);
  EXPECT_EQ(net::PingHost(1000, "localhost", open.port), 0);  // a name, resolved
}

TEST(PingHost, ClosedPortAnswersTheSocketError) {
  int port;
  {
    Listener gone;  // a port that was free a moment ago and is closed now
    port = gone.port;
  }
  EXPECT_EQ(net::PingHost(1000, "127.0.0.1", port), ECONNREFUSED);
}

TEST(PingHost, UnknownNameAnswersNonZero) {
  EXPECT_EQ(net::PingHost(3000, "servidor-que-nao-existe.invalid", 3306), 1);
}

// Public "black hole" addresses are answered or refused at once by this test machine's
// network, so the time-out is shown on loopback: a listener whose accept queue is full
// drops further connection requests, which then wait exactly as an unreachable host does.
TEST(PingHost, UnansweredConnectionTimesOutWithTen) {
  Listener full(0);
  std::vector<int> keep;
  bool queueFull = false;
  for (int i = 0; i < 8 && !queueFull; ++i) queueFull = !connectsWithin(full.port, 300, keep);
  ASSERT_TRUE(queueFull) << "the accept queue never filled; cannot show a time-out here";

  EXPECT_EQ(net::PingHost(1000, "127.0.0.1", full.port), 10);
  // It waits, serving the screen, until the time-out.
  int waits = 0;
  EXPECT_EQ(net::PingHost(1000, "127.0.0.1", full.port, [&] { return ++waits > 0; }), 10);
  EXPECT_GE(waits, 2);

  int idleCalls = 0;
  EXPECT_EQ(net::PingHost(5000, "127.0.0.1", full.port, [&] { return ++idleCalls < 5; }), 10);
  EXPECT_EQ(idleCalls, 5);  // abandoned when the idle callback said so, not at the time-out
  for (int s : keep) ::close(s);
}

TEST(PingHost, BadArgumentsRaise) {
  struct Case { const char* host; int port; const char* message; };
  const Case cases[] = {{"", 3306, "Host inválido"}, {"127.0.0.1", 0, "Porta inválida"}};
  for (const auto& c : cases) {
    try {
      net::PingHost(1000, c.host, c.port);
      ADD_FAILURE() << "no error for " << c.host << ":" << c.port;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}
