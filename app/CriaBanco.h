#pragma once
// First-run creation of the company database from the initial dump the business-type
// screen wrote.
#include <filesystem>
#include <string>

namespace db {
class Connection;
}

namespace app {

// Creates the database `NomeBD` on the server `ZConnection1` is connected to (without a
// database), selects it on the connection and loads `dumpInicial` into it with the
// command-line client, showing the wait screen, then seeds it (SemeiaBancoNovo, one
// transaction). Answers false after showing the error (the start-up then ends the
// program): when the dump is missing, or when the client reports a failed restore or the
// seed fails, in which case the half-made database is dropped again so the next start
// offers the choice again. An error of the server creating the database escapes as
// db::Error.
bool CriaBancoDados(db::Connection& ZConnection1, const std::string& NomeBD,
                    const std::filesystem::path& dumpInicial);

// A database that has its users table but no user at all was restored from a template
// whose seed never ran (the program ended between the two): nobody could log in. It is
// seeded now. Answers false after showing the error when the seed fails (nothing of it
// is kept); true when the database had its seed or got it.
bool SemeiaSeFaltar(db::Connection& c);

}  // namespace app
