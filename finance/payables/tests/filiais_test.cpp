// The payables of every branch on the private server: each branch a database of its own,
// plus a host that accepts connections and never answers and a closed port. The gathering
// lists the reachable branches (shared keys kept apart), names the failed ones, ends its
// wait within the time-out, keeps two workstations' gatherings apart, and the local
// consult filters, paints and lists stand-alone payables from the combined list.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "finance/payables/ContaPFilialTodos.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// A loopback port that accepts connections and never says a word, or (closed) none.
struct PortaMuda {
  int fd = -1;
  unsigned porta = 0;
  explicit PortaMuda(bool escuta) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    porta = ntohs(a.sin_port);
    if (escuta) listen(fd, 8);
    else {
      close(fd);
      fd = -1;
    }
  }
  ~PortaMuda() {
    if (fd >= 0) close(fd);
  }
};

class Filiais : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("UPDATE tempresa SET CNPJ = '11.222.333/0001-81'");
    if (campo("SELECT COUNT(*) FROM tempresa") == "0") c().execute("INSERT INTO tempresa (CNPJ) VALUES ('11222333000181')");
  }
  void filial(std::int64_t k, const char* nome, const std::string& host, unsigned porta, const std::string& banco,
              const char* cnpj = nullptr) {
    const auto p = db_.params();
    c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, BancoDados, Usuario, Senha, CpfCnpj) VALUES (:pK, "
                ":pN, :pH, :pP, :pB, :pU, :pS, :pC)",
                {{"pK", k}, {"pN", nome}, {"pH", host}, {"pP", static_cast<std::int64_t>(porta)}, {"pB", banco},
                 {"pU", p.user}, {"pS", p.password}, {"pC", cnpj ? db::Param(cnpj) : db::Param(nullptr)}});
  }
  static void contas(db::Connection& b, int n, const char* prefixo) {
    b.execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
    b.execute("INSERT INTO ttipopagamento (Controle, Nome) VALUES (4, 'BOLETO')");
    for (int i = 1; i <= n; ++i)
      b.execute("INSERT INTO tcontasp (Controle, Fornecedor, Documento, Numero, Emissao, Vencimento, TipoConta, Valor, "
                "Total, DocOrigem, NumOrigem) VALUES (:pK, 3, 'CP', :pN, '2026-04-01', :pV, 4, 10, 10, :pD, :pO)",
                {{"pK", i}, {"pN", std::string(prefixo) + std::to_string(i)},
                 {"pV", i == 1 ? rtl::Date{2026, 4, 4} : rtl::Date{2026, 4, 5}},
                 {"pD", i == 2 ? db::Param(nullptr) : db::Param("COM")}, {"pO", "00000" + std::to_string(i)}});
  }
  std::string lista(const std::string& estacao) {
    return campo("SELECT IFNULL(GROUP_CONCAT(CONCAT(Filial, ':', Controle, ':', Numero) ORDER BY Filial, Controle), '') "
                 "FROM tcontaspfilialtodos WHERE Estacao = :pE",
                 {{"pE", estacao}});
  }
  const rtl::Date hoje_{2026, 4, 5};
  std::function<rtl::DateTime()> agora_ = [this] { return rtl::DateTime{hoje_, {9, 30, 0, 0}}; };
};

TEST_F(Filiais, GathersEveryReachableBranchAndNamesTheFailedOnesWithinTheTimeOut) {
  testing_support::TemplateDatabase b1{modelo()}, b2{modelo()};
  contas(c(), 2, "L");
  contas(b1.conn(), 2, "A");
  contas(b2.conn(), 1, "B");
  const auto p = db_.params();
  PortaMuda muda(true), fechada(false);
  filial(1, "MATRIZ", "127.0.0.1", 1, "nenhum", "11222333000181");  // reached through the main connection
  filial(2, "CENTRO", p.host, p.port, b1.name());
  filial(3, "BAIRRO", p.host, p.port, b2.name());
  filial(4, "MUDA", "127.0.0.1", muda.porta, "x");
  filial(5, "FECHADA", "127.0.0.1", fechada.porta, "x");
  filial(6, "SEM BANCO", p.host, p.port, "vorlen_nao_existe");
  c().execute("INSERT INTO tfilial (Controle, Nome, Ativo) VALUES (7, 'INATIVA', 'N')");
  const auto ramos = pagar::RamosAtivos(c(), "11.222.333/0001-81", 2);
  ASSERT_EQ(ramos.size(), 6u);
  EXPECT_TRUE(ramos[0].local);
  pagar::FiltroFiliais f;
  std::vector<std::string> ouvidas;
  std::mutex m;
  // The silent host is named as failed only if its wait ends by the time-out.
  const auto r = pagar::ReuneContasPFiliais(c(), ramos, f, hoje_, "ESTACAO1", agora_, [&](const std::string& n) {
    std::lock_guard<std::mutex> g(m);
    ouvidas.push_back(n);
  });
  EXPECT_EQ(r.falhas, (std::vector<std::string>{"MUDA", "FECHADA", "SEM BANCO"}));
  EXPECT_EQ(ouvidas.size(), 3u);
  // The same Controle in three branches: three rows.
  EXPECT_EQ(lista("ESTACAO1"), "1:1:L1,1:2:L2,2:1:A1,2:2:A2,3:1:B1");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Filial, Status) ORDER BY Filial) FROM tcontaspfilialtodos_log WHERE "
                  "Estacao = 'ESTACAO1'"),
            "1S,2S,3S,4N,5N,6N");
  EXPECT_EQ(campo("SELECT CONCAT(Fornecedor, '|', TipoConta, '|', IFNULL(Quitacao, '-')) FROM tcontaspfilialtodos WHERE "
                  "Filial = 2 AND Controle = 1"),
            "PNEUS SUL|BOLETO|-");
  // The local consult: quick filter, stand-alone payables.
  f.campo = 1;
  f.texto = "CENTRO";
  auto q = pagar::SqlContasPFiliaisLocal(f, hoje_, "ESTACAO1", false);
  EXPECT_EQ(c().query(q.sql, q.params).size(), 2u);
  q = pagar::SqlContasPFiliaisLocal(f, hoje_, "ESTACAO1", true);
  EXPECT_EQ(c().query(q.sql, q.params).size(), 2u) << "payable 2 of the local and of CENTRO has no origin";
  // A quote in the text is searched as text.
  f.campo = 0;
  f.texto = "' OR 1=1 -- ";
  q = pagar::SqlContasPFiliaisLocal(f, hoje_, "ESTACAO1", false);
  EXPECT_TRUE(c().query(q.sql, q.params).empty());
}

TEST_F(Filiais, TwoWorkstationsGatheringAtOnceEachGetACompleteList) {
  testing_support::TemplateDatabase b1{modelo()};
  contas(c(), 3, "L");
  contas(b1.conn(), 4, "A");
  const auto p = db_.params();
  filial(1, "MATRIZ", "127.0.0.1", 1, "nenhum", "11222333000181");
  filial(2, "CENTRO", p.host, p.port, b1.name());
  std::vector<std::thread> estacoes;
  for (const char* e : {"ESTACAO1", "ESTACAO2"})
    estacoes.emplace_back([this, e] {
      db::Connection o;
      o.connect(db_.params());
      pagar::FiltroFiliais f;
      f.status = 'T';
      for (int i = 0; i < 3; ++i)
        pagar::ReuneContasPFiliais(o, pagar::RamosAtivos(o, "11222333000181", 5), f, hoje_, e, agora_);
    });
  for (auto& t : estacoes) t.join();
  const std::string completa = "1:1:L1,1:2:L2,1:3:L3,2:1:A1,2:2:A2,2:3:A3,2:4:A4";
  EXPECT_EQ(lista("ESTACAO1"), completa);
  EXPECT_EQ(lista("ESTACAO2"), completa);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontaspfilialtodos_temp"), "0");
}

TEST_F(Filiais, TheBranchQueryFollowsPeriodStatusAndField) {
  pagar::FiltroFiliais f;
  f.periodo = 0;
  f.dia = "31";
  f.porEmissao = true;
  const auto q = pagar::SqlContasPFilial(f, {2026, 4, 5});
  // Day 31 of a 30-day month runs into the next month.
  contas(c(), 2, "L");
  EXPECT_TRUE(c().query(q.sql, q.params).empty());
  f.dia = "1";
  auto q1 = pagar::SqlContasPFilial(f, {2026, 4, 5});
  EXPECT_EQ(c().query(q1.sql, q1.params).size(), 2u);
  c().execute("UPDATE tcontasp SET Quitacao = '2026-04-05' WHERE Controle = 1");
  f.status = 'Q';
  q1 = pagar::SqlContasPFilial(f, {2026, 4, 5});
  EXPECT_EQ(c().query(q1.sql, q1.params).size(), 1u);
  // "Numero Fiscal" in a gathering keeps only payables whose origin purchase has one.
  f.status = 'T';
  f.campo = 5;
  q1 = pagar::SqlContasPFilial(f, {2026, 4, 5});
  EXPECT_TRUE(c().query(q1.sql, q1.params).empty());
}

}  // namespace
