/*
 * Reads the two installation passwords from the process environment at each call, turning an unset
 * variable into empty text.
 */
#include "access/SenhasInstalacao.h"

#include <cstdlib>

namespace acesso {
namespace {

std::string ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? std::string(v) : std::string();
}

}  // namespace

std::string SenhaFabrica() { return ambiente("VORLEN_SENHA_FABRICA"); }
std::string SenhaSuporte() { return ambiente("VORLEN_SENHA_SUPORTE"); }

}  // namespace acesso
