// The payables list's date and value changes, and the money reports, on the private
// server: the issue date with its reason, the recurring value, one and every due date
// (settled payables untouched), the balance grouped by cash account and the full
// cash-money list for the seeded "0" and for accounts 1 and 3.
#include "finance/payables/AlteraContaP.h"
#include "finance/payables/RelatoriosDinheiro.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using rtl::Decimal;
// The result is dereferenced unchecked, so the literal must be a valid number with a decimal
// comma, such as "120,00".
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Fixture whose payables belong to supplier 3, with helpers that write one directly by SQL and
// read it back as a single line.
class Alteracoes : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'IMOBILIARIA')");
  }
  // Writes value 100, interest 5 and total 105, unsettled. The number is the row count plus one,
  // so the third payable gets 000003; a null history is stored as NULL.
  std::int64_t conta(const char* historico, const char* emissao = "2026-03-01", const char* vencimento = "2026-03-20") {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, NumParcela, QtdParcela, "
                    "Valor, ValorJuros, Total, Historico) VALUES (3, 'CP', LPAD(1 + (SELECT COUNT(*) FROM tcontasp t), "
                    "6, '0'), :pE, :pV, '01', '01', 100, 5, 105, :pH)",
                    {{"pE", emissao}, {"pV", vencimento}, {"pH", historico ? db::Param(historico) : db::Param(nullptr)}})
            .lastInsertId);
  }
  // IFNULL spells out a missing history, because CONCAT_WS would leave a NULL out and the field
  // would vanish from the line.
  std::string linha(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', Emissao, Vencimento, Valor, Total, IFNULL(Historico, 'NULL')) FROM tcontasp "
                 "WHERE Controle = :pC",
                 {{"pC", k}});
  }
};

// An empty return means no refusal, not that something changed, so each call is followed by a look
// at the row.
TEST_F(Alteracoes, TheIssueDateKeepsItsReasonAndNeverPassesTheDueDate) {
  const auto a = conta("Aluguel"), b = conta(nullptr);
  EXPECT_EQ(pagar::AlteraEmissaoContaP(c(), a, "erro", {2026, 3, 20}), "");
  EXPECT_EQ(linha(a), "2026-03-20|2026-03-20|100.00|105.00|Aluguel [Motivo da Alteração de Data: erro]");
  EXPECT_EQ(pagar::AlteraEmissaoContaP(c(), a, "de novo", {2026, 3, 21}), "");  // after the due date: nothing
  EXPECT_EQ(linha(a), "2026-03-20|2026-03-20|100.00|105.00|Aluguel [Motivo da Alteração de Data: erro]");
  // Without a reason no note is written and the history stays NULL; the next call shows a reason
  // becoming the whole history.
  EXPECT_EQ(pagar::AlteraEmissaoContaP(c(), b, "", {2026, 3, 2}), "");
  EXPECT_EQ(linha(b), "2026-03-02|2026-03-20|100.00|105.00|NULL");
  EXPECT_EQ(pagar::AlteraEmissaoContaP(c(), b, "erro", {2026, 3, 3}), "");
  EXPECT_EQ(linha(b), "2026-03-03|2026-03-20|100.00|105.00|[Motivo da Alteração de Data: erro]");
  c().execute("UPDATE tcontasp SET Quitacao = '2026-03-05' WHERE Controle = :pC", {{"pC", b}});
  EXPECT_EQ(pagar::AlteraEmissaoContaP(c(), b, "", {2026, 3, 4}), pagar::kJaRecebido);
}

// The new total is 120,00 plus the 5,00 of interest already on the row, hence 125,00. The ordinary
// payable is refused.
TEST_F(Alteracoes, TheRecurringValueTakesTheInterestIntoItsTotal) {
  const auto a = conta(nullptr), r = conta("Aluguel");
  c().execute("UPDATE tcontasp SET Recorrente = 9 WHERE Controle = :pC", {{"pC", r}});
  // A fixed moment with one-digit hour, minute and second parts shows that the note pads them to
  // 09:05:07.
  const rtl::DateTime agora{{2026, 3, 10}, {9, 5, 7}};
  EXPECT_EQ(pagar::AlteraValorRecorrenteContaP(c(), a, d("120,00"), agora),
            "Este Lacamento de Contas a Pagar não é do tipo recorrente.");
  EXPECT_EQ(pagar::AlteraValorRecorrenteContaP(c(), r, d("120,00"), agora), "");
  EXPECT_EQ(linha(r), "2026-03-01|2026-03-20|120.00|125.00|Aluguel [Menu Alterar Valor Conta a Pagar Recorrente usado "
                      "em: 10/03/2026 09:05:07]");
}

// Each payable stands for one case: a is free to move, b is issued on the 15th, q is settled.
TEST_F(Alteracoes, DueDatesMoveOnlyOnOpenPayablesNotBeforeTheirIssue) {
  const auto a = conta(nullptr), b = conta(nullptr, "2026-03-15"), q = conta(nullptr);
  c().execute("UPDATE tcontasp SET Quitacao = '2026-03-02' WHERE Controle = :pC", {{"pC", q}});
  EXPECT_EQ(pagar::AlteraVencimentoContaP(c(), a, {2026, 3, 1}), "");  // the issue date itself
  EXPECT_EQ(linha(a), "2026-03-01|2026-03-01|100.00|105.00|NULL");
  EXPECT_EQ(pagar::AlteraVencimentoContaP(c(), a, {2026, 2, 28}), "");  // before it: nothing
  EXPECT_EQ(linha(a), "2026-03-01|2026-03-01|100.00|105.00|NULL");
  EXPECT_EQ(pagar::AlteraVencimentoContaP(c(), q, {2026, 4, 1}), pagar::kJaRecebido);
  // The return value counts the rows moved. Only a qualifies: the 10th lies before b's issue date,
  // and q is settled.
  EXPECT_EQ(pagar::AlteraVencimentoTudoContaP(c(), {a, b, q}, {2026, 3, 10}), 1);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY Controle) FROM tcontasp"),
            "2026-03-10,2026-03-20,2026-03-20");
  EXPECT_EQ(pagar::AlteraVencimentoTudoContaP(c(), {b, q}, {2026, 3, 10}), 0);
}

TEST_F(Alteracoes, MoneyReports) {
  c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'DINHEIRO', 'C'), (2, 'BANCO', 'D'), "
              "(3, 'DINHEIRO', 'D')");
  // The last entry falls in April and must stay out of the March reports; account 9 has no row in
  // tcaixaconta.
  c().execute(
      "INSERT INTO tcaixa (Conta, Documento, Numero, Data, Hora, Credito, Debito, Historico) VALUES "
      "(1, 'CX', '000001', '2026-03-02', '08:00:00', 100.10, NULL, 'venda'), (1, 'CX', '000002', '2026-03-03', "
      "'09:00:00', 50.00, NULL, NULL), (2, 'CX', '000003', '2026-03-03', '10:00:00', NULL, 300.00, 'aluguel'), "
      "(3, 'CX', '000004', '2026-03-04', '11:00:00', NULL, 20.05, 'troco'), (9, 'CX', '000005', '2026-03-04', "
      "'12:00:00', 1.00, NULL, NULL), (1, 'CX', '000006', '2026-04-01', '08:00:00', 999.00, NULL, NULL)");
  // Credits are 1,00 + 150,10 = 151,10 and debits 300,00 + 20,05 = 320,05, so the difference is
  // -168,95. The rows are ordered by account name, with the nameless one first.
  const auto b = pagar::RelatorioBalancete(c(), {2026, 3, 1}, {2026, 3, 31});
  // Two accounts named DINHEIRO stay apart; the entry of an account without a row has no name.
  const std::vector<std::vector<std::string>> esperado{
      {"9", "", "R$ 1,00", "R$ 0,00"},
      {"2", "BANCO", "R$ 0,00", "R$ 300,00"},
      {"1", "DINHEIRO", "R$ 150,10", "R$ 0,00"},
      {"3", "DINHEIRO", "R$ 0,00", "R$ 20,05"},
      {"", "Totais =====>", "R$ 151,10", "R$ 320,05"},
      {"", "Diferença =====>", "R$ -168,95", ""},
      {"", "Quantidade de Registros: 4", "", ""}};
  EXPECT_EQ(b.linhas, esperado);
  EXPECT_EQ(b.titulo, "Relatorio de Balancete do Caixa - Tipo da Conta Todas as Contas do Caixa - Período: 01/03/2026 a  "
                      "31/03/2026");
  EXPECT_EQ(pagar::ContasMovDinheiro("0"), std::vector<std::int64_t>{0});
  // The space before 3 is ignored, and the item that is no number and the empty one at the end are
  // dropped.
  EXPECT_EQ(pagar::ContasMovDinheiro("1, 3,x,"), (std::vector<std::int64_t>{1, 3}));
  // No entry belongs to account 0, so the three lines left are the closing ones.
  auto m = pagar::RelatorioMovDinheiro(c(), pagar::ContasMovDinheiro("0"), {2026, 3, 1}, {2026, 3, 31}, true);
  ASSERT_EQ(m.linhas.size(), 3u);
  EXPECT_EQ(m.linhas[0][5], "R$ 0,00");
  EXPECT_EQ(m.linhas[2][0], "Quantidade de Registros: 0");
  // Three entries, latest first, and three closing lines: 100,10 + 50,00 = 150,10 of credit, less
  // 20,05 of debit, leaves 130,05.
  m = pagar::RelatorioMovDinheiro(c(), {1, 3}, {2026, 3, 1}, {2026, 3, 31}, true);
  ASSERT_EQ(m.linhas.size(), 6u);
  EXPECT_EQ(m.linhas[0][2], "000004");
  EXPECT_EQ(m.linhas[1][2], "000002");
  EXPECT_EQ(m.linhas[2][2], "000001");
  EXPECT_EQ(m.linhas[3][5], "R$ 150,10");
  EXPECT_EQ(m.linhas[3][6], "R$ 20,05");
  EXPECT_EQ(m.linhas[4][5], "R$ 130,05");
  // With the last argument false the two lines of sums are left out, so the count follows the
  // three entries directly.
  m = pagar::RelatorioMovDinheiro(c(), {1, 3}, {2026, 3, 1}, {2026, 3, 31}, false);
  ASSERT_EQ(m.linhas.size(), 4u);
  EXPECT_EQ(m.linhas[3][0], "Quantidade de Registros: 3");
}

}  // namespace
