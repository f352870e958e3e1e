#pragma once
// The cloud queue (texportageral) of the rows one import run writes, a batch at a time
// instead of two statements a row. One query per batch finds the rows that already have
// an entry pending: those are queued by lib::EnfileiraNuvem, whose rule (one pending
// action per row, the opposite one dropped) decides what they need; a row with no entry
// pending needs exactly its "I" entry, and the batch's are written by one insert. The
// first row of a run goes through lib::EnfileiraNuvem as well, which names the worker to
// start after the commit.
//
//   FilaNuvem fila(c, "tcli", r.tarefas);
//   ... fila.acrescenta(controle) for each row written ...
//   fila.conclui();   // before the commit
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace db {
class Connection;
}

namespace importacao {

class FilaNuvem {
 public:
  // `tabela` is a table the cloud receives (tcli, tveic); `tarefas` gets its worker once.
  FilaNuvem(db::Connection& c, const char* tabela, std::vector<std::string>& tarefas);
  // Queues the row of key `controle` ("I"), once however often it comes; the batch is
  // written when it is full. Throws
  // db::Error when the queue cannot be written.
  void acrescenta(std::int64_t controle);
  // Writes what is left of the batch.
  void conclui();

  static constexpr std::size_t kLote = 500;

 private:
  void grava();
  db::Connection& c_;
  std::string tabela_;
  std::vector<std::string>& tarefas_;
  std::vector<std::string> lote_;
  std::unordered_set<std::string> noLote_;  // a key written twice in a run is queued once
  bool nomeada_ = false;
};

}  // namespace importacao
