/*
 * Drives RetornaHostNuvem along its paths against the test database server: the given host answers
 * and is returned, its replacement is looked up in the table contrato by installation code, or the
 * search fails and an empty text comes back. The choice of port steers each call, as the server's
 * own port answers and a closed one refuses. A scripted message service records the boxes, so the
 * tests can tell silent failures from reported ones.
 */
#include "lib/cloud_host.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

// A loopback port on which nothing listens.
int closedPort() {
  // Binding with port 0 lets the system pick a free port, which getsockname then reads back. The
  // socket never listens and is closed before the return, so a connection to that port is refused.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

struct CloudHost : ::testing::Test {
  ui::ScriptedService ui;
  // Declared after ui, which it refers to, and therefore destroyed before it.
  ui::ScopedService installed{ui};
  testing_support::TestDatabase central;
  std::string serverPort = std::to_string(testing_support::testServer().port);
  std::string closed = std::to_string(closedPort());

  void SetUp() override {
    central.conn().execute(
        "CREATE TABLE contrato (CodigoInstalacao VARCHAR(50), ServIpExterno VARCHAR(50))");
    central.conn().execute(
        "INSERT INTO contrato VALUES ('LOJA-7', '127.0.0.1'), ('LOJA-8', '127.0.0.1')");
  }
  db::ConnectParams nuvem() {
    auto p = central.params();
    p.host = "127.0.0.1";
    return p;
  }
};

TEST_F(CloudHost, ReachableHostIsReturnedWithoutTheCentralServer) {
  db::ConnectParams none;
  none.host = "";
  EXPECT_EQ(lib::RetornaHostNuvem("127.0.0.1", "", serverPort, "SIM", none), "127.0.0.1");
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(CloudHost, InstallationCodeIsLookedUpWhenTheHostDoesNotAnswer) {
  // The test server listens on 127.0.0.1 only, so 127.0.0.2 refuses its port while the
  // registry's address for the code answers.
  EXPECT_EQ(lib::RetornaHostNuvem("127.0.0.2", "LOJA-7", serverPort, "SIM", nuvem()), "127.0.0.1");
  EXPECT_TRUE(ui.boxes().empty());
  // Here the registry's address refuses the port too.
  EXPECT_EQ(lib::RetornaHostNuvem("127.0.0.2", "LOJA-7", closed, "SIM", nuvem()), "");
  EXPECT_EQ(ui.lastText(),
            "Ação: Tentativa de verificar se o host esta online.\n\nErro: Host 127.0.0.1 esta "
            "offline.\n\n" + std::string(ui::kSupportSolution));
}

TEST_F(CloudHost, FailurePathsAnswerEmptyAndSpeakOnlyWhenAsked) {
  db::ConnectParams noCentral;
  noCentral.host = "";
  struct Case {
    std::string hostEsp;
    db::ConnectParams central;
    std::string firstLine;
  } cases[] = {
      {"", nuvem(), "Ação: Tentativa de retortnar host por hostesp."},
      {"LOJA-7", noCentral, "Ação: Tentativa de verificar se o servidor nuvem esta online."},
      {"SEM-CONTRATO", nuvem(), "Ação: Tentativa de retornar host da nuvem."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    ui.clear();
    // The same failing call is made twice: with NAO it leaves no box, with SIM exactly one, whose
    // opening names the step that failed.
    EXPECT_EQ(lib::RetornaHostNuvem("127.0.0.1", c.hostEsp, closed, "NAO", c.central), "");
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(lib::RetornaHostNuvem("127.0.0.1", c.hostEsp, closed, "SIM", c.central), "");
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.lastText().substr(0, c.firstLine.size()), c.firstLine);
  }
  // An unexpected failure is always reported, whatever the flag.
  ui.clear();
  // The port contains a letter, so it is not a number. A box is expected although the flag is NAO.
  EXPECT_EQ(lib::RetornaHostNuvem("127.0.0.1", "LOJA-7", "33o6", "NAO", nuvem()), "");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.shownContaining("Ação: Tentativa de retornar host da nuvem.\n\nErro: "));
}

}  // namespace
