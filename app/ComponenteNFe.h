#pragma once
// The installation's NF-e component for one action of the main window: set up as the
// workstation has it (transport, protocol and rules of the NF-e settings), with the print
// of the model (DANFE for 55, DANFC-e for 65) attached, the status window following its
// calls, and the company's certificate put on it when the action asks.
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"

namespace db {
class Connection;
}

namespace app {

struct ComponenteNFe {
  ComponenteNFe(db::Connection& c, int modelo);
  ComponenteNFe(const ComponenteNFe&) = delete;
  ComponenteNFe& operator=(const ComponenteNFe&) = delete;

  fiscal::TRUDaNFe nfe;
  fiscal::TRUDaNFeDANFeRL danfe;
  fiscal::TRUDaNFeDANFCeFortes danfce;
  // The print attached to the component.
  fiscal::TRUDaDFeDANFeReport& impressao() { return modelo_ == 65 ? static_cast<fiscal::TRUDaDFeDANFeReport&>(danfce) : danfe; }

  // The company's certificate on `n` (an A3 one's PIN asked); throws with the message to show.
  static void ConfiguraCertificado(db::Connection& c, fiscal::TRUDaNFe& n);

 private:
  int modelo_;
};

}  // namespace app
