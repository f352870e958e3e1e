// A credited card receivable whose cash entry lies in a cycle closed since: altering or
// deleting it leaves the closed cycle's rows and stored totals as they were and reverses
// the entry in the open cycle; with no cycle open both are refused and nothing changes.
#include <functional>

#include "finance/cartoes/CartaoR.h"
#include "sales/CicloCaixa.h"
#include "sales/LancamentoCaixa.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class CartaoCicloFechado : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'CARTAO', 'C')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaCredito) VALUES (1, 'VISA', 'CARTAO', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) VALUES "
                "(7, 1, '2026-03-02', '08:00:00', 'Aberto')");
  }
  cartoes::CartaoR cartao(const char* bruto) {
    cartoes::CartaoR p;
    p.tipoPagamento = 1;
    p.data = {2026, 3, 1};
    p.previsao = {2026, 3, 31};
    p.concretizado = rtl::Date{2026, 3, 2};
    p.numParcela = p.qtdParcela = "01";
    p.valorBruto = p.valorLiquido = d(bruto);
    return p;
  }
  std::string linhas(const char* onde) {
    return campo(std::string("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', Controle, Conta, IFNULL(Credito, '-'), "
                             "IFNULL(Debito, '-')) ORDER BY Controle), '') FROM tcaixa WHERE ") +
                 onde);
  }
  std::string totais() {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', CaixaAbertFecham, Conta, IFNULL(Credito, '-'), IFNULL(Debito, "
                 "'-'))) FROM tcaixatotalizadores");
  }
};

TEST_F(CartaoCicloFechado, TheClosedCycleStaysAsItWasWhateverIsDoneToTheCardReceivable) {
  const cartoes::OpcoesCaixa caixa{true, false};
  const rtl::Time hora{9, 0, 0, 0};
  struct Caso {
    const char* nome;
    bool cicloAberto;
    std::function<std::string(std::int64_t)> opera;  // the refusal, empty when done
    const char* abertas;                              // the open cycle's rows after it: credit|debit
  };
  const Caso casos[] = {
      {"alterado para 90",
       true,
       [&](std::int64_t k) { return cartoes::GravaCartaoR(c(), cartao("90,00"), k, caixa, hora).recusa; },
       "-|100.00,90.00|-"},
      {"excluido", true, [&](std::int64_t k) { return cartoes::ExcluiCartaoR(c(), k); }, "-|100.00"},
      {"alterado sem ciclo aberto",
       false,
       [&](std::int64_t k) { return cartoes::GravaCartaoR(c(), cartao("90,00"), k, caixa, hora).recusa; },
       nullptr},
      {"excluido sem ciclo aberto", false, [&](std::int64_t k) { return cartoes::ExcluiCartaoR(c(), k); }, nullptr},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    c().execute("DELETE FROM tcaixa");
    c().execute("DELETE FROM tcaixatotalizadores");
    c().execute("DELETE FROM tcartaor");
    c().execute("DELETE FROM tcaixaabertfecham WHERE Controle <> 7");
    c().execute("UPDATE tcaixaabertfecham SET Status = 'Aberto', DataFechamento = NULL, HoraFechamento = NULL");
    const auto g = cartoes::GravaCartaoR(c(), cartao("100,00"), 0, caixa, hora);
    ASSERT_TRUE(g.recusa.empty()) << g.recusa;
    vendas::Fechamento f;
    f.ciclo = 7;
    f.usuario = 1;
    f.quando = {{2026, 3, 2}, {18, 0, 0, 0}};
    ASSERT_TRUE(vendas::FechaCaixa(c(), f).fechado);
    const std::string fechadas = linhas("CaixaAbertFecham = 7"), guardados = totais();
    ASSERT_EQ(guardados, "7|1|100.00|-");
    const std::string antes = campo("SELECT CONCAT_WS('|', COUNT(*), SUM(ValorBruto)) FROM tcartaor");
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
      EXPECT_EQ(recusa, cartoes::kCaixaFechado);
      EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), SUM(ValorBruto)) FROM tcartaor"), antes);
      EXPECT_EQ(linhas("CaixaAbertFecham <> 7"), "");
      continue;
    }
    EXPECT_EQ(recusa, "");
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', IFNULL(Credito, '-'), IFNULL(Debito, '-')) ORDER BY Controle) "
                    "FROM tcaixa WHERE CaixaAbertFecham <> 7"),
              k.abertas);
  }
}

}  // namespace
