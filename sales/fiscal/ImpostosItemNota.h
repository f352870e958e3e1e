#pragma once
// The ICMS, substitution and interstate-difference groups of one item of a sale's note,
// filled only with the fields the item's CST or CSOSN group carries, so that the note's
// totals are the sums of what its items write.
//
//   vendas::fiscal::OperacaoICMS op{.crt = crtRegimeNormal, .ufOrigem = "SP", .ufDestino = "RJ", ...};
//   vendas::fiscal::CalculaICMSItem(op, base, det.Imposto);
#include <optional>
#include <string>

#include "fiscal/nfe/fscNFe.h"
#include "platform/rtl/decimal.h"

namespace vendas::fiscal {

// The interstate ICMS rate (%) between two states for goods of the CST origin `origem`:
// 4 for imported goods (origins 1, 2, 3 and 8); 7 from the South and Southeast, but
// Espírito Santo, to the North, Northeast, Centre-West and Espírito Santo; 12 otherwise.
int AliquotaInterestadual(const std::string& ufOrigem, const std::string& ufDestino, int origem);

struct OperacaoICMS {
  ::fiscal::TfscCRT crt = ::fiscal::crtRegimeNormal;
  bool interestadual = false;
  std::string ufOrigem, ufDestino;
  int origem = 0;  // the goods' CST origin digit
  // The product's own rate (%): the internal rate of the issuer's state.
  rtl::Decimal aliquotaProduto;
  // The destination state's internal rate and poverty-fund rate (its row of the state
  // table); unset when the state is not registered.
  std::optional<rtl::Decimal> internaDestino, fcpDestino;
  // The item is sold under tax substitution (its CFOP is 5403 or 6403) with this MVA (%).
  bool substituicao = false;
  rtl::Decimal mva;
  // The own ICMS is not declared again (a note that refers to a document already taxed).
  bool semPropria = false;
  // The interstate difference to the destination state (a final consumer who does not
  // contribute, on an NF-e of the regime normal).
  bool difal = false;
};

// Fills `imp.ICMS` (its CST/CSOSN and origin already set) and `imp.ICMSUFDest` for an item
// of `base`. The own ICMS of an interstate operation is at the interstate rate; the
// substitution deducts the own ICMS (internal or interstate). Throws std::runtime_error
// when substitution or the difference needs the destination's row and it has none.
void CalculaICMSItem(const OperacaoICMS& op, rtl::Decimal base, ::fiscal::TImposto& imp);

}  // namespace vendas::fiscal
