#pragma once
// Support for the tests of every area: a database of its own on the private test
// server (scripts/testdb), and temporary folders.
#include <filesystem>
#include <string>

#include "platform/db/db.h"

namespace testing_support {

// Puts the process under pt_BR.UTF-8, the locale every shop's workstation runs (the
// environment first, so Qt reads the same, then the C library's setlocale as the
// program's start does). Returns false, with the reason on stderr, when the machine
// lacks that locale (scripts/setup generates it).
bool useBrazilianLocale();

// The private test server, from the environment scripts/testdb sets:
// VORLEN_TEST_DB_HOST, VORLEN_TEST_DB_PORT, VORLEN_TEST_DB_SOCKET, VORLEN_TEST_DB_USER,
// VORLEN_TEST_DB_PASSWORD. Throws std::runtime_error when no server was started.
db::ConnectParams testServer();

// A database with a unique name, created on construction and dropped on destruction;
// conn() is connected to it.
class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& name() const { return name_; }
  db::Connection& conn() { return conn_; }
  // Parameters that reach this database (for code that opens its own connection).
  db::ConnectParams params() const;

 private:
  std::string name_;
  db::Connection conn_;
};

// A fresh unique database name on the test server, not created.
std::string uniqueDatabaseName(const std::string& prefix = "vt");

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& content);

}  // namespace testing_support
