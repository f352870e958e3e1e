// A settled payable whose cash entry lies in a cycle that was closed since: altering it,
// unticking its settlement or deleting it never touches the closed cycle's rows or stored
// totals; what the entry added up to is reversed in the open cycle, and with no cycle open
// the operation is refused whole.
#include "finance/payables/ContaP.h"
#include "sales/LancamentoCaixa.h"
#include "sales/tests/BaseDocumento.h"
#include "sales/tests/CiclosCaixa.h"

namespace {

using rtl::Decimal;
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class PagarCicloFechado : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'IMOBILIARIA')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'BANCO', 'D')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito) VALUES (1, 'BOLETO', 'CONTAS', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) VALUES "
                "(7, 1, '2026-03-02', '08:00:00', 'Aberto')");
  }
  pagar::ContaP conta(const char* total, bool quitada) {
    pagar::ContaP p;
    p.fornecedor = 3;
    p.emissao = {2026, 3, 1};
    p.vencimento = {2026, 3, 20};
    if (quitada) p.quitacao = rtl::Date{2026, 3, 2};
    p.tipoConta = 1;
    p.valor = p.total = d(total);
    return p;
  }
  // Credit less debit of the cycle's entries on account 1.
  std::string saldo(int ciclo) {
    return campo("SELECT COALESCE(SUM(COALESCE(Credito, 0)) - SUM(COALESCE(Debito, 0)), 0) FROM tcaixa WHERE "
                 "CaixaAbertFecham = :pK",
                 {{"pK", ciclo}});
  }
};

TEST_F(PagarCicloFechado, TheClosedCycleKeepsItsRowsAndTotalsAndTheOpenOneTakesTheReversal) {
  const rtl::Time hora{9, 0, 0, 0};
  const pagar::OpcoesCaixa caixa{true, false};
  struct Caso {
    const char* nome;
    std::vector<std::pair<const char*, bool>> alteracoes;  // total and settled, in order; empty: deleted
    const char* saldoAberto;                                  // the open cycle's credit less debit
    const char* entradasAbertas;                              // its rows on account 1
  };
  const Caso casos[] = {
      {"alterada para 600", {{"600,00", true}}, "-100.00", "1|500.00|-,1|-|600.00"},
      {"quitacao desmarcada", {{"500,00", false}}, "500.00", "1|500.00|-"},
      {"alterada duas vezes", {{"600,00", true}, {"700,00", true}}, "-200.00", "1|500.00|-,1|-|700.00"},
      {"excluida", {}, "500.00", "1|500.00|-"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    teste_caixa::RecomecaCiclo(c(), 7);
    c().execute("DELETE FROM tcontasp");
    const auto g = pagar::GravaContaP(c(), conta("500,00", true), 0, caixa, hora);
    ASSERT_TRUE(g.recusa.empty()) << g.recusa;
    teste_caixa::FechaCiclo(c(), 7, {{2026, 3, 2}, {18, 0, 0, 0}});
    const std::string fechado = teste_caixa::RetratoDoCiclo(c(), 7);
    ASSERT_NE(fechado.find(" / 1|-|500.00"), std::string::npos) << fechado;
    ASSERT_EQ(saldo(7), "-500.00");
    const std::int64_t novo = teste_caixa::AbreCiclo(c(), {{2026, 3, 3}, {8, 0, 0, 0}});
    if (k.alteracoes.empty()) {
      pagar::ExcluiContaP(c(), g.controle);
      EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp"), "0");
    }
    for (const auto& [total, quitada] : k.alteracoes) {
      const auto r = pagar::GravaContaP(c(), conta(total, quitada), g.controle, caixa, hora);
      EXPECT_TRUE(r.recusa.empty()) << r.recusa;
    }
    EXPECT_EQ(teste_caixa::RetratoDoCiclo(c(), 7), fechado);
    EXPECT_EQ(vendas::TotaisDoCiclo(c(), 7).debito, d("500,00"));
    EXPECT_EQ(saldo(static_cast<int>(novo)), k.saldoAberto);
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Conta, IFNULL(Credito, '-'), IFNULL(Debito, '-')) ORDER BY "
                    "Controle) FROM tcaixa WHERE CaixaAbertFecham = :pK",
                    {{"pK", novo}}),
              k.entradasAbertas);
    // The reversal names what it is and the payable it undoes.
    EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, Historico) FROM tcaixa WHERE CaixaAbertFecham = :pK "
                    "AND Credito IS NOT NULL",
                    {{"pK", novo}}),
              std::string("CP|") + g.numero + "|" + vendas::kEstornoCicloFechado);
  }
}

// With the cycle closed and none opened since, nothing can take the reversal: the
// alteration and the deletion are refused and leave every row as it was.
TEST_F(PagarCicloFechado, WithNoOpenCycleTheAlterationAndTheDeletionAreRefused) {
  const pagar::OpcoesCaixa caixa{true, false};
  const auto g = pagar::GravaContaP(c(), conta("500,00", true), 0, caixa, {9, 0, 0, 0});
  ASSERT_TRUE(g.recusa.empty());
  teste_caixa::FechaCiclo(c(), 7, {{2026, 3, 2}, {18, 0, 0, 0}});
  const std::string fechado = teste_caixa::RetratoDoCiclo(c(), 7);
  const std::string conta = campo("SELECT CONCAT_WS('|', Total, Quitacao) FROM tcontasp");
  EXPECT_EQ(pagar::GravaContaP(c(), this->conta("600,00", true), g.controle, caixa, {9, 0, 0, 0}).recusa,
            pagar::kCaixaFechado);
  EXPECT_EQ(pagar::GravaContaP(c(), this->conta("500,00", false), g.controle, caixa, {9, 0, 0, 0}).recusa,
            pagar::kCaixaFechado);
  EXPECT_THROW(pagar::ExcluiContaP(c(), g.controle), db::Error);
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Quitacao) FROM tcontasp"), conta);
  EXPECT_EQ(teste_caixa::RetratoDoCiclo(c(), 7), fechado);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "1");
}

}  // namespace
