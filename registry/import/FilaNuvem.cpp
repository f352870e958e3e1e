#include "registry/import/FilaNuvem.h"

#include <algorithm>

#include "lib/FilaExportacao.h"
#include "platform/db/db.h"

namespace importacao {

FilaNuvem::FilaNuvem(db::Connection& c, const char* tabela, std::vector<std::string>& tarefas)
    : c_(c), tabela_(tabela), tarefas_(tarefas) {}

void FilaNuvem::acrescenta(std::int64_t controle) {
  std::string item = std::to_string(controle);
  if (!noLote_.insert(item).second) return;
  lote_.push_back(std::move(item));
  if (lote_.size() >= kLote) grava();
}

void FilaNuvem::conclui() {
  if (!lote_.empty()) grava();
}

void FilaNuvem::grava() {
  const auto pelaRotina = [&](const std::string& item) {
    const std::string tarefa = lib::EnfileiraNuvem(c_, tabela_, item, "I");
    if (tarefa.empty()) throw db::Error("O registro não pôde ser enviado para a fila da nuvem.");
    if (std::find(tarefas_.begin(), tarefas_.end(), tarefa) == tarefas_.end()) tarefas_.push_back(tarefa);
  };
  std::vector<std::string> itens;
  itens.swap(lote_);
  noLote_.clear();
  if (!nomeada_) {
    pelaRotina(itens.front());
    itens.erase(itens.begin());
    nomeada_ = true;
  }
  if (itens.empty()) return;
  db::Params p{{"pT", tabela_}};
  std::string lista, valores;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    const std::string n = "pI" + std::to_string(i);
    p.set(n, itens[i]);
    lista += (i ? ", :" : ":") + n;
    valores += (i ? ", (:pT, :" : "(:pT, :") + n + ", 'I')";
  }
  std::vector<std::string> pendentes;
  for (const auto& r : c_.query("SELECT DISTINCT Item FROM texportageral WHERE Tabela = :pT AND Item IN (" + lista + ")", p))
    pendentes.push_back(r["Item"].asString());
  if (pendentes.empty()) {
    c_.execute("INSERT INTO texportageral (Tabela, Item, Acao) VALUES " + valores, p);
    return;
  }
  // Rare: a key queued before (a row deleted and its key given again). The batch goes row
  // by row, those through the rule.
  for (const auto& item : itens) {
    if (std::find(pendentes.begin(), pendentes.end(), item) != pendentes.end()) pelaRotina(item);
    else c_.execute("INSERT INTO texportageral (Tabela, Item, Acao) VALUES (:pT, :pI, 'I')", {{"pT", tabela_}, {"pI", item}});
  }
}

}  // namespace importacao
