#pragma once
// A company of four shops on the private test server: the local database (the shop the
// tests run at) and three branch databases, each with an account of its own, all with
// the program's tables they replicate. The local tfilial lists the own shop, the three branches, an
// inactive branch and one without a CPF/CNPJ.
#include <memory>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/testing/testing.h"

namespace lojas_teste {

inline constexpr const char* kCnpjEmpresa = "11222333000181";

struct Loja {
  std::int64_t controle;
  std::string banco, usuario, senha;
  db::Connection conn;  // as the branch's own account
};

class Empresa {
 public:
  Empresa();
  ~Empresa();
  db::Connection& local() { return local_.conn(); }
  db::ConnectParams localParams() const { return local_.params(); }
  Loja& loja(std::size_t i) { return *lojas_.at(i); }  // 0, 1, 2: branches 2, 3, 4
  std::size_t quantas() const { return lojas_.size(); }
  static std::string hostTcp();
  static unsigned portaTcp();

 private:
  void criaLojas();
  void apaga();
  testing_support::TestDatabase local_;
  db::Connection adm_;
  std::vector<std::unique_ptr<Loja>> lojas_;
};

// A port on loopback where nothing listens, and one that accepts but never answers.
unsigned PortaFechada();
class ServidorMudo {
 public:
  ServidorMudo();
  ~ServidorMudo();
  unsigned porta() const { return porta_; }
  // How many connections reached it so far (they are taken from the queue and kept open,
  // still without a greeting).
  std::size_t conexoes();

 private:
  int fd_ = -1;
  unsigned porta_ = 0;
  std::vector<int> aceitas_;
};

}  // namespace lojas_teste
