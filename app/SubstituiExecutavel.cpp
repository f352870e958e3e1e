/*
 * Packs a replacement request into an argument list, parses it back strictly and acts on it once
 * the old process has gone. SubstituiExecutavel polls ProcessoAtivo, copies and renames the file,
 * then starts it through IniciaProcessoDesacoplado. Failures come back as a message text, false or
 * an empty optional.
 */
#include "app/SubstituiExecutavel.h"

#include <cerrno>
#include <charconv>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace app {

std::vector<std::string> ArgumentosSubstituicao(const fs::path& auxiliar,
                                                const PedidoSubstituicao& pedido) {
  return {auxiliar.string(), "--pid", std::to_string(pedido.pid), "--novo", pedido.novo.string(),
          "--destino", pedido.destino.string()};
}

std::optional<PedidoSubstituicao> LeArgumentosSubstituicao(const std::vector<std::string>& args) {
  PedidoSubstituicao p;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& chave = args[i];
    const std::string& valor = args[i + 1];
    if (chave == "--pid") {
      const auto r = std::from_chars(valor.data(), valor.data() + valor.size(), p.pid);
      // The number must fill the whole value: "12a" is refused because r.ptr stops at the "a".
      if (r.ec != std::errc() || r.ptr != valor.data() + valor.size()) return std::nullopt;
    } else if (chave == "--novo") {
      p.novo = valor;
    } else if (chave == "--destino") {
      p.destino = valor;
    } else {
      return std::nullopt;
    }
  }
  // Six arguments are three pairs, so an unpaired last argument is refused here, and so is a
  // repeated key, which leaves another field unset.
  if (args.size() != 6 || p.pid <= 0 || p.novo.empty() || p.destino.empty()) return std::nullopt;
  return p;
}

bool ProcessoAtivo(long pid) {
#ifdef _WIN32
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!h) return false;
  // A zero wait only polls: the handle is signalled when the process ends, so a timeout means it
  // still runs.
  const bool ativo = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return ativo;
#else
  // Signal 0 delivers nothing and only tests existence; EPERM means the process exists but belongs
  // to another user.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

std::string SubstituiExecutavel(const PedidoSubstituicao& pedido, std::chrono::milliseconds espera) {
  const auto limite = std::chrono::steady_clock::now() + espera;
  while (ProcessoAtivo(pedido.pid)) {
    // The deadline is tested after the process, so a wait of 0 still checks once; 250 ms gives up
    // at the check near 300 ms.
    if (std::chrono::steady_clock::now() >= limite)
      return "O programa em execução não terminou; a versão antiga foi mantida.";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // The new file is copied beside the old one first, so the last step is one rename
  // within the same folder.
  std::error_code ec;
  fs::path provisorio = pedido.destino;
  provisorio += ".novo";
  // A copy also works when `novo` lies on another file system, where a rename would fail. A
  // leftover from an earlier attempt is overwritten.
  fs::copy_file(pedido.novo, provisorio, fs::copy_options::overwrite_existing, ec);
  if (ec) return "Não foi possível copiar a nova versão: " + ec.message();
  fs::permissions(provisorio,
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec,
                  ec);
  fs::rename(provisorio, pedido.destino, ec);
  if (ec) {
    fs::remove(provisorio, ec);
    return "Não foi possível substituir o executável: " + ec.message();
  }
  fs::remove(pedido.novo, ec);
  if (!IniciaProcessoDesacoplado({pedido.destino.string()}))
    return "A nova versão foi instalada mas não pôde ser iniciada.";
  return {};
}

bool IniciaProcessoDesacoplado(const std::vector<std::string>& argumentos) {
  if (argumentos.empty()) return false;
#ifdef _WIN32
  std::vector<const char*> argv;
  for (const auto& a : argumentos) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return _spawnv(_P_DETACH, argv[0], argv.data()) != -1;
#else
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so the first argument must be a path to the program.
  const int rc = posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0;
#endif
}

}  // namespace app
