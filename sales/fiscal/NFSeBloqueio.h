#pragma once
// The sale's NFS-e lock ("S" in tvenda.Edit) held while its service invoice is issued or
// cancelled, so no other workstation works on it meanwhile; released on every way out.
#include <string>

#include "lib/Bloqueio.h"

namespace vendas::fiscal {

class BloqueioNFSe {
 public:
  BloqueioNFSe(db::Connection& c, std::string numero) : c_(c), numero_(std::move(numero)) {
    tomado_ = lib::EfetuaBloqueioRegistro(c_, "tvenda", numero_, "S");
  }
  ~BloqueioNFSe() {
    if (!tomado_) return;
    try {
      lib::EfetuaBloqueioRegistro(c_, "tvenda", numero_, "N");
    } catch (...) {
    }
  }
  BloqueioNFSe(const BloqueioNFSe&) = delete;
  BloqueioNFSe& operator=(const BloqueioNFSe&) = delete;
  bool tomado() const { return tomado_; }

 private:
  db::Connection& c_;
  std::string numero_;
  bool tomado_ = false;
};

}  // namespace vendas::fiscal
