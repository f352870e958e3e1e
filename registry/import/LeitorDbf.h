#pragma once
// A reader of dBase tables (".DBF", levels III to 5): the field list, then the records in
// the table's physical order, deleted ones left out. Texts come out as UTF-8 from the
// table's code page (Windows-1252 for the Windows drivers, DOS 850 otherwise); dates as
// "yyyymmdd"; numbers as their text, trimmed.
#include <filesystem>

#include "registry/import/Tabela.h"

namespace importacao {

// Throws std::runtime_error naming the file when it is not a dBase table or is cut short.
Tabela LeDbf(const std::filesystem::path& arquivo);

}  // namespace importacao
