// Recurring payable templates on the private server: the save's checks, the generation of
// the current month's or year's instalment (month ends, leap years, expiry), one instalment
// per template and period when eight workstations generate at once, and the payment type
// of an altered template reaching only the open instalments.
#include <thread>

#include "finance/payables/ContaPRecorrente.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
using pagar::ContaPRecorrente;

// Supplier 3 and payment types 4 and 5 exist before every test, since the templates built here
// point at them by key. Dates go in as arguments rather than being read from the clock.
class Recorrentes : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'IMOBILIARIA')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome) VALUES (4, 'BOLETO'), (5, 'PIX')");
  }
  // Fills a template in memory and leaves `controle` unset; nothing reaches the database until it
  // is saved. `dia` is a day for a monthly template and day/month for an annual one, and `fim`
  // follows suit: 12/2025 for a monthly end, 2026 for an annual one.
  static ContaPRecorrente modelo(const char* freq, const char* dia, const char* dur = "Indeterminada",
                                 const char* fim = "") {
    ContaPRecorrente t;
    t.nome = "ALUGUEL LOJA";
    t.frequencia = freq;
    t.dia = dia;
    t.duracao = dur;
    t.mesAno = fim;
    t.valor = *Decimal::parseDisplay("1500,00");
    t.fornecedor = 3;
    t.tipoPagamento = 4;
    return t;
  }
  // Saves as new and returns the template's key, the value its instalments later carry in
  // Recorrente. An alteration passes false instead and needs `controle` filled in.
  std::int64_t grava(const ContaPRecorrente& t) { return pagar::GravaContaPRecorrente(c(), t, true); }
  // CONCAT_WS leaves NULL columns out, so an unfilled column shortens its entry and the comparison
  // fails. With no instalments the result is an empty string instead of NULL.
  std::string parcelas() {
    return campo("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', Recorrente, Emissao, Vencimento, DocOrigem, NumOrigem, "
                 "Valor, Total, TipoConta) ORDER BY Controle SEPARATOR ';'), '') FROM tcontasp");
  }
};

TEST_F(Recorrentes, TheSaveRefusesWhatNoPeriodCanHold) {
  const rtl::Date hoje{2026, 3, 10};
  struct Caso {
    ContaPRecorrente t;
    const char* mensagem;
  };
  // Same end as the refused 12/2025 case below; being inactive is the one difference, and it is
  // enough for the check to accept it.
  auto inativo = modelo("Mensal", "10", "Definida", "12/2025");
  inativo.ativo = false;
  auto semValor = modelo("Mensal", "10");
  semValor.valor = Decimal{};
  // A null message means accepted. Monthly 31 passes because short months move it to their last
  // day, and 29/02 passes because leap years have it, while 31/04 exists in no year. Against
  // today, 10 March 2026, an end of 12/2025 or 2025 is already past.
  const std::vector<Caso> casos{
      {modelo("Mensal", "0"), "Dia inválido, digite entre 1 e 31."},
      {modelo("Mensal", "00"), "Dia inválido, digite entre 1 e 31."},
      {modelo("Mensal", "32"), "Dia inválido, digite entre 1 e 31."},
      {modelo("Mensal", "31"), nullptr},
      {modelo("Anual", "10/13"), "Mês inválido, digite entre 1 e 12."},
      {modelo("Anual", "31/04"), "Dia inválido, o mês informado não tem este dia."},
      {modelo("Anual", "29/02"), nullptr},
      {modelo("Mensal", "10", "Definida", "12/2025"), "Mês/Ano inválido, digite novamente."},
      {modelo("Mensal", "10", "Definida", "13/2026"), "Mês/Ano inválido, digite novamente."},
      {inativo, nullptr},
      {modelo("Anual", "10/06", "Definida", "2025"), "Ano inválido, digite novamente."},
      {semValor, "O Valor tem que ser maior que 0 mesmo que seja um valor medio."},
  };
  for (const auto& k : casos) {
    const auto r = pagar::ValidaContaPRecorrente(k.t, hoje);
    if (k.mensagem) {
      ASSERT_TRUE(r) << k.t.dia << " " << k.t.mesAno;
      EXPECT_EQ(r->mensagem, k.mensagem) << k.t.dia << " " << k.t.mesAno;
    } else {
      EXPECT_FALSE(r) << k.t.dia << " " << k.t.mesAno << ": " << r->mensagem;
    }
  }
}

TEST_F(Recorrentes, DueDatesAndExpiryFollowTheCalendar) {
  struct Caso {
    ContaPRecorrente t;
    rtl::Date hoje, vencimento;
    bool vencido;
  };
  // Day 31 becomes 30 April, 28 February 2026 or 29 February 2028. A monthly end counts by month:
  // with 01/2026, 15 January is not yet expired although the 10th has gone by. An annual end
  // counts by the due date in the last year: 10/06 until 2026 is live on 2 January and expired on
  // 1 July. An expired template still yields a due date.
  const std::vector<Caso> casos{
      {modelo("Mensal", "31"), {2026, 4, 5}, {2026, 4, 30}, false},
      {modelo("Mensal", "31"), {2026, 2, 5}, {2026, 2, 28}, false},
      {modelo("Mensal", "31"), {2028, 2, 5}, {2028, 2, 29}, false},
      {modelo("Anual", "29/02"), {2027, 1, 3}, {2027, 2, 28}, false},
      {modelo("Anual", "29/02"), {2028, 1, 3}, {2028, 2, 29}, false},
      {modelo("Mensal", "10", "Definida", "12/2025"), {2026, 1, 15}, {2026, 1, 10}, true},
      {modelo("Mensal", "10", "Definida", "01/2026"), {2026, 1, 15}, {2026, 1, 10}, false},
      {modelo("Anual", "10/06", "Definida", "2026"), {2026, 1, 2}, {2026, 6, 10}, false},
      {modelo("Anual", "10/06", "Definida", "2026"), {2026, 7, 1}, {2026, 6, 10}, true},
      {modelo("Anual", "10/06", "Definida", "2027"), {2026, 7, 1}, {2026, 6, 10}, false},
  };
  for (const auto& k : casos) {
    EXPECT_EQ(pagar::VencimentoRecorrente(k.t, k.hoje), k.vencimento) << k.t.dia << " " << k.hoje.month;
    EXPECT_EQ(pagar::RecorrenteVencido(k.t, k.hoje), k.vencido) << k.t.dia << " " << k.t.mesAno;
  }
  // The name is recased, ALUGUEL LOJA to Aluguel Loja, and the end is written only for a defined
  // duration.
  EXPECT_EQ(pagar::HistoricoRecorrente(modelo("Mensal", "10", "Definida", "12/2026")),
            "[Recorrente Mensal Aluguel Loja com Duração Definida até 12/2026]");
  EXPECT_EQ(pagar::HistoricoRecorrente(modelo("Anual", "10/06")),
            "[Recorrente Anual Aluguel Loja com Duração Indeterminada]");
}

TEST_F(Recorrentes, EachPeriodGetsOneInstalmentWhateverItsState) {
  const auto mensal = grava(modelo("Mensal", "31"));
  const auto anual = grava(modelo("Anual", "10/06", "Definida", "2026"));
  auto vencido = modelo("Mensal", "05", "Definida", "12/2025");
  vencido.nome = "INTERNET";
  pagar::GravaContaPRecorrente(c(), vencido, true);  // saved before it ended
  // The annual instalment is due on 10 June yet is written already on 5 April, because its period
  // is the whole year. The expired template is reported by name and gets no row.
  auto r = pagar::GeraContaPagarRecorrente(c(), {2026, 4, 5});
  EXPECT_EQ(r.gerados.size(), 2u);
  EXPECT_EQ(r.vencidos, std::vector<std::string>{"INTERNET"});
  // In the rows compared below, Emissao holds the first day of the period, 2026-01-01 for the year
  // and 2026-04-01 for the month, not the day the generation ran.
  const std::string m = std::to_string(mensal), a = std::to_string(anual);
  // In the text order of the day: "10/06" before "31".
  EXPECT_EQ(parcelas(), a + "|2026-01-01|2026-06-10|CPR|000001|1500.00|1500.00|4;" + m +
                            "|2026-04-01|2026-04-30|CPR|000002|1500.00|1500.00|4");
  EXPECT_EQ(campo("SELECT Historico FROM tcontasp WHERE Recorrente = :pR", {{"pR", anual}}),
            "[Recorrente Anual Aluguel Loja com Duração Definida até 2026]");
  // Settled, or joined into a unification: the month is still served.
  c().execute("UPDATE tcontasp SET Quitacao = '2026-04-06' WHERE Recorrente = :pR", {{"pR", mensal}});
  EXPECT_TRUE(pagar::GeraContaPagarRecorrente(c(), {2026, 4, 20}).gerados.empty());
  c().execute("UPDATE tcontasp SET Unificado = 'U' WHERE Recorrente = :pR", {{"pR", mensal}});
  EXPECT_TRUE(pagar::GeraContaPagarRecorrente(c(), {2026, 4, 28}).gerados.empty());
  // May: the monthly one again (due the 31st), the annual one not.
  r = pagar::GeraContaPagarRecorrente(c(), {2026, 5, 2});
  ASSERT_EQ(r.gerados.size(), 1u);
  EXPECT_EQ(campo("SELECT Vencimento FROM tcontasp WHERE Numero = :pN", {{"pN", r.gerados[0]}}), "2026-05-31");
  // An inactive template writes nothing.
  c().execute("UPDATE tcontasprecorrente SET Ativo = 'N'");
  // June would be a new month for the monthly template, so the empty result comes from Ativo
  // alone.
  EXPECT_TRUE(pagar::GeraContaPagarRecorrente(c(), {2026, 6, 2}).gerados.empty());
}

TEST_F(Recorrentes, EightWorkstationsGeneratingTogetherWriteOneInstalmentPerTemplate) {
  for (int i = 0; i < 5; ++i) {
    auto t = modelo("Mensal", std::to_string(i + 1).c_str());
    t.nome = "CONTA " + std::to_string(i);
    grava(t);
  }
  std::vector<std::thread> estacoes;
  std::atomic<int> falhas{0};
  for (int i = 0; i < 8; ++i)
    estacoes.emplace_back([&] {
      // A connection of its own makes each thread a separate session, as a workstation would be;
      // the fixture's connection is not shared between them.
      db::Connection outra;
      outra.connect(db_.params());
      const auto r = pagar::GeraContaPagarRecorrente(outra, {2026, 3, 10});
      falhas += static_cast<int>(r.falhas.size());
    });
  for (auto& t : estacoes) t.join();
  EXPECT_EQ(falhas.load(), 0);
  // Eight runs over five templates leave five rows. Five distinct Recorrente values rule out one
  // template served twice and another missed, and the distinct numbers show that no two sessions
  // took the same one.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp"), "5");
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Recorrente) FROM tcontasp"), "5");
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcontasp"), "5");
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT NumOrigem) FROM tcontasp"), "5");
}

TEST_F(Recorrentes, AnAlteredPaymentTypeReachesOnlyOpenInstalments) {
  auto t = modelo("Mensal", "10");
  t.controle = grava(t);
  pagar::GeraContaPagarRecorrente(c(), {2026, 2, 10});
  pagar::GeraContaPagarRecorrente(c(), {2026, 3, 10});
  // February is settled and March stays open, so one row of each kind meets the change from type 4
  // to type 5.
  c().execute("UPDATE tcontasp SET Quitacao = '2026-02-10' WHERE Emissao = '2026-02-01'");
  t.tipoPagamento = 5;
  pagar::GravaContaPRecorrente(c(), t, false);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Emissao, '=', TipoConta) ORDER BY Emissao) FROM tcontasp"),
            "2026-02-01=4,2026-03-01=5");
  EXPECT_EQ(campo("SELECT TipoPagamento FROM tcontasprecorrente"), "5");
}

}  // namespace
