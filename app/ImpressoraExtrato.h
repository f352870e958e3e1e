#pragma once
// The receipt-printer settings of the NFC-e print (its extract on the roll printer): the
// printer, the roll width and the four margins, from the six "ImpressoraExtratoSATMFE..."
// settings. The data module keeps the six values for the life of the process: an empty
// one is read from the settings when a print needs it, a filled one is used as it is.
#include <functional>
#include <string>

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaDFeReport;
}

namespace app {

struct CamposImpressoraExtrato {
  std::string& nome;
  std::string& largura;
  std::string& superior;
  std::string& inferior;
  std::string& esquerda;
  std::string& direita;
};

// The installed printer a configured name stands for; empty when none is installed.
using ImpressoraInstaladaFn = std::function<std::string(const std::string&)>;

// Sets up `p` (an NFC-e's DANFE or a SAT extract) and its roll width `larguraBobina`: a
// printer installed here prints straight away, none (or an empty name) opens the
// preview; the width 286 and the margins 0, 0, 2, 2 (top, bottom, left, right) when
// their settings are empty or "0". A value that is not a whole number throws
// std::runtime_error naming its setting.
void ConfiguraImpressoraExtratoSAT(db::Connection& c, CamposImpressoraExtrato campos, fiscal::TRUDaDFeReport& p,
                                   int& larguraBobina, const ImpressoraInstaladaFn& instalada);

}  // namespace app
