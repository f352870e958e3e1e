/*
 * Keeps job bodies by name and one replaceable starter behind a single mutex; whatever is to be
 * called is copied out under the lock and run after its release, so a body or starter may itself
 * register or start jobs.
 */
#include "jobs/IniciaTarefa.h"

#include <map>
#include <mutex>
#include <thread>

namespace jobs {
namespace {

std::mutex& trava() {
  static std::mutex m;
  return m;
}
std::map<std::string, Corpo>& corpos() {
  static std::map<std::string, Corpo> c;
  return c;
}
Iniciador& iniciadorAtual() {
  static Iniciador i;
  return i;
}

void iniciaPadrao(const std::string& nome) {
  Corpo corpo;
  {
    std::lock_guard l(trava());
    auto it = corpos().find(nome);
    if (it == corpos().end() || !it->second) return;
    corpo = it->second;
  }
  // The body must catch its own exceptions: one that escapes a thread calls std::terminate.
  std::thread(std::move(corpo)).detach();
}

}  // namespace

void RegistraTarefa(const std::string& nome, Corpo corpo) {
  std::lock_guard l(trava());
  corpos()[nome] = std::move(corpo);
}

void IniciaTarefa(const std::string& nome) {
  Iniciador i;
  {
    std::lock_guard l(trava());
    i = iniciadorAtual();
  }
  if (i)
    i(nome);
  else
    iniciaPadrao(nome);
}

Iniciador DefineIniciador(Iniciador iniciador) {
  std::lock_guard l(trava());
  Iniciador anterior = std::move(iniciadorAtual());
  iniciadorAtual() = std::move(iniciador);
  return anterior;
}

}  // namespace jobs
