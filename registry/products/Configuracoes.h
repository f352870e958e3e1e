#pragma once
// The settings a product window reads when it opens, in one query: the lookup dialog and
// the product registry read seven or eight of them, one query (and its column checks)
// each took longer than their first list.
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace produtos {

// The `Definicao` of each key of tconfiguracao; a key without a row (or a database
// without the table) reads as empty, as lib::RetornaConfiguracao reads it.
using Configuracoes = std::map<std::string, std::string>;
Configuracoes LeConfiguracoes(db::Connection& c, const std::vector<const char*>& chaves);
inline Configuracoes LeConfiguracoes(db::Connection& c, std::initializer_list<const char*> chaves) {
  return LeConfiguracoes(c, std::vector<const char*>(chaves));
}

}  // namespace produtos
