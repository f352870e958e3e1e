#pragma once
// A small FTP server on a free loopback port for the tests: one account, a folder on disk
// as its root, passive mode only (PASV and EPSV). It answers USER PASS SYST FEAT PWD CWD
// CDUP TYPE PASV EPSV REST RETR STOR LIST NLST SIZE MDTM DELE MKD RMD RNFR RNTO NOOP QUIT; anything
// else gets 502. Paths never leave the root.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class FtpTestServer {
 public:
  FtpTestServer(std::filesystem::path root, std::string user, std::string password);
  ~FtpTestServer();  // stops
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  int port() const;
  // Closes the listening socket and every open session; the port then refuses
  // connections.
  void stop();
  // Every command received so far, as sent (the PASS argument replaced by "****").
  std::vector<std::string> commands() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// A loopback port on which nothing listens (it was free a moment ago).
int closedLoopbackPort();

}  // namespace testing_support
