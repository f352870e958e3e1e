#include "lib/TarefaReplicacao.h"

#include <map>

namespace lib {
namespace {

std::map<std::string, IniciaTarefa>& iniciadores() {
  static std::map<std::string, IniciaTarefa> m;
  return m;
}

}  // namespace

void RegistraTarefaReplicacao(const std::string& nome, IniciaTarefa inicia) {
  if (inicia) iniciadores()[nome] = std::move(inicia);
  else iniciadores().erase(nome);
}

void IniciaTarefaReplicacao(const std::string& nome) {
  if (nome.empty()) return;
  auto it = iniciadores().find(nome);
  if (it != iniciadores().end()) it->second();
}

}  // namespace lib
