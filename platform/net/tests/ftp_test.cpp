/*
 * Runs the FTP client against a real server on the loopback interface, started afresh for each
 * test with a temporary folder as its root. A test drives the client, then looks at three things:
 * the files on both sides, the error kind and reply code of a refusal, and the commands the server
 * recorded. Covered are transfers and folders, required TLS, refusals, failed connections, a
 * server that goes away, and progress with cancelling.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/net/ftp.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"

namespace {
using net::FtpClient;
using net::TransferError;
using testing_support::FtpTestServer;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;
namespace fs = std::filesystem;

// The order of the members matters: the server is built on root's path, so root comes first and is
// removed after the server has stopped. The password holds an "@", a space and quotes, so a client
// that alters or cuts it fails to log in.
struct FtpFixture : ::testing::Test {
  TempDir root, local;
  FtpTestServer server{root.path(), "loja", "s3nh@ \"x\""};
  FtpClient client;
  void SetUp() override {
    client.options().connectTimeoutMs = 3000;
    client.setAccount({"127.0.0.1", server.port(), "loja", "s3nh@ \"x\""});
  }
  // Matches at the start of a recorded line, so a name inside an argument does not count as a
  // command.
  bool sent(const std::string& prefix) {
    const auto c = server.commands();
    return std::any_of(c.begin(), c.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  }
};

TEST_F(FtpFixture, RoundTripThroughFolders) {
  client.connect();
  EXPECT_TRUE(client.connected());
  client.makeDir("cli");
  client.changeDir("cli");
  client.makeDir("123456");
  client.changeDir("123456");
  EXPECT_EQ(client.currentDir(), "/cli/123456");

  std::string data(300000, '\0');
  // 7 and 256 share no factor, so each run of 256 bytes holds all the byte values, CR, LF and zero
  // among them. A transfer that converted line ends or stopped at a zero would change the data.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 256);
  writeFile(local / "logo.jpg", data);
  client.upload(local / "logo.jpg", "logo com espaço.jpg");
  EXPECT_EQ(readFile(root / "cli/123456/logo com espaço.jpg"), data);
  EXPECT_EQ(client.list(), std::vector<std::string>{"logo com espaço.jpg"});
  EXPECT_EQ(client.list("/cli"), std::vector<std::string>{"123456"});
  // The same file by a relative and by an absolute path: both have to lead to the same place from
  // inside /cli/123456.
  EXPECT_EQ(client.size("logo com espaço.jpg"), std::optional<std::int64_t>(300000));
  EXPECT_EQ(client.size("/cli/123456/logo com espaço.jpg"), std::optional<std::int64_t>(300000));

  client.download("logo com espaço.jpg", local / "copia.jpg");
  EXPECT_EQ(readFile(local / "copia.jpg"), data);
  // Nothing may be left under the temporary name once the download is complete.
  EXPECT_FALSE(fs::exists(local / "copia.jpg.part"));

  client.remove("logo com espaço.jpg");
  EXPECT_FALSE(fs::exists(root / "cli/123456/logo com espaço.jpg"));
  EXPECT_EQ(client.size("logo com espaço.jpg"), std::nullopt);
  EXPECT_EQ(client.size("/cli"), std::nullopt);  // a folder has no size
  EXPECT_TRUE(client.list().empty());
  EXPECT_TRUE(sent("STOR"));
  EXPECT_TRUE(sent("DELE logo com espaço.jpg"));
  // The password never shows in what was recorded of the session.
  for (const auto& c : server.commands()) EXPECT_EQ(c.find("s3nh"), std::string::npos) << c;
}

// An account that requires TLS works only under it: the certificate verified, the login
// and the files protected; a server without TLS, or with a certificate not trusted, never
// gets the user or the password. An account without TLS never asks for it.
TEST_F(FtpFixture, AnAccountThatRequiresTlsSendsNothingInClear) {
  writeFile(root / "a.txt", "conteudo");
  // First an account without TLS, to show that the client does not try AUTH unasked.
  client.download("a.txt", local / "a.txt");
  EXPECT_FALSE(sent("AUTH"));
  client.disconnect();
  const std::string cert = (local / "cert.pem").string(), chave = (local / "key.pem").string();
  // A self-signed certificate, so it can serve as its own trusted bundle. The client connects by
  // address, hence the IP entry in subjectAltName, which the verification compares with 127.0.0.1.
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + chave +
                         " -out " + cert + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                            .c_str()),
            0);
  // serve tells whether the transfers should succeed and, with them, whether the server should
  // ever see a USER command. An empty bundle leaves the client with the system's certificates,
  // which do not include this one.
  struct Caso {
    const char* nome;
    bool servidorTls;
    std::string bundle;
    bool serve;
  } casos[] = {{"plain server", false, cert, false},
               {"TLS, certificate not trusted", true, "", false},
               {"TLS, trusted", true, cert, true}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    TempDir raiz;
    FtpTestServer srv{raiz.path(), "loja", "s3nh@ \"x\""};
    if (k.servidorTls) srv.offerTls(cert, chave);
    writeFile(raiz / "pacote.bin", std::string(200000, 'p'));
    FtpClient seguro;
    // No case waits for the limit: it is only there to end a hang, and the handshake (the
    // system's trusted certificates are read at each connection) can take seconds on a
    // loaded machine or under a memory checker.
    seguro.options().connectTimeoutMs = 60000;
    seguro.options().caBundle = k.bundle;
    net::FtpAccount conta{"127.0.0.1", srv.port(), "loja", "s3nh@ \"x\""};
    conta.tls = true;
    seguro.setAccount(conta);
    try {
      seguro.download("pacote.bin", local / "pacote.bin");
      // Sends back the file just received, so one comparison at the end checks both directions
      // under TLS.
      seguro.upload(local / "pacote.bin", "volta.bin");
      EXPECT_TRUE(k.serve);
      EXPECT_EQ(readFile(raiz / "volta.bin"), std::string(200000, 'p'));
    } catch (const TransferError& e) {
      // Both failing cases must end as a Tls error: the plain server refuses AUTH, and the other
      // one's certificate fails the verification.
      EXPECT_FALSE(k.serve) << e.what();
      EXPECT_EQ(e.kind(), TransferError::Kind::Tls) << e.what();
    }
    const auto c = srv.commands();
    // True when the first command starting with a comes before the first starting with b. A
    // command not found gives c.end(), so a missing PROT P fails the check.
    const auto antes = [&](const std::string& a, const std::string& b) {
      const auto pa = std::find_if(c.begin(), c.end(), [&](const std::string& s) { return s.rfind(a, 0) == 0; });
      const auto pb = std::find_if(c.begin(), c.end(), [&](const std::string& s) { return s.rfind(b, 0) == 0; });
      return pa < pb;
    };
    ASSERT_FALSE(c.empty());
    // Holds in all three cases, the plain server included: nothing was sent ahead of the request
    // for TLS.
    EXPECT_EQ(c.front(), "AUTH TLS");
    EXPECT_EQ(std::any_of(c.begin(), c.end(), [](const std::string& s) { return s.rfind("USER", 0) == 0; }), k.serve);
    if (k.serve) {
      EXPECT_TRUE(antes("PROT P", "RETR"));
    }
  }
}

TEST_F(FtpFixture, ServerRefusalsCarryTheReplyAndLeaveLocalFilesAlone) {
  // The old content shows whether a refused download touched the file that was already there.
  writeFile(local / "pack.zip", "old");
  client.changeDir("/");
  try {
    client.download("nada.zip", local / "pack.zip");
    FAIL() << "download of a missing file succeeded";
  } catch (const TransferError& e) {
    EXPECT_EQ(e.kind(), TransferError::Kind::Server);
    EXPECT_EQ(e.code(), 550);
    EXPECT_EQ(e.reply().rfind("550", 0), 0u) << e.reply();
  }
  EXPECT_EQ(readFile(local / "pack.zip"), "old");
  EXPECT_FALSE(fs::exists(local / "pack.zip.part"));

  fs::create_directories(root / "nfe");
  client.changeDir("nfe");
  EXPECT_THROW(client.changeDir("naoexiste"), TransferError);
  // A refused change of folder must leave the client's own idea of the current folder as it was.
  EXPECT_EQ(client.currentDir(), "/nfe");
  EXPECT_THROW(client.remove("naoexiste.txt"), TransferError);
  // Here the local file is the missing one.
  EXPECT_THROW(client.upload(local / "naoexiste", "x"), TransferError);
  // The client still works after the refusals.
  writeFile(root / "nfe/a.txt", "abc");
  EXPECT_EQ(client.list(), std::vector<std::string>{"a.txt"});
}

TEST_F(FtpFixture, ConnectionFailuresByKind) {
  struct Case {
    const char* name;
    net::FtpAccount account;
    TransferError::Kind kind;
  };
  // A listener that accepts and never greets.
  int mute = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname then puts the chosen port into a, where the mute
  // case reads it.
  ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Nobody calls accept, yet the system completes the TCP handshake for waiting connections. The
  // client therefore connects and then waits for a greeting until its time-out.
  ASSERT_EQ(::listen(mute, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(mute, reinterpret_cast<sockaddr*>(&a), &len);
  const Case cases[] = {
      {"wrong password", {"127.0.0.1", server.port(), "loja", "errada"}, TransferError::Kind::Login},
      {"server down", {"127.0.0.1", testing_support::closedLoopbackPort(), "loja", "x"},
       TransferError::Kind::Connect},
      {"server mute", {"127.0.0.1", ntohs(a.sin_port), "loja", "x"}, TransferError::Kind::Timeout},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FtpClient cl;
    // The mute case waits this limit out, so it is kept short.
    cl.options().connectTimeoutMs = 1000;
    cl.setAccount(c.account);
    try {
      cl.connect();
      ADD_FAILURE() << "connected";
    } catch (const TransferError& e) {
      EXPECT_EQ(e.kind(), c.kind) << e.what();
    }
    EXPECT_FALSE(cl.connected());
  }
  ::close(mute);
}

TEST_F(FtpFixture, ServerStoppedAfterConnecting) {
  writeFile(root / "a.txt", "abc");
  client.connect();
  // Ends the open session as well as the listener, so the client finds its connection dead at the
  // next command.
  server.stop();
  EXPECT_THROW(client.download("a.txt", local / "a.txt"), TransferError);
  EXPECT_FALSE(fs::exists(local / "a.txt"));
}

TEST_F(FtpFixture, ProgressReportsAndCancels) {
  writeFile(root / "big.bin", std::string(4 << 20, 'x'));
  std::int64_t last = 0, total = 0;
  client.options().progress = [&](std::int64_t done, std::int64_t t) {
    last = done;
    total = t;
    return true;
  };
  client.download("big.bin", local / "big.bin");
  // The last report has to carry the full size, 4 << 20 = 4194304 bytes, as both done and total.
  EXPECT_EQ(last, 4 << 20);
  EXPECT_EQ(total, 4 << 20);

  writeFile(local / "keep.bin", "keep");
  // Returning false cancels: the transfer goes on while less than 1 MiB of the 4 MiB has arrived.
  client.options().progress = [](std::int64_t done, std::int64_t) { return done < (1 << 20); };
  try {
    client.download("big.bin", local / "keep.bin");
    FAIL() << "not cancelled";
  } catch (const TransferError& e) {
    EXPECT_EQ(e.kind(), TransferError::Kind::Cancelled);
  }
  // A cancelled download leaves the earlier file in place, as a refused one does.
  EXPECT_EQ(readFile(local / "keep.bin"), "keep");

  // cancel() before the next call stops that call, once.
  client.options().progress = {};
  client.cancel();
  EXPECT_THROW(client.download("big.bin", local / "c.bin"), TransferError);
  // The same call now succeeds, which shows that the request to cancel was used up by the call
  // before.
  client.download("big.bin", local / "c.bin");
  EXPECT_EQ(fs::file_size(local / "c.bin"), 4u << 20);
}

}  // namespace
