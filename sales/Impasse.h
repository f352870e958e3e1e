#pragma once
// Two sales of the same products may lock their rows in opposite orders; the server then
// gives one transaction up whole (a deadlock). The one given up is run again from the
// start, a few times, so the user never sees a refusal that nothing caused.
#include "platform/db/db.h"

namespace vendas {

template <typename F>
auto RepeteNoImpasse(F f) {
  for (int tentativa = 1;; ++tentativa) {
    try {
      return f();
    } catch (const db::Error& e) {
      // ER_LOCK_DEADLOCK; and ER_AUTOINC_READ_FAILED, which the server answers instead
      // when the deadlock struck while an insert waited for a table's key counter.
      if ((e.code() != 1213 && e.code() != 1467) || tentativa >= 10) throw;
    }
  }
}

}  // namespace vendas
