#pragma once
// The MariaDB client runner lives in the helper library (lib/ClienteMysql.h), beside the
// dump runner that shares its option file; the start-up code calls it by these names.
#include "lib/ClienteMysql.h"

namespace app {
using lib::ExecutaScriptMysql;
using lib::LinhaSenhaOpcoes;
using lib::ResultadoCliente;
}  // namespace app
