// The billing run: one receivable per contract and due date, the post-paid SMS billed and
// the central counter lowered by the count billed, the slip's nosso número drawn with the
// receivable, its registration, record and PDF, and two workstations billing one list.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "BaseContrato.h"
#include "finance/boletos/EmissaoBoleto.h"
#include "registry/customers/contratos/Cobranca.h"

namespace {

namespace fs = std::filesystem;
using contratos::AmbienteCobranca;

class Cobranca : public BaseContrato {
 protected:
  contratos::ResultadoCobranca gera(boletos::AmbienteBoleto* b = nullptr, db::Connection* k = nullptr,
                                    db::Connection* central = nullptr) {
    db::Connection& con = k ? *k : c();
    AmbienteCobranca a{con};
    a.central = central ? central : &central_.conn();
    a.boleto = b;
    a.hoje = [] { return rtl::Date{2026, 3, 2}; };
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

TEST_F(Cobranca, AContractOfOneHundredWithTenPostPaidSmsIsBilled10190AndItsCounterLowered) {
  const auto k = contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  contadorSMS("00000110032025", 10);
  const auto r = gera();
  EXPECT_EQ(r.receber, 1);
  EXPECT_EQ(r.soma, dec("101,90"));
  EXPECT_EQ(r.sms, 10);
  EXPECT_EQ(r.somaSMS, dec("1,90"));
  EXPECT_EQ(r.boletos, 0);  // cash: no agreement
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, DocOrigem, NumParcela, QtdParcela, Valor, Total, Vencimento, "
                  "Emissao, TipoConta, IFNULL(ConvenioBancario, 'NULL'), IFNULL(NossoNumero, 'NULL'), Recorrente) FROM "
                  "tcontasr WHERE Recorrente = :pK",
                  {{"pK", k}}),
            "CR|CRR|01|01|101.90|101.90|2026-04-05|2026-03-02|" + std::to_string(dinheiro_) + "|NULL|NULL|" +
                std::to_string(k));
  EXPECT_EQ(campo("SELECT Historico FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}),
            "[Recorrente referente utilização de 01/04/2026 a 30/04/2026 valor 100,00] [SMS enviados 40 valor 1,90]");
  EXPECT_EQ(contador("00000110032025"), "0");
  EXPECT_TRUE(s_.shownContaining("Quantidade de SMS utilizados: 10.\r\rValor total dos SMS utilizados: 1,90."));
  EXPECT_NE(contratos::ResumoCobranca(r).find("Valor total das cobranças geradas com sucesso: 101,90."),
            std::string::npos);
}

TEST_F(Cobranca, TheSmsPriceIsASettingOfNineteenCentsByDefault) {
  EXPECT_EQ(contratos::PrecoSMS(c()), dec("0,19"));
  c().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('ContratoValorSMS', '0,25')");
  EXPECT_EQ(contratos::PrecoSMS(c()), dec("0,25"));
  c().execute("UPDATE tconfiguracao SET Definicao = 'barato' WHERE Configuracao = 'ContratoValorSMS'");
  EXPECT_EQ(contratos::PrecoSMS(c()), dec("0,19"));
}

TEST_F(Cobranca, SmsSentWhileTheContractIsBilledStayOnTheCounter) {
  contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  contadorSMS("00000110032025", 10);
  // A customer's SMS goes out after the counter was read, before it is lowered.
  s_.onBox = [this](const ui::Box& b) {
    if (b.text.rfind("Descritivo de SMS", 0) == 0)
      central_.conn().execute("UPDATE contrato SET SMSQtdUtilizada = SMSQtdUtilizada + 3");
  };
  gera();
  EXPECT_EQ(contador("00000110032025"), "3");
}

TEST_F(Cobranca, OnlyThePostPaidPlanIsBilledAndAFailedLoweringIsReported) {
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
  ASSERT_EQ(r.contadoresPendentes.size(), 1u);
  EXPECT_EQ(r.contadoresPendentes[0], (std::pair<std::string, int>{"00000210032025", 5}));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de atualizar contrato no BD Adm online."));
  EXPECT_NE(contratos::ResumoCobranca(r).find("00000210032025 (5 SMS)"), std::string::npos);
  // With the central table gone the next read of a counter ends the run.
  contrato("70,00", "2026-04-05", dinheiro_, "00000310032025", "Mensal", "Indeterminada", nullptr, "2025-03-12");
  s_.onBox = nullptr;
  EXPECT_TRUE(gera().interrompido);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "2");
}

TEST_F(Cobranca, ASecondRunBillsNothingAgainUntilTheReceivableIsSettled) {
  const auto k = contrato("150,00", "2026-04-05", dinheiro_, "00000110032025");
  EXPECT_EQ(gera().receber, 1);
  s_.clear();
  const auto r = gera();
  EXPECT_EQ(r.receber, 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}), "1");
  c().execute("UPDATE tcontrato SET DataUltRec = DataProxRec, DataProxRec = '2026-05-05'");
  EXPECT_EQ(gera().receber, 1);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY Vencimento) FROM tcontasr WHERE Recorrente = :pK", {{"pK", k}}),
            "2026-04-05,2026-05-05");
}

TEST_F(Cobranca, OnlyMonthlyContractsWithinTheirTermAreBilled) {
  const auto anual = contrato("150,00", "2026-04-05", dinheiro_, "00000110032025", "Anual");
  const auto vencido = contrato("150,00", "2026-04-05", dinheiro_, "00000210032025", "Mensal", "Definida", "12/2024");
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
    c().execute("DELETE FROM tcontrato");
    s_.clear();
    contrato("150,00", "2026-04-05", dinheiro_, "00000110032025", "Anual", k.duracao, k.ano, k.data);
    EXPECT_EQ(gera().receber, 0);
    EXPECT_EQ(s_.shownContaining("Contrato anual com duração definida vencida."), k.vencido);
    EXPECT_EQ(s_.shownContaining("Frequencia: Anual."), !k.vencido);
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "0");
}

TEST_F(Cobranca, TheSlipTakesTheNextNosssoNumeroInTheStoredWidthIsRegisteredRecordedAndWrittenAsPdf) {
  const auto cb = convenio("0000001", "0000041", "0009999");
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
  EXPECT_TRUE(fs::exists(fs::path(remessas_) / "0000042.rem"));
  const fs::path pdf = pasta_ / "Boleto" / "Boleto Auto Peças Silva Ltd 0000042.pdf";  // the company's first 20 characters
  EXPECT_TRUE(fs::exists(pdf)) << pdf;
  EXPECT_EQ(impressos_, 0);  // no preview in a billing run
  EXPECT_EQ(entregues_.size(), 1u);
}

TEST_F(Cobranca, AnUnusedFirstNumberIsTakenAsItIsAndTheNextSlipGetsOneMore) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  contrato("150,00", "2026-04-05", boleto, "00000110032025");
  contrato("90,00", "2026-04-05", boleto, "00000210032025", "Mensal", "Indeterminada", nullptr, "2025-03-09");
  auto b = ambiente();
  EXPECT_EQ(gera(b.get()).boletos, 2) << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(NossoNumero ORDER BY Total DESC) FROM tcontasr"), "0000001,0000002");
}

TEST_F(Cobranca, ARefusedPayerKeepsTheReceivableWithoutSlipAndAnExhaustedRangeEndsTheRun) {
  const auto cb = convenio("0000001", "0000099", "0000100");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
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
  c().execute("DELETE FROM tcontrato");
  c().execute("DELETE FROM tcontasr");
  contrato("150,00", "2026-04-05", boleto, "00000210032025");
  contrato("90,00", "2026-04-05", boleto, "00000310032025", "Mensal", "Indeterminada", nullptr, "2025-03-09");
  s_.clear();
  r = gera(b.get());
  EXPECT_TRUE(r.interrompido);
  EXPECT_EQ(r.boletos, 1);
  EXPECT_TRUE(s_.shownContaining("Nosso numero no cadastro de convenio bancario esgotado."));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "1");  // the refused contract's receivable rolled back
}

TEST_F(Cobranca, TwoWorkstationsBillingOneListWriteOneReceivableEachAndNoNumberTwice) {
  const auto cb = convenio("0000001", "0000001", "0009999");
  const auto boleto = tipo("BOLETO", "CONTAS", "0", 30, 30, 0, "NAO", cb);
  constexpr int kContratos = 6;
  for (int i = 0; i < kContratos; ++i)
    contrato("100,00", "2026-04-05", boleto, "0000" + std::to_string(10 + i) + "10032025");
  std::atomic<int> prontas{0};
  std::vector<std::thread> ts;
  for (int e = 0; e < 2; ++e)
    ts.emplace_back([&] {
      db::Connection k, central;
      k.connect(db_.params());
      central.connect(central_.params());
      auto b = ambiente(&k);
      ++prontas;
      while (prontas < 2) std::this_thread::yield();
      gera(b.get(), &k, &central);
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Recorrente) FROM tcontasr"), std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT NossoNumero) FROM tcontasr WHERE NossoNumero IS NOT NULL"),
            std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcontasr"), std::to_string(kContratos));
  EXPECT_EQ(campo("SELECT NossoNumeroAtual FROM tconveniobancario"), "0000006");
}

}  // namespace
