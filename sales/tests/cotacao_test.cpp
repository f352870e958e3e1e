// The quotation register: the typing rules, the list's statement by field, period and
// own quotations, the save's checks and NULLs, and the screen's insert, alter under the
// lock, delete, the size opener and the caller's history.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "sales/Cotacao.h"
#include "sales/FCotacao.h"
#include "sales/FRCotacao.h"
#include "sales/TelasVendas.h"
#include "registry/products/FConProduto.h"
#include "platform/ui/screens.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

using V = std::vector<std::string>;

// Feeds the keys one by one, as a user would type them. The key rule gets the text so far and
// returns the whole new text, or nothing when it refuses the key, in which case the text stays as
// it was and the next key is tried.
std::string digita(const std::string& teclas, bool placa, bool celular = false) {
  std::string t;
  for (char k : teclas)
    if (auto n = placa ? vendas::TeclaPlaca(t, k) : vendas::TeclaTelefone(t, k, celular)) t = *n;
  return t;
}

// Each case gives the keys typed and the text they must leave. In "19a3-2.22111x1" the letters and
// punctuation are refused and the ten digits left give "(19)3222-1111"; in "1AB-C" the leading
// digit and the early hyphen are refused, leaving "ABC".
TEST(TeclasCotacao, PhoneAndPlateMasks) {
  struct Caso {
    const char* teclas;
    bool placa, celular;
    const char* resultado;
  } casos[] = {
      {"1932221111", false, false, "(19)3222-1111"},
      {"19a3-2.22111x1", false, false, "(19)3222-1111"},  // only digits land
      {"19977776666", false, true, "(19)9.7777-6666"},
      {"abc1234", true, false, "ABC-1234"},
      {"ABC1D23", true, false, "ABC1D23"},
      {"ABC1D234", true, false, "ABC1D23"},  // a new plate is complete at seven
      {"1AB-C", true, false, "ABC"},          // letters first
      {"ABC-1X2", true, false, "ABC1X2"},     // a letter at the fifth place: the hyphen goes
  };
  for (const auto& k : casos) EXPECT_EQ(digita(k.teclas, k.placa, k.celular), k.resultado) << k.teclas;
  // Backspace goes through the same rule as the other keys: removing the 3 keeps the closed area
  // code.
  EXPECT_EQ(vendas::TeclaTelefone("(19)3", '\b', false), "(19)");
}

TEST(TeclasCotacao, BranchDigitOfTheCompanyNumber) {
  // The branch is the four-digit group after the first eight digits, read with or without
  // punctuation: 11222333 0003 81 gives 3, and 11222333 0001 81 gives 1.
  EXPECT_EQ(vendas::DigitoFilial("11.222.333/0003-81"), 3);
  EXPECT_EQ(vendas::DigitoFilial("11222333000181"), 1);
  EXPECT_FALSE(vendas::DigitoFilial("123.456.789-09"));  // a CPF has no branch
  EXPECT_FALSE(vendas::DigitoFilial(""));
}

class Cotacoes : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL)");
    // Role and user are globals that outlive a test, so TearDown puts them back to 0. Role 1 is
    // the one with AcessoCompleto 'S'.
    PapelLogado = 1;
    UsuarioLogado = 1;
    // ValidaCotacao refuses operator 0, so user 1 needs a salesperson of its own before the screen
    // can save a quotation.
    c().execute("UPDATE tvend SET Usuario = 1 WHERE Controle = 1");
    c().execute("INSERT INTO tvend (Controle, Nome) VALUES (2, 'OUTRO')");
    // The 0002 group of this number is where the 2 in FilialPadrao comes from when the screen
    // saves.
    c().execute("INSERT INTO tempresa (Controle, Empresa, CNPJ) VALUES (1, 'PNEUS SOL', '11222333000281')");
    c().execute("INSERT INTO tmedida (Controle, Medida) VALUES (4, '175/70R13')");
    c().execute("INSERT INTO fp_modelo (codigo_modelo, codigo_marca, modelo) VALUES (50, 5, 'GOL 1.0')");
    // Ativo is 'N' here, yet the screen test still finds this branch in DBFilial and saves it as
    // FilialIndicada 9.
    c().execute("INSERT INTO tfilial (Controle, Nome, Ativo) VALUES (9, 'FILIAL NORTE', 'N')");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Inserts straight into the table, past the checks and the typing mask, so the phone must be
  // given as bare digits, the form GravaCotacao stores. Hora is the same in each row, so the order
  // of the list rests on the dates.
  std::int64_t linha(const std::string& nome, const std::string& celular, const std::string& data,
                     std::int64_t operador = 1) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcotacao (Nome, Celular, Data, Hora, Medida, Veiculo, Operador, FilialIndicada) VALUES "
                    "(:pN, :pC, :pD, '10:00', 4, 50, :pO, 9)",
                    {{"pN", nome}, {"pC", celular}, {"pD", data}, {"pO", operador}})
            .lastInsertId);
  }
  // Runs the built statement against the test database and keeps the order of the rows, so the
  // comparisons check sorting as well as filtering.
  V nomes(const vendas::FiltroCotacao& f) {
    const auto q = vendas::ConsultaCotacoes(f);
    V r;
    for (const auto& l : c().query(q.sql, q.params)) r.push_back(l["Nome"].asString());
    return r;
  }
  // Period 2 puts no limit on the dates, so a test narrows only what it sets itself. The fixed
  // hoje is the day from which period 0 takes its month and year.
  vendas::FiltroCotacao filtro() {
    vendas::FiltroCotacao f;
    f.periodo = 2;
    f.hoje = {2026, 12, 20};
    return f;
  }
  // A quotation that passes every check of ValidaCotacao when given a nonzero operator. The
  // landline and the notes stay empty, which the save test relies on to see NULLs.
  vendas::Cotacao nova() {
    vendas::Cotacao k;
    k.nome = "ANA";
    k.celular = "(19)9.7777-6666";
    k.medida = 4;
    k.veiculo = 50;
    k.filialIndicada = 9;
    return k;
  }
};

TEST_F(Cotacoes, ListByFieldPeriodAndOwnQuotations) {
  linha("ANA", "19977776666", "2026-12-14");
  linha("BETO", "19911112222", "2026-12-16", 2);
  // This row has neither a phone nor an operator, so it drops out as soon as the list is filtered
  // by phone or by salesperson.
  c().execute("INSERT INTO tcotacao (Nome, Data, Hora) VALUES ('SEMFONE', '2026-12-18', '09:00')");
  EXPECT_EQ(nomes(filtro()), (V{"SEMFONE", "BETO", "ANA"}));  // newest first
  auto f = filtro();
  f.campo = 3;
  EXPECT_EQ(nomes(f), (V{"BETO", "ANA"}));  // no phone to match: left out even by an empty text
  // Matches inside the stored digits: 7777 is within 19977776666 but not within 19911112222.
  f.criterio = "7777";
  EXPECT_EQ(nomes(f), V{"ANA"});
  f.campo = 6;  // salesperson
  f.criterio = "OUT";
  EXPECT_EQ(nomes(f), V{"BETO"});
  f = filtro();
  f.periodo = 0;
  f.dia = 15;  // from the 15th of this month
  EXPECT_EQ(nomes(f), (V{"SEMFONE", "BETO"}));
  f = filtro();
  f.periodo = 1;
  // Both ends of the period are included, so a period of a single day still finds that day's row.
  f.inicial = {2026, 12, 14};
  f.final_ = {2026, 12, 14};
  EXPECT_EQ(nomes(f), V{"ANA"});
  // Without the right to see all: only the user's salesperson; none without one.
  f = filtro();
  f.todas = false;
  f.operador = 2;
  EXPECT_EQ(nomes(f), V{"BETO"});
  // Operator 0 must not be read as no restriction, nor match the SEMFONE row, whose Operador is
  // NULL.
  f.operador = 0;
  EXPECT_TRUE(nomes(f).empty());
}

TEST_F(Cotacoes, SaveChecksAndNulls) {
  // Each case spoils one thing in a valid quotation, or passes operator 0. An empty message means
  // that the quotation is accepted. A landline typed as Celular gets the same message as an empty
  // one.
  struct Caso {
    void (*muda)(vendas::Cotacao&);
    std::int64_t operador;
    const char* mensagem;
  } casos[] = {
      {[](vendas::Cotacao& k) { k.nome.clear(); }, 1, "O Nome tem que ser preenchido."},
      {[](vendas::Cotacao& k) { k.celular = "(19)3222-1111"; }, 1, "O Celular tem que ser preenchido."},
      {[](vendas::Cotacao& k) { k.medida = 0; }, 1, "A Medida tem que ser preenchido."},
      {[](vendas::Cotacao& k) { k.veiculo = 0; }, 1, "A Veiculo tem que ser preenchido."},
      {[](vendas::Cotacao& k) { k.filialIndicada = 0; }, 1, "A Filial indicada tem que ser preenchido."},
      {[](vendas::Cotacao&) {}, 0, "Vendedor não associado ao usuario que voce esta logado."},
      {[](vendas::Cotacao&) {}, 1, ""},
  };
  for (const auto& k : casos) {
    // A fresh quotation for each case, so that the fault of one does not carry over and hide the
    // message of the next.
    auto q = nova();
    k.muda(q);
    const auto r = vendas::ValidaCotacao(q, k.operador);
    EXPECT_EQ(r ? r->mensagem : "", k.mensagem);
  }
  auto k = nova();
  k.obs = "ligar depois";
  vendas::GravaCotacao(c(), k, agora_, 1, "11222333000281");
  // The first save writes the generated key back into the object; the second save, finding it set,
  // alters that row instead of inserting another.
  ASSERT_GT(k.controle, 0);
  const db::Params p{{"pC", k.controle}};
  // CONCAT_WS skips NULL arguments, which would shift the parts after them, so the nullable
  // columns are wrapped in IFNULL. FilialPadrao 2 comes from the 0002 group of the company number
  // passed to the save.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, IFNULL(Telefone, 'NULL'), Celular, Data, Hora, Operador, FilialPadrao, "
                  "IFNULL(Telemarketing, 'NULL'), Obs) FROM tcotacao WHERE Controle = :pC",
                  p),
            "ANA|NULL|19977776666|2026-03-02|10:30:00|1|2|NULL|ligar depois");
  // An alteration that empties a field clears its column; a company number without a
  // branch saves without the digit instead of failing.
  k.obs.clear();
  k.telefone = "(19)3222-1111";
  vendas::GravaCotacao(c(), k, agora_, 1, "ABC");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', IFNULL(Obs, 'NULL'), Telefone, IFNULL(FilialPadrao, 'NULL')) FROM tcotacao "
                  "WHERE Controle = :pC",
                  p),
            "NULL|1932221111|NULL");
  vendas::ExcluiCotacao(c(), k.controle);
  // The row is already gone, and deleting nothing is an error rather than a silent success.
  EXPECT_THROW(vendas::ExcluiCotacao(c(), k.controle), std::runtime_error);
}

TEST_F(Cotacoes, ScreenInsertAlterUnderTheLockDeleteAndPrint) {
  auto* t = new TF_Cotacao(c());
  // The fixed clock makes the saved date fall on 02/03/2026, the day that the default period
  // covers, so the new row shows in the list.
  t->agora = [this] { return agora_; };
  // Runs the background work at once on the calling thread, so the history is already filled when
  // the next line looks at it.
  t->emSegundoPlano = [](std::function<void()> f) { f(); };
  t->show();
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Navegando");
  t->BotaoInserirClick();
  EXPECT_EQ(t->PageControl->currentIndex(), 1);
  t->EditNome->setText("ana");
  // Goes through the screen's own key handling, which builds the mask; setText would put the text
  // in without it.
  for (char k : std::string("19977776666")) t->Digita(t->EditCelular, k);
  EXPECT_EQ(t->EditCelular->text(), "(19)9.7777-6666");
  // A refused save leaves the screen inserting with what was typed, so the lines below only fill
  // what is missing and save again.
  t->BotaoSalvarClick();
  EXPECT_EQ(s_.lastText(), "A Medida tem que ser preenchido.");
  t->DBMedida->setCurrentIndex(t->DBMedida->findText("175/70R13"));
  t->DBModeloVeic->setCurrentIndex(0);
  t->DBFilial->setCurrentIndex(t->DBFilial->findText("FILIAL NORTE"));
  t->BotaoSalvarClick();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // The name was typed in lower case and is stored in capitals, and the phone loses its mask.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, Celular, Medida, Veiculo, FilialIndicada, FilialPadrao) FROM tcotacao"),
            "ANA|19977776666|4|50|9|2");
  EXPECT_EQ(t->Status, "Navegando");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);  // today's, in the default period
  EXPECT_EQ(t->LabelRegistros->text(), "1 Registros encontrados.");

  // Another workstation is altering it: refused.
  const std::string k = campo("SELECT Controle FROM tcotacao");
  c().execute("UPDATE tcotacao SET Edit = 'A'");
  t->DBGrid1->selectRow(0);
  t->BotaoAlterarClick();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t->Status, "Navegando");
  // The lock set above stops the deletion too: the row is still there.
  t->BotaoExcluirClick();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcotacao"), "1");
  t->Efetuardesbloqueio1Click();
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'NULL') FROM tcotacao"), "NULL");
  // Altered under its own lock, which the save releases.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterarClick();
  EXPECT_EQ(t->Status, "Alterando");
  EXPECT_EQ(campo("SELECT Edit FROM tcotacao"), "A");
  EXPECT_EQ(t->EditCelular->text(), "(19)9.7777-6666");
  // The history: the quotation itself, listed once for its phone.
  EXPECT_EQ(t->ListViewCotacao->topLevelItemCount(), 1);
  t->MemoObs->setPlainText("retorna amanha");
  t->BotaoSalvarClick();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Obs, IFNULL(Edit, 'NULL')) FROM tcotacao"), "retorna amanha|NULL");

  std::vector<std::string> impressos;
  // Takes the place of showing the report and keeps its text, gathered from the elements of each
  // band on each page.
  t->mostraImpressao = [&](report::Document d) {
    std::string x;
    for (const auto& p : d.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements) x += e->plainText().toStdString() + "\n";
    impressos.push_back(x);
  };
  t->BotaoImprimirClick();
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_NE(impressos[0].find("PNEUS SOL"), std::string::npos);
  EXPECT_NE(impressos[0].find("Periodo: Periodo entre datas de 02/03/2026 a 02/03/2026"), std::string::npos);
  EXPECT_NE(impressos[0].find("Quantidade de Registros: 1"), std::string::npos);

  // Deleted after the notice.
  s_.queueAnswer(ui::Answer::Yes);
  t->DBGrid1->selectRow(0);
  t->BotaoExcluirClick();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcotacao WHERE Controle = :pC", {{"pC", k}}), "0");
  delete t;
}

TEST_F(Cotacoes, OpenedWithASizeAndTheCallersSalesInTheBranches) {
  // A branch's database: here the local one itself, reachable by the branch's account.
  const auto p = db_.params();
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, BancoDados, Usuario, Senha) VALUES "
              "(3, 'FILIAL SUL', :pH, :pP, :pB, :pU, :pS)",
              {{"pH", p.host.empty() ? std::string("127.0.0.1") : p.host},
               {"pP", static_cast<std::int64_t>(p.port)},
               {"pB", p.database},
               {"pU", p.user},
               {"pS", p.password}});
  const auto cli = cliente("ANA SOUZA");
  // The phone is the link to the history: the sale is reached through the customer who has this
  // Celular, while the quotation carries the number itself.
  c().execute("UPDATE tcli SET Celular = '19977776666' WHERE Controle = :pC", {{"pC", cli}});
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total) VALUES ('NC', '000042', :pC, 1, "
              "'2026-02-20', 99.9)",
              {{"pC", cli}});
  linha("ANA", "19977776666", "2026-02-01");
  auto* t = new TF_Cotacao(c());
  t->agora = [this] { return agora_; };
  t->emSegundoPlano = [](std::function<void()> f) { f(); };
  // Has to be set before show(), which then opens straight into a new quotation with this size
  // chosen.
  t->Medida = 4;
  t->show();
  EXPECT_EQ(t->Status, "Inserindo");
  EXPECT_EQ(t->DBMedida->currentText(), "175/70R13");
  t->EditCelular->setText("(19)9.7777-6666");
  t->EditFoneExit(t->EditCelular);
  // Lets whatever was posted to the event loop run before the lists are counted.
  QCoreApplication::processEvents();
  ASSERT_EQ(t->ListViewCotacao->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewCotacao->topLevelItem(0)->text(12), "Local");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(0), "FILIAL SUL");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(8), "000042");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(10), "99,90");
  // An invalid number is refused and emptied.
  t->EditCelular->setText("123");
  t->EditFoneExit(t->EditCelular);
  EXPECT_EQ(s_.lastText(), "Numero invalido.");
  EXPECT_TRUE(t->EditCelular->text().isEmpty());
  // Cancelling closes the screen opened with a size.
  t->BotaoCancelarClick();
  // Closing must only hide the screen, since the test still reads it here and deletes it below.
  EXPECT_FALSE(t->isVisible());
  delete t;
}

}  // namespace

namespace {

// Puts one text on each line and drops the empty ones, so neighbouring cells of a report row
// follow each other and can be searched for as "OUTRO\n1\n".
std::string textosDoc(const report::Document& d) {
  std::string x;
  for (const auto& p : d.pages)
    for (const auto& b : p.bands)
      for (const auto& e : b.elements)
        if (!e->plainText().isEmpty()) x += e->plainText().toStdString() + "\n";
  return x;
}

TEST_F(Cotacoes, QuotationsVersusSalesCounts) {
  c().execute("INSERT INTO tcotacaovendadesc (Origem, Descricao) VALUES ('L', 'Verde: loja local'), ('T', 'Azul claro: "
              "telemarketing')");
  c().execute("INSERT INTO toperador (Controle, Nome) VALUES (7, 'BIA')");
  // Sales 000001 to 000003 go to salesperson 1 and 000004 to salesperson 2. Sale 000003 gets no
  // row in tcotacaovenda, so no count includes it.
  for (const char* n : {"000001", "000002", "000003", "000004"})
    c().execute("INSERT INTO tvenda (Documento, Numero, Vendedor, Data, Total) VALUES ('NC', :pN, :pV, '2026-03-01', 10)",
                {{"pN", std::string(n)}, {"pV", std::int64_t{std::string(n) == "000004" ? 2 : 1}}});
  c().execute("INSERT INTO tvenda (Documento, Numero, Vendedor, Data, Total) VALUES ('NC', '000005', 1, '2026-01-01', 10)");
  c().execute("INSERT INTO tcotacaovenda (Cotacao, Origem, Documento, Numero, Operador) VALUES (1, 'L', 'NC', '000001', "
              "NULL), (2, 'T', 'NC', '000002', 7), (3, 'L', 'NC', '000004', NULL), (4, 'L', 'NC', '000005', NULL)");
  const rtl::Date di{2026, 3, 1}, df{2026, 3, 31};
  const auto local = textosDoc(vendas::ImprimeCotacaoVenda(c(), vendas::CotacaoVenda::Local, di, df, agora_));
  EXPECT_NE(local.find("Listagem cotações local x vendas realizadas"), std::string::npos);
  // VENDEDOR has 000001 and 000002, the second being of origin T, and OUTRO has 000004.
  EXPECT_NE(local.find("VENDEDOR\n2\nOUTRO\n1\n"), std::string::npos) << local;  // largest first; 000005 is outside
  // The total adds up the sales, 2 + 1, while the quantity of records counts the lines of the
  // report, one for each salesperson.
  EXPECT_NE(local.find("Total: 3\nQuantidade de Registros: 2"), std::string::npos) << local;
  const auto todos = textosDoc(vendas::ImprimeCotacaoVenda(c(), vendas::CotacaoVenda::Todos, di, df, agora_));
  // The same three sales grouped by origin: 000001 and 000004 under L, 000002 under T.
  EXPECT_NE(todos.find("Verde: loja local\n2\nAzul claro: telemarketing\n1\n"), std::string::npos) << todos;
  const auto tele = textosDoc(vendas::ImprimeCotacaoVenda(c(), vendas::CotacaoVenda::Telemarketing, di, df, agora_));
  // Grouped by telemarketing operator: only 000002 has one, so the links with a NULL Operador are
  // left out.
  EXPECT_NE(tele.find("BIA\n1\n"), std::string::npos) << tele;
  EXPECT_NE(tele.find("Total: 1\nQuantidade de Registros: 1"), std::string::npos) << tele;
  EXPECT_NE(tele.find("PNEUS SOL"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Cotacoes, OpenedFromTheSaleEditorKeepsItsFilter) {
  const auto k = linha("ANA", "19977776666", "2025-01-10");  // outside today's period
  // A visible dialog with this object name is enough to stand for an open sale editor.
  QDialog venda;
  venda.setObjectName("F_Venda");
  venda.show();
  auto* t = new TF_Cotacao(c());
  t->agora = [this] { return agora_; };
  // The filter is set and run before show(), which must leave it alone: with today's period the
  // quotation of 2025 would vanish from the grid.
  t->ComboBoxCampos->setCurrentIndex(1);  // Controle
  t->ComboBoxPeriodo->setCurrentIndex(2);  // Todos lancamentos
  t->EditCriterioRapido->setText(QString::number(k));
  t->BotaoConsultarClick();
  t->show();
  EXPECT_EQ(t->ComboBoxPeriodo->currentIndex(), 2);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), k);
  delete t;
}

// F9 on a product of the lookup opens the register (as the program registers it) straight
// into a new quotation of the product's tyre size, also from inside the sale editor.
TEST_F(Cotacoes, F9DaConsultaDeProdutoAbreCotacaoDaMedida) {
  vendas::registraTelasVendas(c());
  const auto pneu = c().execute("INSERT INTO tproduto (Produto, Medida, Venda) VALUES ('PNEU 175/70R13', 4, 300)").lastInsertId;
  (void)pneu;
  for (const bool comVenda : {false, true}) {
    // The dialog exists in both passes but is shown only in the second, so a hidden one must not
    // change the result.
    QDialog venda;
    venda.setObjectName("F_Venda");
    if (comVenda) venda.show();
    auto* t = new TF_ConProduto(c());
    t->show();
    t->EditCriterioRapido->setText("PNEU");  // searched as typed
    ASSERT_EQ(t->DBGrid1->model()->rowCount(), 1);
    t->DBGrid1->selectRow(0);
    std::string visto;
    // Queued before the key is sent, because F9 opens a modal screen and keyClick does not return
    // until it closes. The callback runs inside that screen's event loop, notes its state and
    // rejects it. If no quotation screen is active, visto stays empty and the comparison fails.
    QTimer::singleShot(0, [&visto] {
      auto* d = qobject_cast<TF_Cotacao*>(QApplication::activeModalWidget());
      if (!d) return;
      visto = (d->Status + "|" + d->DBMedida->currentText()).toStdString();
      d->reject();
    });
    QTest::keyClick(t->DBGrid1, Qt::Key_F9);
    EXPECT_EQ(visto, "Inserindo|175/70R13") << (comVenda ? "with the sale editor open" : "alone");
    delete t;
  }
}

}  // namespace
