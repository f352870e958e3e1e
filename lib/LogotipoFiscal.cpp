/*
 * Keeps one process-wide logo source behind a mutex and asks it afresh for each print that carries
 * the company's logo.
 */
#include "lib/LogotipoFiscal.h"

#include <mutex>

#include "fiscal/print/RUDaDFeReport.h"

namespace lib {
namespace {

std::mutex& trava() {
  static std::mutex m;
  return m;
}

std::function<LogotipoFiscal()>& fonte() {
  static std::function<LogotipoFiscal()> f;
  return f;
}

}  // namespace

void DefineFonteLogotipoFiscal(std::function<LogotipoFiscal()> f) {
  std::lock_guard<std::mutex> l(trava());
  fonte() = std::move(f);
}

void PoeLogotipoEmpresa(fiscal::TRUDaDFeReport& r) {
  std::function<LogotipoFiscal()> f;
  {
    // The source runs on a copy, after the lock is released.
    std::lock_guard<std::mutex> l(trava());
    f = fonte();
  }
  // Without a source the empty logo still overwrites the print's earlier values.
  const LogotipoFiscal logo = f ? f() : LogotipoFiscal{};
  r.Logo = logo.arquivo;
  r.ExpandeLogoMarca = !logo.arquivo.empty() && logo.expande;
  r.Site = logo.site;
}

void TiraLogotipoEmpresa(fiscal::TRUDaDFeReport& r) {
  r.Logo.clear();
  r.ExpandeLogoMarca = false;
}

}  // namespace lib
