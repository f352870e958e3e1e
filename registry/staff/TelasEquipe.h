#pragma once
// Registers the staff screens for the main window and the other areas.
namespace db {
class Connection;
}

namespace equipe {

void registraTelasEquipe(db::Connection& conn);

}  // namespace equipe
