/*
 * Keeps two separate maps from worker name to starter, filled by the Registra functions and read
 * by IniciaTarefaReplicacao, which runs the starter on the caller's thread.
 */
#include "lib/TarefaReplicacao.h"

#include <map>

namespace lib {
namespace {

std::map<std::string, IniciaTarefa>& iniciadores() {
  static std::map<std::string, IniciaTarefa> m;
  return m;
}

std::map<std::string, IniciaTarefaArgumento>& comArgumento() {
  static std::map<std::string, IniciaTarefaArgumento> m;
  return m;
}

}  // namespace

void RegistraTarefaComArgumento(const std::string& nome, IniciaTarefaArgumento inicia) {
  if (inicia) comArgumento()[nome] = std::move(inicia);
  else comArgumento().erase(nome);
}

void RegistraTarefaReplicacao(const std::string& nome, IniciaTarefa inicia) {
  if (inicia) iniciadores()[nome] = std::move(inicia);
  else iniciadores().erase(nome);
}

void IniciaTarefaReplicacao(const std::string& nome) {
  if (nome.empty()) return;
  // Only the first bar splits: "A|1|2" passes "1|2" to A's starter, and the map of starters
  // without an argument is not tried.
  if (const auto barra = nome.find('|'); barra != std::string::npos) {
    auto it = comArgumento().find(nome.substr(0, barra));
    if (it != comArgumento().end()) it->second(nome.substr(barra + 1));
    return;
  }
  auto it = iniciadores().find(nome);
  if (it != iniciadores().end()) it->second();
}

}  // namespace lib
