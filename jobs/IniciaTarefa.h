#pragma once
// Starting a background job by name ("TExportaFilialProduto", "MalaSMSAniversariantesAuto").
// The starter never waits for the job and keeps no reference to it.
//
//   jobs::IniciaTarefa("TUploadBackupFTP");
//
// Until a job's body is registered, starting it does nothing. The starter itself can be
// replaced (tests install one that records the names it was asked for).
#include <functional>
#include <string>

namespace jobs {

using Corpo = std::function<void()>;
using Iniciador = std::function<void(const std::string& nome)>;

// Registers (or replaces) the body of a job. The default starter runs it on a worker
// thread of its own, detached, at normal priority.
void RegistraTarefa(const std::string& nome, Corpo corpo);
// Starts the job `nome` through the installed starter.
void IniciaTarefa(const std::string& nome);
// Installs a starter; an empty one puts the default back. Returns the previous one.
Iniciador DefineIniciador(Iniciador iniciador);

}  // namespace jobs
