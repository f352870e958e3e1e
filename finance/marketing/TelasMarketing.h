#pragma once
// The campaign screens, registered by class name: the e-mail and SMS senders, the chooser
// of letters and envelopes and the two logs; and the customer registry's campaign buttons
// opening the sender of their kind with the list handed over.
#include <functional>

#include "finance/marketing/ContextoMala.h"

namespace db {
class Connection;
}

namespace marketing {

// `contexto` is read each time a sender opens (empty: nothing of the installation).
void registraTelasMarketing(db::Connection& conn, std::function<ContextoMala()> contexto = {});

}  // namespace marketing
