#pragma once
// The sale's edit lock held while one of its fiscal documents is issued or cancelled;
// released on every way out.
#include <string>

#include "lib/Bloqueio.h"

namespace vendas::fiscal {

class BloqueioVenda {
 public:
  BloqueioVenda(db::Connection& c, std::string numero) : c_(c), numero_(std::move(numero)) {
    tomado_ = lib::TomaBloqueio(c_, "Venda", numero_, "A");
  }
  ~BloqueioVenda() {
    if (!tomado_) return;
    try {
      lib::LiberaBloqueio(c_, "Venda", numero_);
    } catch (...) {
    }
  }
  BloqueioVenda(const BloqueioVenda&) = delete;
  BloqueioVenda& operator=(const BloqueioVenda&) = delete;
  bool tomado() const { return tomado_; }

 private:
  db::Connection& c_;
  std::string numero_;
  bool tomado_ = false;
};

}  // namespace vendas::fiscal
