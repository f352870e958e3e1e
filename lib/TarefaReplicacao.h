#pragma once
// The starters of the replication workers, by worker name ("TExportaFilialProduto",
// "TExcluiGeralCliente", ...). The background-jobs area registers one starter per worker;
// a starter creates its worker suspended, with normal priority and freed when it ends,
// resumes it and returns at once (it keeps no reference and never waits). Until a worker
// is registered, starting it does nothing and its queue rows wait for it.
#include <functional>
#include <string>

namespace lib {

using IniciaTarefa = std::function<void()>;

// Registers (or replaces, or with an empty function removes) the starter of `nome`.
void RegistraTarefaReplicacao(const std::string& nome, IniciaTarefa inicia);
// A worker about one record: it is started as "<name>|<argument>" (the argument may hold
// more "|"), and its starter receives the argument.
using IniciaTarefaArgumento = std::function<void(const std::string& argumento)>;
void RegistraTarefaComArgumento(const std::string& nome, IniciaTarefaArgumento inicia);
// Starts the worker `nome` ("<name>|<argument>" for a worker about one record); an empty
// name or a worker without a starter does nothing.
void IniciaTarefaReplicacao(const std::string& nome);

}  // namespace lib
