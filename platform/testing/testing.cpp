/*
 * Gives tests their locale, database and scratch folders. The server's address is read from the
 * environment at each call of testServer(), which TestDatabase uses to connect, to reconnect for
 * the drop and to build params(). Databases and folders live as long as their objects, and cleanup
 * on destruction is best effort: its failures do not reach the test.
 */
#include "platform/testing/testing.h"

#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testing_support {
namespace {
std::string env(const char* name, const char* def = "") {
  const char* v = std::getenv(name);
  return v ? v : def;
}
}  // namespace

bool useBrazilianLocale() {
  ::setenv("LANG", "pt_BR.UTF-8", 1);
  ::setenv("LC_ALL", "pt_BR.UTF-8", 1);
  ::unsetenv("LANGUAGE");
  if (!std::setlocale(LC_ALL, "")) {
    std::fprintf(stderr, "the pt_BR.UTF-8 locale is missing: run scripts/setup\n");
    return false;
  }
  return true;
}

db::ConnectParams testServer() {
  db::ConnectParams p;
  const std::string socket = env("VORLEN_TEST_DB_SOCKET");
  const std::string port = env("VORLEN_TEST_DB_PORT");
  if (socket.empty() && port.empty())
    throw std::runtime_error(
        "no test database server: start one with `eval \"$(scripts/testdb start)\"`");
  p.host = env("VORLEN_TEST_DB_HOST", "127.0.0.1");
  // The default port is reached only when a socket was given, as having neither has already
  // thrown.
  p.port = port.empty() ? 3306 : static_cast<unsigned>(std::stoul(port));
  p.unixSocket = socket;
  p.user = env("VORLEN_TEST_DB_USER", "root");
  p.password = env("VORLEN_TEST_DB_PASSWORD");
  return p;
}

std::string uniqueDatabaseName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  std::random_device rd;
  std::ostringstream s;
  // The process id separates tests running at once and the counter the calls within one process,
  // as in vt_4242_0_57319.
  s << prefix << "_" << getpid() << "_" << counter++ << "_" << (rd() % 100000);
  return s.str();
}

TestDatabase::TestDatabase() : name_(uniqueDatabaseName()) {
  conn_.connect(testServer());
  conn_.execute("CREATE DATABASE " + db::quoteIdentifier(name_) +
                " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
  conn_.selectDatabase(name_);
}

TestDatabase::~TestDatabase() {
  try {
    // A test may have closed conn(), and the drop needs a connection; the quoted name lets it work
    // without a selected database.
    if (!conn_.connected()) conn_.connect(testServer());
    conn_.execute("DROP DATABASE IF EXISTS " + db::quoteIdentifier(name_));
  } catch (...) {
  }
}

db::ConnectParams TestDatabase::params() const {
  auto p = testServer();
  p.database = name_;
  return p;
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the template must be writable and holds the real folder
  // name afterwards.
  std::string tmpl = (std::filesystem::temp_directory_path() / "vorlen-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace testing_support
