/*
 * Tests the text encoding and the helpers that ask the system about programs, services, the user
 * and addresses. Expected values come from the running test process, from a local HTTP server or
 * from the shape of the answer, so no particular machine is assumed. The encoding tests first
 * point the secrets module at a temporary key file, a setting that outlasts a single call and has
 * to be put back.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <regex>
#include <thread>

#include "fiscal/util/Criptografia.h"
#include "lib/system_helpers.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

using testing_support::TempDir;

namespace {

// Sets the key path for the length of a test. The destructor's body runs before dir is destroyed,
// so the path is reset while its folder still exists.
struct KeyInTemp {
  TempDir dir;
  KeyInTemp() { secrets::setKeyFile(dir / "vorlen.key"); }
  ~KeyInTemp() { secrets::setKeyFile({}); }
};

}  // namespace

TEST(CodificaTexto, DecodeOfEncodeGivesTheTextBack) {
  KeyInTemp key;
  const std::string texts[] = {"", "localhost", "3306", "velumarinto", "root",
                               "Sênha çom açêntos ©", "1", std::string(300, 'z')};
  for (const auto& t : texts) {
    const std::string c = lib::CodificaTexto("C", t);
    EXPECT_NE(c, t);
    // "1" is what a failed decoding returns, so no encoded value may equal it.
    EXPECT_NE(c, "1");
    EXPECT_EQ(lib::CodificaTexto("D", c), t);
  }
  // Encoding the same text twice gives different values, so stored values cannot be compared with
  // each other; decode them first.
  EXPECT_NE(lib::CodificaTexto("C", "root"), lib::CodificaTexto("C", "root"));
}

// A damaged value or a wrong mode reads as "1"; a value sealed with a key this workstation
// lacks says that the key is missing.
TEST(CodificaTexto, FailuresReadAsOneAndAMissingKeyIsSaid) {
  KeyInTemp key;
  const std::string c = lib::CodificaTexto("C", "senha");
  std::string altered = c;
  // Changes one character in the middle and keeps the length. The choice between 'x' and 'y' makes
  // sure that the new character differs from the old one.
  altered[c.size() / 2] = altered[c.size() / 2] == 'x' ? 'y' : 'x';
  struct Case { const char* modo; std::string texto; };
  const Case cases[] = {
      {"D", "root"},      // not an encoded value
      {"D", ""},
      {"D", altered},
      {"d", c},           // the mode letter is exact
      {"X", "root"},
      {"", "root"},
  };
  for (const auto& k : cases) EXPECT_EQ(lib::CodificaTexto(k.modo, k.texto), "1") << k.modo << " " << k.texto;

  TempDir other;
  // The value c is intact and only the key path changes, which separates this case from the
  // damaged ones above. The destructor of key still resets the path at the end.
  secrets::setKeyFile(other / "vorlen.key");
  try {
    lib::CodificaTexto("D", c);  // another installation's key
    // Reached only if nothing was thrown; an exception of another type passes the catch and fails
    // the test as well.
    ADD_FAILURE() << "read without its key";
  } catch (const secrets::MissingKey& e) {
    EXPECT_EQ(std::string(e.what()), secrets::missingKeyMessage());
  }
}

TEST(SystemHelpers, OwnExecutableVersionOnly) {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(lib::RetornaVersaoArquivo(self), VORLEN_TEST_VERSION);
  EXPECT_EQ(lib::RetornaVersaoArquivo("/bin/sh"), "");          // no version of ours
  EXPECT_EQ(lib::RetornaVersaoArquivo("/nao/existe"), "");
}

TEST(SystemHelpers, ProcessByNameOrPathWithoutRegardToCase) {
  // The test program is the one process certain to be running, so its own name and path serve as
  // the positive cases.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string name = std::filesystem::path(self).filename().string();
  auto up = [](std::string s) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  struct Case { std::string arg; bool running; };
  const Case cases[] = {
      {name, true},
      {up(name), true},
      {up(name) + ".EXE", true},  // the Windows name of the same program
      {self, true},
      {up(self), true},
      {"programa-que-nao-roda-xyz.exe", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(lib::ProcessoEmExecucao(c.arg), c.running) << c.arg;
}

TEST(SystemHelpers, ServiceChecks) {
  // No service is assumed to run here, so only the negative answers are checked.
  EXPECT_FALSE(lib::ServicoEmExecucao("", "servico-que-nao-existe-xyz"));
  EXPECT_EQ(lib::RetornaEstadoServico("outra-maquina-xyz", "DpHost"), 0);  // only this machine
  EXPECT_EQ(lib::RetornaEstadoServico("", "--help"), 0);                  // not a service name
  EXPECT_EQ(lib::RetornaEstadoServico("", "a b"), 0);
}

TEST(SystemHelpers, WorkstationIdentityTexts) {
  const std::regex mac("([0-9A-F]{2}-){5}[0-9A-F]{2}");
  // Checks the shape only: four groups of one to three digits, with no limit of 255.
  const std::regex ipv4(R"((\d{1,3}\.){3}\d{1,3})");
  const std::string m = lib::RetornaMacAddress();
  // A machine without a network may give an empty text, so the format is checked only when there
  // is one.
  if (!m.empty()) {
    EXPECT_TRUE(std::regex_match(m, mac)) << m;
  }
  const std::string ip = lib::RetornaIPLocal();
  if (!ip.empty()) {
    EXPECT_TRUE(std::regex_match(ip, ipv4)) << ip;
  }
  // Compared with the effective user of the process, not with the login name or a variable.
  EXPECT_EQ(lib::RetornaUsuarioWindows(), getpwuid(geteuid())->pw_name);
  const std::string v = lib::RetornaVersaoWindows();
  EXPECT_TRUE(std::regex_match(v, std::regex(".+ - .+ - .+"))) << v;

  ::setenv("VORLEN_TESTE_VAR", "valor com espaço", 1);
  EXPECT_EQ(lib::RetornaVariavelAmbiente("VORLEN_TESTE_VAR"), "valor com espaço");
  ::unsetenv("VORLEN_TESTE_VAR");
  // An unset variable reads as an empty text.
  EXPECT_EQ(lib::RetornaVariavelAmbiente("VORLEN_TESTE_VAR"), "");

  const std::string g1 = fiscal::RetornaGUID(), g2 = fiscal::RetornaGUID();
  // Braces and capitals are part of the format. The fixed 4 and the 8, 9, A or B that opens the
  // next group mark a random (version 4) UUID.
  EXPECT_TRUE(std::regex_match(
      g1, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\})")))
      << g1;
  EXPECT_NE(g1, g2);
}

TEST(SystemHelpers, ExternalAddressFromTheIpCheckPage) {
  httplib::Server server;
  server.Get("/ip", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html><head><title>Current IP Check</title></head><body>Current IP Address: "
                  "203.0.113.7</body></html>\r\n",
                  "text/html");
  });
  server.Get("/sem", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("<html><body>nada</body></html>", "text/html");
  });
  // Binding before the thread starts makes the port known here, and letting the system pick it
  // avoids clashes with ports in use.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread t([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // Only the address may come back, without the surrounding tags or the line end after them.
  EXPECT_EQ(lib::RetornaIPExterno(base + "/ip"), "203.0.113.7");
  EXPECT_EQ(lib::RetornaIPExterno(base + "/sem"), "");
  EXPECT_EQ(lib::RetornaIPExterno(base + "/nao-existe"), "");  // 404
  EXPECT_EQ(lib::RetornaIPExterno(""), "");
  // stop makes listen_after_bind return, so join can finish; destroying a thread not yet joined
  // would end the program. The checks above use EXPECT so that a failure still gets here.
  server.stop();
  t.join();
}
