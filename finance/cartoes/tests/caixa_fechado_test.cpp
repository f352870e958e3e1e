// A credited card receivable whose cash entry lies in a cycle closed since: altering or
// deleting it leaves the closed cycle's rows and stored totals as they were and reverses
// the entry in the open cycle; with no cycle open both are refused and nothing changes.
#include <functional>

#include "finance/cartoes/CartaoR.h"
#include "sales/LancamentoCaixa.h"
#include "sales/tests/BaseDocumento.h"
#include "sales/tests/CiclosCaixa.h"

namespace {

using rtl::Decimal;
// The result is dereferenced unchecked, so the literal must parse as a display number, such as
// "90,00".
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class CartaoCicloFechado : public BaseDocumento {
 protected:
  // Account 1, a payment type that credits it and open cycle 7 are what a credited save needs to
  // be booked.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'CARTAO', 'C')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaCredito) VALUES (1, 'VISA', 'CARTAO', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) VALUES "
                "(7, 1, '2026-03-02', '08:00:00', 'Aberto')");
  }
  // The credit date is already set, so saving this receivable books a cash entry at once.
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
};

TEST_F(CartaoCicloFechado, TheClosedCycleStaysAsItWasWhateverIsDoneToTheCardReceivable) {
  const cartoes::OpcoesCaixa caixa{true, false};
  const rtl::Time hora{9, 0, 0, 0};
  struct Caso {
    const char* nome;
    bool cicloAberto;
    std::function<std::string(std::int64_t)> opera;  // the refusal, empty when done
    const char* abertas;                              // the open cycle's entries after it: credit|debit
  };
  // An alteration expects two entries in the open cycle: a debit of 100.00 that undoes the closed
  // credit ("-|100.00") and a credit of 90.00 for the new gross ("90.00|-"). A deletion expects
  // the debit alone. With no open cycle no entry may appear.
  const Caso casos[] = {
      {"alterado para 90",
       true,
       [&](std::int64_t k) { return cartoes::GravaCartaoR(c(), cartao("90,00"), k, caixa, hora).recusa; },
       "-|100.00,90.00|-"},
      {"excluido", true, [&](std::int64_t k) { return cartoes::ExcluiCartaoR(c(), k); }, "-|100.00"},
      {"alterado sem ciclo aberto",
       false,
       [&](std::int64_t k) { return cartoes::GravaCartaoR(c(), cartao("90,00"), k, caixa, hora).recusa; },
       ""},
      {"excluido sem ciclo aberto", false, [&](std::int64_t k) { return cartoes::ExcluiCartaoR(c(), k); }, ""},
  };
  // Each case starts again from one credited receivable of 100,00, so entries of an earlier case
  // cannot enter its comparison.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    teste_caixa::RecomecaCiclo(c(), 7);
    c().execute("DELETE FROM tcartaor");
    const auto g = cartoes::GravaCartaoR(c(), cartao("100,00"), 0, caixa, hora);
    ASSERT_TRUE(g.recusa.empty()) << g.recusa;
    // The close comes after the save, because a credited save is itself refused while no cycle is
    // open.
    teste_caixa::FechaCiclo(c(), 7, {{2026, 3, 2}, {18, 0, 0, 0}});
    const std::string fechado = teste_caixa::RetratoDoCiclo(c(), 7);
    // Proves that the snapshot holds the credit of 100.00; without it, the later comparison could
    // pass on a cycle that never had the entry.
    ASSERT_NE(fechado.find(" / 1|100.00|-"), std::string::npos) << fechado;
    const std::string antes = campo("SELECT CONCAT_WS('|', COUNT(*), SUM(ValorBruto)) FROM tcartaor");
    // The new cycle opens a day after the close and only for the cases that should succeed.
    if (k.cicloAberto) teste_caixa::AbreCiclo(c(), {{2026, 3, 3}, {8, 0, 0, 0}});
    const std::string recusa = k.opera(g.controle);
    EXPECT_EQ(teste_caixa::RetratoDoCiclo(c(), 7), fechado);
    EXPECT_EQ(teste_caixa::EntradasForaDoCiclo(c(), 7), k.abertas);
    // A refusal must also leave the receivable itself alone: the same row count and the same gross
    // sum as before the operation.
    if (!k.cicloAberto) {
      EXPECT_EQ(recusa, cartoes::kCaixaFechado);
      EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), SUM(ValorBruto)) FROM tcartaor"), antes);
      continue;
    }
    EXPECT_EQ(recusa, "");
  }
}

}  // namespace
