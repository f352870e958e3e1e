#pragma once
// What every transfer of the network layer (FTP, HTTP) shares: the options a caller sets
// (time-outs, progress and cancellation, extra trusted certificates) and the error type
// that carries the server's own reply.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace net {

// Called while a transfer runs with the bytes moved so far and the bytes announced (0
// when unknown). Answering false cancels the transfer (TransferError::Kind::Cancelled).
using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

struct TransferOptions {
  long connectTimeoutMs = 15000;  // to open the connection (and log in)
  long timeoutMs = 0;             // the whole operation; 0: no limit
  long stallSeconds = 60;         // abandoned when no byte moved for this long; 0: never
  Progress progress;
  // Extra trusted certificates (PEM), added to the system's store; empty: the process-wide
  // bundle of setDefaultCaBundle.
  std::filesystem::path caBundle;
  // TLS 1.3 at least (TLS 1.2 at least otherwise).
  bool tls13 = false;
};

// The process-wide extra bundle (initially VORLEN_CA_BUNDLE from the environment, or none).
void setDefaultCaBundle(const std::filesystem::path& bundle);
std::filesystem::path defaultCaBundle();

class TransferError : public std::runtime_error {
 public:
  enum class Kind {
    Connect,    // host not found, connection refused or broken
    Timeout,    // a time-out of the options passed
    Cancelled,  // the progress callback or cancel() stopped it
    Login,      // the server refused the account
    Tls,        // certificate not trusted, wrong host name, handshake failed
    Server,     // the server refused the command (see code() and reply())
    Local,      // a local file could not be read or written
    Other,
  };
  TransferError(Kind kind, const std::string& message, int code = 0, std::string reply = {});
  Kind kind() const { return kind_; }
  // The FTP reply code or HTTP status of the last answer; 0 when none came.
  int code() const { return code_; }
  // The server's last reply line ("550 No such file"), or empty.
  const std::string& reply() const { return reply_; }

 private:
  Kind kind_;
  int code_;
  std::string reply_;
};

}  // namespace net
