#pragma once
// A reader of one table of an Access database (".mdb") through mdbtools' libmdb: the
// field list, then the rows in the table's physical order. Texts come out as UTF-8;
// dates as "yyyymmdd"; numbers and money as plain numbers with a decimal point whatever
// the locale; yes/no fields as "T"/"F"; memos as their text.
#include <filesystem>
#include <string>

#include "registry/import/Tabela.h"

namespace importacao {

// Throws std::runtime_error naming the file when it cannot be opened as an Access
// database, and naming the table when the database has no such table.
Tabela LeAccess(const std::filesystem::path& arquivo, const std::string& tabela);

}  // namespace importacao
