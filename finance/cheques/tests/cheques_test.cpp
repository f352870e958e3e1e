// Cheques on the private server: the save checks in their order, the search with its
// bound text, passing a received cheque on (the issued cheque, the link both ways, one
// transaction; an unsaved cheque saved first; no supplier refused), deleting the issued
// cheque returning the received one to deposit, and the two printed lists read back with
// pdftotext.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "access/CatalogoFuncoes.h"
#include "access/Logado.h"
#include "finance/cheques/Cheques.h"
#include "finance/cheques/FCheque.h"
#include "finance/cheques/FCheque1.h"
#include "finance/cheques/FChequeRepassar.h"
#include "finance/cheques/FListCheque.h"
#include "finance/cheques/RListCheque.h"
#include "platform/report/pdf.h"
#include "registry/customers/FConCliente.h"
#include "sales/tests/BaseDocumento.h"

#include <QBuffer>
#include <unistd.h>

namespace {

using rtl::Decimal;
using cheques::kEmitido;
using cheques::kRecebido;

// Every test starts with banks 1 and 2, two customers, supplier 4 and payment type 3. The cheques
// built by `recebido` point at bank 1 and payment type 3 by number, and the issued cheques use
// supplier 4 the same way, so a changed code in the inserts has to be changed in the tests too.
class Cheques : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tbancos (ID, CODIGO, NOME) VALUES (1, '001', 'BANCO DO BRASIL'), (2, '237', 'BRADESCO')");
    silva_ = cliente("JOSE SILVA");
    souza_ = cliente("ANA SOUZA");
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (4, 'PNEUS SUL')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome) VALUES (3, 'CHEQUE')");
  }
  // Fills every field the save checks ask for, so a test only alters what it is about. `valor` is
  // display text with a decimal comma, as "1.234,50". The deposit date stays empty, which makes
  // the cheque one still to deposit. Issued cheques are built here too: `cliente` then carries the
  // supplier's code and `entrada` the date of issue.
  cheques::Cheque recebido(std::int64_t cliente, const char* emitente, const char* valor, rtl::Date bomPara) {
    cheques::Cheque ch;
    ch.pessoa = cliente;
    ch.emitente = emitente;
    ch.bancoID = 1;
    ch.agencia = "1234";
    ch.numCheque = "850001";
    ch.valor = Decimal::parseDisplay(valor);
    ch.entrada = rtl::Date{2026, 5, 2};
    ch.bomPara = bomPara;
    ch.tipoVenda = 3;
    return ch;
  }
  // Takes the cheque by value, so the caller's copy stays as it was and can be saved again as
  // another row. The returned code is the one to use afterwards, since the copy the save worked on
  // is gone.
  std::int64_t grava(const cheques::TipoCheque& t, cheques::Cheque ch) { return cheques::GravaCheque(c(), t, ch, true); }
  // Reads the two columns that passing on changes, with "-" for NULL: "-|-" is a cheque to
  // deposit, "2026-05-10|7" one passed on as issued cheque 7. The IFNULL is needed because
  // CONCAT_WS skips NULL arguments, which would leave one lone value without telling which column
  // it came from.
  std::string recebidoLinha(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', IFNULL(Deposito, '-'), IFNULL(RepassadoPara, '-')) FROM tcheques WHERE "
                 "Controle = :pC",
                 {{"pC", k}});
  }
  // Returns the text of a PDF as pdftotext lays it out, with a form feed after each page. The
  // process id in the file name keeps test programs running side by side from overwriting each
  // other's file. If the command yields nothing the result is empty, and the searches for expected
  // words then fail.
  static std::string texto(const std::string& pdf) {
    const auto arquivo = std::filesystem::temp_directory_path() / ("cheques_" + std::to_string(::getpid()) + ".pdf");
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream still open here could leave pdftotext reading a file cut short.
    std::ofstream(arquivo, std::ios::binary) << pdf;
    std::string r;
    if (FILE* p = ::popen(("pdftotext -layout '" + arquivo.string() + "' -").c_str(), "r")) {
      char b[4096];
      std::size_t n;
      while ((n = std::fread(b, 1, sizeof b, p)) > 0) r.append(b, n);
      ::pclose(p);
    }
    std::filesystem::remove(arquivo);
    return r;
  }
  std::int64_t silva_ = 0, souza_ = 0;
};

TEST_F(Cheques, TheSaveChecksRunInTheirOrder) {
  // A customer chosen, nothing else: the drawer is named first.
  cheques::Cheque ch;
  ch.pessoa = silva_;
  // Message i is what the check must report while fields 0 to i-1 are filled and field i is not;
  // `preenche[i]` then fills that field. The two arrays go in step, so a check that is added or
  // moved has to be added or moved in both, and the count of 7 in the loop adjusted.
  const char* esperadas[] = {"O Emitente tem que ser preenchido.", "O Banco tem que ser preenchido.",
                             "A Agencia tem que ser preenchido.", "O Numero do cheque tem que ser preenchido.",
                             "O Valor tem que ser preenchido.", "A Data de entrada tem que ser preenchido.",
                             "Data de Bom para tem que ser preenchido."};
  // The last values are chosen at the edge of what passes: `Decimal{}` is a value that is present
  // but zero, and the date to cash, 1 April, lies a month before the entry of 1 May. The checks
  // therefore ask whether a field is filled, not whether its content is plausible.
  const std::function<void()> preenche[] = {[&] { ch.emitente = "X"; }, [&] { ch.bancoID = 1; },
                                            [&] { ch.agencia = "1"; },  [&] { ch.numCheque = "1"; },
                                            [&] { ch.valor = Decimal{}; }, [&] { ch.entrada = rtl::Date{2026, 5, 1}; },
                                            [&] { ch.bomPara = rtl::Date{2026, 4, 1}; }};
  for (std::size_t i = 0; i < 7; ++i) {
    const auto r = cheques::VerificaCheque(kRecebido, ch);
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->mensagem, esperadas[i]);
    preenche[i]();
  }
  EXPECT_FALSE(cheques::VerificaCheque(kRecebido, ch)) << "a zero value and a date to cash before the entry pass";
  cheques::Cheque vazio;
  EXPECT_EQ(cheques::VerificaCheque(kRecebido, vazio)->mensagem, "O Cliente tem que ser preenchido.");
  EXPECT_EQ(cheques::VerificaCheque(kEmitido, vazio)->mensagem, "O Fornecedor tem que ser preenchido.");
  // The cheque is complete by now, so emptying the entry date leaves one thing to report. The
  // received cheque called it "Data de entrada" in the loop; the same field of an issued one is
  // "Data de saida".
  ch.pessoa = 4;
  ch.entrada.reset();
  EXPECT_EQ(cheques::VerificaCheque(kEmitido, ch)->mensagem, "A Data de saida tem que ser preenchido.");
}

// The cheques are saved in another order than their dates to cash: a on 20 May, b on 10 May, the
// deposited one on 1 May and the quote one on 30 May. An answer in order of saving would thus
// fail. `b` belongs to ANA SOUZA and is found by its drawer alone.
TEST_F(Cheques, TheSearchFindsCustomerOrDrawerWithTheTextBound) {
  const auto a = grava(kRecebido, recebido(silva_, "JOSE SILVA", "100,00", {2026, 5, 20}));
  const auto b = grava(kRecebido, recebido(souza_, "MARCOS SILVA", "50,00", {2026, 5, 10}));
  auto dep = recebido(souza_, "PEDRO SILVA", "70,00", {2026, 5, 1});
  dep.deposito = rtl::Date{2026, 5, 3};
  const auto c3 = grava(kRecebido, dep);
  const auto quote = grava(kRecebido, recebido(souza_, "D'AVILA", "10,00", {2026, 5, 30}));
  // Joins the codes in the order the rows came, as "2,1,", so one comparison checks both which
  // cheques were found and how they were sorted.
  const auto codigos = [](const db::Result& r) {
    std::string s;
    for (const auto& l : r) s += l["Controle"].asString() + ",";
    return s;
  };
  const auto k = [](std::int64_t x) { return std::to_string(x) + ","; };
  EXPECT_EQ(codigos(cheques::BuscaCheques(c(), kRecebido, "SILVA", true)), k(b) + k(a)) << "by BomPara";
  EXPECT_EQ(codigos(cheques::BuscaCheques(c(), kRecebido, "SILVA", false)), k(c3) + k(b) + k(a));
  // The apostrophe would end the text literal if the search were pasted into the SQL; bound as a
  // parameter it is an ordinary character to look for.
  EXPECT_EQ(codigos(cheques::BuscaCheques(c(), kRecebido, "D'AV", true)), k(quote));
  EXPECT_EQ(cheques::OrdemCheques(c(), kRecebido), (std::vector<std::int64_t>{c3, b, a, quote}));
  // Texts are kept in upper case.
  auto m = recebido(silva_, "maria", "1,00", {2026, 6, 1});
  m.agencia = "ab12";
  const auto x = grava(kRecebido, m);
  EXPECT_EQ(campo("SELECT CONCAT(Emitente, '/', Agencia, '/', Valor) FROM tcheques WHERE Controle = :pC", {{"pC", x}}),
            "MARIA/AB12/1.00");
}

TEST_F(Cheques, PassingOnLinksBothChequesAndDeletingTheIssuedOneUndoesIt) {
  auto ch = recebido(silva_, "JOSE SILVA", "150,00", {2026, 5, 20});
  ch.controle = 15;
  ASSERT_EQ(cheques::GravaCheque(c(), kRecebido, ch, true), 15);
  // Supplier 0 means none chosen. The count after it shows that the refusal comes before anything
  // is written, so no half-made issued cheque stays behind.
  EXPECT_EQ(cheques::RepassaCheque(c(), 15, {0, {2026, 5, 10}, "", ""}).recusa, "O Fornecedor tem que ser preenchido.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tchequese"), "0");
  // The pass-on date, 10 May, becomes both the issued cheque's `Saida` and the received cheque's
  // `Deposito`, while the date to cash stays 20 May. Document and number come from this call, and
  // "com" is stored as "COM". The new cheque has no deposit date or payment type of its own, hence
  // the closing "-|-".
  const auto r = cheques::RepassaCheque(c(), 15, {4, {2026, 5, 10}, "com", "000123"});
  ASSERT_EQ(r.recusa, "");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Fornecedor, Emitente, Valor, BomPara, NumCheque, Agencia, Saida, BancoID, "
                  "Documento, Numero, RepassadoDe, IFNULL(Deposito, '-'), IFNULL(TipoVenda, '-')) FROM tchequese"),
            "4|JOSE SILVA|150.00|2026-05-20|850001|1234|2026-05-10|1|COM|000123|15|-|-");
  EXPECT_EQ(recebidoLinha(15), "2026-05-10|" + std::to_string(r.emitido));
  EXPECT_TRUE(cheques::Repassado(*cheques::LeCheque(c(), kRecebido, 15)));
  // Another date makes no difference: a cheque that already has its link is refused, and the count
  // of 1 shows no second issued cheque was created.
  EXPECT_EQ(cheques::RepassaCheque(c(), 15, {4, {2026, 5, 11}, "", ""}).recusa, "Este cheque ja foi repassado.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tchequese"), "1");
  // The company's own cheque deleted: no received cheque changes.
  cheques::Cheque proprio = recebido(4, "VORLEN PECAS", "80,00", {2026, 5, 25});
  const auto own = grava(kEmitido, proprio);
  // This cheque has no received one behind it, so the delete must leave the link of cheque 15
  // alone. It would fail if the delete cleared more than the received cheque tied to the deleted
  // code.
  cheques::ExcluiChequeEmitido(c(), own);
  EXPECT_EQ(recebidoLinha(15), "2026-05-10|" + std::to_string(r.emitido));
  // The passed-on cheque deleted: the received one is to deposit again.
  cheques::ExcluiChequeEmitido(c(), r.emitido);
  EXPECT_EQ(recebidoLinha(15), "-|-");
  EXPECT_FALSE(cheques::Repassado(*cheques::LeCheque(c(), kRecebido, 15)));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tchequese"), "0");
}

TEST_F(Cheques, TheListsShowTheChequesToDepositInThePeriod) {
  const auto a = grava(kRecebido, recebido(silva_, "JOSE SILVA", "1.234,50", {2026, 5, 31}));
  // Customer 0 and bank 0 match no row, yet the cheque has to appear in the list with both names
  // empty rather than drop out. It can be stored like this because `GravaCheque` accepts it; the
  // refusal of empty fields is the work of `VerificaCheque`.
  auto semBanco = recebido(0, "SEM NOME", "0,40", {2026, 5, 1});
  semBanco.bancoID = 0;
  grava(kRecebido, semBanco);
  auto dep = recebido(souza_, "DEPOSITADO", "9,00", {2026, 5, 15});
  dep.deposito = rtl::Date{2026, 5, 16};
  grava(kRecebido, dep);
  grava(kRecebido, recebido(souza_, "DEPOIS", "9,00", {2026, 6, 1}));
  // Its date to cash, 20 May, lies inside the period; it is left out because passing it on filled
  // its deposit date.
  const auto repassar = grava(kRecebido, recebido(souza_, "REPASSADO", "9,00", {2026, 5, 20}));
  ASSERT_EQ(cheques::RepassaCheque(c(), repassar, {4, {2026, 5, 10}, "", ""}).recusa, "");
  // Both ends of the period count: the cheque of 1 May comes first and the one of 31 May second,
  // while the one of 1 June stays out.
  const auto l = cheques::ConsultaListaCheques(c(), kRecebido, {2026, 5, 1}, {2026, 5, 31});
  ASSERT_EQ(l.size(), 2u) << "deposited, passed on and later cheques are left out";
  EXPECT_EQ(l[0].nome + "|" + l[0].banco, "|");
  EXPECT_EQ(l[1].controle, std::to_string(a));
  cheques::ListaCheques lista{false, {"AUTO PECAS VORLEN", "RUA A - CENTRO", "CURITIBA - PR Tel: 4133334444"},
                              "01/05/2026 a  31/05/2026", {{2026, 5, 31}, {9, 30, 0}}, l};
  const std::string t = texto(cheques::PdfListaCheques(lista));
  // The total is 1.234,50 + 0,40 = 1.234,90, so the cheque without customer or bank is summed as
  // well. The period goes in with two spaces after the "a" and is looked for with one, as the text
  // read back from the page has it.
  for (const char* esperado : {"AUTO PECAS VORLEN", "Listagem de Cheques Recebidos", "Período: 01/05/2026 a 31/05/2026",
                               "Imp: 31/05/2026 09:30:00", "Código", "Cliente", "Entrada", "Bom Para", "Origem",
                               "JOSE SILVA", "1.234,50", "BANCO DO BRASIL", "Agencia. 1234", "Numero. 850001",
                               "Emitente. SEM NOME", "Total de Cheques: R$ 1.234,90"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
  // The issued list: the supplier's heading and the deposit column; an empty period totals R$ ,00.
  cheques::ListaCheques vazia{true, {"AUTO PECAS VORLEN"}, "01/07/2026 a  31/07/2026", {{2026, 7, 1}, {8, 0, 0}},
                              cheques::ConsultaListaCheques(c(), kEmitido, {2026, 7, 1}, {2026, 7, 31})};
  const std::string e = texto(cheques::PdfListaCheques(vazia));
  for (const char* esperado : {"Listagem de Cheques Emitidos", "Fornecedor", "Saida", "Depositado", "Total de Cheques: R$ ,00"})
    EXPECT_NE(e.find(esperado), std::string::npos) << esperado << "\n" << e;
  // Amounts below one real print without a zero before the comma: 0,40 gives "R$ ,40", just as the
  // empty list above totals "R$ ,00".
  EXPECT_EQ(cheques::TotalCheques(*Decimal::parseDisplay("0,40")), "R$ ,40");
  EXPECT_TRUE(cheques::ConsultaListaCheques(c(), kRecebido, {2026, 5, 31}, {2026, 5, 1}).empty())
      << "a first date after the second lists nothing";
}

// Forty cheques are enough to run past one page, and the assertion on the page count guards that:
// if the layout ever fitted them on a single page, the test would stop there instead of passing
// without having checked a second page.
TEST_F(Cheques, TheListsColumnHeadingsHeadEveryPage) {
  for (int i = 0; i < 40; ++i) {
    const std::string emitente = "EMITENTE " + std::to_string(i);
    grava(kRecebido, recebido(silva_, emitente.c_str(), "10,00", {2026, 5, 20}));
  }
  cheques::ListaCheques lista{false, {"AUTO PECAS VORLEN"}, "01/05/2026 a  31/05/2026", {{2026, 5, 31}, {9, 30, 0}},
                              cheques::ConsultaListaCheques(c(), kRecebido, {2026, 5, 1}, {2026, 5, 31})};
  const std::string t = texto(cheques::PdfListaCheques(lista));
  std::vector<std::string> paginas;
  // Cuts the text at the form feeds. The last piece has none, so its end becomes the text's size;
  // `i` is then size + 1 and the loop ends.
  for (std::size_t i = 0, f; i <= t.size(); i = f + 1) {
    f = t.find('\f', i);
    if (f == std::string::npos) f = t.size();
    // Keeps only pages with a cheque on them. The search is for capitals, so it meets the drawers'
    // names ("EMITENTE 0") and not the printed label "Emitente.". A find beyond `f` belongs to a
    // later page, and no find at all gives npos, which is never below `f`.
    if (t.find("EMITENTE", i) < f) paginas.push_back(t.substr(i, f - i));
  }
  ASSERT_GE(paginas.size(), 2u) << t;
  for (const auto& p : paginas) {
    const auto cabecalho = p.find("Código"), primeiro = p.find("Emitente. EMITENTE");
    EXPECT_NE(cabecalho, std::string::npos) << p;
    EXPECT_LT(cabecalho, primeiro) << "the headings come before the page's first cheque\n" << p;
    for (const char* c : {"Cliente", "Entrada", "Bom Para", "Origem", "Valor"})
      EXPECT_NE(p.find(c), std::string::npos) << c << "\n" << p;
  }
  EXPECT_EQ(t.find("Listagem de Cheques Recebidos", paginas[0].size()), std::string::npos) << "the title only once";
}

// Both cheque screens save under "Botao Alterar" and delete under "Botao Excluir" of
// their own class: a role can be granted each, and one refused keeps the row as it was.
TEST_F(Cheques, ARoleIsGrantedOrRefusedSavingAndDeletingOnEachChequeScreen) {
  // With `AcessoCompleto` NULL the role has no blanket access, so what it may do depends on its
  // rows in tpapelfuncao. Those are copied from tfuncao inside the loop, which is why the function
  // catalogue is brought up to date first.
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'FINANCEIRO', NULL)");
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  // `PapelLogado` is a global that would carry over into the next test. Resetting it in a
  // destructor also covers a failed ASSERT, which returns from the test at once.
  struct VoltaPapel {
    ~VoltaPapel() { PapelLogado = 0; }
  } volta;
  PapelLogado = 2;
  auto emitido = recebido(4, "PROPRIO", "80,00", {2026, 5, 20});
  const struct {
    const char* classe;
    const cheques::TipoCheque& tipo;
    cheques::Cheque cheque;
    const char* gravado;  // its value as the column holds it
    std::function<TelaCheque*()> abre;
  } telas[] = {
      {"TF_Cheque", kRecebido, recebido(silva_, "JOSE SILVA", "120,00", {2026, 5, 20}), "120.00",
       [this] { return new TF_Cheque(c()); }},
      {"TF_Cheque1", kEmitido, emitido, "80.00", [this] { return new TF_Cheque1(c()); }},
  };
  for (const auto& tela : telas) {
    // Refused comes before granted, and each round wipes the grants and saves a fresh cheque,
    // because the granted round ends with its cheque deleted.
    for (const bool concedido : {false, true}) {
      SCOPED_TRACE(std::string(tela.classe) + (concedido ? " concedido" : " negado"));
      c().execute("DELETE FROM tpapelfuncao");
      // Writes one row for each function of this screen's class, all "S" or all "N", so saving and
      // deleting are granted or refused together.
      c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, :pH FROM tfuncao WHERE "
                  "Formulario = :pF",
                  {{"pH", std::string(concedido ? "S" : "N")}, {"pF", std::string(tela.classe)}});
      const std::int64_t k = grava(tela.tipo, tela.cheque);
      const std::string tabela = tela.tipo.tabela;
      // MAX without a GROUP BY gives one row even when no cheque matches; its NULL then reads "-".
      // A deleted cheque can so be told from an unchanged one with the same query.
      const auto valor = [&] {
        return campo("SELECT IFNULL(MAX(Valor), '-') FROM " + tabela + " WHERE Controle = :pC", {{"pC", k}});
      };
      auto* t = tela.abre();
      t->show();
      // `setText` does not emit `editingFinished`, so the signal that opens the typed code is sent
      // by hand.
      t->EditControle->setText(QString::number(k));
      emit t->EditControle->editingFinished();
      ASSERT_EQ(t->Atual(), k);
      t->EditValor->setText("99,90");
      s_.clear();
      t->BotaoGravar->click();
      EXPECT_EQ(valor(), concedido ? "99.90" : tela.gravado);
      if (!concedido) EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
      // A granted save leaves a new empty row on the page, so the cheque has to be opened again
      // before it can be deleted.
      t->EditControle->setText(QString::number(k));
      emit t->EditControle->editingFinished();
      s_.clear();
      // The answer must be waiting before the click, since the confirmation is asked and answered
      // while `click()` runs.
      s_.queueAnswer(ui::Answer::Yes);
      t->BotaoExcluir->click();
      EXPECT_EQ(valor(), concedido ? "-" : tela.gravado);
      if (!concedido) EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
      t->close();
    }
  }
}

// Logs in a role with full access, so the access checks of the screens don't get in the way of
// what these tests look at. The two login globals are set back in `TearDown`, which also runs
// after a failed assertion.
class TelasCheques : public Cheques {
 protected:
  void SetUp() override {
    Cheques::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
    Cheques::TearDown();
  }
};

TEST_F(TelasCheques, AnUnsavedReceivedChequeIsSavedAndPassedOn) {
  auto* t = new TF_Cheque(c());
  // Fixes the screen's date, so the entry date filled on focus can be compared with 02/05/2026 on
  // whatever day the test runs.
  t->hoje = [] { return rtl::Date{2026, 5, 2}; };
  t->show();
  // F1 on the customer box: the lookup's choice comes back into it.
  t->mostraConsultaCliente = [](QDialog& d) {
    // Takes the place of showing the lookup: it searches for "ANA" and accepts the result in code,
    // so nothing waits for a user. The cast holds only as long as the customer box opens a
    // `TF_ConCliente`.
    auto& consulta = static_cast<TF_ConCliente&>(d);
    consulta.EditCriterioRapido->setText("ANA");
    consulta.AtualizaConsulta();
    consulta.Bt2Click();
  };
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(t->DbPessoa, &f1);
  EXPECT_EQ(t->DbPessoa->currentText(), "ANA SOUZA");
  t->DbPessoa->setCurrentIndex(t->DbPessoa->findText("JOSE SILVA"));
  // Focus events are sent straight to the fields, which spares the test from depending on an
  // active window. The order matters: the drawer's default is taken from the customer, so the
  // customer is chosen first.
  QFocusEvent entra(QEvent::FocusIn);
  QApplication::sendEvent(t->EditEntrada, &entra);
  EXPECT_EQ(t->EditEntrada->text(), "02/05/2026") << "entering the empty entry date fills today";
  QApplication::sendEvent(t->EditEmitente, &entra);
  EXPECT_EQ(t->EditEmitente->text(), "JOSE SILVA") << "the drawer defaults to the customer";
  t->DbBanco->setCurrentIndex(t->DbBanco->findText("BRADESCO"));
  t->EditAgencia->setText("0101");
  t->EditNumCheque->setText("000099");
  t->EditBomPara->setText("20/05/2026");
  // Without a value the save stops at it.
  s_.clear();
  t->BotaoGravar->click();
  EXPECT_EQ(s_.lastText(), "O Valor tem que ser preenchido.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcheques"), "0");
  t->EditValor->setText("250,75");
  std::int64_t emitido = 0;
  // Stands in for opening the pass-on dialog and receives the code of the received cheque, which
  // exists only because the button saved the page first. The first try has no supplier and is
  // refused; the second, on the same dialog, goes through and hands out the issued cheque's code.
  t->abreRepasse = [&](std::int64_t recebido) {
    TF_ChequeRepassar r(c(), recebido);
    s_.clear();
    r.Repassar();
    EXPECT_EQ(s_.lastText(), "O Fornecedor tem que ser preenchido.");
    r.DbFornecedor->setCurrentIndex(r.DbFornecedor->findText("PNEUS SUL"));
    r.EditData->setDate(QDate(2026, 5, 10));
    r.Repassar();
    EXPECT_EQ(s_.lastText(), "Repasse efetuado com sucesso.");
    emitido = r.Emitido();
  };
  t->BotaoRepassar->click();
  // Stays 0 if the hook was never called or the pass-on failed, so the test stops here before
  // using a code that no cheque has.
  ASSERT_GT(emitido, 0);
  const auto k = std::stoll(campo("SELECT Controle FROM tcheques"));
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Emitente, Valor, BancoID) FROM tcheques"), "JOSE SILVA|250.75|2");
  EXPECT_EQ(recebidoLinha(k), "2026-05-10|" + std::to_string(emitido));
  EXPECT_EQ(t->LabelDeposito->text(), "Repassado");
  EXPECT_EQ(t->BotaoRepassar->text(), "Repassado");
  EXPECT_FALSE(t->BotaoRepassar->isEnabled());
  EXPECT_FALSE(t->EditDeposito->isEnabled());
  // The search page: "&A Depositar" leaves it out (its deposit date is the pass-on's).
  t->PageControl1->setCurrentWidget(t->TabConsulta);
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  t->RGTodos->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text(), "R$ 250,75");
  t->close();
  // The issued screen deletes it: the received cheque is to deposit again.
  auto* e = new TF_Cheque1(c());
  e->show();
  e->EditControle->setText(QString::number(emitido));
  emit e->EditControle->editingFinished();
  EXPECT_EQ(e->Atual(), emitido);
  EXPECT_EQ(e->DbPessoa->currentText(), "PNEUS SUL");
  // Deleting on the issued screen goes through the same undo as `ExcluiChequeEmitido`: the
  // received cheque loses both its deposit date and its link.
  s_.queueAnswer(ui::Answer::Yes);
  e->BotaoExcluir->click();
  EXPECT_EQ(recebidoLinha(k), "-|-");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tchequese"), "0");
  e->close();
}

TEST_F(TelasCheques, TheIssuedScreenOffersThePaymentTypesAndTheListPreviews) {
  auto* e = new TF_Cheque1(c());
  e->show();
  ASSERT_EQ(e->DbTipoVenda->count(), 1);
  EXPECT_EQ(e->DbTipoVenda->itemText(0), "CHEQUE");
  // A typed code no cheque has keeps the new row with that code.
  e->EditControle->setText("77");
  // No issued cheque has code 77, so nothing is opened, but the code is kept: the row saved
  // further down starts with 77.
  emit e->EditControle->editingFinished();
  e->DbPessoa->setCurrentIndex(e->DbPessoa->findText("PNEUS SUL"));
  e->DbTipoVenda->setCurrentIndex(0);
  e->DbBanco->setCurrentIndex(0);
  for (const auto& [w, v] : {std::pair{e->EditEmitente, "PROPRIO"}, {e->EditAgencia, "1"}, {e->EditNumCheque, "2"},
                             {e->EditValor, "10.5"}, {e->EditEntrada, "02/05/2026"}, {e->EditBomPara, "30/05/2026"}})
    w->setText(v);
  // A typed "." is the decimal comma.
  emit e->EditValor->textEdited("10.5");
  // `setText` emits no `textEdited`, so the point stayed until the signal was sent by hand. "10.5"
  // becomes "10,5", which is saved as 10.50 and printed as 10,50.
  EXPECT_EQ(e->EditValor->text(), "10,5");
  s_.clear();
  ASSERT_TRUE(e->Gravar()) << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Controle, Fornecedor, TipoVenda, Valor, IFNULL(RepassadoDe, '-')) FROM tchequese"),
            "77|4|3|10.50|-");
  TF_ListCheque l(c(), kEmitido, e);
  // With the clock at 30 May the proposed period runs from the first of the month to that day, 1
  // to 30 May. The cheque just saved is to be cashed on the 30th, so it is listed only because the
  // last day counts.
  l.agora = [] { return rtl::DateTime{{2026, 5, 30}, {8, 0, 0}}; };
  std::vector<std::string> textos;
  // Replaces the preview window: the document is written to memory as PDF and read back as text.
  // The buffer has to be open for writing before `writePdf` gets it.
  l.mostra = [&](report::Document d) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    report::writePdf(d, b);
    textos.push_back(texto(bytes.toStdString()));
  };
  l.show();
  EXPECT_EQ(l.DataInicial->date(), QDate(2026, 5, 1));
  EXPECT_EQ(l.DataFinal->date(), QDate(2026, 5, 30));
  l.BotaoVisualizar->click();
  ASSERT_EQ(textos.size(), 1u);
  EXPECT_NE(textos[0].find("Período: 01/05/2026 a 30/05/2026"), std::string::npos) << textos[0];
  EXPECT_NE(textos[0].find("PNEUS SUL"), std::string::npos) << textos[0];
  EXPECT_NE(textos[0].find("Total de Cheques: R$ 10,50"), std::string::npos) << textos[0];
  e->close();
}

}  // namespace
