#pragma once
// Runs an SQL script through the MariaDB command-line client: started with an argument
// list (never a shell), the script as its standard input, the password in a private
// option file that is deleted when the client ends, and the exit status checked.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/db.h"

namespace app {

struct ResultadoCliente {
  bool ok = false;
  std::string erro;  // the client's own error output, or why it could not start
};

// `aguardando` is called about ten times a second while the client runs (the wait screen
// repaints there).
ResultadoCliente ExecutaScriptMysql(const db::ConnectParams& conexao,
                                    const std::filesystem::path& script,
                                    const std::function<void()>& aguardando = {});

// The option-file line that carries `senha`, quoted as the client reads it.
std::string LinhaSenhaOpcoes(const std::string& senha);

}  // namespace app
