#include "lib/ClienteMysql.h"

#include "lib/FazBackup.h"
#include "lib/ManifestoBackup.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace lib {
namespace fs = std::filesystem;
namespace {

// A temporary file readable only by the current user, removed on destruction.
class ArquivoPrivado {
 public:
  explicit ArquivoPrivado(const std::string& conteudo) {
    std::string tmpl = (fs::temp_directory_path() / "vorlen-cliente-XXXXXX").string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) throw std::runtime_error("Não foi possivel criar o arquivo de opções do cliente.");
    fchmod(fd, S_IRUSR | S_IWUSR);
    const bool ok = ::write(fd, conteudo.data(), conteudo.size()) == static_cast<ssize_t>(conteudo.size());
    ::close(fd);
    path_ = tmpl;
    if (!ok) throw std::runtime_error("Não foi possivel gravar o arquivo de opções do cliente.");
  }
  ~ArquivoPrivado() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

fs::path programa(std::initializer_list<const char*> nomes) {
  const char* path = std::getenv("PATH");
  std::stringstream in(path ? path : "/usr/bin:/bin");
  std::vector<fs::path> pastas;
  for (std::string p; std::getline(in, p, ':');)
    if (!p.empty()) pastas.emplace_back(p);
  for (const char* nome : nomes)
    for (const auto& pasta : pastas)
      if (::access((pasta / nome).c_str(), X_OK) == 0) return pasta / nome;
  return {};
}

std::string leTexto(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string t = s.str();
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.pop_back();
  return t;
}

// Waits for `pid` to end, calling `aguardando` every 100 ms while it runs; returns as soon
// as the process ends (a descriptor of the process wakes the wait), not at the next tick.
bool aguardaProcesso(pid_t pid, int& status, const std::function<void()>& aguardando) {
  const int pfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0) {
      if (pfd >= 0) ::close(pfd);
      return false;
    }
    if (pfd >= 0) {
      pollfd p{pfd, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) continue;  // ended: collected above
    } else {
      // Without process descriptors: short naps (the process is looked at, not collected),
      // the same 100 ms between calls.
      bool terminou = false;
      for (int i = 0; i < 20 && !terminou; ++i) {
        siginfo_t info{};
        terminou = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == pid;
        if (!terminou) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (terminou) continue;
    }
    if (aguardando) aguardando();
  }
  if (pfd >= 0) ::close(pfd);
  return true;
}

// Runs `prog` with `args`, standard input from `entrada` (or /dev/null), standard output
// into `saida` (or /dev/null), standard error kept for the result.
ResultadoCliente executa(const fs::path& prog, const std::string& nome, const db::ConnectParams& conexao,
                         std::vector<std::string> extra, const fs::path& entrada, const fs::path& saida,
                         const std::function<void()>& aguardando) {
  ResultadoCliente r;
  if (prog.empty()) {
    r.erro = "Programa " + nome + " não encontrado.";
    return r;
  }
  try {
    std::unique_ptr<ArquivoPrivado> opcoes;
    if (!conexao.password.empty())
      opcoes = std::make_unique<ArquivoPrivado>("[client]\n" + LinhaSenhaOpcoes(conexao.password) + "\n");
    ArquivoPrivado erros("");
    std::vector<std::string> args{prog.string()};
    for (auto& a : ArgumentosConexao(conexao, opcoes ? opcoes->path() : fs::path())) args.push_back(a);
    for (auto& a : extra) args.push_back(a);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The tool ends with this program: killed when the thread that started it (and waits
    // for it below) is gone, however the program ended. Between fork and exec the child
    // calls only what is safe there.
    const std::string in = entrada.empty() ? "/dev/null" : entrada.string();
    const std::string out = saida.empty() ? "/dev/null" : saida.string();
    const std::string err = erros.path().string();
    const pid_t pai = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
      r.erro = "Não foi possivel iniciar " + nome + ".";
      return r;
    }
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != pai) ::_exit(127);
      const int fi = ::open(in.c_str(), O_RDONLY);
      const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int fe = ::open(err.c_str(), O_WRONLY | O_TRUNC);
      if (fi < 0 || fo < 0 || fe < 0 || ::dup2(fi, STDIN_FILENO) < 0 || ::dup2(fo, STDOUT_FILENO) < 0 ||
          ::dup2(fe, STDERR_FILENO) < 0)
        ::_exit(127);
      for (int fd : {fi, fo, fe})
        if (fd > STDERR_FILENO) ::close(fd);
      ::execve(argv[0], argv.data(), environ);
      ::_exit(127);
    }
    int status = 0;
    if (!aguardaProcesso(pid, status, aguardando)) {
      r.erro = "Não foi possivel acompanhar " + nome + ".";
      return r;
    }
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!r.ok) {
      const std::string err = leTexto(erros.path());
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      r.erro = !err.empty() ? err
               : code == 127 ? "Não foi possivel abrir os arquivos de " + nome + "."
                             : "O programa " + nome + " terminou com o código " + std::to_string(code) + ".";
    }
  } catch (const std::exception& e) {
    r.ok = false;
    r.erro = e.what();
  }
  return r;
}

}  // namespace

std::string LinhaSenhaOpcoes(const std::string& senha) {
  // Inside the quotes the option-file reader reads \\, \", \n, \r, \t and \b; any other
  // character ("#" among them) stands for itself. So no character of the password can end
  // the value or the line, or start another option.
  std::string q;
  for (char ch : senha) {
    switch (ch) {
      case '\\': q += "\\\\"; break;
      case '"': q += "\\\""; break;
      case '\n': q += "\\n"; break;
      case '\r': q += "\\r"; break;
      case '\t': q += "\\t"; break;
      case '\b': q += "\\b"; break;
      case '\0': throw std::runtime_error("A senha contém um caractere que o cliente do MariaDB não aceita.");
      default: q += ch;
    }
  }
  return "password=\"" + q + "\"";
}

std::vector<std::string> ArgumentosConexao(const db::ConnectParams& conexao, const fs::path& arquivoOpcoes) {
  std::vector<std::string> args;
  if (!arquivoOpcoes.empty()) args.push_back("--defaults-extra-file=" + arquivoOpcoes.string());  // must be first
  args.push_back("--host=" + conexao.host);
  args.push_back("--user=" + conexao.user);
  args.push_back("--default-character-set=utf8mb4");
  if (conexao.host == "localhost" && !conexao.unixSocket.empty()) {
    args.push_back("--socket=" + conexao.unixSocket);
  } else {
    args.push_back("--port=" + std::to_string(conexao.port));
    args.push_back("--protocol=TCP");
  }
  return args;
}

namespace {

// The client tools take one server: of a cluster's list, the first node that answers.
db::ConnectParams UmServidor(const db::ConnectParams& p) {
  if (p.host.find(',') == std::string::npos) return p;
  db::Connection c;
  c.connect(p);
  const std::string s = c.servidorAtual();
  db::ConnectParams um = p;
  um.host = s.substr(0, s.rfind(':'));
  um.port = static_cast<unsigned>(std::stoul(s.substr(s.rfind(':') + 1)));
  return um;
}

}  // namespace

ResultadoCliente ExecutaScriptMysql(const db::ConnectParams& conexaoDada, const fs::path& script,
                                    const std::function<void()>& aguardando) {
  if (!fs::exists(script)) return {false, "Arquivo " + script.string() + " não foi encontrado."};
  db::ConnectParams conexao;
  try {
    conexao = UmServidor(conexaoDada);
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
  // Sandbox mode: a client command in the script (\!, system, source, tee...) ends the
  // run with an error instead of running a shell command or reading another file.
  std::vector<std::string> extra{"--sandbox"};
  if (!conexao.database.empty()) {
    db::quoteIdentifier(conexao.database);  // checks the name
    extra.push_back(conexao.database);
  }
  return executa(programa({"mariadb", "mysql"}), "mysql", conexao, extra, script, {}, aguardando);
}


ResultadoCliente ExecutaDumpMysql(const db::ConnectParams& conexaoDada, const fs::path& saida,
                                  const std::function<void()>& aguardando) {
  if (conexaoDada.database.empty()) return {false, "Banco de dados não informado."};
  db::ConnectParams conexao;
  try {
    conexao = UmServidor(conexaoDada);
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
  db::quoteIdentifier(conexao.database);
  if (!fs::is_directory(saida.parent_path().empty() ? fs::path(".") : saida.parent_path()))
    return {false, "A pasta " + saida.parent_path().string() + " não existe."};
  // One consistent read of every (InnoDB) table instead of locking them all, so the
  // counters go on selling during the dump; no triggers, whose definers another account
  // may not be allowed to set (the restore creates the program's own); no table locks
  // around each table's rows, which a cluster's nodes do not share (a restore through one
  // node then reaches them all).
  auto r = executa(programa({"mariadb-dump", "mysqldump"}), "mysqldump", conexao,
                   {"--opt", "--single-transaction", "--skip-lock-tables", "--skip-add-locks", "--skip-triggers",
                    "--hex-blob", conexao.database},
                   {}, saida, aguardando);
  r.servidor = conexao.host + ":" + std::to_string(conexao.port);
  if (!r.ok) return r;
  if (!DumpCompleto(saida)) return {false, "O programa mysqldump não terminou o arquivo " + saida.string() + "."};
  try {
    GravaManifesto(saida);
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
  return r;
}

}  // namespace lib
