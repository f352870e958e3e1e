// A settled receivable whose cash entry lies in a cycle closed since: altering it,
// unticking its settlement or deleting it leaves the closed cycle's rows and stored totals
// as they were and reverses the entry in the open cycle; with no cycle open each is
// refused and nothing changes.
#include <functional>

#include "finance/receivables/ContaR.h"
#include "sales/CicloCaixa.h"
#include "sales/LancamentoCaixa.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class ReceberCicloFechado : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    cli_ = cliente("CLIENTE");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'BANCO', 'C')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaCredito) VALUES (1, 'DEPOSITO', 'CONTAS', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) VALUES "
                "(7, 1, '2026-03-02', '08:00:00', 'Aberto')");
  }
  receber::ContaR conta(const char* total, bool quitada) {
    receber::ContaR p;
    p.cliente = cli_;
    p.emissao = {2026, 3, 1};
    p.vencimento = {2026, 3, 20};
    if (quitada) p.quitacao = rtl::Date{2026, 3, 2};
    p.tipoConta = 1;
    p.valor = p.total = d(total);
    return p;
  }
  std::string linhas(const char* onde, const db::Params& p = {}) {
    return campo(std::string("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', Controle, Conta, IFNULL(Credito, '-'), "
                             "IFNULL(Debito, '-'), IFNULL(Historico, '-')) ORDER BY Controle), '') FROM tcaixa WHERE ") +
                     onde,
                 p);
  }
  std::string totais() {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', CaixaAbertFecham, Conta, IFNULL(Credito, '-'), IFNULL(Debito, "
                 "'-'))) FROM tcaixatotalizadores");
  }
  void fecha() {
    vendas::Fechamento f;
    f.ciclo = 7;
    f.usuario = 1;
    f.quando = {{2026, 3, 2}, {18, 0, 0, 0}};
    ASSERT_TRUE(vendas::FechaCaixa(c(), f).fechado);
  }
  std::int64_t cli_ = 0;
};

TEST_F(ReceberCicloFechado, TheClosedCycleStaysAsItWasWhateverIsDoneToTheReceivable) {
  const receber::OpcoesCaixa caixa{true, false};
  const rtl::Time hora{9, 0, 0, 0};
  struct Caso {
    const char* nome;
    bool cicloAberto;
    std::function<std::string(std::int64_t)> opera;  // the refusal, empty when done
    const char* abertas;                              // the open cycle's rows after it: credit|debit
  };
  const Caso casos[] = {
      {"alterada para 80",
       true,
       [&](std::int64_t k) { return receber::GravaContaR(c(), conta("80,00", true), k, caixa, hora).recusa; },
       "-|200.00,80.00|-"},
      {"quitacao desmarcada",
       true,
       [&](std::int64_t k) { return receber::GravaContaR(c(), conta("200,00", false), k, caixa, hora).recusa; },
       "-|200.00"},
      {"excluida", true, [&](std::int64_t k) { return receber::ExcluiContaR(c(), k); }, "-|200.00"},
      {"alterada sem ciclo aberto",
       false,
       [&](std::int64_t k) { return receber::GravaContaR(c(), conta("80,00", true), k, caixa, hora).recusa; },
       nullptr},
      {"excluida sem ciclo aberto", false, [&](std::int64_t k) { return receber::ExcluiContaR(c(), k); }, nullptr},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    c().execute("DELETE FROM tcaixa");
    c().execute("DELETE FROM tcaixatotalizadores");
    c().execute("DELETE FROM tcontasr");
    c().execute("DELETE FROM tcaixaabertfecham WHERE Controle <> 7");
    c().execute("UPDATE tcaixaabertfecham SET Status = 'Aberto', DataFechamento = NULL, HoraFechamento = NULL");
    const auto g = receber::GravaContaR(c(), conta("200,00", true), 0, caixa, hora);
    ASSERT_TRUE(g.recusa.empty()) << g.recusa;
    fecha();
    const std::string fechadas = linhas("CaixaAbertFecham = 7"), guardados = totais();
    ASSERT_EQ(guardados, "7|1|200.00|-");
    const std::string receber = campo("SELECT CONCAT_WS('|', Total, IFNULL(Quitacao, '-')) FROM tcontasr");
    if (k.cicloAberto) {
      vendas::Abertura a;
      a.usuario = 1;
      a.quando = {{2026, 3, 3}, {8, 0, 0, 0}};
      ASSERT_GT(vendas::AbreCaixa(c(), a).ciclo, 0);
    }
    const std::string recusa = k.opera(g.controle);
    EXPECT_EQ(linhas("CaixaAbertFecham = 7"), fechadas);
    EXPECT_EQ(totais(), guardados);
    if (!k.cicloAberto) {
      EXPECT_EQ(recusa, receber::kCaixaFechado);
      EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, IFNULL(Quitacao, '-')) FROM tcontasr"), receber);
      EXPECT_EQ(linhas("CaixaAbertFecham <> 7"), "");
      continue;
    }
    EXPECT_EQ(recusa, "");
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', IFNULL(Credito, '-'), IFNULL(Debito, '-')) ORDER BY Controle) "
                    "FROM tcaixa WHERE CaixaAbertFecham <> 7"),
              k.abertas);
    EXPECT_EQ(campo("SELECT Historico FROM tcaixa WHERE CaixaAbertFecham <> 7 AND Debito IS NOT NULL"),
              vendas::kEstornoCicloFechado);
  }
}

}  // namespace
