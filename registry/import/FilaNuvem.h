#pragma once
// The cloud queue (texportageral) of the rows one import run writes, a batch at a time
// instead of a row at a time: each batch goes to lib::EnfileiraNuvemLote, the queue's
// own rule (one pending action per row, the opposite one dropped) with one read of the
// queue and one insert per batch. The worker it names is started after the commit.
//
//   FilaNuvem fila(c, "tcli", r.tarefas);
//   ... fila.acrescenta(controle) for each row written ...
//   fila.conclui();   // before the commit
#include <cstdint>
#include <string>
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
  // written when it is full. Throws db::Error when the queue cannot be written.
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
};

}  // namespace importacao
