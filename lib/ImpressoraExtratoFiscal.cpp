/*
 * Holds one process-wide printer preparation behind a mutex: the guard object installs and clears
 * it, and each print runs a copy of it.
 */
#include "lib/ImpressoraExtratoFiscal.h"

#include <mutex>

namespace lib {
namespace {

std::mutex& trava() {
  static std::mutex m;
  return m;
}

PreparoImpressoraExtrato& preparo() {
  static PreparoImpressoraExtrato p;
  return p;
}

}  // namespace

FontePreparoImpressoraExtrato::FontePreparoImpressoraExtrato(PreparoImpressoraExtrato p) {
  std::lock_guard<std::mutex> l(trava());
  preparo() = std::move(p);
}

FontePreparoImpressoraExtrato::~FontePreparoImpressoraExtrato() {
  std::lock_guard<std::mutex> l(trava());
  preparo() = nullptr;
}

void PreparaImpressoraExtrato(fiscal::TRUDaDFeReport& impressao, int& larguraBobina) {
  PreparoImpressoraExtrato p;
  {
    // Copied under the lock but called outside it, so a slow or throwing preparation never holds
    // the mutex.
    std::lock_guard<std::mutex> l(trava());
    p = preparo();
  }
  if (p) p(impressao, larguraBobina);
}

}  // namespace lib
