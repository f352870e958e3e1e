#pragma once
// A small FTP server on a free loopback port for the tests: one account, a folder on disk
// as its root, passive mode only (PASV and EPSV). It answers USER PASS SYST FEAT PWD CWD
// CDUP TYPE PASV EPSV REST RETR STOR LIST NLST SIZE MDTM DELE MKD RMD RNFR RNTO NOOP QUIT; anything
// else gets 502. Paths never leave the root. With offerTls it also answers AUTH TLS, PBSZ
// and PROT (explicit TLS, the data connections under TLS after PROT P); without it AUTH
// gets 502.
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
  // Offers explicit TLS with this certificate and key (PEM files) from the next session on.
  // Throws std::runtime_error when they cannot be loaded.
  void offerTls(const std::string& certPem, const std::string& keyPem);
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
