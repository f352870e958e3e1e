/*
 * Gathers row keys and hands them to the queue 500 at a time: 1,200 rows go out as 500, 500 and,
 * through conclui, the last 200.
 */
#include "registry/import/FilaNuvem.h"

#include <algorithm>

#include "lib/FilaExportacao.h"
#include "platform/db/db.h"

namespace importacao {

FilaNuvem::FilaNuvem(db::Connection& c, const char* tabela, std::vector<std::string>& tarefas)
    : c_(c), tabela_(tabela), tarefas_(tarefas) {}

void FilaNuvem::acrescenta(std::int64_t controle) {
  lote_.push_back(std::to_string(controle));
  if (lote_.size() >= kLote) grava();
}

void FilaNuvem::conclui() {
  if (!lote_.empty()) grava();
}

void FilaNuvem::grava() {
  std::vector<std::string> itens;
  // The swap empties the batch before the call that may fail, so the next acrescenta starts a
  // fresh one.
  itens.swap(lote_);
  const std::string tarefa = lib::EnfileiraNuvemLote(c_, tabela_, itens, "I");
  if (tarefa.empty()) throw db::Error("O registro não pôde ser enviado para a fila da nuvem.");
  if (std::find(tarefas_.begin(), tarefas_.end(), tarefa) == tarefas_.end()) tarefas_.push_back(tarefa);
}

}  // namespace importacao
