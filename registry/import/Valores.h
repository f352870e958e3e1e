#pragma once
// What every import shares: the run over the source table in one transaction, an empty
// text or a missing date written as NULL, and the export workers it starts afterwards.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "registry/import/LeitorDbf.h"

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

// The frame of one run: in one transaction, each record of `t` in order, with the progress
// told its position and the value of `campoNome`; committed when every record is done, all
// rolled back when `linha` throws.
inline void PercorreTabela(db::Connection& c, const TabelaDbf& t, const char* campoNome,
                           const std::function<void(int, int, const std::string&)>& progresso,
                           const std::function<void(const std::vector<std::string>&, const std::string&)>& linha) {
  const int total = static_cast<int>(t.registros.size());
  db::Transaction tr(c);
  int n = 0;
  for (const auto& reg : t.registros) {
    const std::string nome = t.texto(reg, campoNome);
    if (progresso) progresso(++n, total, nome);
    linha(reg, nome);
  }
  tr.commit();
}

}  // namespace importacao
