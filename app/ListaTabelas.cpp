#include "app/ListaTabelas.h"

#include "access/TabelasAcesso.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "registry/products/TabelasProduto.h"

namespace app {

void RegistraTabelas() {
  // One line per area, lowest first.
  schema::add(lib::coreTables());
  schema::add(lib::TabelasBloqueio());
  schema::add(acesso::TabelasAcesso());
  schema::add(produtos::TabelasProduto());
}

}  // namespace app
