#include "registry/stock/TelasEstoque.h"

#include "platform/ui/screens.h"

namespace estoque {

void registraTelasEstoque(db::Connection& conn) { (void)conn; }

}  // namespace estoque
