#pragma once
// The outcome of one sale or cancellation command on the SAT device, as the issue and the
// cancellation of a sale act on it: done, refused (the device's code and message, cut to
// a length a message box can show), or unknown. Unknown is neither: the device may have
// issued or cancelled, so nothing is recorded and the session kept with the sale is asked
// of the device before anything is sent again.
#include <functional>
#include <string>

namespace fiscal::sat {
class TRUDaSAT;
}

namespace vendas::fiscal {

struct DesfechoSAT {
  bool feito = false;
  bool desconhecido = false;
  int codigo = 0;        // the device's code of a refusal; 0 when it did not answer one
  std::string mensagem;  // the refusal's message, or why the outcome is unknown
};

// Runs `comando` (a device command through `sat`) under the wait screen showing `espera`.
DesfechoSAT ExecutaNoSAT(::fiscal::sat::TRUDaSAT& sat, const std::string& espera, const std::function<void()>& comando);

}  // namespace vendas::fiscal
