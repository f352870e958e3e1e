#include "jobs/tests/Lojas.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "company/Filiais.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "registry/products/TabelasProduto.h"

namespace lojas_teste {
namespace {

std::vector<schema::Table> tabelas() {
  auto t = lib::coreTables();
  for (auto& p : produtos::TabelasProduto()) t.push_back(p);
  return t;
}

// The program's tables that the branch workers write at a branch.
std::vector<schema::Table> tabelasDaFilial() {
  std::vector<schema::Table> out;
  for (auto& t : produtos::TabelasProduto())
    if (t.name != "tprodutocodsim") out.push_back(t);
  // Where the branch keeps the last change of each row, and its own branch list and queue,
  // for the branch's own runs towards the other shops.
  for (auto& t : lib::coreTables())
    if (t.name == "tfilialversao" || t.name == "tfilial" || t.name == "tfilialgrupo" || t.name == "tconfiguracao")
      out.push_back(t);
  return out;
}

}  // namespace

std::string Empresa::hostTcp() {
  const char* h = std::getenv("VORLEN_TEST_DB_HOST");
  return h && *h ? h : "127.0.0.1";
}

unsigned Empresa::portaTcp() {
  const char* p = std::getenv("VORLEN_TEST_DB_PORT");
  return p ? static_cast<unsigned>(std::atoi(p)) : 3306;
}

Empresa::Empresa() {
  schema::add(tabelas());
  schema::apply(local(), tabelas());
  adm_.connect(testing_support::testServer());
  try {
    criaLojas();
  } catch (...) {
    apaga();
    throw;
  }
}

void Empresa::criaLojas() {
  for (std::int64_t n = 2; n <= 4; ++n) {
    lojas_.push_back(std::make_unique<Loja>());
    Loja* l = lojas_.back().get();
    l->controle = n;
    l->banco = local_.name() + "_f" + std::to_string(n);
    l->usuario = "u" + std::to_string(getpid() % 100000) + "_" + std::to_string(n) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this) % 1000);
    l->senha = "senha-" + std::to_string(n) + "-secreta";
    adm_.execute("CREATE DATABASE " + db::quoteIdentifier(l->banco) + " CHARACTER SET utf8mb4");
    adm_.execute("CREATE USER '" + l->usuario + "'@'%' IDENTIFIED BY '" + l->senha + "'");
    adm_.execute("GRANT ALL ON " + db::quoteIdentifier(l->banco) + ".* TO '" + l->usuario + "'@'%'");
    db::ConnectParams p;
    p.host = hostTcp();
    p.port = portaTcp();
    p.user = l->usuario;
    p.password = l->senha;
    p.database = l->banco;
    l->conn.connect(p);
    // The branch's own installation makes its tables (and the product search's triggers)
    // with the server's administrator account; the replication writes with the branch's.
    {
      auto a = testing_support::testServer();
      a.database = l->banco;
      db::Connection instalacao;
      instalacao.connect(a);
      schema::apply(instalacao, tabelasDaFilial());
    }
    filiais::Filial f;
    f.controle = n;
    f.nome = "LOJA " + std::to_string(n);
    f.cpfCnpj = n == 2 ? "22333444000181" : n == 3 ? "33444555000181" : "44555666000177";
    f.host = hostTcp();
    f.porta = static_cast<int>(portaTcp());
    f.bancoDados = l->banco;
    f.usuario = l->usuario;
    f.senha = l->senha;
    filiais::GravaFilial(local(), f, true);
  }
  // The own shop, an inactive branch and one without a number point nowhere: serving any
  // of them would be a connection failure.
  local().execute(
      "INSERT INTO tfilial (Controle, Nome, CpfCnpj, Host, Porta, BancoDados, Usuario, Senha, Ativo) VALUES "
      "(1, 'MATRIZ', '11222333000181', 'nao.existe.invalid', 3306, 'nada', 'nada', 'nada', NULL), "
      "(5, 'INATIVA', '55666777000188', 'nao.existe.invalid', 3306, 'nada', 'nada', 'nada', 'N'), "
      "(6, 'SEM CNPJ', NULL, 'nao.existe.invalid', 3306, 'nada', 'nada', 'nada', NULL)");
}

Empresa::~Empresa() { apaga(); }

void Empresa::apaga() {
  for (auto& l : lojas_) {
    try {
      l->conn.disconnect();
      adm_.execute("DROP DATABASE IF EXISTS " + db::quoteIdentifier(l->banco));
      if (!l->usuario.empty()) adm_.execute("DROP USER IF EXISTS '" + l->usuario + "'@'%'");
    } catch (...) {
    }
  }
}

unsigned PortaFechada() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

ServidorMudo::ServidorMudo() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(fd_, 16);  // connections complete in the backlog; no greeting is ever sent
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  socklen_t n = sizeof a;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
  porta_ = ntohs(a.sin_port);
}

ServidorMudo::~ServidorMudo() {
  for (int c : aceitas_) close(c);
  if (fd_ >= 0) close(fd_);
}

std::size_t ServidorMudo::conexoes() {
  for (int c; (c = accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) aceitas_.push_back(c);
  return aceitas_.size();
}

}  // namespace lojas_teste
