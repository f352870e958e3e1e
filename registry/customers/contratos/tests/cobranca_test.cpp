// The billing run: one receivable per contract and due date, the post-paid SMS billed and
// the central counter lowered by the count billed, the slip's nosso número drawn with the
// receivable, its registration, record and PDF, two workstations billing one list, and a
// run's one wait screen while the bank, the mail server and the SMS gateway are called off
// the screen's thread.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "BaseContrato.h"
#include "boleto/RUDaBoleto.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "finance/boletos/ReenvioCobranca.h"
#include "platform/net/tests/smtp_test_server.h"
#include "registry/customers/contratos/Cobranca.h"

namespace {

namespace fs = std::filesystem;
using contratos::AmbienteCobranca;

// Fixture of the billing tests. Each test sets up contracts, agreements and counters through the
// base class's helpers, runs a whole billing with gera(), then checks the returned totals, the
// rows read back with campo() and the boxes shown on s_.
class Cobranca : public BaseContrato {
 protected:
  // Runs one billing of every listed contract. Without k or central it uses the fixture's own two
  // connections; a run on another thread passes its own, so that no connection is shared between
  // threads. Without b it bills with no slip environment, which is enough for cash contracts.
  contratos::ResultadoCobranca gera(boletos::AmbienteBoleto* b = nullptr, db::Connection* k = nullptr,
                                    db::Connection* central = nullptr) {
    db::Connection& con = k ? *k : c();
    AmbienteCobranca a{con};
    a.central = central ? central : &central_.conn();
    a.boleto = b;
    // The run's day is fixed, since the expected issue date and the verdicts on expired terms
    // depend on it. The consultation below gets the same date, and the two have to be changed
    // together.
    a.hoje = [] { return rtl::Date{2026, 3, 2}; };
    // Delivery is only noted here, by the receivable's key. The lock is needed because the
    // two-workstation test has two runs calling this at once.
    a.entrega = [this](std::int64_t r) {
      std::lock_guard<std::mutex> g(m_);
      entregues_.push_back(r);
    };
    if (aoChecar_) a.permiteBoleto = aoChecar_;
    return contratos::GeraCobranca(a, contratos::ContratosDaLista(contratos::ConsultaContratos(con, {}, {2026, 3, 2})));
  }
  std::mutex m_;
  std::vector<std::int64_t> entregues_;
  std::function<bool()> aoChecar_;
};

// Ten SMS at 0,19 make 1,90, so the receivable is written for 101,90 while r.soma stays at the
// contract's 100,00. The two sums are reported apart and joined only in the row.
TEST_F(Cobranca, AContractOfOneHundredWithTenPostPaidSmsIsBilled10190AndItsCounterLowered) {
  const auto k = contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  contadorSMS("00000110032025", 10);
  const auto r = gera();
  EXPECT_EQ(r.receber, 1);
  EXPECT_EQ(r.soma, dec("100,00")) << "the contracts' amounts, the SMS apart";
  EXPECT_EQ(r.sms, 10);
  EXPECT_EQ(r.somaSMS, dec("1,90"));
  EXPECT_EQ(r.boletos, 0);  // cash: no agreement
  // CONCAT_WS drops NULL arguments without leaving a gap, so the columns that may be NULL are
  // turned into the word 'NULL' to hold their place in the expected string.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, DocOrigem, NumParcela, QtdParcela, Valor, Total, Vencimento, "
                  "Emissao, TipoConta, IFNULL(ConvenioBancario, 'NULL'), IFNULL(NossoNumero, 'NULL'), Recorrente) FROM "
                  "tcontasr WHERE Recorrente = :pK",
                  {{"pK", k}}),
            "CR|CRR|01|01|101.90|101.90|2026-04-05|2026-03-02|" + std::to_string(dinheiro_) + "|NULL|NULL|" +
                std::to_string(k));
  // The period named in the history is the month of the due date: 05/04/2026 gives 01/04 to 30/04,
  // although the run is in March.
  EXPECT_EQ(campo("SELECT Historico FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}),
            "[Recorrente referente utilização de 01/04/2026 a 30/04/2026 valor 100,00] [SMS enviados 40 valor 1,90]");
  EXPECT_EQ(contador("00000110032025"), "0");
  EXPECT_TRUE(s_.shownContaining("Quantidade de SMS utilizados: 10.\r\rValor total dos SMS utilizados: 1,90."));
  EXPECT_NE(contratos::ResumoCobranca(r).find("Valor total das cobranças geradas com sucesso: 100,00."),
            std::string::npos);
}

// The price is read from the table at each call. Both a missing row and a text that is no number,
// such as 'barato', give 0,19 instead of an error or a price of zero.
TEST_F(Cobranca, TheSmsPriceIsASettingOfNineteenCentsByDefault) {
  EXPECT_EQ(contratos::PrecoSMS(c()), dec("0,19"));
  c().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('ContratoValorSMS', '0,25')");
  EXPECT_EQ(contratos::PrecoSMS(c()), dec("0,25"));
  c().execute("UPDATE tconfiguracao SET Definicao = 'barato' WHERE Configuracao = 'ContratoValorSMS'");
  EXPECT_EQ(contratos::PrecoSMS(c()), dec("0,19"));
}

// The counter is lowered by the count billed and not set to zero: 10 read, 3 more sent meanwhile,
// 13 less 10 leaves 3 for the next billing. A reset would lose those three.
TEST_F(Cobranca, SmsSentWhileTheContractIsBilledStayOnTheCounter) {
  contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  contadorSMS("00000110032025", 10);
  // A customer's SMS goes out after the counter was read, before it is lowered.
  s_.onBox = [this](const ui::Box& b) {
    // The box describing the SMS comes up between the read of the counter and its lowering, so the
    // hook can slip a change in at that very point. The rfind with position 0 is a test for the
    // prefix.
    if (b.text.rfind("Descritivo de SMS", 0) == 0)
      central_.conn().execute("UPDATE contrato SET SMSQtdUtilizada = SMSQtdUtilizada + 3");
  };
  gera();
  EXPECT_EQ(contador("00000110032025"), "3");
}

// The prepaid contract keeps its plain 100,00 in spite of ten SMS counted; the post-paid one is
// billed 80,00 plus 5 x 0,19, that is 80,95.
TEST_F(Cobranca, OnlyThePostPaidPlanIsBilledAndAFailedLoweringIsReported) {
  // The date of 11/03/2025 puts this contract ahead in the list, which runs from the newest. Its
  // counter is thus read while the central table still has its name.
  const auto pre = contrato("100,00", "2026-04-05", dinheiro_, "00000110032025", "Mensal", "Indeterminada", nullptr,
                            "2025-03-11");
  const auto pos = contrato("80,00", "2026-04-05", dinheiro_, "00000210032025");
  contadorSMS("00000110032025", 10, "PRE");
  contadorSMS("00000210032025", 5);
  // The central table goes away between the read of the counter and its lowering.
  s_.onBox = [this](const ui::Box& b) {
    if (b.text.rfind("Descritivo de SMS", 0) == 0) central_.conn().execute("RENAME TABLE contrato TO contrato_fora");
  };
  const auto r = gera();
  const auto total = [&](std::int64_t k) {
    return campo("SELECT Total FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}});
  };
  EXPECT_EQ(total(pre), "100.00");
  EXPECT_EQ(total(pos), "80.95");
  EXPECT_EQ(r.receber, 2);
  // The failed lowering undoes no billing: the 80,95 stays written, and the contract's code with
  // its five SMS comes back in the result so that the summary can name what is still to be
  // lowered.
  ASSERT_EQ(r.contadoresPendentes.size(), 1u);
  EXPECT_EQ(r.contadoresPendentes[0], (std::pair<std::string, int>{"00000210032025", 5}));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de atualizar contrato no BD Adm online."));
  EXPECT_NE(contratos::ResumoCobranca(r).find("00000210032025 (5 SMS)"), std::string::npos);
  // With the central table gone the next read of a counter ends the run.
  contrato("70,00", "2026-04-05", dinheiro_, "00000310032025", "Mensal", "Indeterminada", nullptr, "2025-03-12");
  // The hook has done its work and has to go: the table it renames no longer has that name. The
  // new contract, dated 12/03/2025, is not yet billed, so the run needs its counter, fails to read
  // it and stops before writing a third receivable.
  s_.onBox = nullptr;
  EXPECT_TRUE(gera().interrompido);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "2");
}

// The receivable already written for the contract and its due date keeps the second run from
// billing. Only when the due date moves on, here from 05/04 to 05/05, is there something new to
// bill.
TEST_F(Cobranca, ASecondRunBillsNothingAgainUntilTheReceivableIsSettled) {
  const auto k = contrato("150,00", "2026-04-05", dinheiro_, "00000110032025");
  EXPECT_EQ(gera().receber, 1);
  s_.clear();
  const auto r = gera();
  EXPECT_EQ(r.receber, 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}), "1");
  // Stands in for the settlement. MySQL assigns from left to right in such an UPDATE, so
  // DataUltRec must come first to receive the old due date; the other way round both would hold
  // 05/05.
  c().execute("UPDATE tcontrato SET DataUltRec = DataProxRec, DataProxRec = '2026-05-05'");
  EXPECT_EQ(gera().receber, 1);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY Vencimento) FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}),
            "2026-04-05,2026-05-05");
}

// All three contracts are listed and the run itself sorts them out: the yearly one and the one
// ended in 12/2024 get a warning and no receivable.
TEST_F(Cobranca, OnlyMonthlyContractsWithinTheirTermAreBilled) {
  const auto anual = contrato("150,00", "2026-04-05", dinheiro_, "00000110032025", "Anual");
  const auto vencido = contrato("150,00", "2026-04-05", dinheiro_, "00000210032025", "Mensal", "Definida", "12/2024");
  // The term is held against the run's day, 02/03/2026, and not against the due date: a contract
  // ending in 03/2026 is still billed in that month though its receivable falls due in April.
  const auto esteMes = contrato("150,00", "2026-04-05", dinheiro_, "00000310032025", "Mensal", "Definida", "03/2026");
  const auto r = gera();
  EXPECT_EQ(r.listados, 3);
  EXPECT_EQ(r.receber, 1);
  const auto contas = [&](std::int64_t k) {
    return campo("SELECT COUNT(*) FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}});
  };
  EXPECT_EQ(contas(anual), "0");
  EXPECT_EQ(contas(vencido), "0");
  EXPECT_EQ(contas(esteMes), "1");
  EXPECT_TRUE(s_.shownContaining("Contrato mensal com duração definida vencida."));
  EXPECT_TRUE(s_.shownContaining("Frequencia: Anual.\r\rCobrança deste contrato com esta frequencia não sera gerada."));
}

// With a last year of 2026, a contract of February has run out by March and one of March has not.
// An earlier last year has run out whatever the month, and an indefinite one is not held to any
// term.
TEST_F(Cobranca, AYearlyContractPastItsDefinedTermIsWarnedAsSuchAndNoneIsBilled) {
  // Run on 02/03/2026: a yearly term ends after the contract's anniversary month of its last year.
  struct Caso {
    const char* duracao;
    const char* ano;
    const char* data;
    bool vencido;
  } casos[] = {{"Definida", "2025", "2024-06-10", true},
               {"Definida", "2026", "2024-02-10", true},
               {"Definida", "2026", "2024-03-10", false},
               {"Definida", "2027", "2024-01-10", false},
               {"Indeterminada", nullptr, "2020-01-10", false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.duracao) + " " + (k.ano ? k.ano : "") + " " + k.data);
    // Each case starts with no contract and no box, so that what is shown can only come from the
    // contract created just below.
    c().execute("DELETE FROM tcontrato");
    s_.clear();
    contrato("150,00", "2026-04-05", dinheiro_, "00000110032025", "Anual", k.duracao, k.ano, k.data);
    EXPECT_EQ(gera().receber, 0);
    // The two warnings exclude each other: an expired contract gets the one about its term, the
    // others the one about the frequency, and neither is billed.
    EXPECT_EQ(s_.shownContaining("Contrato anual com duração definida vencida."), k.vencido);
    EXPECT_EQ(s_.shownContaining("Frequencia: Anual."), !k.vencido);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "0");
}

// The agreement is set up with its first, current and last number. The current 0000041 has the
// slip take 0000042, kept at seven digits, and the agreement's current number moves to the same
// value.
TEST_F(Cobranca, TheSlipTakesTheNextNosssoNumeroInTheStoredWidthIsRegisteredRecordedAndWrittenAsPdf) {
  const auto cb = convenio("0000001", "0000041", "0009999");
  // A count different from 1 lets the checks below tell the slip's own remittance number from the
  // agreement's.
  c().execute("UPDATE tconveniobancario SET NumeroRemessa = 7");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  const auto k = contrato("150,00", "2026-04-05", boleto, "00000110032025");
  auto b = ambiente();
  const auto r = gera(b.get());
  EXPECT_EQ(r.receber, 1);
  EXPECT_EQ(r.boletos, 1) << s_.lastText();
  EXPECT_EQ(r.somaBoletos, dec("150,00"));
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', ConvenioBancario, NossoNumero) FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}),
            std::to_string(cb) + "|0000042");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000042");
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, Registro) FROM tboleto"), "CRRemessa");
  // The slip's own remittance: its receivable and nosso número in the name, numbered 1,
  // the agreement's count left alone, and no box in the middle of the run.
  const std::string numero = campo("SELECT Numero FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}});
  // The receivable's number and the nosso número are both in the name, so each slip has a
  // remittance file to itself.
  const fs::path rem = fs::path(remessas_) / ("CR " + numero + " 0000042.rem");
  ASSERT_TRUE(fs::exists(rem)) << rem;
  // The first 400 characters are the file's header record. Offset 110 counts from zero, so the
  // seven digits of the remittance's number stand in positions 111 to 117.
  const std::string cabecalho = testing_support::readFile(rem).substr(0, 400);
  EXPECT_EQ(cabecalho.substr(110, 7), "0000001") << cabecalho;
  EXPECT_EQ(campo("SELECT NumeroRemessa FROM tconveniobancario"), "7");
  EXPECT_FALSE(s_.shownContaining("Arquivo de remessa gerado com sucesso")) << s_.lastText();
  // The cut counts characters and not bytes: in UTF-8 the ç takes two bytes, and a cut at 20 bytes
  // would lose the d of Ltd.
  const fs::path pdf = pasta_ / "Boleto" / "Boleto Auto Peças Silva Ltd 0000042.pdf";  // the company's first 20 characters
  EXPECT_TRUE(fs::exists(pdf)) << pdf;
  EXPECT_EQ(impressos_, 0);  // no preview in a billing run
  EXPECT_EQ(entregues_.size(), 1u);
}

// When the current number equals the first and no slip carries it yet, it is used itself and not
// the one after it. Otherwise the range would lose its first number.
TEST_F(Cobranca, AnUnusedFirstNumberIsTakenAsItIsAndTheNextSlipGetsOneMore) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  contrato("150,00", "2026-04-05", boleto, "00000110032025");
  // Dated a day before the other contract's, it comes second in the list and gets 0000002.
  // Ordering by descending total below gives the same order, 150,00 before 90,00.
  contrato("90,00", "2026-04-05", boleto, "00000210032025", "Mensal", "Indeterminada", nullptr, "2025-03-09");
  auto b = ambiente();
  EXPECT_EQ(gera(b.get()).boletos, 2) << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(NossoNumero ORDER BY Total DESC) FROM tcontasr"), "0000001,0000002");
}

// Two kinds of failure: a payer who can't have a slip costs only the slip, and the run goes on; a
// range with no number left stops the run, as no later slip of that agreement could be numbered
// either.
TEST_F(Cobranca, ARefusedPayerKeepsTheReceivableWithoutSlipAndAnExhaustedRangeEndsTheRun) {
  const auto cb = convenio("0000001", "0000099", "0000100");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  // A payer without a postal code is refused before a number is drawn, which is why the agreement
  // still stands at 0000099 after the first run.
  c().execute("UPDATE tcli SET Cep = NULL");
  contrato("150,00", "2026-04-05", boleto, "00000110032025");
  auto b = ambiente();
  auto r = gera(b.get());
  EXPECT_EQ(r.receber, 1);
  EXPECT_EQ(r.boletos, 0);
  EXPECT_EQ(campo("SELECT IFNULL(NossoNumero, 'NULL') FROM tcontasr"), "NULL");
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000099");
  // The payer mended: the two next contracts; the range holds one number only.
  c().execute("UPDATE tcli SET Cep = '80010100'");
  // Contracts and receivables are cleared, so the counts after the second run speak of the two new
  // contracts alone.
  c().execute("DELETE FROM tcontrato");
  c().execute("DELETE FROM tcontasr");
  contrato("150,00", "2026-04-05", boleto, "00000210032025");
  contrato("90,00", "2026-04-05", boleto, "00000310032025", "Mensal", "Indeterminada", nullptr, "2025-03-09");
  s_.clear();
  // The contract of 150,00 takes 0000100, the last of the range. The one of 90,00 finds none, and
  // its receivable is undone with it, while the slip finished before stays.
  r = gera(b.get());
  EXPECT_TRUE(r.interrompido);
  EXPECT_EQ(r.boletos, 1);
  EXPECT_TRUE(s_.shownContaining("Nosso numero no cadastro de convenio bancario esgotado."));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "1");  // the refused contract's receivable rolled back
}

// Both runs work through the same six contracts at once. Whichever comes second to a contract must
// write nothing and draw no number, since a number drawn in vain would carry the agreement past
// 0000006.
TEST_F(Cobranca, TwoWorkstationsBillingOneListWriteOneReceivableEachAndNoNumberTwice) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  constexpr int kContratos = 6;
  // Counting from 10 keeps the middle part at two digits, so that each code has its 14: four
  // zeros, two digits and the eight of the date.
  for (int i = 0; i < kContratos; ++i)
    contrato("100,00", "2026-04-05", boleto, "0000" + std::to_string(10 + i) + "10032025");
  // A starting line for the threads: each reports when its connections and slip environment are
  // ready and waits for the other. Without it the first run could be over before the second
  // begins, and nothing would be contested.
  std::atomic<int> prontas{0};
  std::vector<std::thread> ts;
  for (int e = 0; e < 2; ++e)
    ts.emplace_back([&] {
      // Each thread opens its own pair of connections, as two workstations would, so that the runs
      // meet only in the database.
      db::Connection k, central;
      k.connect(db_.params());
      central.connect(central_.params());
      auto b = ambiente(&k);
      ++prontas;
      while (prontas < 2) std::this_thread::yield();
      gera(b.get(), &k, &central);
    });
  for (auto& t : ts) t.join();
  // The total and the distinct counts belong together: six rows with six different contracts,
  // nosso números and receivable numbers leave room for neither a duplicate nor a gap.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Recorrente) FROM tcontasr"), std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT NossoNumero) FROM tcontasr WHERE NossoNumero IS NOT NULL"),
            std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcontasr"), std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000006");
}

// The bank's web service as a driver that refuses every title it is sent.
class BancoQueRecusa : public boleto::TBoletoWSDriver {
 public:
  explicit BancoQueRecusa(boleto::TRUDaBoleto& b) : b_(b) {}
  // The refusal is put on each title as well as in the return value, so the caller finds both the
  // HTTP status and the bank's message, the text expected in the box and the summary.
  bool Enviar() override {
    for (int i = 0; i < b_.ListadeBoletos().Count(); ++i) {
      auto& t = b_.ListadeBoletos()[i];
      t.RetornoWeb().HTTPResultCode = 400;
      t.RetornoWeb().CriarRejeicaoLista().Mensagem = "CPF DO PAGADOR INVALIDO";
    }
    return false;
  }
  int CodRetorno() const override { return 400; }
  std::string Msg() const override { return "CPF DO PAGADOR INVALIDO"; }

 private:
  // Held by reference: the set of slips has to outlive the driver created for it.
  boleto::TRUDaBoleto& b_;
};

// A slip whose online registration the bank refused, and one whose agreement registers in
// no way the run knows, are still written and delivered, without the registration's
// record; the refusal is shown and named in the summary.
TEST_F(Cobranca, ASlipNotRegisteredStillGetsItsPdfAndDelivery) {
  // recusada tells whether a refusal must be shown. The slip of the \"Manual\" agreement is not
  // registered either, but no bank refused it, so neither the box nor the summary may speak of
  // one.
  struct Caso {
    const char* forma;
    bool recusada;
  };
  for (const Caso& caso : {Caso{"OnLine", true}, Caso{"Manual", false}}) {
    SCOPED_TRACE(caso.forma);
    c().execute("DELETE FROM tboleto");
    c().execute("DELETE FROM tcontasr");
    c().execute("DELETE FROM tcontrato");
    // The agreement goes too, so that each case gets a fresh one and its slip is again numbered
    // 0000001.
    c().execute("DELETE FROM tconveniobancario");
    s_.clear();
    entregues_.clear();
    const auto cb = convenio("0000001", "0000001", "0009999", caso.forma);
    const auto boleto = tipo(std::string("BOLETO ") + caso.forma, "CONTAS", "0", 30, 30, 0, "NAO", cb);
    contrato("150,00", "2026-04-05", boleto, "00000110032025");
    auto b = ambiente();
    // Replaces the link to the bank, so that the slip's environment builds the refusing driver and
    // no request leaves the machine.
    b->associaOnline = [](boleto::TRUDaBoleto& x) {
      x.CriarBoletoWS = [](boleto::TRUDaBoleto& y) { return std::make_unique<BancoQueRecusa>(y); };
    };
    const auto r = gera(b.get());
    EXPECT_EQ(r.receber, 1);
    EXPECT_EQ(r.boletos, 1) << s_.lastText();
    EXPECT_EQ(r.somaBoletos, dec("150,00"));
    EXPECT_TRUE(fs::exists(pasta_ / "Boleto" / "Boleto Auto Peças Silva Ltd 0000001.pdf"));
    EXPECT_EQ(entregues_.size(), 1u);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tboleto"), "0");
    // Compared with the case's flag and not just expected: the message must be there for the
    // refused slip and absent for the other.
    EXPECT_EQ(s_.shownContaining("Ação: Tentativa de registrar boleto online junto ao banco.\r\rErro: CPF DO PAGADOR "
                                 "INVALIDO"),
              caso.recusada)
        << s_.lastText();
    EXPECT_EQ(contratos::ResumoCobranca(r).find("Boleto não registrado junto ao banco: CLIENTE PAGADOR") !=
                  std::string::npos,
              caso.recusada)
        << contratos::ResumoCobranca(r);
  }
}

// The outside parties' calls as they saw them: the thread each call came on and whether
// the screen's timer ticked while the call was held for it. The first call of a party on a
// thread is held until the timer ticks, at most five seconds: a call made on the screen's
// thread keeps the timer from ticking and is let go without.
class Chamadas {
 public:
  // The tick counter belongs to the test and is only read here. It is atomic because the screen's
  // thread raises it while other threads wait on it.
  explicit Chamadas(const std::atomic<int>& tiques) : tiques_(tiques) {}
  // Called from inside a party's call, on whatever thread made it. The first call per party and
  // thread waits for a tick and is recorded; repeats return at once, so a progress callback that
  // fires often doesn't slow the run.
  void chamada(const std::string& quem) {
    const auto eu = std::this_thread::get_id();
    {
      std::lock_guard<std::mutex> g(m_);
      if (!vistas_.insert({quem, eu}).second) return;
    }
    // The lock is released before the wait, so a call held here doesn't block another party's. The
    // wait is at most 500 rounds of 10 ms, the five seconds named above.
    const int antes = tiques_;
    for (int i = 0; i < 500 && tiques_ == antes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard<std::mutex> g(m_);
    // Recorded only after the wait, when it is known whether the timer moved. A call on the
    // screen's thread runs out the five seconds and is recorded with false.
    feitas_.push_back({quem, eu, tiques_ != antes});
  }
  struct Feita {
    std::string quem;
    std::thread::id thread;
    bool telaAndou;
  };
  // Hands out a copy made under the lock, so the caller can go through it without holding
  // anything.
  std::vector<Feita> feitas() {
    std::lock_guard<std::mutex> g(m_);
    return feitas_;
  }

 private:
  const std::atomic<int>& tiques_;
  std::mutex m_;
  std::set<std::pair<std::string, std::thread::id>> vistas_;
  std::vector<Feita> feitas_;
};

// The bank's web service as a driver: registers every title it is sent, with its PIX code.
class BancoDaCorrida : public boleto::TBoletoWSDriver {
 public:
  BancoDaCorrida(boleto::TRUDaBoleto& b, Chamadas& chamadas, std::atomic<int>& pedidos)
      : b_(b), chamadas_(chamadas), pedidos_(pedidos) {}
  bool Enviar() override {
    // Noted before the answer is given, so that the run is still waiting for the bank while the
    // screen has to keep ticking.
    chamadas_.chamada("banco");
    for (int i = 0; i < b_.ListadeBoletos().Count(); ++i) {
      // Counts titles and not calls: a title sent twice would show even if it went in one request.
      ++pedidos_;
      auto& t = b_.ListadeBoletos()[i];
      t.RetornoWeb().HTTPResultCode = 201;
      t.RetornoWeb().DadosRet.IDBoleto.NossoNum = t.NossoNumero();
      // The PIX code ends in the title's own number, which lets the test tell from the stored
      // record which slip it came from.
      t.QrCode().emv = "00020101021226PIX" + t.NossoNumero();
    }
    return true;
  }
  int CodRetorno() const override { return 0; }
  std::string Msg() const override { return {}; }

 private:
  boleto::TRUDaBoleto& b_;
  Chamadas& chamadas_;
  std::atomic<int>& pedidos_;
};

// The SMS gateway on loopback: takes a message with the account's token and answers it.
class GatewayDaCorrida {
 public:
  GatewayDaCorrida() {
    // The handler runs on the server's threads, so the list of recipients is only touched under
    // the lock. A wrong token gets 401 and leaves no trace in the list.
    s_.Post("/sms", [this](const httplib::Request& q, httplib::Response& r) {
      if (q.get_header_value("X-API-Token") != "token-sms") {
        r.status = 401;
        return;
      }
      const auto j = nlohmann::json::parse(q.body);
      std::lock_guard<std::mutex> g(m_);
      para_.push_back(j["to"]);
      const nlohmann::json a = {{"id", "m" + std::to_string(para_.size())}, {"from", ""}, {"to", j["to"]},
                                {"direction", "OUT"}, {"contents", j["contents"]}};
      r.set_content(a.dump(), "application/json");
    });
    // The system picks a free port, and it is known before the server thread starts, so url() is
    // right from then on and tests can't collide on a fixed port.
    porta_ = s_.bind_to_any_port("127.0.0.1");
    // Listening blocks its thread until stop(). The loop below holds the constructor until the
    // server runs, so that the first message can't come too early.
    t_ = std::thread([this] { s_.listen_after_bind(); });
    while (!s_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~GatewayDaCorrida() {
    // The stop must come before the join: the thread is inside the listening call and would not
    // end otherwise.
    s_.stop();
    t_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/sms"; }
  std::vector<std::string> para() {
    std::lock_guard<std::mutex> g(m_);
    return para_;
  }

 private:
  httplib::Server s_;
  int porta_ = 0;
  std::thread t_;
  std::mutex m_;
  std::vector<std::string> para_;
};

// The workstation's screen: processes its events as the Qt service does and notes the most
// wait screens open at once.
class TelaDaCorrida : public ui::ScriptedService {
 public:
  std::unique_ptr<ui::WaitScreen> openWait(const std::string& mensagem) override {
    // Counted before the screen is opened, hence the one added for it. A second screen opened
    // while the first stands would bring the maximum to 2.
    maisAbertas = std::max(maisAbertas, openWaitScreens() + 1);
    return ui::ScriptedService::openWait(mensagem);
  }
  // This is what lets the timer tick during the run: its timeouts are delivered only when the
  // screen's thread processes events.
  void processEvents() override { QCoreApplication::processEvents(); }
  int maisAbertas = 0;
};

// The run with real deliveries, against a bank driver, a mail server and an SMS gateway of the
// test's own. It checks that one wait screen carries both contracts' steps, that outside calls
// leave the screen's thread free, and that the saved data is complete.
TEST_F(Cobranca, ARunShowsOneWaitScreenWithEachContractsStepsWhileTheBankMailAndSmsGoOffTheScreensThread) {
  const auto cb = convenio("0000001", "0000001", "0009999", "OnLine");
  const auto boleto = tipo("BOLETO ONLINE", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  const auto ze = cliente("OFICINA DO ZE", "80020100");
  c().execute("UPDATE tcli SET CpfCnpj = '52998224725', Endereco = 'Rua XV', Numero = '1', Bairro = 'Centro', "
              "Cidade = 'Curitiba', Estado = 'PR', Pessoa = 'F', Email = 'ze@exemplo.com.br' WHERE Controle = :pC",
              {{"pC", ze}});
  c().execute("UPDATE tcli SET Celular = CASE Controle WHEN :pA THEN '41999998888' ELSE '41988887777' END",
              {{"pA", cli_}});
  contrato("150,00", "2026-04-05", boleto, "00000110032025");
  // Dated a day earlier so that it comes second; the expected steps, names, telephones and numbers
  // below all follow this order.
  const auto k2 = contrato("90,00", "2026-04-05", boleto, "00000210032025", "Mensal", "Indeterminada", nullptr,
                           "2025-03-09");
  // Moves the second contract to the other customer, so the two deliveries differ in name, mail
  // address and telephone.
  c().execute("UPDATE tcontrato SET Cliente = :pZ WHERE Controle = :pK", {{"pZ", ze}, {"pK", k2}});

  // Declared ahead of the servers, the callbacks and the drivers, which all refer to them and must
  // not outlive them.
  std::atomic<int> tiques{0}, pedidosBanco{0};
  Chamadas chamadas(tiques);
  testing_support::SmtpTestServer smtp("padrao@vorlen.com.br", "senha-smtp");
  GatewayDaCorrida gateway;
  boletos::AmbienteReenvio entrega;
  entrega.contaPadrao.smtp = {"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "padrao@vorlen.com.br", "senha-smtp"};
  entrega.contaPadrao.MailUsuario = "padrao@vorlen.com.br";
  // The progress callback is called in the middle of a sending, on the thread that does it, which
  // makes it the place to note that thread and hold it. The SMS below is watched in the same way.
  entrega.opcoesMail.progress = [&](std::int64_t, std::int64_t) {
    chamadas.chamada("email");
    return true;
  };
  entrega.mecanismoSMS = "1";
  entrega.sms.gateway = {gateway.url(), "token-sms", {}};
  entrega.sms.gateway.opcoes.progress = [&](std::int64_t, std::int64_t) {
    chamadas.chamada("sms");
    return true;
  };
  auto b = ambiente();
  b->associaOnline = [&](boleto::TRUDaBoleto& x) {
    x.CriarBoletoWS = [&](boleto::TRUDaBoleto& y) {
      return std::make_unique<BancoDaCorrida>(y, chamadas, pedidosBanco);
    };
  };

  TelaDaCorrida tela;
  // Declared outside the block, as the totals are checked after the screen and its timer are gone.
  contratos::ResultadoCobranca r;
  {
    // Puts this screen in the place of the fixture's for the length of the block, so messages,
    // progress and boxes are looked up on tela and not on s_.
    ui::ScopedService naTela(tela);
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++tiques; });
    // One tick per millisecond at most, and only while this thread processes events. A run that
    // blocks the thread leaves the counter standing still.
    relogio.start(1);
    // The run as the screen runs it, under its one wait screen.
    auto espera = ui::openWait("Consultando dados locais aguarde...");
    AmbienteCobranca a{c()};
    a.central = &central_.conn();
    a.boleto = b.get();
    a.hoje = [] { return rtl::Date{2026, 3, 2}; };
    // The real delivery takes the place of the fixture's note, so each receivable goes through the
    // mail and the SMS steps.
    a.entrega = [&](std::int64_t k) { boletos::EntregaCobranca(*b, entrega, k); };
    // Lent to the run, not given: the block keeps owning the wait screen, which closes only after
    // GeraCobranca has returned.
    a.espera = espera.get();
    r = contratos::GeraCobranca(a, contratos::ContratosDaLista(contratos::ConsultaContratos(c(), {}, {2026, 3, 2})));
  }

  EXPECT_EQ(tela.maisAbertas, 1);
  EXPECT_EQ(tela.openWaitScreens(), 0);
  EXPECT_TRUE(tela.boxes().empty()) << tela.lastText();
  // The opening message is followed by the same seven steps for each of the two contracts, 15
  // messages in all, each put on the one screen already open.
  std::vector<std::string> passos{"Consultando dados locais aguarde..."};
  for (int i = 0; i < 2; ++i)
    for (const char* p : {"Realizando lancamento no contas a receber aguarde...", "Gerando boletos aguarde...",
                          "Registrando boleto online junto ao banco aguarde...",
                          "Selecionando dados da cobrança aguarde...", "Gerando boleto aguarde...",
                          "Enviando mensagem aguarde...", "Enviando SMS aguarde..."})
      passos.push_back(p);
  EXPECT_EQ(tela.waitMessages(), passos);
  EXPECT_EQ(tela.waitDetails(), (std::vector<std::string>{"CLIENTE PAGADOR   []", "OFICINA DO ZE   []"}));
  EXPECT_EQ(tela.waitProgress(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));

  // Each party was called, never on the screen's thread, and the screen kept ticking meanwhile.
  std::map<std::string, int> porParte;
  for (const auto& f : chamadas.feitas()) {
    ++porParte[f.quem];
    EXPECT_NE(f.thread, std::this_thread::get_id()) << f.quem;
    EXPECT_TRUE(f.telaAndou) << f.quem;
  }
  // Needed beside the loop, which would pass over an empty list without a complaint: bank, mail
  // and SMS must each have been seen.
  EXPECT_EQ(porParte.size(), 3u);
  EXPECT_EQ(pedidosBanco, 2);
  EXPECT_EQ(smtp.mails().size(), 2u);
  // The country code 55 is put before the stored number, so 41999998888 goes out as 5541999998888.
  EXPECT_EQ(gateway.para(), (std::vector<std::string>{"5541999998888", "5541988887777"}));

  // What the run saves is what it saved with a screen of its own per step.
  EXPECT_EQ(r.receber, 2);
  EXPECT_EQ(r.boletos, 2);
  EXPECT_EQ(r.somaBoletos, dec("240,00"));
  // RegistroIncerto is expected to be NULL, shown as '-': the bank answered for both slips, so no
  // registration is left in doubt.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Total, NossoNumero, IFNULL(RegistroIncerto, '-')) ORDER BY "
                  "NossoNumero) FROM tcontasr"),
            "150.00|0000001|-,90.00|0000002|-");
  // The title carries its number in eleven digits, 00000000001, where the receivable stores the
  // seven of the agreement, 0000001.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Registro, '|', Pix) ORDER BY Pix) FROM tboleto"),
            "OnLine|00020101021226PIX00000000001,OnLine|00020101021226PIX00000000002");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Status) FROM tmalasmsenviado"), "Enviado,Enviado");
}

}  // namespace
