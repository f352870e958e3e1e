#pragma once
// A finished quote turned into a sale: the checks before the edit lock is taken, the
// customer e-mail rule, the stock check, and the conversion itself, either into one sale
// with all the items or into a sale of products and a sale of services. The conversion is
// one transaction: the sales, their items, the stock lowered item by item by relative
// statements, scrap, goal entries, tyre sizes, the quote's link to its sale, the defect
// returns and order references moved, the cloud queue; a failure leaves nothing written
// and returns the numbers drawn.
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

// True when the conversion must be refused: a customer address of a company domain
// (`Email`, `Email2` of the company), or of one of the `bloqueados` domains ("@x.com;@y"),
// unless it is the address every customer may carry (`liberado`). Domains compare
// exactly, from the "@" on; invalid or empty addresses never refuse.
bool VerificaEmailClienteOrcamento(const std::string& empresaEmail, const std::string& empresaEmail2,
                                   const std::string& liberado, const std::string& bloqueados,
                                   const std::string& email, const std::string& email2);

// The refusals of a quote before its lock is taken, in order: no items, an identical sale
// of the customer today (OrcamentoVerificaRegistroIdentico), a company e-mail domain
// (OrcamentoVerificaEmailCliente), the joker "calção" product. The message, or nothing.
std::optional<std::string> RecusaConversao(db::Connection& c, const std::string& numero,
                                           const std::string& empresaEmail, const std::string& empresaEmail2);

// With PermiteVendaSemEstoque "NAO": the first item whose quantity is above the stock,
// as the box's text (caption "Informação do Sistema"). Missing products are reported
// with a warning and passed over.
std::optional<std::string> RecusaEstoque(db::Connection& c, const std::string& numero);

struct Conversao {
  std::vector<std::string> vendas;   // the sale numbers written, products first
  std::vector<std::string> tarefas;  // workers to start once committed
};

// Converts quote `numero`; `desmembra` writes a products sale and a services sale, else
// one sale. `km` (digits, may be empty) is added to a non-empty observation. Throws on a
// failure, with nothing written.
Conversao ConverteOrcamento(db::Connection& c, const std::string& numero, bool desmembra, const std::string& km,
                            const rtl::DateTime& agora, const std::string& cnpjEmpresa);

}  // namespace vendas
