// The number reserved for a sale whose note was never authorised, voided at the loopback
// authority: recorded with the reservation's end only on its 102, never for a number the
// authority holds as the sale's note, and completed by a retry after a failed record.
#include <gtest/gtest.h>

#include "BaseFiscal.h"
#include "sales/fiscal/InutilizacaoReserva.h"

namespace {

using vendas::fiscal::InutilizaNumeroReservado;

constexpr const char* kJustificativa = "VENDA DESISTIDA PELO CLIENTE";

// Fixture with a paid sale that has no note yet. The tests decide whether a number is reserved for
// it, either directly with reserva() or by an issue whose record fails.
class InutilizacaoReserva : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    produto_ = produtoFiscal("PASTILHA DE FREIO");
    numero_ = venda(clienteFiscal(), {{produto_, "100.00"}});
    pagamento(numero_, "DINHEIRO", "100.00");
  }
  // The voiding request for the fixture's sale. The fixed date lets the first test compare the
  // whole archived row, which ends in 2026-03-09.
  vendas::fiscal::PedidoInutilizacaoReserva pedidoInut() {
    vendas::fiscal::PedidoInutilizacaoReserva p;
    p.modelo = 55;
    p.documento = "NC";
    p.numero = numero_;
    p.hoje = {2026, 3, 9};
    return p;
  }
  // Queues the confirmation and the typed justification, then runs the voiding. When the call
  // stops early, as it does without a reservation, the queued answers are not needed.
  bool inutiliza(const char* justificativa = kJustificativa) {
    s_.queueAnswer(ui::Answer::Yes);
    s_.queueInput(std::string(justificativa));
    return InutilizaNumeroReservado(c(), amb_.nfe, pedidoInut());
  }
  // Reserves a number without contacting the authority, which leaves the state of an issue that
  // stopped before its note was sent. The callback returns a fixed value, so the reservation is
  // the same in each run.
  void reserva() {
    vendas::fiscal::ReservaNumero(c(), 55, "NC", numero_, [] { return 31415926; }, rtl::DateTime::now());
  }
  std::int64_t produto_ = 0;
  std::string numero_;
};

TEST_F(InutilizacaoReserva, TheReservedNumberIsVoidedAndTheReservationEndsWithIt) {
  reserva();
  ASSERT_EQ(vendas::fiscal::NumeroReservadoVenda(c(), 55, "NC", numero_), 42);
  ASSERT_TRUE(inutiliza()) << s_.lastText();
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 1);
  // The reserved number 42 is stored twice: as origin INU with six digits and as the fiscal number
  // with nine. The range voided is appended to the typed justification, and here it starts and
  // ends at the same number.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DocOrigem, NumOrigem, DocFiscal, NumFiscal, Justificativa, Data) FROM "
                  "tarquivofiscalcanc"),
            std::string("INU|000042|NF-E|000000042|") + kJustificativa + " [Inutilizado de 42 até 42]|2026-03-09");
  EXPECT_NE(campo("SELECT ArquivoFiscal FROM tarquivofiscalcanc").find("<cStat>102</cStat>"), std::string::npos);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
  // The counter moves to the voided number together with the record. If it stayed behind, the next
  // note would be given 42 again.
  EXPECT_EQ(campo("SELECT Numero FROM tnfe WHERE Controle = 1"), "42");
  // The streamed message is evaluated only when the check fails, so Erros()[0] is not read on an
  // empty list.
  EXPECT_TRUE(amb_.estado.Erros().empty()) << amb_.estado.Erros()[0];

  // The sale's next note takes the number after the voided one.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero_)), vendas::fiscal::Resultado::Emitida)
      << s_.lastText();
  EXPECT_EQ(campo("SELECT NumFiscal FROM tvenda WHERE Numero = :pN", {{"pN", numero_}}), "000000043");
}

// The status query and the voiding run on a worker thread under the wait screen while the
// screen repaints; the voiding is recorded once.
TEST_F(InutilizacaoReserva, TheAuthorityAnswersOffTheScreensThread) {
  reserva();
  TelaQueRepinta tela;
  // tela takes the place of s_ as the screen service for this scope, so answers are queued on tela
  // and messages are read from it.
  ui::ScopedService naTela{tela};
  std::vector<ChamadaAutoridade> chamadas;
  amb_.nfe.OnStatusChange = ObservaChamadas(tela, chamadas, fiscal::stIdle);
  tela.queueAnswer(ui::Answer::Yes);
  tela.queueInput(std::string(kJustificativa));
  ASSERT_TRUE(InutilizaNumeroReservado(c(), amb_.nfe, pedidoInut())) << tela.lastText();
  // The handler was built over tela and chamadas, which end with this test body, while amb_ lives
  // until the fixture is destroyed.
  amb_.nfe.OnStatusChange = nullptr;
  ConfereChamadasForaDaTela(chamadas, {fiscal::stNFeConsulta, fiscal::stNFeInutilizacao}, std::this_thread::get_id());
  EXPECT_EQ(tela.waitMessages(),
            (std::vector<std::string>{"Consultando NF-e junto a SEFAZ aguarde...", "Inutilizando numeração aguarde..."}));
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 1);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
}

TEST_F(InutilizacaoReserva, NothingIsSentWithoutAReservationOrAProperJustification) {
  EXPECT_FALSE(inutiliza());
  EXPECT_EQ(s_.lastText(), "Esta venda não tem numero de NF-e reservado.");
  reserva();
  s_.clear();
  // CURTA has 5 characters, below the minimum of 15. The reservation made just before has to
  // survive the refusal.
  EXPECT_FALSE(inutiliza("CURTA"));
  EXPECT_EQ(s_.lastText(), "A justificativa deve ter no minimo 15 caracteres.");
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "1");
}

TEST_F(InutilizacaoReserva, ANumberTheAuthorityHoldsAsTheSalesNoteIsNotVoided) {
  // The note reached the authority but its record failed: another workstation held the
  // fiscal archive.
  db::Connection outra;
  outra.connect(db_.params());
  // Makes the blocked write fail after one second instead of InnoDB's default of 50.
  c().execute("SET SESSION innodb_lock_wait_timeout = 1");
  {
    db::Transaction t(outra);
    // The locking read covers the whole table, so the issue cannot insert its archive row until
    // this transaction ends with the block. The sending itself does not need the table and goes
    // through.
    outra.query("SELECT * FROM tarquivofiscal FOR UPDATE");
    s_.queueAnswer(ui::Answer::Yes);
    ASSERT_EQ(vendas::fiscal::EmiteNotaVenda(c(), amb_.nfe, pedido(55, numero_)), vendas::fiscal::Resultado::Parada);
  }
  ASSERT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "1");
  ASSERT_EQ(amb_.estado.Contar("NFeAutorizacao4"), 1);
  s_.clear();
  EXPECT_FALSE(inutiliza());
  EXPECT_NE(s_.lastText().find("já está autorizada na SEFAZ e não pode ser inutilizada"), std::string::npos)
      << s_.lastText();
  // Zero sends show that the authority was asked about the note before any voiding request. The
  // reservation stays, so the note can still be recorded.
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 0);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
}

TEST_F(InutilizacaoReserva, AVoidingWhoseRecordFailedIsRecordedByTheRetry) {
  reserva();
  db::Connection outra;
  outra.connect(db_.params());
  c().execute("SET SESSION innodb_lock_wait_timeout = 1");
  {
    db::Transaction t(outra);
    // Recording the voiding also updates this counter row, so holding it makes the record fail
    // after the authority has already accepted.
    outra.query("SELECT Numero FROM tnfe WHERE Controle = 1 FOR UPDATE");
    EXPECT_FALSE(inutiliza());
    EXPECT_NE(s_.lastText().find("inutilização realizada com sucesso, porem não foi possivel armazenar"),
              std::string::npos)
        << s_.lastText();
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "1");
  // The archive row is absent and the reservation is still there, so the record is kept whole or
  // not at all.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "0");
  s_.clear();
  ASSERT_TRUE(inutiliza()) << s_.lastText();
  // The retry sends the voiding again, which brings the count to 2, and the result is still
  // archived once.
  EXPECT_EQ(amb_.estado.Contar("NFeInutilizacao4"), 2);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc"), "1");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tnotareservada"), "0");
}

}  // namespace
