#pragma once
// Registers the backup, restore and repair screens with the screen registry.
#include <functional>

#include "company/ContextoBackup.h"

namespace acesso {

// `contexto` is asked each time a backup or restore screen opens (the settings it carries
// may have changed since the start).
void registraTelasManutencao(db::Connection& conn, std::function<ContextoBackup()> contexto);

}  // namespace acesso
