/*
 * Carries out FTP operations by describing each as a libcurl transfer on a session kept between
 * calls. File and folder operations first make sure there is a connection; then prepare() resets
 * the handle and sets the URL and account, the method adds its own options, and run() performs the
 * transfer, dropping the session after failures that leave the connection in doubt. The current
 * folder is tracked in dir_: paths are resolved against it here, and the URL carries the full path
 * from the login folder. Deletions, new folders and renames are raw commands sent after moving to
 * the folder concerned.
 */
#include "platform/net/ftp.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/net/curl_session.h"

namespace net {
namespace {

std::string encodeSegment(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 neither reach isalnum as negative values nor index hex below
  // zero. A space (0x20) takes hex[2] and hex[0], so "a b" becomes "a%20b".
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Empty pieces are dropped: "/a//b/" gives a and b. A leading separator leaves no trace, so
// resolve() tests for it itself.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

size_t toFile(char* data, size_t size, size_t n, void* f) {
  // A short write returns less than libcurl passed in, which makes it stop with a write error.
  return std::fwrite(data, size, n, static_cast<FILE*>(f)) * size;
}

size_t toString(char* data, size_t size, size_t n, void* s) {
  static_cast<std::string*>(s)->append(data, size * n);
  return size * n;
}

size_t fromFile(char* data, size_t size, size_t n, void* f) {
  const size_t got = std::fread(data, size, n, static_cast<FILE*>(f));
  // Zero alone would tell libcurl that the file had ended, so a read error is told apart with
  // ferror.
  if (got == 0 && std::ferror(static_cast<FILE*>(f))) return CURL_READFUNC_ABORT;
  return got;
}

// The result of fclose is lost here; download() closes its file itself where that result matters.
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};

}  // namespace

FtpClient::FtpClient(TransferOptions options) : options_(std::move(options)) {}

// Defined here because the header only declares CurlSession, and deleting it needs the complete
// type.
FtpClient::~FtpClient() = default;

void FtpClient::setAccount(const FtpAccount& account) {
  disconnect();
  account_ = account;
}

std::vector<std::string> FtpClient::resolve(const std::string& path) const {
  std::vector<std::string> parts;
  // With dir_ holding a and b, "../c" gives a, c and "/c" gives c. A ".." at the login folder is
  // ignored, and an empty path means dir_ itself.
  if (path.empty() || (path[0] != '/' && path[0] != '\\')) parts = dir_;
  for (const auto& seg : split(path)) {
    if (seg == ".") continue;
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(seg);
  }
  return parts;
}

std::string FtpClient::url(const std::string& path, bool folder) const {
  std::string u = std::string("ftp://") + account_.host + ":" +
                  std::to_string(account_.port) + "/";
  const auto parts = resolve(path);
  for (size_t i = 0; i < parts.size(); ++i) {
    u += encodeSegment(parts[i]);
    // The trailing slash makes libcurl treat the last part as a folder to enter and not as a file
    // to transfer.
    if (i + 1 < parts.size() || folder) u += '/';
  }
  return u;
}

void FtpClient::prepare(const std::string& path, bool folder) {
  // disconnect() destroys the session, so it is created again on demand. The cancel flag is set
  // after session_->prepare(), which clears it.
  if (!session_) session_ = std::make_unique<detail::CurlSession>();
  session_->prepare(options_);
  session_->setCancelFlag(&cancelRequested_);
  CURL* c = session_->handle();
  const std::string u = url(path, folder);
  // libcurl copies string options, so u need not outlive this method.
  curl_easy_setopt(c, CURLOPT_URL, u.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, account_.user.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, account_.password.c_str());
  // Sends one CWD with the whole folder path instead of one for each level.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  // PASV (the address the server announces is ignored, so it works behind NAT); EPSV
  // costs a second per transfer with this libcurl.
  curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 0L);
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  if (account_.tls) {
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  } else {
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
  }
}

void FtpClient::run(const std::string& what) {
  try {
    session_->perform(what);
  } catch (const TransferError& e) {
    // A broken connection is not reused.
    if (e.kind() == TransferError::Kind::Connect || e.kind() == TransferError::Kind::Timeout ||
        e.kind() == TransferError::Kind::Login || e.kind() == TransferError::Kind::Tls ||
        e.kind() == TransferError::Kind::Cancelled)
      disconnect();
    // Other kinds, such as a refused file, keep the session and spare the next call a new login.
    throw;
  }
}

void FtpClient::connect() {
  disconnect();
  if (account_.host.empty())
    throw TransferError(TransferError::Kind::Connect, "Servidor FTP não definido.");
  // With no body wanted, this only logs in and enters the folder. connected_ is set after run()
  // returns, so a failed attempt is repeated by the next requireConnection().
  prepare("/", true);
  curl_easy_setopt(session_->handle(), CURLOPT_NOBODY, 1L);
  run("Conexão com " + account_.host);
  connected_ = true;
}

void FtpClient::disconnect() {
  session_.reset();  // closes the control connection (QUIT)
  // The folder goes with the connection: after a reconnect, relative paths start from the login
  // folder again.
  dir_.clear();
  connected_ = false;
}

void FtpClient::requireConnection() {
  if (!connected_) connect();
}

void FtpClient::changeDir(const std::string& path) {
  // Has to come before prepare(), because connecting replaces the session and clears dir_, on
  // which the URL depends.
  requireConnection();
  prepare(path, true);
  curl_easy_setopt(session_->handle(), CURLOPT_NOBODY, 1L);
  run("Mudança para o diretório " + path);
  dir_ = resolve(path);
}

std::string FtpClient::currentDir() const {
  std::string d;
  for (const auto& s : dir_) d += "/" + s;
  return d.empty() ? "/" : d;
}

std::vector<std::string> FtpClient::list(const std::string& path) {
  requireConnection();
  prepare(path, true);
  std::string text;
  CURL* c = session_->handle();
  curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &toString);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &text);
  run("Listagem de " + (path.empty() ? currentDir() : path));
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // For example, "/a/b.txt" is returned as "b.txt".
    const auto slash = line.find_last_of('/');  // some servers answer with the path
    names.push_back(slash == std::string::npos ? line : line.substr(slash + 1));
  }
  return names;
}

std::optional<std::int64_t> FtpClient::size(const std::string& file) {
  requireConnection();
  prepare(file, false);
  CURL* c = session_->handle();
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  try {
    run("Consulta do arquivo " + file);
  } catch (const TransferError& e) {
    // A refusal means there is no size to give; failures of the connection itself still reach the
    // caller.
    if (e.kind() == TransferError::Kind::Server) return std::nullopt;
    throw;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // libcurl gives -1 for an unknown length, while 0 is the valid size of an empty file.
  if (length < 0) return std::nullopt;
  return static_cast<std::int64_t>(length);
}

void FtpClient::download(const std::string& file, const std::filesystem::path& local) {
  requireConnection();
  // Kept beside the target so that the final rename stays in one folder.
  const std::filesystem::path part = local.string() + ".part";
  std::unique_ptr<FILE, FileCloser> out(std::fopen(part.c_str(), "wb"));
  if (!out)
    throw TransferError(TransferError::Kind::Local, "Não foi possivel gravar o arquivo " + local.string() + ".");
  prepare(file, false);
  CURL* c = session_->handle();
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &toFile);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, out.get());
  std::error_code ec;
  try {
    run("Download do arquivo " + file);
  } catch (...) {
    // Closed before the removal, since some systems refuse to delete an open file.
    out.reset();
    std::filesystem::remove(part, ec);
    throw;
  }
  // Buffered bytes may reach the disk only on closing, so a full disk can show up here. The target
  // is replaced only if closing succeeded.
  const bool closed = std::fclose(out.release()) == 0;
  if (closed) std::filesystem::rename(part, local, ec);
  if (!closed || ec) {
    std::filesystem::remove(part, ec);
    throw TransferError(TransferError::Kind::Local, "Não foi possivel gravar o arquivo " + local.string() + ".");
  }
}

void FtpClient::upload(const std::filesystem::path& local, const std::string& file) {
  requireConnection();
  std::unique_ptr<FILE, FileCloser> in(std::fopen(local.c_str(), "rb"));
  if (!in)
    throw TransferError(TransferError::Kind::Local, "Não foi possivel ler o arquivo " + local.string() + ".");
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(local, ec);
  prepare(file, false);
  CURL* c = session_->handle();
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &fromFile);
  curl_easy_setopt(c, CURLOPT_READDATA, in.get());
  // If the size is unknown, the upload runs until fromFile returns 0.
  if (!ec) curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes));
  run("Envio do arquivo " + file);
}

namespace {

// One command sent in the folder of `path` after the client moved there.
void command(CURL* c, curl_slist*& list, const std::string& cmd) {
  // Appending keeps earlier entries, so rename() can queue two commands in order. libcurl stores
  // the list pointer without copying the list, so callers free it only after run().
  list = curl_slist_append(list, cmd.c_str());
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c, CURLOPT_POSTQUOTE, list);
}

}  // namespace

void FtpClient::runInFolderOf(const std::string& path, const std::string& verb, const char* missing,
                              const std::string& description) {
  requireConnection();
  auto parts = resolve(path);
  if (parts.empty()) throw TransferError(TransferError::Kind::Local, missing);
  const std::string name = parts.back();
  parts.pop_back();
  std::string folder = "/";
  // With dir_ holding a, the path "b/c.txt" gives the folder "/a/b/" and the name "c.txt". The
  // leading slash keeps prepare() from applying dir_ a second time. The name goes into the command
  // unencoded, as percent-encoding belongs to URLs.
  for (const auto& s : parts) folder += s + "/";
  prepare(folder, true);
  curl_slist* list = nullptr;
  command(session_->handle(), list, verb + " " + name);
  try {
    run(description);
  } catch (...) {
    curl_slist_free_all(list);
    throw;
  }
  curl_slist_free_all(list);
}

std::optional<std::int64_t> FtpClient::modified(const std::string& file) {
  requireConnection();
  prepare(file, false);
  CURL* c = session_->handle();
  curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
  try {
    run("Consulta do arquivo " + file);
  } catch (const TransferError& e) {
    if (e.kind() == TransferError::Kind::Server) return std::nullopt;
    throw;
  }
  // Seconds since 1970 in UTC; -1 means that no time was obtained.
  curl_off_t t = -1;
  curl_easy_getinfo(c, CURLINFO_FILETIME_T, &t);
  if (t < 0) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

void FtpClient::rename(const std::string& from, const std::string& to) {
  // A line break would end the RNTO command early, and a slash would move the file to another
  // folder.
  if (to.empty() || to.find('/') != std::string::npos || to.find_first_of("\r\n") != std::string::npos)
    throw TransferError(TransferError::Kind::Local, "Nome de arquivo inválido.");
  requireConnection();
  auto parts = resolve(from);
  if (parts.empty()) throw TransferError(TransferError::Kind::Local, "Arquivo não informado.");
  const std::string name = parts.back();
  parts.pop_back();
  std::string folder = "/";
  for (const auto& s : parts) folder += s + "/";
  prepare(folder, true);
  curl_slist* list = nullptr;
  // The server expects RNTO directly after RNFR, so the order of these two calls matters.
  command(session_->handle(), list, "RNFR " + name);
  command(session_->handle(), list, "RNTO " + to);
  try {
    run("Renomeação do arquivo " + from);
  } catch (...) {
    curl_slist_free_all(list);
    throw;
  }
  curl_slist_free_all(list);
}

void FtpClient::remove(const std::string& file) {
  runInFolderOf(file, "DELE", "Arquivo não informado.", "Exclusão do arquivo " + file);
}

void FtpClient::makeDir(const std::string& dir) {
  runInFolderOf(dir, "MKD", "Diretório não informado.", "Criação do diretório " + dir);
}

// Touches only the atomic flag, since the working thread may be replacing session_. The flag stays
// set until a transfer's progress callback consumes it.
void FtpClient::cancel() {
  cancelRequested_ = true;
}

}  // namespace net
