#pragma once
// The settings a product window reads when it opens, in one query: the lookup dialog and
// the product registry read seven or eight of them, one query (and its column checks)
// each took longer than their first list.
#include <initializer_list>
#include <map>
#include <string>

namespace db {
class Connection;
}

namespace produtos {

// The `Definicao` of each key of tconfiguracao; a key without a row (or a database
// without the table) reads as empty, as lib::RetornaConfiguracao reads it.
std::map<std::string, std::string> LeConfiguracoes(db::Connection& c, std::initializer_list<const char*> chaves);

}  // namespace produtos
