#pragma once
// The installation's factory password of "ADMIN" and the support user's password:
// settings of the installation, read from the environment like the other installation
// settings (VORLEN_SENHA_FABRICA, VORLEN_SENHA_SUPORTE). Both default to empty text: a
// new ADMIN then chooses its password at the first start, and the support user has no
// typed login until the installation sets one.
#include <string>

namespace acesso {

std::string SenhaFabrica();
std::string SenhaSuporte();

}  // namespace acesso
