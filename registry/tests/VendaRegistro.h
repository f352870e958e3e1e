#pragma once
// Sales for the registries' views over them (a product's movements, a customer's history,
// scheduled maintenance), written as the sale editor writes them: checked by
// vendas::ValidaVenda and saved by vendas::GravaVenda on the program's whole declared
// schema.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/schema.h"
#include "platform/rtl/datetime.h"
#include "registry/tests/BaseRegistro.h"

namespace db {
class Connection;
}

struct ItemVendaTeste {
  std::int64_t produto;
  const char* preco;  // "40,00"
  const char* qtd;    // "1,5"
};

struct VendaTeste {
  std::int64_t cliente = 0;
  std::int64_t vendedor = 1;
  rtl::Date data;
  std::int64_t veiculo = -1;  // a tveic row of the customer, or none
  std::vector<ItemVendaTeste> itens;
};

// Saves the sale; answers its number. Fails the test when the sale's checks refuse it.
std::string GravaVendaTeste(db::Connection& c, const VendaTeste& v);

// The registry fixture on every table the program declares, with a salesperson (1).
class BaseVendas : public BaseRegistro {
 protected:
  explicit BaseVendas(std::string modulo) : BaseRegistro(std::move(modulo)) {}
  std::vector<schema::Table> tabelas() const override;
  void SetUp() override;
};
