#pragma once
// A reader of Paradox tables (".db") through pxlib: the field list, then the records in
// the table's order. Texts come out as UTF-8 from the table's code page; dates and time
// stamps as "yyyymmdd"; short, long, auto-increment, number, currency and BCD fields as
// plain numbers; logicals as "T"/"F"; memos as their text (from the ".mb" file beside the
// table, when there is one).
#include <filesystem>

#include "registry/import/Tabela.h"

namespace importacao {

// Throws std::runtime_error naming the file when it cannot be read as a Paradox table.
Tabela LeParadox(const std::filesystem::path& arquivo);

}  // namespace importacao
