#include "app/ListaTabelas.h"

#include "lib/core_tables.h"
#include "platform/db/schema.h"

namespace app {

void RegistraTabelas() {
  // One line per area, lowest first.
  schema::add(lib::coreTables());
}

}  // namespace app
