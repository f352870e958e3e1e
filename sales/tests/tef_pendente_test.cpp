// A card (TEF) line between the payment's save and the card approval: stored pending, not
// received, without its cash entry; the approval posts it; a closing refuses while it is
// pending; a process killed in between leaves no paid line without an approval, and the
// next start resolves every pending line.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "BasePagamento.h"
#include "lib/text_helpers.h"
#include "sales/CicloCaixa.h"
#include "sales/RegistroTEF.h"

namespace {

class TEFPendente : public BasePagamento {
 protected:
  void SetUp() override {
    BasePagamento::SetUp();
    setConfig("CaixaLancaAutoVenda", "SIM");
    cartao_ = tipo("CREDITO TEF", "TEF", "0", 30, 30, 2);
    c().execute("UPDATE ttipopagamento SET TefOperacao = '03 - CREDITO' WHERE Controle = :pC", {{"pC", cartao_}});
  }
  vendas::PlanoPagamento plano(const std::string& numero) {
    return vendas::PlanejaPagamento(c(), pedido(numero, {linha(cartao_, "100,00")}));
  }
  // What the TEF screen registers for an approval of the whole line.
  static void aprova(db::Connection& k, const std::string& numero, const vendas::LinhaGravada& lg) {
    vendas::DadosPagamentoTEF d;
    d.Documento = "NC";
    d.Numero = numero;
    d.Recebimento = static_cast<int>(lg.controle);
    d.DiasPV = d.DiasDV = 30;
    d.Caixa = lg.caixaTEF;
    tef::TRUDaTEFDResp r;
    r.ValorTotal = dec("100,00");
    r.NSU = "555" + numero;
    r.CodigoAutorizacaoTransacao = "A1";
    r.DataHoraTransacaoLocal = {{2024, 1, 10}, {9, 0, 0}};
    vendas::GravaRegistroTEF(k, d, vendas::RecebiveisCartao(r, d), 1, "VISA");
  }
  std::string estado(const std::string& numero) {
    const db::Params p{{"pN", numero}};
    return campo("SELECT CONCAT_WS('|', IFNULL((SELECT Pgt FROM tvenda WHERE Numero = :pN), '-'), "
                 "(SELECT COUNT(*) FROM trecebimento WHERE Numero = :pN), "
                 "IFNULL((SELECT GROUP_CONCAT(IFNULL(Tef, '-')) FROM trecebimento WHERE Numero = :pN), '-'), "
                 "(SELECT COUNT(*) FROM tcartaor WHERE NumOrigem = :pN), "
                 "IFNULL((SELECT SUM(Credito) FROM tcaixa WHERE NumOrigem = :pN), '-'))",
                 p);
  }
  std::int64_t cartao_ = 0;
};

TEST_F(TEFPendente, ALineIsPaidOnlyWithItsApprovalAndAClosingWaitsForIt) {
  venda("000001", "100.00");
  const auto g = vendas::GravaPagamento(c(), plano("000001"), agora_);
  ASSERT_EQ(g.linhas.size(), 1u);
  // Pending: stored, not received, no cash entry; the entry it will post is kept.
  EXPECT_EQ(g.pgt, "");
  EXPECT_EQ(estado("000001"), "-|1|P|0|-");
  EXPECT_EQ(g.linhas[0].caixaTEF.conta, 2);
  EXPECT_EQ(g.linhas[0].caixaTEF.credito, dec("100,00"));
  const auto carga = vendas::CarregaPagamento(c(), "NC", "000001");
  ASSERT_EQ(carga.linhas.size(), 1u);
  EXPECT_TRUE(carga.linhas[0].pendente);
  EXPECT_EQ(carga.linhas[0].bloqueio, vendas::kBloqueioTefPendente);
  // A closing is refused naming the sale, and writes nothing.
  vendas::Fechamento f;
  f.ciclo = 7;
  f.usuario = 1;
  f.quando = {{2024, 1, 10}, {18, 0, 0, 0}};
  const auto r = vendas::FechaCaixa(c(), f);
  EXPECT_FALSE(r.fechado);
  EXPECT_EQ(r.numSemPagamento, "000001");
  EXPECT_NE(r.recusa.find("NC 000001"), std::string::npos) << r.recusa;
  EXPECT_EQ(vendas::StatusDoCaixa(c()), "Aberto");
  // Another session does not take a line this one holds.
  {
    db::Connection outra;
    outra.connect(db_.params());
    EXPECT_TRUE(vendas::ResolveLinhasTEFPendentes(outra, 0).empty());
  }
  EXPECT_TRUE(vendas::ResolveLinhasTEFPendentes(c(), 0).empty());  // nor this one its own
  EXPECT_EQ(estado("000001"), "-|1|P|0|-");
  // The approval posts the card receivable, the cash entry and the flag together.
  aprova(c(), "000001", g.linhas[0]);
  EXPECT_EQ(estado("000001"), "T|1|S|1|100.00");
  EXPECT_EQ(campo("SELECT CaixaAbertFecham FROM tcaixa WHERE NumOrigem = '000001'"), "7");
  EXPECT_TRUE(vendas::TransacaoTEFRegistrada(c(), "555000001", "A1"));
  EXPECT_FALSE(vendas::TransacaoTEFRegistrada(c(), "555000002", "A1"));
  // A second registration of the same line is refused: it is no longer pending.
  EXPECT_THROW(aprova(c(), "000001", g.linhas[0]), std::runtime_error);
  EXPECT_EQ(estado("000001"), "T|1|S|1|100.00");
  EXPECT_FALSE(vendas::ConfereLinhaTEF(c(), "NC", "000001", g.linhas[0].controle));
  EXPECT_TRUE(vendas::FechaCaixa(c(), f).fechado);
}

TEST_F(TEFPendente, ANotApprovedLineGoesAndTheAmountIsDueAgain) {
  venda("000002", "150.00");
  auto p = pedido("000002", {linha(dinheiro_, "50,00"), linha(cartao_, "100,00")});
  const auto g = vendas::GravaPagamento(c(), vendas::PlanejaPagamento(c(), p), agora_);
  EXPECT_EQ(g.pgt, "P");  // the cash half only
  EXPECT_EQ(estado("000002"), "P|2|-,P|0|50.00");
  EXPECT_TRUE(vendas::ConfereLinhaTEF(c(), "NC", "000002", g.linhas[1].controle));
  EXPECT_EQ(estado("000002"), "P|1|-|0|50.00");
}

// A payment process killed at random between its save and its card approval, 30 times:
// what it left is never a paid line without an approval, and the next start (a session
// of its own) resolves every pending line, the amount due again.
TEST_F(TEFPendente, AProcessKilledBeforeTheApprovalLeavesNoPaidLineWithoutOne) {
  venda("000100", "100.00");
  const auto t0 = std::chrono::steady_clock::now();
  aprova(c(), "000100", vendas::GravaPagamento(c(), plano("000100"), agora_).linhas.at(0));
  const long umaVez =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  std::mt19937 sorteio(7878);
  std::uniform_int_distribution<long> quando(0, 3 * umaVez + 1);
  int pendentes = 0, aprovadas = 0, nada = 0;
  for (int i = 1; i <= 30; ++i) {
    const std::string numero = lib::CompletaZeros6(std::to_string(i));
    SCOPED_TRACE(numero);
    venda(numero, "100.00");
    const auto pl = plano(numero);
    const long espera = quando(sorteio) / 2;  // the manager's time to approve
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      int status = 0;
      try {
        db::Connection k;
        k.connect(db_.params());
        const auto g = vendas::GravaPagamento(k, pl, agora_);
        std::this_thread::sleep_for(std::chrono::microseconds(espera));
        aprova(k, numero, g.linhas.at(0));
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(quando(sorteio)));
    kill(filho, SIGKILL);
    int status = 0;
    waitpid(filho, &status, 0);
    const std::string e = estado(numero);
    // Nothing, pending (not received, no cash), or approved with everything.
    EXPECT_TRUE(e == "-|0|-|0|-" || e == "-|1|P|0|-" || e == "T|1|S|1|100.00") << e;
    if (e == "-|1|P|0|-") ++pendentes;
    if (e == "T|1|S|1|100.00") ++aprovadas;
    if (e == "-|0|-|0|-") ++nada;
    // The next start.
    db::Connection proxima;
    proxima.connect(db_.params());
    vendas::ResolveLinhasTEFPendentes(proxima, 10);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento WHERE Tef = 'P'"), "0");
    const std::string depois = estado(numero);
    EXPECT_TRUE(depois == "-|0|-|0|-" || depois == "T|1|S|1|100.00") << depois;
  }
  std::printf("[ falhas   ] save and approval of %ld us; killed: %d before the save's commit, %d pending, %d approved\n",
              umaVez, nada, pendentes, aprovadas);
}

}  // namespace
