#pragma once
// A product's stock and prices read live from the database of every active branch, one
// worker thread per branch, each with its own connection and time-outs, so an unreachable
// branch delays only its own row and every wait ends. The company's own branch (its
// CpfCnpj equal to the company's number) is read through the main connection's
// parameters. Rows are handed to `entrega` from the workers' threads in the order the
// branches answer; after Cancela() (the screen closed) nothing more is delivered.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace jobs {

struct LinhaConsultaFilial {
  enum Tipo { Dados, NaoLocalizado, Erro } tipo = Dados;
  std::string filial;  // the branch's Nome
  std::string controle, produto, qtd, impar, custo, lucro, venda;  // as stored
  std::string erro;    // the failure's text (never a password)
};

struct ContextoConsultaFilial {
  db::ConnectParams local;   // the main connection's parameters
  std::string cnpjEmpresa;   // the company's own number, as stored
  unsigned tempo = 10;       // seconds for each branch's connection and statement
};

class ConsultaProdutoFilial {
 public:
  using Entrega = std::function<void(const LinhaConsultaFilial&)>;
  // Reads the active branches on `conn` and starts one worker per branch; answers how
  // many were started (0: no active branch). Throws when the branch list cannot be read.
  static std::shared_ptr<ConsultaProdutoFilial> Inicia(db::Connection& conn, const ContextoConsultaFilial& ctx,
                                                       std::int64_t produto, Entrega entrega, int* quantas = nullptr);
  // No row is delivered after this returns; the workers end on their own time-outs.
  void Cancela();
  // Waits until every worker has ended (tests; the screens never wait).
  void Aguarda();
  ~ConsultaProdutoFilial();

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
};

}  // namespace jobs
