#pragma once
// Whether a provider is one of those a layout branch names.
#include <initializer_list>

#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {

inline bool Em(TnfseProvedor p, std::initializer_list<TnfseProvedor> lista) {
  for (const auto q : lista)
    if (p == q) return true;
  return false;
}

}  // namespace nfse::legado
