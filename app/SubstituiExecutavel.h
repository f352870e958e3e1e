#pragma once
// The replacement step of the automatic update, run by the helper program
// `vorlen-update` once the new executable has been checked:
//   vorlen-update --pid <process> --novo <new executable> --destino <executable>
// It waits until the process has ended, moves the new executable into the place of the
// old one (through a file beside it and one rename, so the place never holds half a
// file) and starts it. Programs are started with an argument list, never a shell.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct PedidoSubstituicao {
  long pid = 0;
  std::filesystem::path novo;
  std::filesystem::path destino;
};

std::vector<std::string> ArgumentosSubstituicao(const std::filesystem::path& auxiliar,
                                                const PedidoSubstituicao& pedido);
// The request from the helper's arguments (without the program name), or nothing when
// they are incomplete or malformed.
std::optional<PedidoSubstituicao> LeArgumentosSubstituicao(const std::vector<std::string>& args);

// True while the process runs.
bool ProcessoAtivo(long pid);
// Runs the replacement. Empty text when the new executable is in place and was started;
// otherwise the reason (the process did not end within `espera`, the move failed, the
// start failed). The old executable stays in place unless the final rename succeeded.
std::string SubstituiExecutavel(const PedidoSubstituicao& pedido,
                                std::chrono::milliseconds espera);

// Starts a program with `argumentos` (the first is the program), in a session of its
// own, without waiting. False when it could not be started.
bool IniciaProcessoDesacoplado(const std::vector<std::string>& argumentos);

}  // namespace app
