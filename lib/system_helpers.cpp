/*
 * Answers questions about the workstation and its processes by reading /proc, /sys and /etc,
 * calling the C library, and asking systemctl or a web page. Small private helpers do the shared
 * work: text clean-up, reading a whole file, running a program and naming this host. Most failures
 * come back as an empty text, 0 or false, so callers cannot tell why a value is absent. The
 * service functions build on each other: the yes/no answer reads the state code, which falls back
 * to the process search on a machine without systemd. Sealing and opening of texts is passed on to
 * the secrets module.
 */
#include "lib/system_helpers.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/secrets/secrets.h"

// POSIX leaves this declaration to the program; it hands the child process the same environment.
extern char** environ;

namespace lib {
namespace fs = std::filesystem;

namespace {

// The cast to unsigned char matters for accented text: a negative char is outside the range
// toupper accepts.
std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Reads to the end of the stream without asking for a size, which suits /proc and /sys files,
// whose reported size is not their content's length. A file that cannot be opened gives empty
// text.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs `args` (looked up on PATH) and answers its standard output when it ends.
std::optional<std::string> runCapture(const std::vector<std::string>& args) {
  // The child writes to out[1] and this process reads out[0]. The parent must close its own copy
  // of out[1] before reading, or the read loop would never see the end of the output.
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // argv points into the strings of args, which therefore must stay unchanged until the spawn call
  // returns.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  // The wait comes after reading, so a child with more output than the pipe holds cannot block
  // forever, and it leaves no zombie. The exit status is not looked at: a failed command still
  // gives its output.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

std::string thisHost() {
  // One byte is held back because gethostname need not end a shortened name with a zero.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

std::string CodificaTexto(const std::string& modo, const std::string& texto) {
  if (modo == "D" && secrets::isSealed(texto)) {
    // Only the opening itself sits inside the try. MissingKey is thrown after it, so the catch
    // cannot turn it into "1".
    secrets::OpenResult r;
    try {
      r = secrets::openDetailed(texto);
    } catch (const std::exception&) {
      return "1";
    }
    if (r.plain) return *r.plain;
    // Another installation's key, or none: said, never read as "1".
    if (r.how == secrets::Opened::keyMissing) throw secrets::MissingKey();
    return "1";
  }
  // Mode "D" with a text that is not sealed also gets here and falls through to "1". A failure
  // while sealing is swallowed for the same result.
  try {
    if (modo == "C") return secrets::seal(texto);
  } catch (const std::exception&) {
  }
  return "1";
}

std::string RetornaVersaoArquivo(const fs::path& executavel) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // equivalent compares the files themselves and not their paths, so a link or a relative path to
  // this program is recognised too.
  if (ec || !fs::equivalent(executavel, self, ec) || ec) return {};
  return VORLEN_VERSION;
}

std::string RetornaMacAddress() {
  std::error_code ec;
  std::vector<std::pair<int, std::string>> candidates;  // (rank, name)
  for (const auto& e : fs::directory_iterator("/sys/class/net", ec)) {
    const std::string name = e.path().filename().string();
    if (name == "lo") continue;
    // Pairs sort by rank and then by name, so interfaces with a device (0) come before virtual
    // ones (1).
    candidates.push_back({fs::exists(e.path() / "device", ec) ? 0 : 1, name});
  }
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [rank, name] : candidates) {
    std::string addr = upper(trim(readText(fs::path("/sys/class/net") / name / "address")));
    // Six pairs and five colons make 17 characters; an empty, unreadable or longer hardware
    // address is passed over.
    if (addr.size() != 17 || addr == "00:00:00:00:00:00") continue;
    std::replace(addr.begin(), addr.end(), ':', '-');
    return addr;
  }
  return {};
}

std::string RetornaUsuarioWindows() {
  std::string name;
  // The account comes from the effective user id; the USER variable, which anyone can set, is
  // consulted when that id has no name.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) name = pw->pw_name;
  if (name.empty()) name = RetornaVariavelAmbiente("USER");
  return name.substr(0, 256);
}

std::string RetornaIPExterno(const std::string& enderecoPagina) {
  if (enderecoPagina.empty()) return {};
  CURL* curl = curl_easy_init();
  if (!curl) return {};
  std::string body;
  // The plus sign turns the lambda into a plain function pointer, which curl_easy_setopt needs
  // because its arguments are untyped.
  auto write = +[](char* data, size_t size, size_t n, void* user) -> size_t {
    auto* b = static_cast<std::string*>(user);
    // Returning less than was offered makes curl stop with an error, so an oversized page ends as
    // an empty result.
    if (b->size() > 65536) return 0;  // an IP-check page is a few bytes
    b->append(data, size * n);
    return size * n;
  };
  curl_easy_setopt(curl, CURLOPT_URL, enderecoPagina.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 15L);
  // Keeps curl from using signals for its timeouts, which could disturb other threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK || status != 200) return {};
  // In "<body>IP: x </body>" the text starts two characters after the colon, and trim leaves "x".
  auto from = body.find(": ");
  if (from == std::string::npos) return {};
  from += 2;
  auto to = body.find("</body>", from);
  if (to == std::string::npos) return {};
  return trim(body.substr(from, to - from));
}

std::string RetornaIPLocal() {
  const std::string host = thisHost();
  if (host.empty()) return {};
  addrinfo hints{};
  // Limits the lookup to IPv4. The result is whatever the host name resolves to, which can be a
  // loopback address if the hosts file says so.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return {};
  char text[NI_MAXHOST] = {};
  int rc = ::getnameinfo(res->ai_addr, res->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
  ::freeaddrinfo(res);
  return rc == 0 ? text : std::string();
}

std::string RetornaVariavelAmbiente(const std::string& nome) {
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  const char* v = nome.empty() ? nullptr : std::getenv(nome.c_str());
  return v ? v : std::string();
}

bool ProcessoEmExecucao(const std::string& executavel) {
  std::string wanted = upper(executavel);
  std::string bare = wanted;
  // The length test keeps a bare ".EXE" from shrinking to an empty name.
  if (bare.size() > 4 && bare.compare(bare.size() - 4, 4, ".EXE") == 0) bare.resize(bare.size() - 4);
  auto matches = [&](const std::string& path) {
    if (path.empty()) return false;
    const std::string full = upper(path);
    const std::string name = upper(fs::path(path).filename().string());
    return full == wanted || name == wanted || name == bare || full == bare;
  };
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), ::isdigit)) continue;
    std::error_code linkError;
    std::string exe = fs::read_symlink(e.path() / "exe", linkError).string();
    // The kernel adds this suffix once the running file has been removed or replaced, as after an
    // update; without cutting it off the process would not be found.
    const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
      exe.resize(exe.size() - deleted.size());
    if (matches(exe)) return true;
    if (linkError) {
      // Another user's process: its command line still names the executable.
      const std::string cmdline = readText(e.path() / "cmdline");
      // Arguments in cmdline are separated by zero bytes, so the first piece is the program.
      // Kernel threads have an empty one, which matches refuses.
      if (matches(cmdline.substr(0, cmdline.find('\0')))) return true;
    }
  }
  return false;
}

int RetornaEstadoServico(const std::string& maquina, const std::string& servico) {
  if (!maquina.empty() && upper(maquina) != upper(thisHost()) && upper(maquina) != "LOCALHOST")
    return 0;
  // The leading "-" is refused so that the name cannot be taken for an option of systemctl.
  if (servico.empty() || servico.front() == '-' ||
      servico.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.@-:") !=
          std::string::npos)
    return 0;
  std::error_code ec;
  // This folder exists when systemd is the running init system, not merely installed.
  if (!fs::exists("/run/systemd/system", ec)) return ProcessoEmExecucao(servico) ? 4 : 1;
  auto out = runCapture({"systemctl", "show", "--property=LoadState,ActiveState", "--", servico});
  if (!out) return 0;
  std::string load, active;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    // 10 and 12 are the lengths of the two prefixes: "ActiveState=active" leaves "active".
    if (line.rfind("LoadState=", 0) == 0) load = line.substr(10);
    if (line.rfind("ActiveState=", 0) == 0) active = line.substr(12);
  }
  if (load != "loaded") return 0;
  // A unit reloading its settings is still serving, so it counts as running.
  if (active == "active" || active == "reloading") return 4;
  if (active == "activating") return 2;
  if (active == "deactivating") return 3;
  if (active == "inactive" || active == "failed") return 1;
  return 0;
}

bool ServicoEmExecucao(const std::string& maquina, const std::string& servico) {
  return RetornaEstadoServico(maquina, servico) == 4;
}

std::string RetornaVersaoWindows() {
  std::string product;
  std::istringstream lines(readText("/etc/os-release"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      product = line.substr(12);
      // Removes the surrounding quotes; the length test keeps a lone quote from making size() - 2
      // wrap around.
      if (product.size() >= 2 && (product.front() == '"' || product.front() == '\''))
        product = product.substr(1, product.size() - 2);
    }
  utsname u{};
  if (::uname(&u) != 0) return product;
  if (product.empty()) product = u.sysname;
  return product + " - " + u.release + " - " + u.version;
}

}  // namespace lib
