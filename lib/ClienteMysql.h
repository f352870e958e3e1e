#pragma once
// The MariaDB command-line tools: the client running an SQL script and the dump tool
// writing a whole database. Both are found on PATH, started with an argument list (never
// a shell), get the password through a private option file deleted when the tool ends,
// and count as done only when the tool exits with status 0.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/db.h"

namespace lib {

struct ResultadoCliente {
  bool ok = false;
  std::string erro;  // the tool's own error output, or why it could not start
  std::string servidor;  // the server the tool ran against, "host:port" (a dump names it)
};

// Runs `script` as the client's standard input, in the client's sandbox mode: a client
// command in the script (shell, source, tee) fails the run and does nothing. `aguardando`
// is called about ten times a second while the client runs (the wait screen repaints
// there). A tool started here ends when the program ends.
ResultadoCliente ExecutaScriptMysql(const db::ConnectParams& conexao,
                                    const std::filesystem::path& script,
                                    const std::function<void()>& aguardando = {});

// Dumps the database of `conexao` into `saida`, replacing it, in one consistent
// transaction without table locks and without triggers, and appends the dump's manifest
// (lib/ManifestoBackup.h). Done only when the tool ended well and wrote its closing line.
ResultadoCliente ExecutaDumpMysql(const db::ConnectParams& conexao,
                                  const std::filesystem::path& saida,
                                  const std::function<void()>& aguardando = {});

// The option-file line that carries `senha`, quoted as the tools read it.
std::string LinhaSenhaOpcoes(const std::string& senha);

// The arguments that reach the server of `conexao` (option file first when there is a
// password, then host, user, port or socket); the option file is made by the caller.
std::vector<std::string> ArgumentosConexao(const db::ConnectParams& conexao,
                                           const std::filesystem::path& arquivoOpcoes);

}  // namespace lib
