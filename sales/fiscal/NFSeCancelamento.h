#pragma once
// The cancellation of a sale's service invoice: the stored note found at the municipality
// by the installation's method (the batch protocol, the RPS or the note's number), the
// cancellation code and reason, the request, and the record in one transaction
// (cancelled archive, archive row gone, the sale's fiscal columns without it, the RPS
// number back in the pool when so set) only once the municipality confirmed it or shows
// the note cancelled; then the print of the note as cancelled.
#include <functional>
#include <string>

#include "sales/fiscal/NFSeConfiguracao.h"

namespace nfse {
class TRUDaNFSeX;
}

namespace vendas::fiscal {

struct PedidoCancelamentoNFSe {
  std::string documento, numero;
  OpcoesNFSe opcoes;
  // Completes and prints the component's first note as cancelled.
  std::function<void(nfse::TRUDaNFSeX&)> imprime;
  std::function<void(const std::string& documento, const std::string& numero)> mostraVenda;
};

// True when the cancellation was recorded.
bool CancelaNFSeVenda(db::Connection& c, nfse::TRUDaNFSeX& nfse, const PedidoCancelamentoNFSe& p);

}  // namespace vendas::fiscal
