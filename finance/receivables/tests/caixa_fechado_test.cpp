// A settled receivable whose cash entry lies in a cycle closed since: altering it,
// unticking its settlement or deleting it leaves the closed cycle's rows and stored totals
// as they were and reverses the entry in the open cycle; with no cycle open each is
// refused and nothing changes.
#include <functional>

#include "finance/receivables/ContaR.h"
#include "sales/LancamentoCaixa.h"
#include "sales/tests/BaseDocumento.h"
#include "sales/tests/CiclosCaixa.h"

namespace {

using rtl::Decimal;
// The parse result is dereferenced unchecked, so pass well-formed display amounts with a decimal
// comma, such as 80,00.
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

class ReceberCicloFechado : public BaseDocumento {
 protected:
  // Payment type 1 credits account 1, so a settled receivable has an account to book its entry in;
  // cycle 7 is the open cycle that receives it.
  void SetUp() override {
    BaseDocumento::SetUp();
    cli_ = cliente("CLIENTE");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'BANCO', 'C')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaCredito) VALUES (1, 'DEPOSITO', 'CONTAS', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, UsuarioAbertura, DataAbertura, HoraAbertura, Status) VALUES "
                "(7, 1, '2026-03-02', '08:00:00', 'Aberto')");
  }
  // The settlement date, 2 March, is the day cycle 7 opens and lies between the launch and due
  // dates; without it the receivable is open.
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
  std::int64_t cli_ = 0;
};

TEST_F(ReceberCicloFechado, TheClosedCycleStaysAsItWasWhateverIsDoneToTheReceivable) {
  const receber::OpcoesCaixa caixa{true, false};
  const rtl::Time hora{9, 0, 0, 0};
  struct Caso {
    const char* nome;
    bool cicloAberto;
    std::function<std::string(std::int64_t)> opera;  // the refusal, empty when done
    const char* abertas;                              // the open cycle's entries after it: credit|debit
  };
  // Entries read credit|debit. Altering 200,00 to 80,00 gives a debit of 200.00 that cancels the
  // booked credit, then a credit of 80.00; unticking or deleting gives the debit alone, and a
  // refused operation gives nothing.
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
       ""},
      {"excluida sem ciclo aberto", false, [&](std::int64_t k) { return receber::ExcluiContaR(c(), k); }, ""},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // The cases share one database: cycle and receivables are reset so that each begins with a
    // single settled receivable booked in cycle 7.
    teste_caixa::RecomecaCiclo(c(), 7);
    c().execute("DELETE FROM tcontasr");
    const auto g = receber::GravaContaR(c(), conta("200,00", true), 0, caixa, hora);
    ASSERT_TRUE(g.recusa.empty()) << g.recusa;
    teste_caixa::FechaCiclo(c(), 7, {{2026, 3, 2}, {18, 0, 0, 0}});
    const std::string fechado = teste_caixa::RetratoDoCiclo(c(), 7);
    // Proves the 200.00 credit is in the closed cycle; without it the later comparison could pass
    // on a cycle holding no entry.
    ASSERT_NE(fechado.find(" / 1|200.00|-"), std::string::npos) << fechado;
    const std::string receber = campo("SELECT CONCAT_WS('|', Total, IFNULL(Quitacao, '-')) FROM tcontasr");
    // Opened after cycle 7 was closed, so that a reversal has another cycle to land in.
    if (k.cicloAberto) teste_caixa::AbreCiclo(c(), {{2026, 3, 3}, {8, 0, 0, 0}});
    const std::string recusa = k.opera(g.controle);
    EXPECT_EQ(teste_caixa::RetratoDoCiclo(c(), 7), fechado);
    EXPECT_EQ(teste_caixa::EntradasForaDoCiclo(c(), 7), k.abertas);
    if (!k.cicloAberto) {
      // A refusal has to leave the receivable's total and settlement date as they were; the
      // reversal checks further down do not apply.
      EXPECT_EQ(recusa, receber::kCaixaFechado);
      EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, IFNULL(Quitacao, '-')) FROM tcontasr"), receber);
      continue;
    }
    EXPECT_EQ(recusa, "");
    // The reversing debit is recognised by its fixed history text among the entries outside cycle
    // 7.
    EXPECT_EQ(campo("SELECT Historico FROM tcaixa WHERE CaixaAbertFecham <> 7 AND Debito IS NOT NULL"),
              vendas::kEstornoCicloFechado);
  }
}

}  // namespace
