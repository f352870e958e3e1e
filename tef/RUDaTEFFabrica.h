#pragma once
// Where the framework makes its drivers and the response object each manager's answers
// are read into.
#include <memory>
#include <vector>

#include "tef/RUDaTEFComum.h"
#include "tef/RUDaTEFResp.h"

namespace tef {

class TRUDaTEFD;
class TRUDaTEFDClass;

// The response class that suits the manager, empty, with its TipoGP set.
std::unique_ptr<TRUDaTEFDResp> CriarRespostaDoTipo(TRUDaTEFDTipo tipo);
// The twenty drivers of a component, in the order of every loop over them.
std::vector<std::unique_ptr<TRUDaTEFDClass>> CriarDrivers(TRUDaTEFD& owner);

}  // namespace tef
