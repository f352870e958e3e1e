#pragma once
// The NFS-e answer report: what was asked of the municipality and what it answered, as
// the service-invoice component holds it after a call, per method (batch and protocol
// numbers, note numbers and verification codes, links, the success flag, the errors and
// alerts with their corrections, the summaries), then the notes the component now holds
// and where their XML went. The token of a token request is masked.
//
//   lib::FormataRetornoNFSe(componente, nfse::tmConsultarLote);   // shows the answer screen
#include <string>
#include <vector>

#include "nfse/RUDaNFSeXConversao.h"
#include "platform/rtl/datetime.h"

class QWidget;
namespace nfse {
class TRUDaNFSeX;
}

namespace lib {

// The report's lines ("Data/Hora" from `agora`); a blank line holds one space.
std::vector<std::string> RetornoNFSe(nfse::TRUDaNFSeX& nfse, nfse::TMetodo metodo, const rtl::DateTime& agora);

// The report written into the memo of the answer screen "TF_NFSeChecarResposta",
// emptied first, and the screen shown modally; returns when the user closes it. Without
// the screen in this build the report is shown in a message box.
void FormataRetornoNFSe(nfse::TRUDaNFSeX& nfse, nfse::TMetodo metodo, QWidget* pai = nullptr);

}  // namespace lib
