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
    r[k];
    const std::string chave(k);
    // A key of letters, digits and underscores (every key the program names) is written
    // in the statement, which then runs in one round trip without a preparation; any
    // other text is bound.
    const bool simples = !chave.empty() && std::all_of(chave.begin(), chave.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
    });
    if (simples) {
      lista += (lista.empty() ? "'" : ", '") + chave + "'";
      continue;
    }
    const std::string nome = "pK" + std::to_string(i++);
    lista += (lista.empty() ? ":" : ", :") + nome;
    p.set(nome, chave);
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
