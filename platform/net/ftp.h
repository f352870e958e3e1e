#pragma once
// FtpClient: an FTP client over libcurl (passive mode, binary transfers). The connection
// is opened by connect() and kept between calls until disconnect(). Paths are relative to
// the folder the server puts the account in after login: changeDir("a/b") moves below the
// current folder, a path starting with "/" starts again from the login folder. With
// `tls` the session is protected by explicit TLS (AUTH TLS) and the server's certificate
// is verified. Every failure throws net::TransferError with the server's reply.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/transfer.h"

namespace net {

namespace detail {
class CurlSession;
}

struct FtpAccount {
  std::string host;
  int port = 21;
  std::string user;
  std::string password;
  // Explicit TLS (AUTH TLS) required before the login, data connections protected too; a
  // server that refuses it gets no password.
  bool tls = false;
};

class FtpClient {
 public:
  explicit FtpClient(TransferOptions options = {});
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  TransferOptions& options() { return options_; }

  // Disconnects, then uses this account from the next connect().
  void setAccount(const FtpAccount& account);
  const FtpAccount& account() const { return account_; }

  // Opens the connection and logs in; back in the login folder.
  void connect();
  void disconnect();
  bool connected() const { return connected_; }

  // Moves to a folder (checked on the server: a missing one throws, the current folder
  // stays).
  void changeDir(const std::string& path);
  std::string currentDir() const;  // "/" for the login folder, "/a/b" below it

  // Names of the entries of a folder (the current one when empty), as NLST gives them.
  std::vector<std::string> list(const std::string& path = {});
  // The size the server reports for a file, or nothing when it reports none (no such
  // file, or a folder).
  std::optional<std::int64_t> size(const std::string& file);
  // The modification time the server reports for a file (MDTM), or nothing.
  std::optional<std::int64_t> modified(const std::string& file);

  // Downloads into `local`, replacing it only when the transfer completed (the data goes
  // to "<local>.part" first).
  void download(const std::string& file, const std::filesystem::path& local);
  void upload(const std::filesystem::path& local, const std::string& file);
  void remove(const std::string& file);
  void makeDir(const std::string& dir);
  // Renames a file of the folder holding `from` to `to` (a name in the same folder).
  void rename(const std::string& from, const std::string& to);

  // May be called from another thread: the running (or next) operation ends with
  // TransferError::Kind::Cancelled.
  void cancel();

 private:
  std::string url(const std::string& path, bool folder) const;
  std::vector<std::string> resolve(const std::string& path) const;
  void prepare(const std::string& path, bool folder);
  void run(const std::string& what);
  // Runs "<verb> <last part of path>" in the folder holding `path` (DELE, MKD).
  void runInFolderOf(const std::string& path, const std::string& verb, const char* missing,
                     const std::string& description);
  void requireConnection();

  TransferOptions options_;
  FtpAccount account_;
  std::unique_ptr<detail::CurlSession> session_;
  std::vector<std::string> dir_;
  bool connected_ = false;
  std::atomic<bool> cancelRequested_{false};
};

}  // namespace net
