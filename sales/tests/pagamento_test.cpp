// The payment save on the private server: the instalment figures, the change on the last
// line, the payment flag, the nosso-número of an agreement, the cycle a cash entry needs,
// a save that fails or meets lines saved meanwhile leaving nothing, locked lines kept, two
// workstations saving one sale, and a TEF line that was not approved.
#include <atomic>
#include <thread>

#include "lib/text_helpers.h"

#include "BasePagamento.h"
#include "sales/CicloCaixa.h"

namespace {

using rtl::Date;
using vendas::LinhaPagamento;

// Tests that go through pedido and grava depend on when pedido is called. It reads the lines
// already stored for the sale into carregadas, so a new call gives a fresh screen, while reusing
// an older result stands for a screen that went stale. Tests that edit a plan call
// PlanejaPagamento and GravaPagamento directly.
class Pagamento : public BasePagamento {
 protected:
  // Gives the first column of every row as text, in the order the query returns them, so callers
  // that compare several rows need an ORDER BY. NULL becomes "<NULL>", which keeps it distinct
  // from an empty string.
  std::vector<std::string> coluna(const std::string& sql, const db::Params& p = {}) {
    std::vector<std::string> v;
    for (const auto& r : c().query(sql, p)) v.push_back(r.at(0).isNull() ? "<NULL>" : r.at(0).asString());
    return v;
  }
  // A bank agreement whose first nosso-número was not given yet.
  std::int64_t convenio(const char* inicial, const char* atual, const char* final_ = "0000009999") {
    // When inicial and atual are equal, the first slip takes that very number. Once numbers have
    // been drawn, atual holds the last one given and the next slip takes the one after it.
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tconveniobancario (Nome, NossoNumeroInicial, NossoNumeroAtual, NossoNumeroFinal, "
                    "FormaRegistrar, Carteira) VALUES ('BENEFICIARIO', :pI, :pA, :pF, 'Remessa', '09')",
                    {{"pI", std::string(inicial)}, {"pA", std::string(atual)}, {"pF", std::string(final_)}})
            .lastInsertId);
  }
};

// Each case uses its own sale number and its own payment type, so the queries by NumOrigem see
// only the rows of that case and nothing has to be cleaned between rounds.
TEST_F(Pagamento, InstalmentsAreTheNetOfTheFeeSplitExactlyOnTheTypesSchedule) {
  // The inputs valor and taxa are written with a decimal comma, as typed on the screen. The
  // expected figures use a point, as the database returns them.
  struct Caso {
    const char* valor;
    int parcelas;
    const char* taxa;
    std::vector<std::string> valores, vencimentos;
    const char* vlrTaxa;
  };
  // The fee comes off before the split: 3% of 300,00 is 9.00, and the remaining 291.00 gives three
  // times 97.00. Cents that don't divide go to the last instalment, so 100,00 in three is 33.33,
  // 33.33 and 33.34. Due dates run in steps of 30 days from the issue date 2024-01-10, not by
  // calendar month.
  const Caso casos[] = {
      {"300,00", 3, "0", {"100.00", "100.00", "100.00"}, {"2024-02-09", "2024-03-10", "2024-04-09"}, "0.00"},
      {"300,00", 3, "3,00", {"97.00", "97.00", "97.00"}, {"2024-02-09", "2024-03-10", "2024-04-09"}, "9.00"},
      {"100,00", 3, "0", {"33.33", "33.33", "33.34"}, {"2024-02-09", "2024-03-10", "2024-04-09"}, "0.00"},
      {"100,00", 1, "0", {"100.00"}, {"2024-02-09"}, "0.00"},
  };
  int n = 0;
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.valor) + " em " + std::to_string(k.parcelas) + " taxa " + k.taxa);
    const std::string numero = lib::CompletaZeros6(std::to_string(++n));
    venda(numero, dec(k.valor).plain(2).c_str());
    const auto t = tipo("CREDIARIO " + std::to_string(n), "CONTAS", dec(k.taxa).plain(2).c_str());
    const auto g = grava(pedido(numero, {linha(t, k.valor, k.parcelas)}));
    // Three instalments are still one payment line; the split shows only in the tcontasr rows.
    ASSERT_EQ(g.linhas.size(), 1u);
    const db::Params p{{"pN", numero}};
    EXPECT_EQ(coluna("SELECT Total FROM tcontasr WHERE NumOrigem = :pN ORDER BY NumParcela", p), k.valores);
    EXPECT_EQ(coluna("SELECT Valor FROM tcontasr WHERE NumOrigem = :pN ORDER BY NumParcela", p), k.valores);
    EXPECT_EQ(coluna("SELECT Vencimento FROM tcontasr WHERE NumOrigem = :pN ORDER BY NumParcela", p), k.vencimentos);
    EXPECT_EQ(coluna("SELECT CONCAT(NumParcela, '/', QtdParcela, ' ', Documento, ' ', Emissao) FROM tcontasr WHERE "
                     "NumOrigem = :pN ORDER BY NumParcela LIMIT 1",
                     p),
              std::vector<std::string>{"01/" + lib::CompletaZeros2(std::to_string(k.parcelas)) + " CR 2024-01-10"});
    EXPECT_EQ(campo("SELECT VlrTaxaTipoVenda FROM trecebimento WHERE Numero = :pN", p), k.vlrTaxa);
    // The fee is kept on the receipt and again as a total on the sale. COALESCE lets a sale
    // without a fee hold either NULL or zero.
    EXPECT_EQ(campo("SELECT COALESCE(VlrTaxaTipoVenda, 0) FROM tvenda WHERE Numero = :pN", p), k.vlrTaxa);
    // The flag goes by the gross value of the line: with the 3% fee the receivables add up to only
    // 291.00, yet the sale of 300.00 counts as fully paid.
    EXPECT_EQ(campo("SELECT Pgt FROM tvenda WHERE Numero = :pN", p), "T");
  }
}

TEST_F(Pagamento, TheChangeStandsOnTheLastLineAndTheCashEntryIsWhatTheLineSettles) {
  setConfig("CaixaLancaAutoVenda", "SIM");
  venda("000001", "95.00");
  // 50,00 + 50,00 on 95,00: the first line gave no change, the second gives 5,00.
  auto p = pedido("000001", {linha(dinheiro_, "50,00"), linha(dinheiro_, "50,00")});
  p.linhas[0].troco = dec("5,00");  // a stale change from an earlier total
  // Must run after the lines are final, since it works out the change again for all of them. The
  // stale 5,00 on the first line goes back to zero and the second line gets the change: 100,00
  // handed over less 95,00 due.
  vendas::DistribuiTroco(p.linhas, p.totalReceber);
  grava(p);
  // Valor is stored net of the change, so the second line of 50,00 is kept as 45.00 plus 5.00.
  EXPECT_EQ(coluna("SELECT CONCAT(Valor, '+', Troco) FROM trecebimento WHERE Numero = '000001' ORDER BY Controle"),
            (std::vector<std::string>{"50.00+0.00", "45.00+5.00"}));
  // The cash entries credit 50.00 and 45.00, together the 95.00 of the sale and not the 100,00
  // handed over.
  EXPECT_EQ(coluna("SELECT CONCAT(Conta, ' ', Credito, ' ', CaixaAbertFecham, ' ', Documento, ' ', DocOrigem) FROM "
                   "tcaixa ORDER BY Controle"),
            (std::vector<std::string>{"1 50.00 7 CX NC", "1 45.00 7 CX NC"}));
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa WHERE Recebimento IN (SELECT Controle FROM trecebimento)"), 2);

  venda("000002", "95.00");
  grava(pedido("000002", {linha(dinheiro_, "100,00")}));
  EXPECT_EQ(campo("SELECT CONCAT(Valor, '+', Troco) FROM trecebimento WHERE Numero = '000002'"), "95.00+5.00");
  EXPECT_EQ(campo("SELECT Credito FROM tcaixa WHERE NumOrigem = '000002'"), "95.00");
}

// With a sale of 100.00, no lines clear the flag to NULL, 40,00 gives P for part payment, and
// 40,00 plus 60,00 gives T. Receiving 150,00 is also T, as the excess is change.
TEST_F(Pagamento, TheSaleIsFlaggedByWhatWasReceived) {
  struct Caso {
    std::vector<const char*> valores;
    const char* pgt;
  };
  const Caso casos[] = {{{}, "<NULL>"}, {{"40,00"}, "P"}, {{"40,00", "60,00"}, "T"}, {{"150,00"}, "T"}};
  int n = 0;
  for (const Caso& k : casos) {
    const std::string numero = lib::CompletaZeros6(std::to_string(++n));
    SCOPED_TRACE(numero);
    venda(numero, "100.00");
    // The flag starts at a value the save does not produce, so each case proves that the save
    // wrote it. Without this the case with no lines would pass even if the flag were left
    // untouched, because a new sale already has NULL.
    c().execute("UPDATE tvenda SET Pgt = 'X' WHERE Numero = :pN", {{"pN", numero}});
    std::vector<LinhaPagamento> linhas;
    for (const char* v : k.valores) linhas.push_back(linha(dinheiro_, v));
    const auto g = grava(pedido(numero, linhas));
    EXPECT_EQ(campo("SELECT Pgt FROM tvenda WHERE Numero = :pN", {{"pN", numero}}), k.pgt);
    // The result reports an unpaid sale as an empty string where the table holds NULL, so the two
    // are brought to one form before comparing.
    EXPECT_EQ(g.pgt.empty() ? "<NULL>" : g.pgt, k.pgt);
  }
}

TEST_F(Pagamento, ASlipLineDrawsTheAgreementsNossoNumeroOnceEach) {
  const auto cb = convenio("0000000001", "0000000001");
  const auto boleto = tipo("BOLETO", "BOLETO", "0", 30, 30, 0, "NAO", cb);
  venda("000123", "200.00");
  const auto g = grava(pedido("000123", {linha(boleto, "200,00", 2)}));
  ASSERT_EQ(g.linhas.size(), 1u);
  EXPECT_EQ(g.linhas[0].boletos.size(), 2u);
  EXPECT_EQ(coluna("SELECT NossoNumero FROM tcontasr ORDER BY NumParcela"),
            (std::vector<std::string>{"0000000001", "0000000002"}));
  // The agreement keeps the last number given, not the next free one; that is why the following
  // sale gets 0000000003.
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000000002");
  EXPECT_EQ(coluna("SELECT ConvenioBancario FROM tcontasr"), (std::vector<std::string>{std::to_string(cb), std::to_string(cb)}));
  // The next sale goes on from the current number.
  venda("000124", "50.00");
  grava(pedido("000124", {linha(boleto, "50,00", 1)}));
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr WHERE NumOrigem = '000124'"), "0000000003");
  // Issued slips lock their line: it is loaded with its reason and kept by the next save.
  const auto carga = vendas::CarregaPagamento(c(), "NC", "000123");
  ASSERT_EQ(carga.linhas.size(), 1u);
  EXPECT_EQ(carga.linhas[0].bloqueio, "Contas a receber com boleto emitido.");
}

// Current and final number are both 5, so nothing is left to draw. This is a notice and not a
// refusal: the save returns normally, the slip has no number and the counter stays where it was.
TEST_F(Pagamento, AnUsedUpAgreementGivesNoNumberAndSaysSo) {
  const auto cb = convenio("0000000001", "0000000005", "0000000005");
  const auto boleto = tipo("BOLETO", "BOLETO", "0", 30, 30, 0, "NAO", cb);
  venda("000001", "50.00");
  const auto g = grava(pedido("000001", {linha(boleto, "50,00", 1)}));
  EXPECT_EQ(g.avisos, std::vector<std::string>{"Nosso numero no cadastro de convenio bancario esgotado."});
  EXPECT_EQ(campo("SELECT NossoNumero FROM tcontasr"), "<NULL>");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000000005");
}

TEST_F(Pagamento, ACashEntryWithoutAnOpenCycleRefusesTheWholeSave) {
  setConfig("CaixaLancaAutoVenda", "SIM");
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  venda("000001", "100.00");
  try {
    grava(pedido("000001", {linha(dinheiro_, "100,00")}));
    // Reached only if the save returns normally, which would mean a closed cycle was accepted.
    FAIL() << "gravou sem ciclo aberto";
  } catch (const vendas::RecusaPagamento& r) {
    EXPECT_EQ(std::string(r.what()), ui::errorText("retornar ciclo do caixa",
                                                   "Ciclo do caixa retornou com o status Fechado portanto não pode "
                                                   "ser utilizado."));
  }
  // The refusal must undo the receipt as well as the cash entry, and the sale must keep its NULL
  // flag.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), 0);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa"), 0);
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "<NULL>");
  // Without cash entries (the point of sale alone open) the cycle is not asked for.
  auto p = pedido("000001", {linha(dinheiro_, "100,00")});
  // The cycle is still closed here, so the save going through shows that it is checked only when a
  // cash entry is to be written.
  p.origem = {false, false, true};
  grava(p);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), 1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa"), 0);
}

TEST_F(Pagamento, AFailedStepLeavesNothingAndTheSameSaveThenPostsOnce) {
  setConfig("CaixaLancaAutoVenda", "SIM");
  // An agreement whose current number is not a number fails the nosso-número step,
  // after the cash line, the receivables and the fee were written.
  const auto cb = convenio("0000000001", "00000A0001");
  const auto boleto = tipo("BOLETO", "BOLETO", "2.00", 30, 30, 0, "NAO", cb);
  venda("000001", "300.00");
  const auto p = pedido("000001", {linha(dinheiro_, "100,00"), linha(boleto, "200,00", 2)});
  try {
    grava(p);
    FAIL() << "gravou com o nosso numero inválido";
  } catch (const vendas::FalhaPagamento& f) {
    // Checking the step matters: had the save failed earlier, before anything was written, the
    // empty tables below would prove nothing about undoing the work.
    EXPECT_EQ(f.acao(), "atualizar nosso numero");
  }
  for (const char* t : {"trecebimento", "tcontasr", "tcaixa"})
    EXPECT_EQ(conta(std::string("SELECT COUNT(*) FROM ") + t), 0) << t;
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "<NULL>");
  EXPECT_EQ(campo("SELECT COALESCE(VlrTaxaTipoVenda, 0) FROM tvenda"), "0.00");
  c().execute("UPDATE tconveniobancario SET NossoNumeroAtual = '0000000001'");
  // The same request is accepted again because the failed save left no lines, so what it loaded
  // still matches the sale.
  grava(p);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), 2);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcontasr"), 2);
  // One cash entry for two receipts: only the cash line posts to tcaixa, while the slip line posts
  // its two receivables.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa"), 1);
  // The fee is 2% of the slip line alone: 200,00 gives 4.00, and the cash line adds none.
  EXPECT_EQ(campo("SELECT VlrTaxaTipoVenda FROM tvenda"), "4.00");
}

TEST_F(Pagamento, LinesSavedMeanwhileRefuseTheStaleSave) {
  venda("000001", "100.00");
  // Loaded while the sale had no lines. After the first save that is no longer true, and this
  // difference is what gets the second save refused.
  const auto p = pedido("000001", {linha(dinheiro_, "100,00")});
  grava(p);
  // The same screen saving again (a retry, or a second workstation that loaded before).
  EXPECT_THROW(grava(p), vendas::RecusaPagamento);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), 1);
  // Loaded again, it replaces the free line.
  grava(pedido("000001", {linha(dinheiro_, "60,00"), linha(dinheiro_, "40,00")}));
  EXPECT_EQ(coluna("SELECT Valor FROM trecebimento ORDER BY Controle"), (std::vector<std::string>{"60.00", "40.00"}));
}

TEST_F(Pagamento, LockedLinesAreKeptWithTheirRowsAndTheirFeeStillCounts) {
  const auto crediario = tipo("CREDIARIO", "CONTAS", "5.00");
  venda("000001", "300.00");
  grava(pedido("000001", {linha(crediario, "100,00", 1), linha(dinheiro_, "50,00")}));
  // Settling the receivable is what locks the instalment line; the cash line stays free.
  c().execute("UPDATE tcontasr SET Quitacao = '2024-02-01'");
  auto p = pedido("000001", {});
  ASSERT_EQ(p.carregadas.size(), 2u);
  EXPECT_EQ(p.carregadas[0].bloqueio, "Contas a receber consta como ja quitada.");
  EXPECT_EQ(p.carregadas[1].bloqueio, "");
  // The key is remembered to show that the locked row itself survives, and not a new row with the
  // same figures.
  const std::int64_t guardada = p.carregadas[0].controle;
  // The screen keeps the locked line, drops the free one and adds another.
  p.linhas = {p.carregadas[0], linha(dinheiro_, "200,00")};
  grava(p);
  EXPECT_EQ(coluna("SELECT Controle FROM trecebimento ORDER BY Controle LIMIT 1"),
            std::vector<std::string>{std::to_string(guardada)});
  EXPECT_EQ(coluna("SELECT Valor FROM trecebimento ORDER BY Controle"), (std::vector<std::string>{"100.00", "200.00"}));
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcontasr WHERE Recebimento = :pR", {{"pR", guardada}}), 1);
  // The 5.00 is 5% of the kept line of 100,00. The sale's total must include kept lines, not just
  // those written by this save.
  EXPECT_EQ(campo("SELECT VlrTaxaTipoVenda FROM tvenda"), "5.00");
  // The kept 100.00 and the new 200.00 together cover the 300.00.
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "T");
}

TEST_F(Pagamento, ACancelledInstalmentIsSkippedAndTheOthersKeepTheirDates) {
  const auto crediario = tipo("CREDIARIO", "CONTAS", "0", 30, 30, 0, "SIM");
  venda("000001", "300.00");
  // Planning and saving are called separately so that the instalments can be edited in between, as
  // a user confirming them would do.
  auto plano = vendas::PlanejaPagamento(c(), pedido("000001", {linha(crediario, "300,00", 3)}));
  ASSERT_EQ(plano.linhas[0].receber.size(), 3u);
  EXPECT_TRUE(plano.linhas[0].confirmaParcelas);
  plano.linhas[0].receber[0].data = {2024, 2, 15};
  plano.linhas[0].receber[0].valor = dec("150,00");
  // Cancelling leaves a gap: the third instalment is still number 03, with its own date and its
  // 100.00, and nothing is renumbered or split again.
  plano.linhas[0].receber[1].cancelada = true;
  vendas::GravaPagamento(c(), plano, agora_);
  EXPECT_EQ(coluna("SELECT CONCAT(NumParcela, ' ', Vencimento, ' ', Total) FROM tcontasr ORDER BY NumParcela"),
            (std::vector<std::string>{"01 2024-02-15 150.00", "03 2024-04-09 100.00"}));
}

TEST_F(Pagamento, CardInstalmentsCarryGrossNetAndTheReceiptNumbers) {
  const auto cartao = tipo("CREDITO", "CARTAO", "2.50", 30, 30);
  venda("000001", "120.00");
  auto plano = vendas::PlanejaPagamento(c(), pedido("000001", {linha(cartao, "120,00", 3)}));
  plano.linhas[0].numDoc = "123456";
  plano.linhas[0].numAut = "654321";
  plano.linhas[0].bandeira = "Visa";
  vendas::GravaPagamento(c(), plano, agora_);
  // Each instalment is 120,00 / 3 = 40.00 gross. The fee of 2.5% takes 1.00, leaving 39.00 net.
  // Unlike tcontasr, which holds only the net, tcartaor keeps both figures.
  EXPECT_EQ(coluna("SELECT CONCAT(NumParcela, '/', QtdParcela, ' ', ValorBruto, ' ', ValorLiquido, ' ', Previsao, ' ', "
                   "NumDoc, ' ', NumAut, ' ', Documento) FROM tcartaor ORDER BY NumParcela"),
            (std::vector<std::string>{"01/03 40.00 39.00 2024-02-09 123456 654321 CAR",
                                      "02/03 40.00 39.00 2024-03-10 123456 654321 CAR",
                                      "03/03 40.00 39.00 2024-04-09 123456 654321 CAR"}));
  EXPECT_EQ(campo("SELECT Bandeira FROM trecebimento"), "Visa");
  // The instalments share the receipt numbers, but each has a Numero of its own.
  EXPECT_EQ(conta("SELECT COUNT(DISTINCT Numero) FROM tcartaor"), 3);
}

TEST_F(Pagamento, ASaleNotFoundIsRefusedWithItsMessage) {
  try {
    vendas::CarregaPagamento(c(), "NC", "999999");
    FAIL();
  } catch (const vendas::RecusaPagamento& r) {
    // Compares the text; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(r.what(), vendas::kVendaNaoLocalizada);
  }
}

TEST_F(Pagamento, TwoWorkstationsSavingOneSalePostItOnce) {
  venda("000001", "100.00");
  const auto p = pedido("000001", {linha(dinheiro_, "100,00")});
  // Planned once, before the threads start, so both carry the same view of a sale without lines.
  // Whichever saves second finds a line it did not load, so the result is the same whether the two
  // overlap or run one after the other.
  const auto plano = vendas::PlanejaPagamento(c(), p);
  std::atomic<int> gravadas{0}, recusadas{0};
  std::vector<std::thread> ts;
  for (int i = 0; i < 2; ++i)
    ts.emplace_back([&] {
      // Each thread opens its own connection, as two workstations would, and does not share the
      // one from c().
      db::Connection k;
      k.connect(db_.params());
      try {
        vendas::GravaPagamento(k, plano, agora_);
        ++gravadas;
      } catch (const vendas::RecusaPagamento&) {
        // Only the refusal is an expected outcome. Any other exception would leave the thread
        // function and end the whole test program.
        ++recusadas;
      }
    });
  // The counters and the table are read only after both threads have finished.
  for (auto& t : ts) t.join();
  EXPECT_EQ(gravadas.load(), 1);
  EXPECT_EQ(recusadas.load(), 1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), 1);
}

TEST_F(Pagamento, ATefLineNotApprovedGoesWithItsPostingsAndTheSaleIsDueAgain) {
  setConfig("CaixaLancaAutoVenda", "SIM");
  const auto tef = tipo("TEF CREDITO", "TEF", "0", 30, 30, 2);
  venda("000001", "100.00");
  const auto g = grava(pedido("000001", {linha(dinheiro_, "40,00"), linha(tef, "60,00")}));
  ASSERT_EQ(g.linhas.size(), 2u);
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "T");
  const std::int64_t linhaTef = g.linhas[1].controle;
  // True means the line was removed. Its cash postings go with it, and the flag is worked out
  // again: only 40,00 of 100.00 remains, so the sale drops from T to P.
  EXPECT_TRUE(vendas::ConfereLinhaTEF(c(), "NC", "000001", linhaTef));
  EXPECT_EQ(conta("SELECT COUNT(*) FROM trecebimento"), 1);
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tcaixa WHERE Recebimento = :pR", {{"pR", linhaTef}}), 0);
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "P");
  // An approved and registered one stays, locked.
  const auto g2 = grava(pedido("000001", {linha(dinheiro_, "40,00"), linha(tef, "60,00")}));
  // Marking the line with Tef = 'S' is the only change from the first round, and it turns the
  // answer to false: the line stays and the sale remains fully paid.
  c().execute("UPDATE trecebimento SET Tef = 'S' WHERE Controle = :pC", {{"pC", g2.linhas[1].controle}});
  EXPECT_FALSE(vendas::ConfereLinhaTEF(c(), "NC", "000001", g2.linhas[1].controle));
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "T");
  EXPECT_EQ(vendas::CarregaPagamento(c(), "NC", "000001").linhas[1].bloqueio,
            "Este recebimento é uma operação TEF ativa.");
}

}  // namespace
