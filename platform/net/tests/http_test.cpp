#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/http.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"

namespace {
using net::httpRequest;
using net::TransferError;
using testing_support::TempDir;

// Runs a server on a free loopback port for the life of the object.
template <class S>
struct Running {
  S& server;
  int port;
  std::thread t;
  explicit Running(S& s) : server(s), port(s.bind_to_any_port("127.0.0.1")) {
    t = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Running() {
    server.stop();
    t.join();
  }
};

void routes(httplib::Server& s) {
  s.Post("/eco", [](const httplib::Request& r, httplib::Response& res) {
    res.set_header("X-Recebido", r.get_header_value("SOAPAction"));
    res.set_content(r.body, "text/xml");
  });
  s.Get("/falha", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("<Fault/>", "text/xml");
  });
}

TEST(Http, AnswersAreReturnedWithStatusHeadersAndBody) {
  httplib::Server s;
  routes(s);
  Running<httplib::Server> run(s);
  const std::string base = "http://127.0.0.1:" + std::to_string(run.port);
  auto r = httpRequest({"POST", base + "/eco", {{"SOAPAction", "urn:x"}}, "<a>ç</a>"});
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.body, "<a>ç</a>");
  EXPECT_EQ(r.header("x-recebido"), "urn:x");

  auto f = httpRequest({"GET", base + "/falha"});
  EXPECT_EQ(f.status, 500);
  EXPECT_FALSE(f.ok());
  EXPECT_EQ(f.body, "<Fault/>");

}

// The head of the one request a loopback listener takes, as it came over the wire (the
// test server library drops headers without a value, so it cannot tell).
std::string CabecalhoRecebido(const net::HttpHeaders& cabecalhos) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  listen(fd, 1);
  std::string recebido;
  std::thread servidor([&] {
    const int c = accept(fd, nullptr, nullptr);
    char buf[4096];
    while (recebido.find("\r\n\r\n") == std::string::npos) {
      const auto lidos = recv(c, buf, sizeof buf, 0);
      if (lidos <= 0) break;
      recebido.append(buf, static_cast<std::size_t>(lidos));
    }
    const char resposta[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    send(c, resposta, sizeof resposta - 1, 0);
    close(c);
  });
  httpRequest({"GET", "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", cabecalhos});
  servidor.join();
  close(fd);
  return recebido.substr(0, recebido.find("\r\n\r\n") + 2);
}

// A header asked for with an empty value goes out empty, never left out.
TEST(Http, AHeaderWithAnEmptyValueIsSentEmpty) {
  EXPECT_NE(CabecalhoRecebido({{"Authorization", ""}}).find("\r\nAuthorization:\r\n"), std::string::npos);
  EXPECT_NE(CabecalhoRecebido({{"Authorization", "chave-1"}}).find("\r\nAuthorization: chave-1\r\n"),
            std::string::npos);
}

TEST(Http, ServerDownIsAConnectErrorToldInPortuguese) {
  // A refused connection and a host that does not resolve ("invalid." never does).
  for (const std::string url : {"http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/",
                                std::string("http://host.invalid/")}) {
    SCOPED_TRACE(url);
    try {
      httpRequest({"GET", url}, {.connectTimeoutMs = 2000});
      FAIL();
    } catch (const TransferError& e) {
      EXPECT_EQ(e.kind(), TransferError::Kind::Connect) << e.what();
      // The user reads the program's text, never the network library's English.
      const std::string m = e.what();
      EXPECT_NE(m.find("não foi possível conectar ao servidor"), std::string::npos) << m;
      for (const char* ingles : {"Could not", "Couldn't", "resolve", "Failed", "refused"})
        EXPECT_EQ(m.find(ingles), std::string::npos) << m;
    }
  }
}

TEST(Https, TheServerCertificateIsVerified) {
  TempDir d;
  const auto key = (d / "key.pem").string(), cert = (d / "cert.pem").string();
  const auto other = (d / "other.pem").string(), otherKey = (d / "otherkey.pem").string();
  auto make = [](const std::string& k, const std::string& c, const std::string& san) {
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + k +
                            " -out " + c + " -addext subjectAltName=" + san + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  };
  ASSERT_TRUE(make(key, cert, "IP:127.0.0.1"));
  ASSERT_TRUE(make(otherKey, other, "DNS:outro.example"));

  struct Case {
    const char* name;
    std::string serverCert, serverKey, bundle;
    bool ok;
  };
  const Case cases[] = {
      {"unknown issuer", cert, key, "", false},
      {"trusted through the bundle", cert, key, cert, true},
      {"trusted certificate for another host", other, otherKey, other, false},
      {"unreadable bundle", cert, key, (d / "nao-existe.pem").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::SSLServer s(c.serverCert.c_str(), c.serverKey.c_str());
    s.set_read_timeout(60, 0);  // its own 5 s would drop a handshake slowed as said below
    routes(s);
    Running<httplib::SSLServer> run(s);
    net::TransferOptions o;
    o.caBundle = c.bundle;
    // No case waits for the limit: it is only there to end a hang, and the first handshake
    // (the system's trusted certificates are read then) can take seconds on a loaded
    // machine or under a memory checker.
    o.connectTimeoutMs = 60000;
    try {
      auto r = httpRequest({"POST", "https://127.0.0.1:" + std::to_string(run.port) + "/eco", {}, "x"}, o);
      EXPECT_TRUE(c.ok);
      EXPECT_EQ(r.body, "x");
    } catch (const TransferError& e) {
      EXPECT_FALSE(c.ok) << e.what();
      EXPECT_EQ(e.kind(), TransferError::Kind::Tls) << e.what();
    }
  }
}

// The trusted certificates are read once and kept for the process; a bundle replaced on
// disk (a bank's new authority) is read again at the next connection, both ways.
TEST(Https, ABundleReplacedOnDiskIsReadAgain) {
  TempDir d;
  const auto key = (d / "key.pem").string(), cert = (d / "cert.pem").string();
  const auto other = (d / "other.pem").string(), otherKey = (d / "otherkey.pem").string();
  for (const auto& [k, c] : {std::pair{key, cert}, std::pair{otherKey, other}}) {
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + k +
                            " -out " + c + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  httplib::SSLServer s(cert.c_str(), key.c_str());
  s.set_read_timeout(60, 0);
  routes(s);
  Running<httplib::SSLServer> run(s);
  const auto bundle = d / "bundle.pem";
  auto confia = [&](const std::string& origem) {
    std::filesystem::copy_file(origem, bundle, std::filesystem::copy_options::overwrite_existing);
    // A new modification time even on a file system that keeps whole seconds.
    std::filesystem::last_write_time(bundle, std::filesystem::last_write_time(bundle) + std::chrono::seconds(2));
  };
  auto conecta = [&] {
    net::TransferOptions o;
    o.caBundle = bundle;
    o.connectTimeoutMs = 60000;
    try {
      return httpRequest({"POST", "https://127.0.0.1:" + std::to_string(run.port) + "/eco", {}, "x"}, o).body == "x";
    } catch (const TransferError& e) {
      EXPECT_EQ(e.kind(), TransferError::Kind::Tls) << e.what();
      return false;
    }
  };
  confia(other);
  EXPECT_FALSE(conecta());
  confia(cert);
  EXPECT_TRUE(conecta());
  EXPECT_TRUE(conecta());
  confia(other);
  EXPECT_FALSE(conecta());
}

}  // namespace
