// Two workstations pay sales in cash (one sale on both of them) while a third closes the
// cash-desk cycle, for a bounded number of sales: the cycle is closed once, every entry
// lies in that cycle and belongs to a payment line, the stored totals are the entries,
// and the shared sale is posted once.
#include <atomic>
#include <thread>

#include "BasePagamento.h"
#include "lib/text_helpers.h"
#include "sales/CicloCaixa.h"

namespace {

class CargaPagamento : public BasePagamento {};

TEST_F(CargaPagamento, TwoWorkstationsPayWhileAThirdClosesTheCycle) {
  setConfig("CaixaLancaAutoVenda", "SIM");
  setConfig("DefiniContaCaixaMovIntegralDinheiro", "1");
  c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (3, 'SANGRIA', 'D')");
  constexpr int kPorEstacao = 25;
  // Sales 1..25 for the first, 26..50 for the second; 51 is paid by both.
  for (int i = 1; i <= 2 * kPorEstacao + 1; ++i) venda(lib::CompletaZeros6(std::to_string(i)), "10.00");
  const auto dez = linha(dinheiro_, "10,00");
  const auto planoDe = [&](db::Connection& k, const std::string& numero) {
    vendas::PedidoPagamento p;
    p.documento = "NC";
    p.numero = numero;
    const auto carga = vendas::CarregaPagamento(k, "NC", numero);
    p.carregadas = carga.linhas;
    p.linhas = {dez};
    p.totalReceber = carga.venda.totalReceber;
    p.cfg = vendas::LeConfiguracaoPagamento(k);
    p.origem.venda = true;
    return vendas::PlanejaPagamento(k, p);
  };
  std::atomic<int> pagas{0}, recusadas{0}, prontas{0};
  std::atomic<bool> erro{false};
  const auto estacao = [&](int primeira) {
    db::Connection k;
    k.connect(db_.params());
    // Both load the shared sale before either saves it.
    const auto compartilhada = planoDe(k, "000051");
    ++prontas;
    while (prontas < 2) std::this_thread::yield();
    for (int i = primeira; i < primeira + kPorEstacao; ++i) {
      try {
        vendas::GravaPagamento(k, planoDe(k, lib::CompletaZeros6(std::to_string(i))), agora_);
        ++pagas;
      } catch (const vendas::RecusaPagamento&) {
        ++recusadas;
      } catch (const std::exception&) {
        erro = true;
      }
      if (i == primeira + kPorEstacao / 2) {
        try {
          vendas::GravaPagamento(k, compartilhada, agora_);
          ++pagas;
        } catch (const vendas::RecusaPagamento&) {
          ++recusadas;
        }
      }
    }
  };
  std::atomic<int> fechamentos{0};
  std::thread a(estacao, 1), b(estacao, kPorEstacao + 1);
  std::thread fecha([&] {
    db::Connection k;
    k.connect(db_.params());
    // Mid-run: some sales are paid, more are being paid.
    while (pagas < kPorEstacao / 2) std::this_thread::yield();
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
      vendas::Fechamento f;
      f.ciclo = 7;
      f.usuario = 1;
      f.quando = agora_;
      f.contaSangria = 3;
      try {
        if (vendas::FechaCaixa(k, f).fechado) ++fechamentos;
      } catch (const std::exception&) {
        erro = true;
      }
    }
  });
  a.join();
  b.join();
  fecha.join();
  EXPECT_FALSE(erro.load());
  EXPECT_EQ(fechamentos.load(), 1);
  EXPECT_EQ(pagas.load() + recusadas.load(), 2 * kPorEstacao + 2);
  EXPECT_GE(pagas.load(), kPorEstacao / 2);
  EXPECT_GE(recusadas.load(), 1);  // the shared sale's second save at least
  EXPECT_EQ(campo("SELECT Status FROM tcaixaabertfecham WHERE Controle = 7"), "Fechado");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixaabertfecham"), 1);
  // Every entry is in the closed cycle; the payment entries each belong to a stored line
  // and every stored line has its entry.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa WHERE CaixaAbertFecham <> 7 OR CaixaAbertFecham IS NULL"), 0);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'NC' AND Recebimento NOT IN (SELECT Controle FROM "
                  "trecebimento)"),
            0);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), conta("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'NC'"));
  // The stored totals are the cycle's entries, account by account.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Conta, ':', COALESCE(Credito, 0), ':', COALESCE(Debito, 0)) ORDER BY "
                  "Conta) FROM tcaixatotalizadores WHERE CaixaAbertFecham = 7"),
            campo("SELECT GROUP_CONCAT(CONCAT(Conta, ':', c, ':', d) ORDER BY Conta) FROM (SELECT Conta, "
                  "IF(SUM(COALESCE(Credito, 0)) > 0, SUM(COALESCE(Credito, 0)), 0) AS c, IF(SUM(COALESCE(Debito, 0)) > "
                  "0, SUM(COALESCE(Debito, 0)), 0) AS d FROM tcaixa WHERE CaixaAbertFecham = 7 GROUP BY Conta) AS x"));
  // The bleed took the whole cash of the cycle.
  EXPECT_EQ(campo("SELECT SUM(Credito) FROM tcaixa WHERE Conta = 1"), campo("SELECT SUM(Debito) FROM tcaixa WHERE Conta = 3"));
  // The shared sale: one line, one entry.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento WHERE Numero = '000051'"),
            conta("SELECT COUNT(*) FROM tcaixa WHERE NumOrigem = '000051'"));
  EXPECT_LE(conta("SELECT COUNT(*) FROM trecebimento WHERE Numero = '000051'"), 1);
  // A sale paid has its flag; one refused has nothing.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tvenda WHERE (Pgt = 'T') <> (Numero IN (SELECT Numero FROM trecebimento))"), 0);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tvenda WHERE Pgt IS NULL AND Numero IN (SELECT Numero FROM trecebimento)"), 0);
}

}  // namespace
