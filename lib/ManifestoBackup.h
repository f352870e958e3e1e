#pragma once
// The manifest every dump of the program carries at its end: the tables the dump creates,
// the rows it inserts into each, and a SHA-256 of every byte before the manifest. It is
// written as SQL comments after the dump tool's closing line, so the dump stays a script
// the client runs as it is, zipped or not, and says by itself whether it is whole:
//
//   -- Vorlen manifesto
//   -- tabela `tcli` 50
//   -- tabela `tproduto` 2
//   -- sha256 0f3a...
//
// A dump whose bytes or manifest differ in anything (a statement or a CREATE removed, a
// byte changed inside a value, the file cut short) is refused before anything is loaded;
// after loading, the database is compared with the manifest's tables and row counts.
//
// Dumps written before dumps carried a manifest are still backups of the program: one that
// ends with the dump tool's closing line ("-- Dump completed") was written whole, and its
// tables and rows are counted from its own statements for the check after loading; one
// without that line was cut short and is refused.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace lib {

struct Manifesto {
  std::vector<std::pair<std::string, std::uint64_t>> tabelas;  // in the dump's order
  std::string sha256;   // empty for a dump without a manifest
};

// Counts what the dump at `dump` holds and appends its manifest. Throws std::runtime_error
// when the file cannot be read or written.
void GravaManifesto(const std::filesystem::path& dump);

// The manifest of `dump` once the dump was checked against it; throws std::runtime_error
// saying what differs when there is none or it does not match.
Manifesto LeManifesto(const std::filesystem::path& dump);

// What the restore checks `dump` against: its manifest, checked as LeManifesto does; for a
// dump without one that ends with the dump tool's closing line, the tables and rows its
// statements hold. Throws std::runtime_error saying why when the dump has a manifest that
// does not match or neither.
Manifesto ManifestoDoBackup(const std::filesystem::path& dump);

// The first difference between the connected database and `m` (a table missing, a row
// count that differs), or empty when every table has its rows.
std::string ConfereManifesto(db::Connection& c, const Manifesto& m);

}  // namespace lib
