#pragma once
// The values an import writes: an empty text or a missing date as NULL, and the export
// workers a run starts afterwards, each once.
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace importacao {

inline db::Param TextoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s); }
inline db::Param DataOuNula(const std::optional<rtl::Date>& d) { return d ? db::Param(*d) : db::Param(nullptr); }

inline void AcrescentaTarefas(std::vector<std::string>& tarefas, const std::vector<std::string>& novas) {
  for (const auto& t : novas) {
    bool ja = false;
    for (const auto& x : tarefas) ja = ja || x == t;
    if (!ja) tarefas.push_back(t);
  }
}

}  // namespace importacao
