#pragma once
// The latest documents that moved a product, as the product's edit page lists them under
// its fields: one row per document line, already in display text (amounts with the
// money mask, quantities as plain decimals, dates day first).
//
// Sources are read in a fixed order (sales, purchases, complementary notes, mix-ups,
// multi-item mix-ups and their items), each limited to its 50 newest rows; a source whose
// tables this build does not declare contributes nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace produtos {

struct Movimento {
  std::string origem;      // "VENDA", "COMPRA", "CPT. SAIDA", "INV. ENTRADA", "INV-E. SAIDA", ...
  std::string nome;        // customer, supplier or salesperson
  std::string documento;   // document kind ("NC")
  std::string numero;
  std::string data;        // "dd/mm/aaaa"
  std::string unitario;    // "1.234,56"
  std::string quantidade;  // "1,5"
  std::string total;
  std::string placa;
  std::string veiculo;
};

constexpr int kLimiteMovimento = 50;

std::vector<Movimento> MovimentosProduto(db::Connection& c, std::int64_t produto);

}  // namespace produtos
