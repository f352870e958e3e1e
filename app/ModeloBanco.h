#pragma once
// The template dumps a first run restores: the current schema of every declared table,
// the settings catalogue and the schema state at the current version. The seeded rows of
// the other tables are added by the creation itself (SemeiaBancoNovo), by the same code
// as the upgrade steps that seed them.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The dump files of the business types, as the first-run screen names them.
const std::vector<std::string>& ArquivosModelo();

// The SQL text of a template: tables, settings and schema state "1.0.3.77".
std::string ScriptModelo();

// Writes every template into `pasta`; returns the files written.
std::vector<std::filesystem::path> GravaModelos(const std::filesystem::path& pasta);

// A SQL string literal of `s` for the dump text ('...' with quotes, backslashes and
// control characters escaped).
std::string LiteralSql(const std::string& s);

}  // namespace app
