#pragma once
// The class name an error box shows after "Classe do erro: ": the error's C++ type as
// written in the code ("net::TransferError"), not the compiler's encoded name.
#include <exception>
#include <string>

namespace ui {

std::string ClasseDoErro(const std::exception& e);

}  // namespace ui
