#pragma once
// The NFC-e issued in off-line contingency (tpEmis 9) while the authority did not answer:
// recorded as the sale's note with the archive row marked pending, printed as such, and
// sent by TransmiteNFCeContingencia once the authority answers again.
#include <string>

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
}

namespace vendas::fiscal {

// The mark (tarquivofiscal.Protocolo) of an NFC-e issued in off-line contingency and not
// yet authorised; the receipt prints the same words.
inline constexpr const char* kPendenteAutorizacao = "Pendente de Autorização";

// Sends, oldest first, every NFC-e marked pending: a note the authority already holds
// (authorised meanwhile) is not sent again; an authorised one replaces its archive by the
// processed note and loses the mark. The first note without an answer ends the run (the
// authority is still down); a refusal or denial is shown and the note stays pending.
// Returns how many were authorised. Leaves the component's note list empty.
int TransmiteNFCeContingencia(db::Connection& c, ::fiscal::TRUDaNFe& nfe);

}  // namespace vendas::fiscal
