#pragma once
// A print server private to a test: its own folder, a Unix socket, one raw queue "fila"
// whose device appends every job to a file (`saida`). CUPS_SERVER points the program's
// print client at it while the object lives. `erro` says why it could not start (no
// print server installed, say); the test then skips.
//
//   testing_support::CupsPrivado cups;
//   if (!cups.erro.empty()) GTEST_SKIP() << cups.erro;
//   devices::EnviaRaw("RAW:fila", bytes);
//   EXPECT_EQ(cups.espera(bytes.size()), bytes);
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace testing_support {

class CupsPrivado {
 public:
  CupsPrivado() {
    namespace fs = std::filesystem;
    const fs::path cupsd = "/usr/sbin/cupsd";
    if (!fs::exists(cupsd) || !fs::exists("/usr/lib/cups/filter")) {
      erro = "o servidor de impressão (cups) não está instalado";
      return;
    }
    char modelo[] = "/tmp/vorlen-cups.XXXXXX";
    if (!::mkdtemp(modelo)) {
      erro = "pasta temporária";
      return;
    }
    pasta = modelo;
    ::chmod(modelo, 0755);
    for (const char* d : {"spool", "tmp", "cache", "state", "log", "ppd", "bin/backend"}) fs::create_directories(pasta / d);
    for (const char* d : {"filter", "daemon", "notifier"})
      fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, pasta / "bin" / d);
    saida = pasta / "saida.bin";
    socket = (pasta / "cups.sock").string();
    escreve("cups-files.conf", "ServerRoot " + pasta.string() + "\nRequestRoot " + (pasta / "spool").string() +
                                   "\nTempDir " + (pasta / "tmp").string() + "\nCacheDir " + (pasta / "cache").string() +
                                   "\nStateDir " + (pasta / "state").string() + "\nErrorLog " +
                                   (pasta / "log/error_log").string() + "\nAccessLog " +
                                   (pasta / "log/access_log").string() + "\nPageLog " +
                                   (pasta / "log/page_log").string() + "\nServerBin " + (pasta / "bin").string() +
                                   "\nDataDir /usr/share/cups\nUser lp\nGroup lp\nSystemGroup root\n");
    escreve("cupsd.conf", "Listen " + socket +
                              "\nBrowsing No\nDefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                              "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                              "</Policy>\n");
    escreve("printers.conf",
            "<Printer fila>\nDeviceURI arquivo:" + saida.string() + "\nState Idle\nAccepting Yes\nShared No\n</Printer>\n");
    // The device: each job appended to the file its URI names.
    escreve("bin/backend/arquivo",
            "#!/bin/sh\n[ $# -eq 0 ] && { echo 'file arquivo \"Arquivo\" \"Arquivo\"'; exit 0; }\n"
            "destino=\"${DEVICE_URI#arquivo:}\"\nif [ -n \"$6\" ]; then cat \"$6\" >> \"$destino\"; else cat >> "
            "\"$destino\"; fi\n");
    // Owned by the user that runs the test, mode 0700: the server runs it as that user.
    ::chmod((pasta / "bin/backend/arquivo").c_str(), 0700);
    const std::string c = (pasta / "cupsd.conf").string(), s = (pasta / "cups-files.conf").string();
    const char* args[] = {"cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    if (::posix_spawn(&pid_, cupsd.c_str(), nullptr, nullptr, const_cast<char**>(args), environ) != 0) {
      erro = "cupsd não iniciou";
      return;
    }
    for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(socket)) {
      erro = "cupsd não abriu o socket " + socket + ": " + le(pasta / "log/error_log");
      return;
    }
    const char* anterior = std::getenv("CUPS_SERVER");
    if (anterior) anterior_ = anterior;
    ::setenv("CUPS_SERVER", socket.c_str(), 1);
  }
  ~CupsPrivado() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (anterior_.empty())
      ::unsetenv("CUPS_SERVER");
    else
      ::setenv("CUPS_SERVER", anterior_.c_str(), 1);
    std::error_code ec;
    if (!pasta.empty()) std::filesystem::remove_all(pasta, ec);
  }
  CupsPrivado(const CupsPrivado&) = delete;
  CupsPrivado& operator=(const CupsPrivado&) = delete;

  // What the device received, once it holds `bytes` bytes (or after 15 s).
  std::string espera(std::size_t bytes) const {
    for (int i = 0; i < 300; ++i) {
      const std::string t = le(saida);
      if (t.size() >= bytes) return t;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return le(saida);
  }

  std::string erro;
  std::filesystem::path pasta, saida;
  std::string socket;

 private:
  void escreve(const char* nome, const std::string& texto) const { std::ofstream(pasta / nome) << texto; }
  static std::string le(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  pid_t pid_ = -1;
  std::string anterior_;
};

}  // namespace testing_support
