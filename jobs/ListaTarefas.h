#pragma once
// The main window's job list as the background jobs see it: a job reports its state word
// ("Verificando", "Enviando", "Sucesso", "Erro") and a text; the main window installs the
// receiver, which must be safe to call from any thread (it hands the row to the
// user-interface thread). Without a receiver a report goes to the standard error stream.
// Texts never carry a secret.
#include <functional>
#include <string>

namespace jobs {

using ReceptorTarefa =
    std::function<void(const std::string& tarefa, const std::string& estado, const std::string& texto)>;

// Installs the receiver (an empty one: the standard error stream); returns the previous one.
ReceptorTarefa DefineReceptorTarefa(ReceptorTarefa receptor);
void AvisaTarefa(const std::string& tarefa, const std::string& estado, const std::string& texto);

}  // namespace jobs
