#pragma once
// The mass update of product data: one action (a field set, or a price rule) over a
// selection of products (the keys listed on the product screen, or a group and brand),
// written in one transaction with the change queues of every product it touched and,
// for durability and validity, the maintenance dates of their past sales.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace produtos {

// The texts of the action list, in their order (23 actions).
const std::vector<std::string>& AcoesMassa();

struct SelecaoMassa {
  bool lista = true;                  // the keys below; otherwise group and brand
  std::vector<std::int64_t> listados;
  std::int64_t grupo = 0, marca = 0;  // 0: all
};

struct EntradaMassa {
  std::string texto;       // Edit1
  std::string unidade;     // CbUnidade
  std::string itemSped;    // CBItemSpeed
  std::string st;          // CBST
  bool impar = false;      // CheckBoxImpar
};

struct ResultadoMassa {
  int alterados = 0;
  std::vector<std::string> tarefas;  // workers to start
};

// Runs action `acao` (0 to 22). A refused check, an empty selection or a failure shows
// its box and answers nothing; nothing is written then. `regime` is the company's tax
// regime ("01", "02", "03"). NCM codes (action 15) are checked by `ncmExiste` when given.
std::optional<ResultadoMassa> AtualizaEmMassa(db::Connection& c, int acao, const EntradaMassa& e,
                                              const SelecaoMassa& s, const std::string& regime,
                                              const rtl::Date& hoje);

}  // namespace produtos
