/*
 * Passes each job report to one replaceable receiver, or to standard error; the receiver is copied
 * under the mutex and called after its release, so it may report or install another without a
 * deadlock.
 */
#include "jobs/ListaTarefas.h"

#include <iostream>
#include <mutex>

namespace jobs {
namespace {

std::mutex& trava() {
  static std::mutex m;
  return m;
}
ReceptorTarefa& receptor() {
  static ReceptorTarefa r;
  return r;
}

}  // namespace

ReceptorTarefa DefineReceptorTarefa(ReceptorTarefa r) {
  std::lock_guard l(trava());
  ReceptorTarefa anterior = std::move(receptor());
  receptor() = std::move(r);
  return anterior;
}

void AvisaTarefa(const std::string& tarefa, const std::string& estado, const std::string& texto) {
  ReceptorTarefa r;
  {
    std::lock_guard l(trava());
    r = receptor();
  }
  if (r)
    r(tarefa, estado, texto);
  else
    std::cerr << tarefa << " [" << estado << "] " << texto << '\n';
}

}  // namespace jobs
