// Employee vouchers on the private server: the save with its cash-book debit in the open
// cycle (refused without one), the alteration that replaces the entry, the deletion that
// frees the number and removes the entry, the origin rules, the settlement copied into a
// mix-up, the splits to the cent, and the authorization form read back from its PDF.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "access/Logado.h"
#include "platform/report/pdf.h"
#include "sales/credits/FValeR.h"
#include "sales/credits/Vale.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using creditos::GravaVale;
using creditos::OpcoesVale;
using creditos::Vale;

// Fixture with three employees, a debit account and two cash cycles, of which number 2 is open.
// Tests start from the valid voucher of vale(), change what they need and save through grava with
// the options in o_; caixa() then shows the resulting cash book as one string.
class Vales : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tfunc (Controle, Nome, RgInscEst, CpfCnpj) VALUES (5, 'JOAO DA SILVA', '12.345.678-9', "
                "'52998224725'), (6, 'MARIA', NULL, NULL), (7, 'PEDRO', NULL, NULL)");
    // Key 9 is the account vale() debits. Ativo is left unset, and the first test shows that NULL
    // there still lets the entry be posted.
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo, GeraVale) VALUES (9, 'VALES', 'D', 'S')");
    // Entries go to cycle 2. The closed cycle 1 is there so that a test can move an entry into it.
    c().execute("INSERT INTO tcaixaabertfecham (Controle, Status) VALUES (1, 'Fechado'), (2, 'Aberto')");
    o_.hora = {10, 15, 0, 0};
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // The total is the text as typed, with a comma for decimals and a point for thousands. The
  // database gives it back as 1234.50 for "1.234,50".
  static Vale vale(const char* total) {
    Vale v;
    v.funcionario = 5;
    v.emissao = {2026, 3, 15};
    v.vencimento = {2026, 3, 31};
    v.descricao = "ADIANTAMENTO";
    v.numParcela = "01";
    v.qtdParcela = "01";
    v.totalDigitado = total;
    v.contaDebito = 9;
    return v;
  }
  // Returns the voucher's number on success and the refusal message otherwise, so one comparison
  // tells both outcomes apart. A controle of 0 inserts; another value alters the voucher with that
  // key.
  std::string grava(const Vale& v, std::int64_t controle = 0) {
    const auto r = GravaVale(c(), v, controle, o_);
    return r.recusa ? r.recusa->mensagem : r.numero;
  }
  // Turns a voucher number into the key that alterations, deletions and splits take.
  std::int64_t chave(const std::string& numero) {
    return std::stoll(campo("SELECT Controle FROM tvale WHERE Numero = :pN", {{"pN", numero}}));
  }
  // Joins the entries in key order. With no rows GROUP_CONCAT gives NULL, which arrives as
  // "<NULL>"; that is how the tests recognise an empty cash book.
  std::string caixa() {
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Conta, Numero, NumOrigem, Data, Hora, Debito, "
                 "COALESCE(Historico, 'NULL'), CaixaAbertFecham) ORDER BY Controle SEPARATOR ' / ') FROM tcaixa");
  }
  OpcoesVale o_;
};

TEST_F(Vales, ASavedVoucherIsOneDebitOfTheOpenCycleAndAnAlterationReplacesIt) {
  ASSERT_EQ(grava(vale("1.234,50")), "000001");
  EXPECT_EQ(caixa(), "9|000001|000001|2026-03-15|10:15:00|1234.50|JOAO DA SILVA|2");
  auto v = vale("100,00");
  o_.hora = {11, 0, 0, 0};
  ASSERT_EQ(grava(v, chave("000001")), "000001");
  // The entry is a new one: its own number went from 000001 to 000002 and its time to 11:00, while
  // NumOrigem still points to voucher 000001.
  EXPECT_EQ(caixa(), "9|000002|000001|2026-03-15|11:00:00|100.00|JOAO DA SILVA|2");
  EXPECT_EQ(campo("SELECT Total FROM tvale"), "100.00");
  // Posting off, or an inactive account: the alteration leaves no entry.
  o_.lancaCaixa = false;
  grava(v, chave("000001"));
  EXPECT_EQ(caixa(), "<NULL>");
  o_.lancaCaixa = true;
  // Has no visible effect while the account is inactive. It shows in the last check, where the
  // entry comes back with a NULL history.
  o_.comHistorico = false;
  c().execute("UPDATE tcaixaconta SET Ativo = 'N'");
  grava(v, chave("000001"));
  EXPECT_EQ(caixa(), "<NULL>");
  c().execute("UPDATE tcaixaconta SET Ativo = NULL");
  grava(v, chave("000001"));
  // Numbered 000003, so the two alterations that posted nothing used up no cash-book number.
  EXPECT_EQ(caixa(), "9|000003|000001|2026-03-15|11:00:00|100.00|NULL|2");
}

TEST_F(Vales, WithoutAnOpenCycleNothingIsWritten) {
  c().execute("UPDATE tcaixaabertfecham SET Status = 'Fechado'");
  EXPECT_EQ(grava(vale("50,00")), creditos::kCicloFechado);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "0");
  // Without a debit account nothing is posted, so no cycle is needed.
  auto v = vale("50,00");
  v.contaDebito = 0;
  // Gets 000001, so the refused save above did not consume a number.
  EXPECT_EQ(grava(v), "000001");
}

TEST_F(Vales, SaveChecksInOrder) {
  struct Caso {
    const char* nome;
    // A plain function pointer suffices because the lambdas capture nothing. Each one spoils a
    // single field of an otherwise valid voucher, so the message can be tied to that field.
    void (*muda)(Vale&);
    const char* mensagem;
  } casos[] = {
      {"sem funcionario", [](Vale& v) { v.funcionario = 0; }, "O Funcionario tem que ser preenchido."},
      {"sem descricao", [](Vale& v) { v.descricao.clear(); }, "A Descrição tem que ser preenchida."},
      {"parcela", [](Vale& v) { v.numParcela = "1"; }, "O Numero da Parcela tem que ser preenchido com 2 digitos."},
      {"parcelas", [](Vale& v) { v.qtdParcela = ""; }, "A Quantidade de parcelas tem que ser preenchido com 2 digitos."},
      {"zero", [](Vale& v) { v.totalDigitado = "0,00"; }, "O Total tem que ser preenchido."},
      {"vazio", [](Vale& v) { v.totalDigitado = "1"; }, "O Total tem que ser preenchido."},
      // A decimal point is not read as thousands ("12.50" is not 1.250,00).
      {"ponto decimal", [](Vale& v) { v.totalDigitado = "12.50"; }, "'12.50' não é um valor válido para o Total."},
  };
  for (const auto& k : casos) {
    auto v = vale("10,00");
    k.muda(v);
    EXPECT_EQ(grava(v), k.mensagem) << k.nome;
  }
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "0");
}

TEST_F(Vales, OriginRulesAndTheStandAloneNumber) {
  o_.origemObrigatoria = true;
  auto v = vale("10,00");
  v.docOrigem = "ORC";
  v.numOrigem = "000012";
  EXPECT_EQ(grava(v), "Documento e ou Numero de origem não localizado.");
  // Refused with a different message than the unknown 000012: an origin number that is not in its
  // six-digit form is turned down as not filled in.
  v.numOrigem = "12";
  EXPECT_EQ(grava(v), "O Numero de Origem tem que ser preenchido.");
  c().execute("INSERT INTO torc (Numero) VALUES ('000012')");
  v.numOrigem = "000012";
  EXPECT_EQ(grava(v), "000001");
  // A stand-alone voucher skips the check and draws its own origin number.
  v.docOrigem = "VLA";
  v.numOrigem = "";
  // Calls GravaVale directly because grava discards numOrigem. The origin is 000001 although the
  // voucher itself is 000002, so the two numbers run separately.
  const auto r = GravaVale(c(), v, 0, o_);
  EXPECT_EQ(r.numOrigem, "000001");
  EXPECT_EQ(campo("SELECT CONCAT(DocOrigem, NumOrigem) FROM tvale WHERE Numero = '000002'"), "VLA000001");
}

TEST_F(Vales, DeletingFreesTheNumberAndTheCashEntryButNotOfAClosedCycle) {
  for (int i = 0; i < 7; ++i) grava(vale("10,00"));
  EXPECT_EQ(creditos::ExcluiVale(c(), chave("000007")), "");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE NumOrigem = '000007'"), "0");
  // The highest number was freed, so it is handed out again before the sequence goes on to 000008.
  EXPECT_EQ(grava(vale("10,00")), "000007");
  EXPECT_EQ(grava(vale("10,00")), "000008");
  // An entry of a closed cycle stays: the voucher is kept, its amount cannot change.
  c().execute("UPDATE tcaixa SET CaixaAbertFecham = 1 WHERE NumOrigem = '000001'");
  EXPECT_NE(creditos::ExcluiVale(c(), chave("000001")), "");
  // Changing 10,00 to 20,00 would mean replacing an entry of a closed cycle, so it is refused. The
  // due date does not affect the entry, and that alteration passes.
  EXPECT_NE(grava(vale("20,00"), chave("000001")), "000001");
  auto v = vale("10,00");
  v.vencimento = {2026, 4, 30};
  EXPECT_EQ(grava(v, chave("000001")), "000001");
  // Still one entry and still in cycle 1: the accepted alteration did not replace it with one in
  // the open cycle.
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', MIN(CaixaAbertFecham)) FROM tcaixa WHERE NumOrigem = '000001'"), "1|1");
}

TEST_F(Vales, TheSettlementReachesTheOriginMixUp) {
  c().execute("INSERT INTO tinversao (Documento, Numero, Vendedor, Total) VALUES ('INV', '000004', 1, -10.00)");
  auto v = vale("10,00");
  v.docOrigem = "INV";
  v.numOrigem = "000004";
  v.quitacao = rtl::Date{2026, 3, 20};
  grava(v);
  EXPECT_EQ(campo("SELECT Quitacao FROM tinversao"), "2026-03-20");
  // Clearing the date matters as much as setting it: the mix-up must be reopened together with the
  // voucher.
  v.quitacao.reset();
  grava(v, chave("000001"));
  EXPECT_EQ(campo("SELECT COALESCE(Quitacao, 'aberto') FROM tinversao"), "aberto");
}

TEST_F(Vales, SplitsAddUpToTheCentWithTheRemainderOnTheLastPart) {
  grava(vale("100,00"));
  // 10000 cents over 3 is 3333 with 1 left, hence 33.33, 33.33 and 33.34. The original row becomes
  // the first part and passes from employee 5 to 6. An employee may appear twice, and with a list
  // of employees the parts keep the due date and stay 01 of 01.
  EXPECT_EQ(creditos::DivideVale(c(), chave("000001"), 3, {6, 7, 6}, {2026, 3, 15}), "");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, Funcionario, NumParcela, QtdParcela, Total, Vencimento) "
                  "ORDER BY Numero SEPARATOR ' / ') FROM tvale"),
            "000001|6|01|01|33.33|2026-03-31 / 000002|7|01|01|33.33|2026-03-31 / 000003|6|01|01|33.34|2026-03-31");
  // The split never touches the cash book.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "1");
  // Saves one voucher in an emptied table and splits it by instalments, which is what an empty
  // employee list means. The number is read back rather than assumed, because the table was
  // cleared by plain SQL.
  const auto vencimentos = [&](const char* total, int n, rtl::Date hoje) {
    c().execute("DELETE FROM tvale");
    grava(vale(total));
    const std::string numero = campo("SELECT Numero FROM tvale");
    EXPECT_EQ(creditos::DivideVale(c(), chave(numero), n, {}, hoje), "");
    return campo("SELECT GROUP_CONCAT(CONCAT_WS('|', NumParcela, QtdParcela, Total, Vencimento) ORDER BY NumParcela "
                 "SEPARATOR ' / ') FROM tvale");
  };
  // April has no day 31, so the second part falls on the 30th, but the third is back on the 31st:
  // the day comes from the original due date, not from the previous instalment.
  EXPECT_EQ(vencimentos("300,00", 3, {2026, 3, 15}),
            "01|03|100.00|2026-03-31 / 02|03|100.00|2026-04-30 / 03|03|100.00|2026-05-31");
  // The first part keeps its own due date, and the later ones count months from today. From
  // December 2027 that gives January 2028, then February, cut to the 29th in a leap year.
  EXPECT_EQ(vencimentos("300,00", 3, {2027, 12, 15}),
            "01|03|100.00|2026-03-31 / 02|03|100.00|2028-01-31 / 03|03|100.00|2028-02-29");
  const std::string doze = vencimentos("100,00", 12, {2026, 3, 15});
  // 10000 cents over 12 is 833 with 4 left, so eleven parts of 8.33 make 91.63 and the last takes
  // 8.37. Eleven months after March 2026 is February 2027, which ends on the 28th.
  EXPECT_TRUE(doze.ends_with("12|12|8.37|2027-02-28")) << doze;
  EXPECT_EQ(campo("SELECT SUM(Total) FROM tvale"), "100.00");
  const auto primeiro = chave(campo("SELECT MIN(Numero) FROM tvale"));
  // 13 and 1 lie just outside the accepted range; the 12 above and the 2 below are within it.
  EXPECT_NE(creditos::DivideVale(c(), primeiro, 13, {}, {2026, 3, 15}), "");
  EXPECT_NE(creditos::DivideVale(c(), primeiro, 1, {}, {2026, 3, 15}), "");
  // Employee 5 exists and 99 does not. One unknown key refuses the whole split, and the count
  // below confirms that no part was added.
  EXPECT_EQ(creditos::DivideVale(c(), primeiro, 2, {5, 99}, {2026, 3, 15}),
            "Controle do funcionario não localizado no cadastro.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvale"), "12");
  // Fewer cents than instalments: refused, the voucher stays whole.
  c().execute("DELETE FROM tvale");
  grava(vale("0,05"));
  EXPECT_EQ(creditos::DivideVale(c(), chave(campo("SELECT Numero FROM tvale")), 6, {}, {2026, 3, 15}),
            "O valor 0,05 não pode ser dividido em 6 parcelas: cada parcela tem que ser de pelo menos 0,01.");
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', MIN(Total), '|', QtdParcela) FROM tvale"), "1|0.05|01");
}

// Runs the same checks through the form. The two posting settings are written before the form is
// created, and its date and time are fixed so that the cash entry can be compared exactly.
class TelaVale : public Vales {
 protected:
  TF_ValeR* abre() {
    setConfig("CaixaLancaAutoValeR", "SIM");
    setConfig("CaixaLancaAutoValeRComHistorico", "SIM");
    auto* t = new TF_ValeR(c());
    t->hoje = [] { return rtl::Date{2026, 3, 15}; };
    t->hora = [] { return rtl::Time{9, 30, 0, 0}; };
    t->show();
    return t;
  }
};

TEST_F(TelaVale, TheScreenSavesPadsThePostingAndSplitsFromItsMenu) {
  auto* t = abre();
  t->BotaoInserir->click();
  // findText returns -1 for a missing text, which would leave the combo empty, so the employee
  // must already be in the table when the form opens.
  t->DbFuncionario->setCurrentIndex(t->DbFuncionario->findText("JOAO DA SILVA"));
  t->EditDocOrigem->setCurrentIndex(t->EditDocOrigem->findText("CX"));
  t->EditNumOrigem->setText("12");
  // setText does not emit editingFinished, so it is raised by hand to trigger the padding of "12"
  // to "000012".
  emit t->EditNumOrigem->editingFinished();
  t->DbContaDebito->setCurrentIndex(t->DbContaDebito->findText("VALES"));
  t->EditDescricao->setText("adiantamento");
  t->EditNumParcela->setText("01");
  t->EditQtdParcela->setText("01");
  t->EditTotal->setText("300,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, NumOrigem, Descricao, Total) FROM tvale"), "000001|000012|ADIANTAMENTO|300.00");
  EXPECT_EQ(caixa(), "9|000001|000001|2026-03-15|09:30:00|300.00|JOAO DA SILVA|2");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  // Both answers are queued first because trigger() runs the confirmation and the question for the
  // number of instalments before it returns.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("3");
  t->ParcelarVale1->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens parcelamento realizado com sucesso.");
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  // Column 3 holds the voucher number. After the split the grid stands on the last part created.
  EXPECT_EQ(t->DBGrid1->item(t->DBGrid1->currentRow(), 3)->text(), "000003");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("13");
  t->DividirValeentreFuncionarios1->trigger();
  EXPECT_EQ(s_.lastText(), "Quantidade de funcionarios não pode ser maior que 12.");
  t->close();
}

TEST_F(TelaVale, TheAuthorizationPrintsTheAmountDatesAndMonthNames) {
  c().execute("INSERT INTO tempresa (Controle, Empresa, CNPJ, Cidade) VALUES (1, 'PNEUS CENTRO', '11222333000181', "
              "'SAO PAULO')");
  auto v = vale("1.234,50");
  v.docOrigem = "CX";
  v.numOrigem = "000003";
  grava(v);
  auto* t = abre();
  std::vector<report::Document> docs;
  // Previa() returns a reference to a shared handler, so assigning to it diverts the preview into
  // docs. The lambda refers to this test's local vector and must be replaced before the vector
  // goes away, which the empty handler below does.
  TF_ValeR::Previa() = [&](report::Document d) { docs.push_back(std::move(d)); };
  t->ImprimirAutorizacao1->trigger();
  TF_ValeR::Previa() = [](report::Document d) {};
  ASSERT_EQ(docs.size(), 1u);
  QTemporaryDir dir;
  const QString pdf = dir.filePath("autorizacao.pdf");
  report::writePdf(docs[0], pdf);
  QProcess p;
  // Needs the pdftotext program on the path; "-" sends the text to standard output. If it cannot
  // start, waitForFinished returns false and the test stops there.
  p.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(p.waitForFinished());
  // simplified() turns line breaks and runs of spaces into single spaces, so the sentences below
  // match however the form wraps them.
  const QString texto = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  // Besides the wording, these check the formatting: punctuation added to the stored CPF and CNPJ
  // digits, an amount without a thousands point, month names in Portuguese, and the capitals of
  // the description and city reduced to initials.
  for (const char* parte :
       {"AUTORIZAÇÃO DE DESCONTO EM FOLHA DE PAGAMENTO", "Eu JOAO DA SILVA portador do RG: 12.345.678-9 e CPF: "
                                                          "529.982.247-25",
        "desta a empresa PNEUS CENTRO de CNPJ: 11.222.333/0001-81", "pertinentes ao mês de março de 2026",
        "no valor de R$ 1234,50 referente a Adiantamento cujo registro de origem é CX 000003 do dia 15 de março de 2026.",
        "Sao Paulo, 15 de março de 2026", "o presente na forma da lei. _________________________________________ JOAO DA SILVA"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  t->close();
}

}  // namespace
