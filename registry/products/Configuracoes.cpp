#include "registry/products/Configuracoes.h"

#include <algorithm>
#include <cctype>

#include "platform/db/db.h"

namespace produtos {
namespace {

// The server compares the keys without regard to case.
bool mesmaChave(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

Configuracoes LeConfiguracoes(db::Connection& c, const std::vector<const char*>& chaves) {
  Configuracoes r;
  std::string lista;
  db::Params p;
  int i = 0;
  for (const char* k : chaves) {
    // Every key is bound: the statement's text depends only on how many keys are read,
    // so the connection keeps it prepared for the next window that reads as many.
    r[k];
    const std::string nome = "pK" + std::to_string(i++);
    lista += (lista.empty() ? ":" : ", :") + nome;
    p.set(nome, std::string(k));
  }
  if (lista.empty()) return r;
  try {
    // The first row of a key, as the one-key reader takes it.
    for (const auto& l : c.query("SELECT Configuracao, Definicao FROM tconfiguracao WHERE Configuracao IN (" + lista +
                                     ") ORDER BY Controle DESC",
                                 p))
      for (auto& [chave, valor] : r)
        if (mesmaChave(chave, l["Configuracao"].asString())) valor = l["Definicao"].asString();
  } catch (const std::exception&) {
    // Without the settings table every key reads as empty.
  }
  return r;
}

}  // namespace produtos
