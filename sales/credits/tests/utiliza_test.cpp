// Using a supplier's credits on a payable, on the private server: the screen's selection
// and panels, the payable's credit, total and history and the credits' settlement, a
// second use on the same payable, a credit another workstation used meanwhile, and the
// proof of a credit against a purchase item and its note.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <atomic>
#include <thread>

#include "access/Logado.h"
#include "platform/testing/testing.h"
#include "sales/credits/FCreditoRUtilizar.h"
#include "sales/credits/UtilizaCredito.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Fixture that stages payables and credits straight through SQL, then drives the code by the
// screen or by creditos::UtilizaCreditos. State is read back as one '|'-joined string per row, so
// a single comparison covers amount, total and history and also catches a column that should not
// have changed.
class Utiliza : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // PapelLogado below has to match this row's Controle, and 'S' gives the role full access.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL'), (4, 'OUTRO')");
  }
  // The logged role and user live outside the fixture, so without this reset they would carry over
  // into the next test of the process.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // The server computes Total as Valor plus ValorJuros, so 100.00 with 7.50 of interest starts at
  // 107.50 with no credit. Returns the new key, which the screen and UtilizaCreditos take. A null
  // historico is stored as NULL, not as an empty text.
  std::int64_t conta(const char* numero, const char* valor, const char* juros, const char* historico = nullptr) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, Valor, ValorJuros, "
                    "Credito, Total, Historico) VALUES (3, 'CP', :pN, '2026-04-01', '2026-04-20', :pV, :pJ, 0, :pV + "
                    ":pJ, :pH)",
                    {{"pN", numero}, {"pV", valor}, {"pJ", juros},
                     {"pH", historico ? db::Param(historico) : db::Param(nullptr)}})
            .lastInsertId);
  }
  // Inserts an open credit, since Quitacao is left out. Passing numOrigem also fills DocOrigem
  // with 'CPT', and the two stay NULL together otherwise. The overload that takes just the number
  // reads a credit back instead.
  void credito(const char* numero, const char* total, std::int64_t forn = 3, const char* numOrigem = nullptr) {
    c().execute("INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Vencimento, Total, DocOrigem, NumOrigem, "
                "Historico) VALUES (:pF, 'CRF', :pN, '2026-04-02', '2026-05-02', :pT, :pD, :pO, 'campanha')",
                {{"pF", forn},
                 {"pN", numero},
                 {"pT", total},
                 {"pD", numOrigem ? db::Param("CPT") : db::Param(nullptr)},
                 {"pO", numOrigem ? db::Param(numOrigem) : db::Param(nullptr)}});
  }
  // The screen deletes itself when closed, so the pointer must not be used after close(). The
  // payable's key travels as the ContaP property and is set before show().
  TF_CreditoRUtilizar* abre(std::int64_t contaP) {
    auto* t = new TF_CreditoRUtilizar(c());
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->setProperty("ContaP", QVariant::fromValue<qlonglong>(contaP));
    // Pins today to 15 April 2026, the settlement date the tests expect in Quitacao.
    t->hoje = [] { return rtl::Date{2026, 4, 15}; };
    t->show();
    return t;
  }
  // Calls the double-click handler directly after moving the current cell, because the handler
  // works on the current row. It toggles: a second call on the same row takes the mark away.
  static void marca(TF_CreditoRUtilizar* t, int linha) {
    t->ListView1->setCurrentCell(linha, 1);
    t->ListView1DblClick();
  }
  // COALESCE is needed because CONCAT_WS skips NULL arguments: a NULL history would otherwise
  // vanish from the text instead of showing as a third field.
  std::string contaP(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', Credito, Total, COALESCE(Historico, 'NULL')) FROM tcontasp WHERE Controle = :pC",
                 {{"pC", k}});
  }
  std::string credito(const char* numero) {
    return campo("SELECT CONCAT_WS('|', COALESCE(Quitacao, 'aberto'), Historico) FROM tcreditor WHERE Numero = :pN",
                 {{"pN", numero}});
  }
};

TEST_F(Utiliza, SelectedCreditsLowerThePayableAndAreSettledNamingIt) {
  const auto k = conta("000012", "100.00", "0.00");
  credito("000001", "30.00");
  credito("000002", "20.00");
  credito("000003", "5.00", 4);  // another supplier's
  auto* t = abre(k);
  // Three credits exist, but the payable belongs to supplier 3, so the one of supplier 4 is not
  // listed.
  ASSERT_EQ(t->ListView1->rowCount(), 2);
  EXPECT_EQ(t->PanelContaPagar->text(), "Conta a pagar 100,00");
  marca(t, 0);
  marca(t, 1);
  EXPECT_EQ(t->ListView1->item(0, 0)->text(), "    X    ");
  EXPECT_EQ(t->PanelCreditoUtilizar->text(), "2 Credito selecionado 50,00");
  EXPECT_EQ(t->PanelTotal->text(), "Total a pagar 50,00");
  // A second double click unselects.
  marca(t, 1);
  EXPECT_EQ(t->PanelCreditoUtilizar->text(), "1 Credito selecionado 30,00");
  // Third double click on this row, so it is selected again and the button uses both credits,
  // 30.00 + 20.00.
  marca(t, 1);
  t->BotaoUtilizarCredito->click();
  EXPECT_EQ(s_.lastText(), "2 credito(s) utilizado(s) com sucesso no contas a pagar.");
  // Credit rises from 0 to 50.00 and the total falls from 100.00 to 50.00. The history was NULL,
  // so the note starts without a leading space. On the credits the settlement note replaces
  // 'campanha' rather than following it.
  EXPECT_EQ(contaP(k), "50.00|50.00|[Credito(s) utilizado(s) CRF 000001,000002]");
  EXPECT_EQ(credito("000001"), "2026-04-15|[Quitado via utilização documento CP 000012]");
  EXPECT_EQ(credito("000002"), "2026-04-15|[Quitado via utilização documento CP 000012]");
  EXPECT_EQ(credito("000003"), "aberto|campanha");
}

TEST_F(Utiliza, ASecondUseAddsToTheFirstAndCreditsEqualToTheValueLeaveTheInterest) {
  // Starts at 107.50. Using 60.00 leaves 47.50, and the further 40.00 leaves 7.50: the credits
  // then equal the value and the interest is still owed.
  const auto k = conta("000012", "100.00", "7.50", "parcela 1");
  credito("000001", "60.00");
  credito("000002", "40.00");
  // An empty result means success; a refusal returns its message.
  EXPECT_EQ(creditos::UtilizaCreditos(c(), k, {"000001"}, {2026, 4, 15}), "");
  EXPECT_EQ(contaP(k), "60.00|47.50|parcela 1 [Credito(s) utilizado(s) CRF 000001]");
  EXPECT_EQ(creditos::UtilizaCreditos(c(), k, {"000002"}, {2026, 4, 16}), "");
  EXPECT_EQ(contaP(k), "100.00|7.50|parcela 1 [Credito(s) utilizado(s) CRF 000001] [Credito(s) utilizado(s) CRF 000002]");
  // A credit already used is not used again, and nothing is written.
  EXPECT_NE(creditos::UtilizaCreditos(c(), k, {"000001"}, {2026, 4, 17}), "");
  // The date is still the 15th, not the 17th of the refused call, so the first settlement was not
  // overwritten.
  EXPECT_EQ(credito("000001"), "2026-04-15|[Quitado via utilização documento CP 000012]");
  EXPECT_EQ(contaP(k), "100.00|7.50|parcela 1 [Credito(s) utilizado(s) CRF 000001] [Credito(s) utilizado(s) CRF 000002]");
}

TEST_F(Utiliza, RefusalsLeaveEverythingAsItWas) {
  const auto k = conta("000012", "50.00", "0.00");
  credito("000001", "30.00");
  // With 30.00 this makes 50.01, one cent over the payable's 50.00, the smallest excess that must
  // be refused.
  credito("000002", "20.01");
  auto* t = abre(k);
  t->BotaoUtilizarCredito->click();
  EXPECT_EQ(s_.lastText(), "Nenhuma utilização de credito foi realizada no contas a pagar.");
  marca(t, 0);
  marca(t, 1);
  t->BotaoUtilizarCredito->click();
  EXPECT_EQ(s_.lastText(), "Total de credito selecionado não pode ser maior que o total do contas a pagar.");
  EXPECT_EQ(contaP(k), "0.00|50.00|NULL");
  EXPECT_EQ(credito("000001"), "aberto|campanha");
  EXPECT_TRUE(t->isVisible());
  // Used from another workstation after the list was read: refused, the list read again.
  marca(t, 1);
  // Just 000001 remains marked here, and its 30.00 fits in 50.00, so the refusal has to come from
  // the credit's state in the database and not from the total check.
  c().execute("UPDATE tcreditor SET Quitacao = '2026-04-14' WHERE Numero = '000001'");
  t->BotaoUtilizarCredito->click();
  EXPECT_TRUE(s_.shownContaining("O credito 000001 ja foi utilizado ou quitado por outro usuario"));
  EXPECT_EQ(contaP(k), "0.00|50.00|NULL");
  EXPECT_EQ(t->ListView1->rowCount(), 1);
  t->close();
}

TEST_F(Utiliza, AnEmptyListSaysThereIsNothingToSelect) {
  const auto k = conta("000012", "50.00", "0.00");
  auto* t = abre(k);
  // Called without marca, as there is no row to make current.
  t->ListView1DblClick();
  EXPECT_EQ(s_.lastText(), "Não existe nenhum credito a receber na lista para ser utilizado.");
  t->close();
}

// Two payables compete for one credit, each from its own thread and connection. The lambda
// captures by reference, which holds because both threads are joined before the locals go away.
TEST_F(Utiliza, ConcurrentUsesOfOneCreditUseItOnce) {
  const auto k1 = conta("000012", "100.00", "0.00");
  const auto k2 = conta("000013", "100.00", "0.00");
  credito("000001", "30.00");
  std::atomic<int> ok{0};
  // The test's own connection is asked before the threads start: it serves one thread.
  const auto params = c().params();
  const std::string banco = c().currentDatabase();
  const auto usa = [&](std::int64_t k) {
    db::Connection outra;
    outra.connect(params);
    outra.selectDatabase(banco);
    if (creditos::UtilizaCreditos(outra, k, {"000001"}, {2026, 4, 15}).empty()) ++ok;
  };
  std::thread a(usa, k1), b(usa, k2);
  a.join();
  b.join();
  EXPECT_EQ(ok.load(), 1);
  // Whichever thread wins, one payable becomes 70.00 and the other stays at 100.00. Using the
  // credit twice would give 60.00 and 140.00 here.
  EXPECT_EQ(campo("SELECT SUM(Credito) FROM tcontasp"), "30.00");
  EXPECT_EQ(campo("SELECT SUM(Total) FROM tcontasp"), "170.00");
}

// Adds a credit of 100.00 that comes from CPT 000005, whose items carry the same products as
// purchase COM 000050. Product 71 is worth 100.00, while 72 and 73 are worth 60.00 each, so a test
// can reach the credit's amount exactly or pass it.
class Prova : public Utiliza {
 protected:
  void SetUp() override {
    Utiliza::SetUp();
    setConfig("CreditoReceberObrigDigDadoConfNotaCompra", "SIM");
    c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, NumFiscal, Total) VALUES ('COM', '000050', "
                "3, '2026-03-30', '000001234', 500.00)");
    c().execute("INSERT INTO titemcompra (Documento, Numero, Fornecedor, Produto, Data) VALUES ('COM', '000050', 3, "
                "71, '2026-03-30'), ('COM', '000050', 3, 72, '2026-03-30'), ('COM', '000050', 3, 73, '2026-03-30')");
    c().execute("INSERT INTO tcompl (Documento, Numero, Destinatario, Data, Total, NumFiscal) VALUES ('CPT', '000005', "
                "3, '2026-04-01', 100.00, '000009876')");
    c().execute("INSERT INTO titemcompl (Documento, Numero, NumMaterial, Total) VALUES ('CPT', '000005', 71, 100.00), "
                "('CPT', '000005', 72, 60.00), ('CPT', '000005', 73, 60.00)");
    credito("000001", "100.00", 3, "000005");
  }
  // Queues the answers for one round of questions, in the order they are asked: note number,
  // purchase date, product. Queue them before marca, since the whole dialogue runs inside that
  // call.
  void prova(const char* produto) {
    s_.queueInput("1234");
    s_.queueInput("30/03/2026");
    s_.queueInput(produto);
  }
};

TEST_F(Prova, OneItemOfTheWholeAmountSelectsTheCredit) {
  auto* t = abre(conta("000012", "200.00", "0.00"));
  ASSERT_TRUE(t->CreditoReceberObrigDigDadoConfNotaCompra);
  prova("71");
  marca(t, 0);
  EXPECT_EQ(s_.lastText(), "Valor ja confirmado: 100,00");
  EXPECT_EQ(t->ListView1->item(0, 0)->text(), "    X    ");
  t->close();
}

TEST_F(Prova, ItemsBeyondTheCreditStopAndTheSameItemProvesOnce) {
  auto* t = abre(conta("000012", "200.00", "0.00"));
  prova("72");
  prova("72");  // the same item again: refused, asked once more
  // 60.00 from item 72, nothing for its repetition, then 60.00 from item 73 makes 120.00. That
  // exceeds the credit's 100.00, so the row stays unmarked.
  prova("73");
  marca(t, 0);
  EXPECT_TRUE(s_.shownContaining("Valor ja confirmado: 60,00"));
  EXPECT_TRUE(s_.shownContaining("Este item da nota fiscal de compra ja foi confirmado para este credito."));
  EXPECT_TRUE(s_.shownContaining("Valor ja confirmado: 120,00"));
  EXPECT_EQ(s_.lastText(), "Valor confirmado esta maior que o valor do credito.");
  EXPECT_EQ(t->ListView1->item(0, 0)->text(), "");
  t->close();
}

TEST_F(Prova, AWrongPurchaseOrACancelledBoxLeavesTheRow) {
  auto* t = abre(conta("000012", "200.00", "0.00"));
  // Well-formed but matching no purchase. The message shows the number padded to nine digits,
  // which is also how 1234 finds '000001234'.
  s_.queueInput("1235");
  s_.queueInput("30/03/2026");
  s_.queueInput("71");
  marca(t, 0);
  EXPECT_TRUE(s_.lastText().starts_with("Ação: Tentativa de localizar nota fiscal de compra.\r\rFornecedor: PNEUS "
                                        "SUL\r\rNumero da Nota Fiscal de Compra: 000001235"));
  // Drops the earlier boxes, so the emptiness check below covers just the cancelled input, passed
  // as nullopt, which must end without a message.
  s_.clear();
  s_.queueInput(std::nullopt);
  marca(t, 0);
  EXPECT_TRUE(s_.boxes().empty());
  s_.queueInput("12a");
  marca(t, 0);
  EXPECT_EQ(s_.lastText(), "Numero invalido.");
  EXPECT_EQ(t->ListView1->item(0, 0)->text(), "");
  t->close();
}

}  // namespace
