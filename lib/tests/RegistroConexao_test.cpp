/*
 * Checks the record that a workstation leaves in tconexao when it connects and disconnects. The
 * row is found by MacAdress: the first connection inserts it and later calls update it. Some tests
 * pass the workstation data directly; others pass the address of a page that tells the public IP,
 * served here by a small local HTTP server on its own thread. Failures come back as false, not as
 * exceptions.
 */
#include "lib/RegistroConexao.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "lib/core_tables.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

struct ConnectionLog : ::testing::Test {
  testing_support::TestDatabase tdb;
  db::Connection& c = tdb.conn();
  // Tests change this data between calls to play a renamed or different workstation. The system
  // text is longer than 50 characters on purpose, to exceed its column.
  lib::DadosEstacao estacao{"00-1A-2B-3C-4D-5E", "CAIXA-01", "ana", "192.168.0.15", "203.0.113.7",
                            "Linux - 6.1 - #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01) x86_64"};

  void SetUp() override {
    auto tabelas = lib::coreTables();
    schema::add(tabelas);
    schema::apply(c, tabelas);
  }
  // Ordered by key, so index 0 is the row inserted first.
  db::Result linhas() { return c.query("SELECT * FROM tconexao ORDER BY Controle"); }
};

TEST_F(ConnectionLog, FirstStartInsertsLaterStartsUpdateAndTheEndDisconnects) {
  ASSERT_TRUE(lib::RegistraConexao(c, estacao));
  auto r = linhas();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["DataRegistro"].asString(), r[0]["DataConexao"].asString());
  EXPECT_EQ(r[0]["HoraRegistro"].asString(), r[0]["HoraConexao"].asString());
  EXPECT_EQ(r[0]["Status"].asString(), "Conectado");
  EXPECT_EQ(r[0]["NomePC"].asString(), "CAIXA-01");
  // A text longer than its column is cut, not refused.
  EXPECT_EQ(r[0]["SO"].asString(), estacao.SO.substr(0, 50));
  // The test server is reached by address, so this is not the server itself.
  EXPECT_EQ(r[0]["Servidor"].asString(), "NAO");

  // Make the registration visibly older, then connect again under another name.
  c.execute("UPDATE tconexao SET DataRegistro = '2020-01-02', HoraRegistro = '08:00:00'");
  estacao.NomePC = "CAIXA-02";
  ASSERT_TRUE(lib::RegistraConexao(c, estacao));
  r = linhas();
  // MacAdress did not change, so the second start reuses the row: the name is refreshed and the
  // registration date and time stay.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["DataRegistro"].asString(), "2020-01-02");
  EXPECT_EQ(r[0]["HoraRegistro"].asString(), "08:00:00");
  EXPECT_EQ(r[0]["NomePC"].asString(), "CAIXA-02");

  // Plants values that a connection would not write, so the checks below show that a disconnection
  // leaves both columns alone.
  c.execute("UPDATE tconexao SET SO = 'antigo', Servidor = 'SIM'");
  estacao.IPLocal = "192.168.0.99";
  ASSERT_TRUE(lib::RegistraDesconexao(c, estacao));
  r = linhas();
  EXPECT_EQ(r[0]["Status"].asString(), "Desconectado");
  EXPECT_EQ(r[0]["IPLocal"].asString(), "192.168.0.99");
  EXPECT_EQ(r[0]["SO"].asString(), "antigo");
  EXPECT_EQ(r[0]["Servidor"].asString(), "SIM");
  // Date and time joined as fixed-width text sort chronologically. Equality is allowed because
  // both moments may fall within the same second.
  EXPECT_GE(r[0]["DataDesconexao"].asString() + r[0]["HoraDesconexao"].asString(),
            r[0]["DataConexao"].asString() + r[0]["HoraConexao"].asString());

  // Another workstation gets its own row; a disconnection of an unknown one changes nothing.
  estacao.MacAdress = "AA-BB-CC-DD-EE-FF";
  ASSERT_TRUE(lib::RegistraConexao(c, estacao));
  EXPECT_EQ(linhas().size(), 2u);
  estacao.MacAdress = "11-11-11-11-11-11";
  // True although no row matches: an unknown workstation is not treated as a failure.
  EXPECT_TRUE(lib::RegistraDesconexao(c, estacao));
  EXPECT_EQ(linhas().size(), 2u);
}

TEST_F(ConnectionLog, LocalhostIsTheServerAndFailuresAreSilent) {
  db::Connection local;
  auto p = tdb.params();
  // The MySQL client library takes "localhost" to mean the Unix socket, so without one this case
  // cannot be run.
  if (p.unixSocket.empty()) GTEST_SKIP() << "the test server has no local socket";
  p.host = "localhost";
  local.connect(p);
  ASSERT_TRUE(lib::RegistraConexao(local, estacao));
  EXPECT_EQ(linhas()[0]["Servidor"].asString(), "SIM");

  // Removing the table makes both calls fail in the database, which has to surface as false.
  c.execute("DROP TABLE tconexao");
  EXPECT_FALSE(lib::RegistraConexao(c, estacao));
  EXPECT_FALSE(lib::RegistraDesconexao(c, estacao));
}

TEST_F(ConnectionLog, WithoutThePublicAddressNothingIsWritten) {
  httplib::Server server;
  server.Get("/ip", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html><body>Current IP Address: 203.0.113.9</body></html>", "text/html");
  });
  // The port is bound before the thread starts, so the address is already known and usable for the
  // calls below.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // No handler answers /fora, so no public address is obtained and the row must not be written.
  EXPECT_FALSE(lib::RegistraConexao(c, base + "/fora"));
  EXPECT_TRUE(linhas().empty());
  EXPECT_TRUE(lib::RegistraConexao(c, base + "/ip"));
  ASSERT_EQ(linhas().size(), 1u);
  EXPECT_EQ(linhas()[0]["IPExterno"].asString(), "203.0.113.9");
  // A failed lookup also stops the disconnection, and the status stays as it was.
  EXPECT_FALSE(lib::RegistraDesconexao(c, base + "/fora"));
  EXPECT_EQ(linhas()[0]["Status"].asString(), "Conectado");
  EXPECT_TRUE(lib::RegistraDesconexao(c, base + "/ip"));
  EXPECT_EQ(linhas()[0]["Status"].asString(), "Desconectado");
  // Stopping ends the listening loop; without it the join would wait forever.
  server.stop();
  t.join();
}

// A slow IP-check page never freezes the screen: the page is asked off the user-interface
// thread, which goes on processing events until the answer comes.
TEST_F(ConnectionLog, ASlowIpPageLeavesTheScreenWorking) {
  // Counts event passes and notes any made outside the thread that created the object. The members
  // are atomic because a wrong call would come from another thread.
  struct Tela : ui::ScriptedService {
    std::atomic<int> eventos{0};
    std::thread::id uiThread = std::this_thread::get_id();
    std::atomic<bool> foraDaThread{false};
    void processEvents() override {
      ++eventos;
      if (std::this_thread::get_id() != uiThread) foraDaThread = true;
    }
  } tela;
  ui::ScopedService in(tela);
  httplib::Server server;
  server.Get("/ip", [](const httplib::Request&, httplib::Response& r) {
    // Long enough for several event passes to fit into one request.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    r.set_content("<html><body>Current IP Address: 203.0.113.9</body></html>", "text/html");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  const std::string pagina = "http://127.0.0.1:" + std::to_string(port) + "/ip";
  EXPECT_TRUE(lib::RegistraConexao(c, pagina));
  EXPECT_GE(tela.eventos.load(), 2);  // events went on while the page was awaited
  // Remembers the count so that the disconnection has to show passes of its own.
  const int antes = tela.eventos;
  EXPECT_TRUE(lib::RegistraDesconexao(c, pagina));
  EXPECT_GE(tela.eventos.load() - antes, 2);
  EXPECT_FALSE(tela.foraDaThread);
  EXPECT_EQ(linhas()[0]["Status"].asString(), "Desconectado");
  server.stop();
  t.join();
}

}  // namespace
