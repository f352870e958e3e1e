#pragma once
// The receipt printer of the consumer-receipt prints (the NFC-e's DANFE and the SAT
// extract): the program says once, at start-up, how the workstation's printer settings
// are put on such a print; every screen that prints one asks for it here.
#include <functional>

namespace fiscal {
class TRUDaDFeReport;
}

namespace lib {

// Puts the printer, preview, roll width and margins on a print; throws when a setting is
// not usable (the message names it).
using PreparoImpressoraExtrato = std::function<void(fiscal::TRUDaDFeReport& impressao, int& larguraBobina)>;

// Keeps a preparation for as long as it lives; prints stay as they are made after it.
class FontePreparoImpressoraExtrato {
 public:
  explicit FontePreparoImpressoraExtrato(PreparoImpressoraExtrato preparo);
  ~FontePreparoImpressoraExtrato();
  FontePreparoImpressoraExtrato(const FontePreparoImpressoraExtrato&) = delete;
  FontePreparoImpressoraExtrato& operator=(const FontePreparoImpressoraExtrato&) = delete;
};

// The print with the workstation's receipt-printer settings; unchanged when the program set none.
void PreparaImpressoraExtrato(fiscal::TRUDaDFeReport& impressao, int& larguraBobina);

}  // namespace lib
