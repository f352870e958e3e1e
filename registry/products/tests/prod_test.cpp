// The product registry screen: the list and its filters, insert, alter and delete with
// their checks and messages, the queues written with the save, the calculations on the
// page, the goods/services switch and the rights per field group.
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSignalSpy>
#include <memory>
#include <set>
#include <vector>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "BaseProduto.h"
#include "platform/os/paths.h"
#include "registry/import/tests/EscreveDbf.h"
#include "platform/ui/screens.h"
#include "registry/products/FProd.h"
#include "registry/products/TelasProduto.h"

namespace {

// Fixture for the TF_Prod tests. Windows open on the connection c() and are driven through their
// own widgets; results are read back from the grid, the tables and s_, which holds the message
// boxes shown and the answers queued for them. A test that expects a question queues its answer
// before the click that raises it.
class Prod : public BaseProduto {
 protected:
  TF_Prod* abre() {
    // The window is created without a parent and goes away through close(): the alteration test
    // shows it deleted once events run after closing. A test must therefore not touch t after
    // t->close().
    auto* t = new TF_Prod(c());
    // The clock is fixed before show(), so that whatever opening computes already uses it. The
    // expected dates in the tests hang on this day: the period 01/12 to 15/12, the price date
    // 2026-12-15 and the sale "20 days ago" of 2026-11-25.
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    t->show();
    return t;
  }
  // Finds the row by the key in column 0, not by position, so the tests don't depend on the sort
  // order. Only rows already read into the grid are searched; in a list longer than one page a
  // later product would not be found.
  void seleciona(TF_Prod* t, std::int64_t controle) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 0)->text().toLongLong() == controle) {
        t->DBGrid1->selectRow(i);
        return;
      }
    // FAIL() returns from this helper only, which is why it has to be void. The calling test goes
    // on with whatever row was selected before.
    FAIL() << controle;
  }
  // Types a new product's name and saves; answers the last box's text.
  std::string salvaNovo(TF_Prod* t, const QString& nome) {
    // Starts from the list, since it presses Inserir itself. After a refusal the screen stays in
    // "Inserindo" with the typed values, so a caller can correct one field and press BotaoSalvar
    // again without calling this a second time.
    t->BotaoInserir->click();
    t->EditProduto->setText(nome);
    // Cleared after Inserir and before Salvar, so the text answered can only come from the save.
    s_.clear();
    t->BotaoSalvar->click();
    return s_.lastText();
  }
};

TEST_F(Prod, ListSearchesByChooserFiltersAndPeriod) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'FILTROS'), (2, 'OLEOS')");
  // The second and third arguments of produto() are extra column names and their values, each
  // starting with a comma because they continue a list. This product has stock 1 against a minimum
  // of 5 and no purchase date, so it passes the low stock filter and stays out of the purchase
  // period.
  const auto f1 = produto("FILTRO DE AR", ", Grupo, Qtd, EstMinimo, CodigoBarras", ", 1, 1, 5, '7891234567895'");
  // The counterpart of f1: stock 9 is above the minimum of 5, and the purchase of 10 December
  // falls inside the default period.
  const auto f2 = produto("FILTRO DE OLEO", ", Grupo, Qtd, EstMinimo, DataUltimaCompra", ", 1, 9, 5, '2026-12-10'");
  // Bought on 30 November, one day before the default period starts, so it appears only after the
  // start date is moved back.
  produto("OLEO 20W50", ", Grupo, Qtd, DataUltimaCompra", ", 2, 3, '2026-11-30'");
  produto("OLEO O'REILLY", ", Grupo", ", 2");
  auto* t = abre();
  EXPECT_EQ(t->windowTitle(), "Cadastro de Produtos");
  EXPECT_EQ(t->LabelRegistros->text(), "4 Registros encontrados.");
  EXPECT_EQ(t->DBGrid1->horizontalHeaderItem(2)->text(), "Cod.Fabricante");
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text(), "FILTRO DE AR");  // ordered by name
  EXPECT_EQ(t->DBGrid1->item(0, 3)->text(), "FILTROS");

  QTest::keyClicks(t->EditCriterioRapido, "fi");  // two characters: no search yet
  EXPECT_EQ(t->DBGrid1->rowCount(), 4);
  // The third character starts the search, and "fil" in lower case finds both FILTRO names.
  QTest::keyClicks(t->EditCriterioRapido, "l");
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  t->EditCriterioRapido->setText("O'R");  // a quote is searched for as text
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->EditCriterioRapido->setText("7891234567895");  // "Todos Pesquisáveis" covers the bar code
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), f1);
  t->ComboBoxCampos->setCurrentText("Codigo de Barras");
  t->EditCriterioRapido->setText("7891234567895");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), f1);
  // "4567" is a middle piece of 7891234567895, so the bar code search matches any part of the code
  // and not just its start.
  t->EditCriterioRapido->setText("4567");
  EXPECT_EQ(t->DBGrid1->rowCount(), 1);
  t->ComboBoxCampos->setCurrentIndex(0);

  // Group filter, then stock below the minimum.
  t->CheckBoxGrupo->setChecked(false);
  // Unticking the box turns the group filter on. It also empties the quick search, so the two rows
  // counted below come from the group FILTROS alone.
  EXPECT_TRUE(t->EditCriterioRapido->text().isEmpty());
  EXPECT_TRUE(t->DBGrupoCons->isEnabled());
  ASSERT_EQ(t->DBGrupoCons->currentText(), "FILTROS");
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  // "B" keeps products whose stock is under their minimum: 1 against 5 stays, 9 against 5 goes. It
  // adds to the group filter instead of replacing it.
  t->RGEstoque->setCurrentText("B");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), f1);
  t->RGEstoque->setCurrentText("T");
  t->CheckBoxGrupo->setChecked(true);
  EXPECT_EQ(t->DBGrid1->rowCount(), 4);

  // "Data Ultima Compra": the month so far, newest first.
  t->ComboBoxCampos->setCurrentText("Data Ultima Compra");
  EXPECT_TRUE(t->GBPeriodo->isVisible());
  EXPECT_EQ(t->DataInicial->date(), QDate(2026, 12, 1));
  EXPECT_EQ(t->DataFinal->date(), QDate(2026, 12, 15));
  // Of the two dated products only f2 (10 December) lies between the 1st and the 15th; the
  // products without a purchase date are left out.
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), f2);
  EXPECT_EQ(t->DBGrid1->item(0, 12)->text(), "10/12/2026");
  // With the start at 1 November the purchase of 30 November comes in, and f2 stays first because
  // the order is newest first.
  t->DataInicial->setDate(QDate(2026, 11, 1));
  t->BotaoConsultar->click();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text().toLongLong(), f2);
  t->close();
}

// A large registry opens on its first page by name (ties by key), each page read as the
// grid reaches its end shows its prices as the first does, and the print and the export of
// a list opened on its first page take every product listed.
TEST_F(Prod, TheListReadsAPageAtATimeAndPrintAndExportTakeEveryRowListed) {
  // The factor 7 shares no divisor with 90, so the 320 rows run through 90 names out of order, and
  // each name occurs three or four times: i = 0 and i = 90 are both "PECA 100". The repeats make
  // the tie by key matter, and prices from 1000.5 up need the thousands separator.
  std::string sql = "INSERT INTO tproduto (Produto, Venda, TipoItemSped) VALUES ";
  for (int i = 0; i < 320; ++i)
    sql += std::string(i ? ", " : "") + "('PECA " + std::to_string(100 + (i * 7) % 90) + "', " +
           std::to_string(1000 + i) + ".5, '00 - MERCADORIA')";
  c().execute(sql);
  std::vector<std::string> todos;
  // The expected order comes from the database with the same sort, name and then key, so the grid
  // is compared with the real collation and not with one computed here.
  for (const auto& r : c().query("SELECT Controle FROM tproduto ORDER BY Produto, Controle"))
    todos.push_back(r["Controle"].asString());
  ASSERT_EQ(todos.size(), 320u);
  const auto coluna = [](QTableWidget* g, int col) {
    std::vector<std::string> r;
    for (int i = 0; i < g->rowCount(); ++i) r.push_back(g->item(i, col)->text().toStdString());
    return r;
  };
  auto* t = abre();
  EXPECT_EQ(coluna(t->DBGrid1, 0), std::vector<std::string>(todos.begin(), todos.begin() + 200));
  EXPECT_EQ(t->LabelRegistros->text(), "Mais de 200 Registros encontrados.");
  t->DBGrid1->setFocus();
  // Ctrl+End moves to the last loaded row, which makes the grid read the remaining 120. Only then
  // is the total known, so the label changes from "Mais de 200" to the exact 320.
  QTest::keyClick(t->DBGrid1, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(coluna(t->DBGrid1, 0), todos);
  EXPECT_EQ(t->LabelRegistros->text(), "320 Registros encontrados.");
  // Every row's price as the grid shows money, on both pages.
  const auto precos = coluna(t->DBGrid1, 10);
  for (std::size_t i = 0; i < todos.size(); ++i) {
    // Each price is looked up by the key of its row, so a page that shifted prices against keys
    // would fail, as would one that skipped the money format.
    const auto venda = c().query("SELECT Venda FROM tproduto WHERE Controle = :pC", {{"pC", todos[i]}})[0]["Venda"];
    ASSERT_EQ(precos[i], QString::fromStdString(venda.asDecimal().display(2)).toStdString()) << i;
  }
  t->close();

  // The two hooks are global and receive the finished listing in place of a printer or a file. The
  // lambdas write into these locals by reference, so the hooks must be emptied before the locals
  // go out of scope.
  acesso::Listagem impressa, exportada;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressa = l; };
  acesso::ExportaListagem() = [&](const acesso::Listagem& l) { exportada = l; };
  struct Caso {
    // One row per output: the name for the trace, the button as a pointer to member so that it can
    // be applied to each new window, and the variable its hook fills.
    const char* acao;
    QPushButton* TF_Prod::*botao;
    acesso::Listagem* lista;
  };
  for (const Caso& k : {Caso{"Imprimir", &TF_Prod::BotaoImprimir, &impressa},
                        Caso{"Exportar", &TF_Prod::BotaoExportar, &exportada}}) {
    SCOPED_TRACE(k.acao);
    // A fresh window for each button, so the grid holds only its first 200 rows when the button is
    // pressed. The listing must still carry all 320 keys, in list order.
    auto* u = abre();
    ASSERT_EQ(u->DBGrid1->rowCount(), 200);
    (u->*k.botao)->click();
    std::vector<std::string> chaves;
    for (const auto& l : k.lista->linhas) chaves.push_back(l.at(0));
    EXPECT_EQ(chaves, todos);
    u->close();
  }
  acesso::ImprimeListagem() = nullptr;
  acesso::ExportaListagem() = nullptr;
}

// The checks are walked in their order: each step repairs the field just refused and saves again,
// so the next message proves that the earlier check passed. Changing the order of the checks in
// the save changes which message appears here.
TEST_F(Prod, SaveChecksInOrderAndAnInsertTakesTheRangeKeyAndTheCloudQueue) {
  const auto existente = produto("VELA", ", CodigoBarras, CodigoFornecedor", ", '7891234567895', 'AB-1'");
  // The range has no current value yet, so the first product takes its start, 5000, and the next
  // one 5001.
  c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final) VALUES ('tproduto', 5000, 5999)");
  auto* t = abre();
  EXPECT_EQ(salvaNovo(t, ""), "O Produto tem que ser preenchido.");
  // focusWidget() gives the child that last received the focus inside the window, so this holds
  // even when the window is not the active one on the desktop.
  EXPECT_EQ(t->focusWidget(), t->EditProduto);
  EXPECT_EQ(t->Estado(), "Inserindo");

  t->EditProduto->setText("VELA");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Já existe um Produto cadastrado exatamente com este nome.");

  t->EditProduto->setText("CORREIA");
  // Typing a key that exists is refused and the field emptied. The saves that follow therefore go
  // without a typed key, and the final one takes it from the range.
  t->EditControle->setText(QString::number(existente));
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("Já existe um Produto cadastrado com este Controle"), std::string::npos);
  EXPECT_TRUE(t->EditControle->text().isEmpty());

  // The check digit is wrong. For 789123456789 the digits weighted 1, 3, 1, 3... add up to 135,
  // and 5 is missing to reach 140, so the code has to end in 5 and not in 0.
  t->EditCodBarras->setText("7891234567890");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Campo codigo de barras invalido.");
  t->EditCodBarras->setText("7891234567895");
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("Já existe um Produto cadastrado com este Codigo de Barras"), std::string::npos);
  t->EditCodBarras->setText("SEM GTIN");
  // The manufacturer code may not equal the key of another product, nor, as the next step shows,
  // another product's manufacturer code.
  t->EditCodFabricante->setText(QString::number(existente));  // equal to a key
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("Codigo de Fabricante ou Identico no campo Controle"), std::string::npos);
  t->EditCodFabricante->setText("AB-1");
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("Codigo de Fabricante"), std::string::npos);
  t->EditCodFabricante->setText("CX-9");
  // Set while the window is already open, so the save has to take the setting as it stands now and
  // not as it stood at opening.
  setConfig("ProdutoObrigatorioCadastroDurabilidade", "SIM");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "A Durabilidade em km rodados tem que ser preenchido.");
  EXPECT_EQ(t->focusWidget(), t->EditDura);
  // None of the refused saves left a row: the only product is still VELA.
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 1);

  t->EditDura->setText("5000");
  // Cost 10,00 with a profit of 35% gives 13,50. setText() does not emit editingFinished, so the
  // price is not yet calculated when Salvar is pressed; the save has to finish that first or it
  // would store an old price.
  t->EditCusto->setText("10,00");
  t->EditLucro->setText("35,00");
  t->EditLucro->setFocus();  // the pending calculation runs in the save
  t->EditEstAtual->setText("-3");
  t->EditPeso->setText("1,250");
  t->CheckBoxImpar->setChecked(true);
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  const auto r = linha(5000);
  EXPECT_EQ(r["Produto"].asString(), "CORREIA");
  EXPECT_EQ(r["CodigoBarras"].asString(), "SEM GTIN");
  EXPECT_EQ(r["Venda"].asString(), "13.50");
  EXPECT_EQ(r["Qtd"].asString(), "-3");
  EXPECT_EQ(r["Peso"].asString(), "1.250");
  EXPECT_EQ(r["Impar"].asString(), "N");
  EXPECT_TRUE(r["Generico"].isNull());
  EXPECT_EQ(r["DataUltimaAltPreco"].asString(), "2026-12-15");
  EXPECT_EQ(r["CSTpiscofins"].asString(), "49");
  // Exactly one entry, in the form table, key and "I" for the insert. The refused attempts before
  // it must have queued nothing.
  EXPECT_EQ(filaNuvem(), (std::vector<std::string>{"tproduto:5000:I"}));
  // Two products may both go without a GTIN.
  t->BotaoInserir->click();
  t->EditProduto->setText("CORREIA DENTADA");
  t->EditCodBarras->setText("SEM GTIN");
  // The durability is still mandatory through the setting made above, so this second insert needs
  // it as well.
  t->EditDura->setText("40000");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(linha(5001)["CodigoBarras"].asString(), "SEM GTIN");
  t->close();
}

TEST_F(Prod, ValuesTheirColumnCannotHoldAreRefusedNamingTheField) {
  // Typed on the page: a number the fields do not read, a negative amount.
  struct Campo {
    // A pointer to member names the field, so the table can be built before the window exists.
    QLineEdit* TF_Prod::*campo;
    const char* texto;
    const char* mensagem;
  };
  // The decimal mark is the comma: "2.5" is refused instead of being read as 25 or 2,5, and so are
  // the misplaced points of "1.2.3,4". Negative amounts read well as numbers and get a message of
  // their own.
  const Campo campos[] = {
      {&TF_Prod::EditComissao, "2.5", "O campo Comis(%) não contém um número válido: 2.5"},
      {&TF_Prod::EditCusto, "1.2.3,4", "O campo Custo R$ não contém um número válido: 1.2.3,4"},
      {&TF_Prod::EditVenda, "-5,00", "O campo Venda R$ não aceita valor negativo."},
      {&TF_Prod::EditDesconto, "-1", "O campo Desc(%) não aceita valor negativo."},
  };
  auto* t = abre();
  for (const auto& k : campos) {
    // Each case begins a new insert and cancels it, so a wrong value left by one case can't cause
    // the message of the next.
    t->BotaoInserir->click();
    t->EditProduto->setText("FILTRO");
    (t->*k.campo)->setText(k.texto);
    s_.clear();
    t->BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), k.mensagem) << k.texto;
    EXPECT_EQ(t->focusWidget(), t->*k.campo) << k.texto;
    EXPECT_EQ(t->Estado(), "Inserindo");
    t->BotaoCancelar->click();
  }
  t->close();
  EXPECT_TRUE(c().query("SELECT Controle FROM tproduto").empty());

  // Through the save itself (any caller): a text or an amount beyond its column, never cut
  // or clipped by the server.
  struct Caso {
    // A plain function pointer is enough because the lambdas below capture nothing. Each one
    // spoils a single field of a product that would otherwise pass.
    void (*prepara)(produtos::Produto&);
    const char* mensagem;
  };
  // Limits are tested just past or well past the edge: 119 letters plus two accented ones make 121
  // characters, one too many; the cost has eleven digits before the comma where ten fit; the NCM
  // has ten characters against nine; the key passes 2147483647, the largest signed 32-bit integer.
  const Caso casos[] = {
      {[](produtos::Produto& p) { p.produto = std::string(130, 'A'); },
       "O campo Produto aceita no maximo 120 caracteres."},
      {[](produtos::Produto& p) { p.produto = std::string(119, 'A') + "ÇÃ"; },
       "O campo Produto aceita no maximo 120 caracteres."},
      {[](produtos::Produto& p) { p.custo = rtl::Decimal::parseDisplay("99.999.999.999,99"); },
       "O campo Custo R$ aceita valores até 9.999.999.999,99."},
      {[](produtos::Produto& p) { p.ncm = "1234567890"; }, "O campo NCM aceita no maximo 9 caracteres."},
      {[](produtos::Produto& p) { p.controle = "99999999999"; }, "O campo Controle aceita valores até 2147483647."},
  };
  for (const auto& k : casos) {
    produtos::Produto p;
    p.produto = "FILTRO";
    k.prepara(p);
    // The third argument is 0 for a product that is not stored yet. VerificaProduto answers the
    // refusal, or nothing when the product may be saved.
    const auto r = produtos::VerificaProduto(c(), p, 0);
    ASSERT_TRUE(r) << k.mensagem;
    EXPECT_EQ(r->mensagem, k.mensagem);
    std::optional<produtos::Recusa> recusa;
    // GravaProduto repeats the check itself: it answers empty and hands the reason out through the
    // last argument. A caller that goes straight to the save meets the same limits with the same
    // message.
    EXPECT_FALSE(produtos::GravaProduto(c(), p, 0, rtl::Date{2026, 12, 15}, &recusa));
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->mensagem, k.mensagem);
  }
  EXPECT_TRUE(c().query("SELECT Controle FROM tproduto").empty());
  // What fits is written whole: 120 characters with accents, the largest cost.
  produtos::Produto p;
  // 118 letters and two accented ones are exactly 120 characters, though more than 120 bytes in
  // UTF-8. This passes only if the limit counts characters.
  p.produto = std::string(118, 'A') + "ÇÃ";
  p.custo = rtl::Decimal::parseDisplay("9.999.999.999,99");
  const auto g = produtos::GravaProduto(c(), p, 0, rtl::Date{2026, 12, 15});
  ASSERT_TRUE(g);
  EXPECT_EQ(linha(g->controle)["Produto"].asString(), p.produto);
  EXPECT_EQ(linha(g->controle)["Custo"].asString(), "9999999999.99");
}

TEST_F(Prod, ExhaustedRangeAndAFailingQueueWriteNothing) {
  // A range of a single number that is already used: start, current and end are all 10, so there
  // is no next key to give.
  c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Atual, Final) VALUES ('tproduto', 10, 10, 10)");
  auto* t = abre();
  const std::string m = salvaNovo(t, "PASTILHA");
  EXPECT_NE(m.find("Faixa de numeração do campo controle foi esgotada"), std::string::npos) << m;
  EXPECT_EQ(t->Estado(), "Inserindo");
  c().execute("DELETE FROM tfaixacontrole");
  // The cloud queue cannot be written: the product is not kept either.
  c().execute("DROP TABLE texportageral");
  // The same insert is saved again, now without a range but with no queue table to write to.
  // Product and queue entry belong together: when the entry fails the product is undone, while the
  // screen stays in "Inserindo" with the typed name.
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de inserir cadastro de produto."), std::string::npos) << s_.lastText();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(t->EditProduto->text(), "PASTILHA");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 0);
  t->close();
}

TEST_F(Prod, AlterKeepsThePriceDateUnlessThePriceChangesAndReleasesItsLock) {
  // The stored profit has three decimals and the page shows two, 23,46. Saving without touching
  // the price must not take that rounding for a price change.
  const auto p = produto("AMORTECEDOR", ", Custo, Lucro, Venda, DataUltimaAltPreco, Qtd",
                         ", 1000, 23.456, 1234.56, '2025-01-02', -3");
  auto* t = abre();
  seleciona(t, p);
  // Alterar asks for confirmation, so the answer has to be waiting before the click.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  // "A" in the column Edit marks the row as being altered. It is set on entering the alteration
  // and must be NULL again after saving or closing, or the product would stay refused to everyone.
  EXPECT_EQ(linha(p)["Edit"].asString(), "A");
  EXPECT_EQ(t->EditVenda->text(), "1.234,56");
  EXPECT_EQ(t->EditLucro->text(), "23,46");
  EXPECT_EQ(t->EditEstAtual->text(), "-3");
  EXPECT_FALSE(t->EditControle->isEnabled());
  t->EditProduto->setText("AMORTECEDOR DIANT");  // unchanged price
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  auto r = linha(p);
  EXPECT_EQ(r["Produto"].asString(), "AMORTECEDOR DIANT");
  EXPECT_EQ(r["DataUltimaAltPreco"].asString(), "2025-01-02");
  EXPECT_EQ(r["Qtd"].asString(), "-3");
  EXPECT_TRUE(r["Edit"].isNull());

  seleciona(t, p);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  // One cent more gives (1234,57 - 1000) / 1000 = 23,457%, stored as 23.46. The focus stands in
  // the price field, so the save works out the profit from the price; in the insert test it stood
  // in the profit field and the price was worked out.
  t->EditVenda->setText("1.234,57");
  t->EditVenda->setFocus();
  t->BotaoSalvar->click();
  r = linha(p);
  EXPECT_EQ(r["Venda"].asString(), "1234.57");
  EXPECT_EQ(r["DataUltimaAltPreco"].asString(), "2026-12-15");
  EXPECT_EQ(r["Lucro"].asString(), "23.46");  // recalculated from the typed price

  // Changing the validity recalculates the maintenance dates of the product's sales.
  seleciona(t, p);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  t->EditValidade->setText("12");
  t->BotaoSalvar->click();
  EXPECT_EQ(linha(p)["Validade"].asString(), "12");
  // Stops the test when fewer than two wait messages exist; size() - 2 is unsigned and would
  // otherwise wrap round to a huge index.
  ASSERT_GE(s_.waitMessages().size(), 2u);
  EXPECT_EQ(s_.waitMessages()[s_.waitMessages().size() - 2],
            "Iniciando recalculo da manutenção agendada automaticamente aguarde...");
  EXPECT_EQ(s_.waitMessages().back(), "Selecionando vendas de AMORTECEDOR DIANT aguarde...");

  // A name that another product has is refused; its own name passes.
  produto("MOLA");
  t->close();
  t = abre();
  seleciona(t, p);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  t->EditProduto->setText("MOLA");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Já existe um Produto cadastrado exatamente com este nome.");
  EXPECT_EQ(t->Estado(), "Alterando");
  // Closing the window in the middle of the alteration releases the lock.
  QPointer<TF_Prod> q = t;
  t->close();
  // Lets the event loop run so that the pending deletion of the closed window takes place; the
  // QPointer turns null only then.
  QTest::qWait(0);
  EXPECT_TRUE(q.isNull());
  EXPECT_TRUE(linha(p)["Edit"].isNull());
}

TEST_F(Prod, LockedRowsAreRefusedAndDeleteQueuesTheDeletion) {
  const auto p = produto("BATERIA");
  // Puts the lock on the row directly in the table, as an alteration in another session would
  // leave it.
  c().execute("UPDATE tproduto SET Edit = 'A' WHERE Controle = :pC", {{"pC", p}});
  auto* t = abre();
  seleciona(t, p);
  // No answer is queued here or for the delete below: a locked row is refused before any question
  // is asked.
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t->Estado(), "Navegando");
  s_.queueAnswer(ui::Answer::Yes);
  // The unlock action asks first and then clears the mark, which the next steps rely on to reach
  // the delete question.
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");

  // Answering No must leave the row as it was: still there, without a lock and with the screen
  // back on the list.
  s_.queueAnswer(ui::Answer::No);
  t->BotaoExcluir->click();
  EXPECT_NE(s_.lastText().find("Confirma a exclusão do registro?"), std::string::npos);
  EXPECT_TRUE(linha(p)["Edit"].isNull());
  EXPECT_EQ(t->Estado(), "Navegando");

  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, p);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_TRUE(c().query("SELECT Controle FROM tproduto").empty());
  // One entry with "E" for the deletion. The refused and the cancelled deletes before it queued
  // nothing.
  EXPECT_EQ(filaNuvem(), (std::vector<std::string>{"tproduto:" + std::to_string(p) + ":E"}));
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  // With the list empty there is nothing to alter, so the button disappears.
  EXPECT_FALSE(t->BotaoAlterar->isVisible());
  t->close();
}

TEST_F(Prod, StoredFiscalFieldsSurviveTheSwitchUnlessTheUserChangesIt) {
  // A service item that carries codes other than the service defaults: CFOP 5102 where the switch
  // to services would write 5933. If loading the record ran the same code as the user's switch,
  // the stored values would be lost.
  const auto s = produto("MAO DE OBRA", ", TipoItemSped, ST, CFOP, CFOP1, CST, CSTpiscofins",
                         ", '09 - SERVIÇOS', NULL, '5102', '6102', '102', '01'");
  auto* t = abre();
  // With this tax regime the caption of the CST field reads CSOSN. The captions ISS and NBS follow
  // from the item being a service.
  t->RegimeTributario = "01";
  seleciona(t, s);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando");
  EXPECT_EQ(t->EditCFOPde->text(), "5102");
  EXPECT_EQ(t->EditCST->text(), "102");
  EXPECT_EQ(t->EditCSTpiscofins->text(), "01");
  EXPECT_EQ(t->LabelICMS->text(), "ISS");
  EXPECT_EQ(t->LabelNCM->text(), "NBS");
  EXPECT_EQ(t->LabelCST->text(), "CSOSN");
  t->BotaoVisualizar->click();

  // Altering and saving without touching the fiscal choice stores them as they were.
  seleciona(t, s);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  t->BotaoSalvar->click();
  auto r = linha(s);
  EXPECT_EQ(r["CFOP"].asString(), "5102");
  EXPECT_EQ(r["CST"].asString(), "102");
  EXPECT_EQ(r["CSTpiscofins"].asString(), "01");

  // The user's own switch to services writes the service defaults; ST "NAO" clears.
  t->BotaoInserir->click();
  t->CBItemSpeed->setCurrentIndex(1);
  // setCurrentIndex() alone does not emit activated(), which Qt sends for a choice made by the
  // user. The signal is emitted by hand to play that choice, and it is this signal that writes the
  // defaults.
  emit t->CBItemSpeed->activated(1);
  EXPECT_EQ(t->EditCFOPde->text(), "5933");
  EXPECT_EQ(t->EditCFOPfe->text(), "6933");
  EXPECT_EQ(t->EditCST->text(), "300");
  EXPECT_EQ(t->EditCSTpiscofins->text(), "49");
  EXPECT_FALSE(t->EditMVA->isEnabled());
  EXPECT_TRUE(t->EditCSP->isEnabled());
  t->CBItemSpeed->setCurrentIndex(0);
  emit t->CBItemSpeed->activated(0);
  // Going back to goods enables the goods fields again but does not rewrite the codes: 5933 stays
  // until someone changes it.
  EXPECT_EQ(t->EditCFOPde->text(), "5933");
  EXPECT_TRUE(t->EditMVA->isEnabled());
  // Unticking the active box locks the page but the box; ticking it again keeps the switch's states.
  t->CBItemSpeed->setCurrentIndex(1);
  emit t->CBItemSpeed->activated(1);
  t->CheckBoxAtivo->setChecked(false);
  EXPECT_FALSE(t->EditProduto->isEnabled());
  EXPECT_TRUE(t->CheckBoxAtivo->isEnabled());
  t->CheckBoxAtivo->setChecked(true);
  EXPECT_TRUE(t->EditProduto->isEnabled());
  // Ticking the box again must not simply enable everything: the item is a service at this point,
  // so the MVA field stays locked.
  EXPECT_FALSE(t->EditMVA->isEnabled());
  t->CBItemSpeed->setCurrentIndex(0);
  emit t->CBItemSpeed->activated(0);
  t->CBST->setCurrentText("NAO");
  // As above, the signal stands for the user's choice. Without substitution the CFOP and CST
  // fields are emptied and the ICMS field is locked.
  emit t->CBST->activated(1);
  EXPECT_TRUE(t->EditCFOPde->text().isEmpty());
  EXPECT_TRUE(t->EditCST->text().isEmpty());
  EXPECT_FALSE(t->EditICMS->isEnabled());
  t->BotaoCancelar->click();
  t->close();
}

// At the size it opens with, which fits the shop's 1366x768 screen, every caption of the
// product page is shown whole: its text fits its label by the font's own metrics, and the
// label lies inside the visible width of the page (no sideways scrolling hides it).
TEST_F(Prod, EveryCaptionOfThePageIsShownWhole) {
  auto* t = abre();
  ASSERT_LE(t->width(), 1366);
  ASSERT_LE(t->height(), 768);
  t->BotaoInserir->click();
  // Gives the layout a turn of the event loop, so that the labels have their final sizes before
  // they are measured.
  QTest::qWait(0);
  auto* rolagem = t->findChild<QScrollArea*>("ScrollBox");
  ASSERT_TRUE(rolagem);
  const QRect visivel = rolagem->viewport()->rect();
  int vistos = 0;
  for (auto* l : t->PanelPrincipal->findChildren<QLabel*>()) {
    // isVisibleTo(t) leaves out labels that are hidden within the window, but keeps those merely
    // scrolled out of view, which are the ones the position check has to catch.
    if (!l->isVisibleTo(t) || l->text().isEmpty()) continue;
    ++vistos;
    SCOPED_TRACE(l->text().toStdString());
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
    // The label's rectangle is moved into the coordinates of the viewport, so its edges can be
    // compared with the visible area. Only left and right are checked; vertical scrolling is
    // allowed.
    const QRect r(l->mapTo(rolagem->viewport(), QPoint()), l->size());
    EXPECT_GE(r.left(), visivel.left());
    EXPECT_LE(r.right(), visivel.right());
  }
  // Guards against an empty success: if the search found no labels, the loop would check nothing
  // and still pass.
  EXPECT_GT(vistos, 30);
  t->BotaoCancelar->click();
  t->close();
}

// The list fills the window with the product name taking the width the other columns leave;
// every other column, the last one included, keeps the width of its header and values.
TEST_F(Prod, TheNameColumnTakesTheWidthTheOtherColumnsLeave) {
  produto("FILTRO DE AR", ", CEST", ", '0100100'");
  auto* t = abre();
  // Wide enough for the other columns to leave room to spare, which the name column has to absorb.
  t->resize(1366, 700);
  QTest::qWait(0);
  auto* g = t->DBGrid1;
  auto* h = g->horizontalHeader();
  ASSERT_EQ(g->horizontalHeaderItem(4)->text(), "Produto");
  std::vector<int> mostradas;
  int ocupada = 0;
  for (int j = 0; j < g->columnCount(); ++j) {
    // The widths are noted before resizeColumnsToContents() below overwrites them. A hidden column
    // has size 0 in both measurements, so it compares equal and needs no exception.
    mostradas.push_back(h->sectionSize(j));
    if (!g->isColumnHidden(j)) ocupada += h->sectionSize(j);
  }
  g->resizeColumnsToContents();  // each column at the width of its header and values
  // The name column must be over 100 pixels wider than its contents need, while the others must
  // match their content width exactly.
  for (int j = 0; j < g->columnCount(); ++j)
    if (j == 4)
      EXPECT_GT(mostradas[j], h->sectionSize(j) + 100);
    else
      EXPECT_EQ(mostradas[j], h->sectionSize(j)) << g->horizontalHeaderItem(j)->text().toStdString();
  // The visible columns together cover the viewport, so no empty strip remains at the right.
  EXPECT_GE(ocupada, g->viewport()->width());
  t->close();
}

// The two calculations are opposites: CalculaVenda gets the price from cost and profit,
// CalculaLucro gets the profit from cost and price. The profit is a percentage of the cost.
TEST_F(Prod, PageCalculationsAndDurabilityField) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->EditCusto->setText("10,00");
  t->EditLucro->setText("35,00");
  t->CalculaVenda();
  EXPECT_EQ(t->EditVenda->text(), "13,50");
  t->EditVenda->setText("15,00");
  // (15 - 10) / 10 gives 50%. Below, a price of 8 under a cost of 10 gives -20%, so a loss is
  // shown and not cut to zero.
  t->CalculaLucro();
  EXPECT_EQ(t->EditLucro->text(), "50,00");
  t->EditVenda->setText("8,00");
  t->CalculaLucro();
  EXPECT_EQ(t->EditLucro->text(), "-20,00");
  // With a cost of zero there is no base for a percentage. Both calculations then leave the fields
  // alone: the profit stays at -20,00 and the price at 99,00 instead of dropping to zero.
  t->EditCusto->setText("0");
  t->EditVenda->setText("99,00");
  t->CalculaLucro();
  t->CalculaVenda();
  EXPECT_EQ(t->EditLucro->text(), "-20,00");
  EXPECT_EQ(t->EditVenda->text(), "99,00");
  for (const char* v : {"50", "5"}) {
    t->EditDura->setText(v);
    // Stands for leaving the field, as setText() does not emit this signal. Two digits or one are
    // refused and the field emptied.
    emit t->EditDura->editingFinished();
    EXPECT_EQ(s_.lastText(), "A Durabilidade em km deve conter entre 3 e 6 numeros.");
    EXPECT_TRUE(t->EditDura->text().isEmpty());
  }
  s_.clear();
  // "0" passes although it has a single digit, and "500" is the shortest other value accepted.
  for (const char* v : {"0", "500"}) {
    t->EditDura->setText(v);
    emit t->EditDura->editingFinished();
    EXPECT_TRUE(s_.boxes().empty()) << v;
  }
  t->BotaoCancelar->click();
  t->close();
}

TEST_F(Prod, RightsLockTheirFieldGroupsAndTheActions) {
  const auto p = produto("DISCO");
  // The role is set before the window opens. These three rights lock the amounts, the key and the
  // delete button; the name and the stock quantity remain open to this user.
  papelBalcao({"Funcao Alt. Valores", "Funcao Alt. Controle", "Botao Excluir"});
  auto* t = abre();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  for (QWidget* w : std::initializer_list<QWidget*>{t->EditCusto, t->EditLucro, t->EditVenda, t->EditControle,
                                                    t->CheckBoxAtivo})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(t->EditProduto->isEnabled());
  EXPECT_TRUE(t->EditEstAtual->isEnabled());
  t->BotaoCancelar->click();
  seleciona(t, p);
  t->BotaoExcluir->click();
  // The missing right stops the delete before its confirmation, so no answer is queued for it.
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos) << s_.lastText();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_FALSE(c().query("SELECT Controle FROM tproduto").empty());
  t->close();
}

TEST_F(Prod, OpeningTheScreenDeletesNothingAndTheAreaRegistersItsScreens) {
  // Products with a NULL or an empty name could look like leftovers of an abandoned insert;
  // opening the screen must keep both.
  c().execute("INSERT INTO tproduto (Controle, Produto) VALUES (1, NULL), (2, '')");
  // Registration comes first because createScreen() below finds the screen by its name.
  produtos::registraTelasProduto(c());
  for (const char* n : {"TF_Prod", "TF_ConProduto", "TF_Grupo", "TF_Marca", "TF_Medida"})
    EXPECT_TRUE(ui::isScreenRegistered(n)) << n;
  auto* w = ui::createScreen("TF_Prod");
  // createScreen() answers a general widget, so the cast also proves that the name is bound to the
  // right class. Windows made this way bypass abre(), and nothing checked on them depends on the
  // date.
  ASSERT_NE(qobject_cast<TF_Prod*>(w), nullptr);
  w->show();
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 2);
  w->close();
  // The main window's "Estoque Baixo" preset.
  c().execute("INSERT INTO tproduto (Controle, Produto, Qtd, EstMinimo) VALUES (3, 'BAIXO', 1, 5)");
  auto* b = qobject_cast<TF_Prod*>(ui::createScreen("TF_Prod"));
  // The preset arrives as a text property set before show(). The screen has to take it over on
  // opening: index 2 is the entry "B", and only the product with stock 1 against a minimum of 5 is
  // listed.
  b->RGEstoque->setProperty("ItemIndex", QString("2"));
  b->show();
  EXPECT_EQ(b->RGEstoque->currentText(), "B");
  ASSERT_EQ(b->DBGrid1->rowCount(), 1);
  EXPECT_EQ(b->DBGrid1->item(0, 4)->text(), "BAIXO");
  b->close();
}

TEST_F(Prod, PrintAndExportListWhatTheGridShows) {
  produto("ARRUELA");
  produto("PARAFUSO");
  acesso::Listagem impressa, exportada;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressa = l; };
  acesso::ExportaListagem() = [&](const acesso::Listagem& l) { exportada = l; };
  auto* t = abre();
  t->BotaoImprimir->click();
  EXPECT_EQ(impressa.relatorio, "TF_RProd");
  EXPECT_EQ(impressa.titulo, "Listagem de Produtos");
  ASSERT_EQ(impressa.linhas.size(), 2u);
  // The listing uses the column numbers of the grid, so 4 is the product name here too.
  EXPECT_EQ(impressa.linhas[1][4], "PARAFUSO");
  t->BotaoExportar->click();
  EXPECT_EQ(exportada.colunas.front(), "Controle");
  EXPECT_EQ(exportada.linhas.size(), 2u);
  t->DBGrid1->selectRow(1);
  t->BotaoVisualizar->click();
  // While a record is being viewed the print takes only that record, although the list behind it
  // still has two.
  t->BotaoImprimir->click();
  ASSERT_EQ(impressa.linhas.size(), 1u);
  EXPECT_EQ(impressa.linhas[0][4], "PARAFUSO");
  t->EditCriterioRapido->setText("NADA");
  t->close();
  acesso::ImprimeListagem() = nullptr;
  acesso::ExportaListagem() = nullptr;
}

TEST_F(Prod, LeavingKeyAndManufacturerCodeWarnsAtOnce) {
  const auto p = produto("JUNTA", ", CodigoFornecedor", ", 'J-1'");
  auto* t = abre();
  t->BotaoInserir->click();
  // Each row is a field, the text left in it and the start of the expected warning. A manufacturer
  // code is compared both with other products' manufacturer codes and with their keys, and each
  // match has its own text.
  struct Caso {
    QLineEdit* campo;
    QString texto;
    const char* inicio;  // nullptr: no warning
  } casos[] = {
      {t->EditControle, QString::number(p), "Já existe um produto cadastrado com este codigo de controle"},
      {t->EditControle, "999", nullptr},
      {t->EditCodFabricante, QString::number(p), "Já existe um produto cadastrado com este codigo de fabricante porem"},
      {t->EditCodFabricante, "J-1", "Já existe um produto cadastrado com este codigo de fabricante, digite"},
      {t->EditCodFabricante, "J-2", nullptr},
  };
  // Inside this loop c is the case and hides the fixture's connection function c().
  for (const auto& c : casos) {
    s_.clear();
    c.campo->setText(c.texto);
    emit c.campo->editingFinished();
    // rfind with position 0 looks only at the beginning, so this means "starts with"; the rest of
    // the message is left free.
    if (c.inicio) EXPECT_EQ(s_.lastText().rfind(c.inicio, 0), 0u) << c.texto.toStdString() << " " << s_.lastText();
    else EXPECT_TRUE(s_.boxes().empty()) << c.texto.toStdString();
  }
  t->BotaoCancelar->click();
  t->close();
}

// Every key the screen shows works as shown: the tool-bar hints' keys press their buttons
// (F2 is Inserir), the product's own actions answer the keys their "Outros" entries show,
// and Ctrl+A in a field of the edit page selects its text.
TEST_F(Prod, EachKeyShownActsAsItsButtonOrEntry) {
  produto("FILTRO DE AR");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  struct Alvo {
    QString nome;
    QKeySequence tecla;
    // The spy is held by pointer because a QObject can be neither copied nor moved, while the
    // vector has to move its elements as it grows.
    std::unique_ptr<QSignalSpy> espiao;
  };
  std::vector<Alvo> alvos;
  const QRegularExpression dica(R"(\[(F\d+)\])");
  for (auto* b : t->findChildren<QPushButton*>())
    if (const auto m = dica.match(b->toolTip()); m.hasMatch() && b->isVisible()) {
      // This has to come before the spy is created, as it cuts every connection of the signal and
      // would cut the spy's too.
      QObject::disconnect(b, &QPushButton::clicked, nullptr, nullptr);  // only the press is observed
      alvos.push_back({b->objectName(), QKeySequence::fromString(m.captured(1)),
                       std::make_unique<QSignalSpy>(b, &QPushButton::clicked)});
    }
  for (auto* a : t->Outros->actions())
    if (const int tab = static_cast<int>(a->text().indexOf('\t')); tab >= 0) {
      QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
      // A menu text holds the caption, a tab and the key as shown to the user, so it is split at
      // the tab and the key is read in the platform's native form.
      alvos.push_back({a->text().left(tab), QKeySequence::fromString(a->text().mid(tab + 1), QKeySequence::NativeText),
                       std::make_unique<QSignalSpy>(a, &QAction::triggered)});
    }
  std::set<QKeySequence> vistas;
  for (const auto& a : alvos) vistas.insert(a.tecla);
  // Two entries with one key would make the shortcut ambiguous in Qt, and neither would act. The
  // set drops repeats, so a smaller size reveals them.
  EXPECT_EQ(vistas.size(), alvos.size()) << "a key shown twice";
  for (const char* k : {"F2", "F3", "F4", "F5", "F7", "F8", "Shift+F2", "Shift+F5", "Shift+F7", "F10", "Shift+F11", "Ctrl+R"})
    EXPECT_TRUE(vistas.count(QKeySequence::fromString(k))) << k;
  for (const auto& alvo : alvos) {
    SCOPED_TRACE(alvo.nome.toStdString());
    const auto combinacao = alvo.tecla[0];
    // The key is sent to the search field, where the user usually types, so the shortcuts have to
    // work from inside an edit. Exactly one spy, that of the key's own target, may count a press.
    QTest::keyClick(t->EditCriterioRapido, combinacao.key(), combinacao.keyboardModifiers());
    for (const auto& outro : alvos) EXPECT_EQ(outro.espiao->count(), &outro == &alvo ? 1 : 0) << outro.nome.toStdString();
    for (const auto& outro : alvos) outro.espiao->clear();
  }
  // The spies go before the window whose buttons and actions they watch.
  alvos.clear();
  t->close();

  setConfig("ProdutoDestacaAmareloVendaNaoRealizada", "3");  // Ctrl+A has a selection to make on the list
  t = abre();
  t->BotaoInserir->click();
  t->EditProduto->setText("PASTILHA");
  t->EditProduto->setFocus();
  // Ctrl+A is also the list's key for the yellow selection, which the setting above makes
  // available. Inside a field it must keep its usual meaning and select the text.
  QTest::keyClick(t->EditProduto, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(t->EditProduto->selectedText(), "PASTILHA");
  t->close();
}

TEST_F(Prod, StaleStockIsHighlightedAndSelectedAndPrintsItsTitle) {
  setConfig("ProdutoDestacaVermelhoVendaNaoRealizada", "3");
  setConfig("ProdutoDestacaAmareloVendaNaoRealizada", "3");
  // Only the painting in red is switched on. Yellow has its limit set but no painting, so its rows
  // stay plain in the normal list.
  setConfig("ProdutoPintaVermelhoVendaNaoRealizada", "SIM");
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (3, 'PNEUS')");
  produto("A PARADO", ", Grupo, Qtd", ", 3, 2");                               // never bought nor sold: red
  produto("B AMARELO", ", Grupo, Qtd, DataUltimaVenda", ", 3, 2, '2026-11-25'");  // sold 20 days ago
  produto("C INATIVO", ", Grupo, Qtd, Ativo", ", 3, 2, 'N'");
  acesso::Listagem impressa;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressa = l; };
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);
  EXPECT_EQ(t->DBGrid1->item(0, 4)->background().color(), QColor(0xFF, 0xCC, 0x99));
  EXPECT_EQ(t->DBGrid1->item(1, 4)->background().style(), Qt::NoBrush);  // yellow painting is off
  // Grey for the inactive product goes before red: it has no purchase or sale either, and the red
  // selection further down counts it.
  EXPECT_EQ(t->DBGrid1->item(2, 4)->background().color(), QColor(0xC8, 0xC8, 0xC8));
  QTest::keyClick(t->DBGrid1, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text(), "B AMARELO");
  // In the yellow selection the row is painted although the painting setting is off, and the
  // printed title names the colour.
  EXPECT_EQ(t->DBGrid1->item(0, 4)->background().color(), QColor(0xFF, 0xFF, 0x99));
  t->BotaoImprimir->click();
  EXPECT_EQ(impressa.titulo, "Listagem de Produtos Amarelo");
  ASSERT_EQ(impressa.linhas.size(), 1u);
  QTest::keyClick(t->DBGrid1, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);  // the selection ignores the active flag
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text(), "A PARADO");
  t->BotaoConsultar->click();  // a normal search ends the selection
  EXPECT_FALSE(t->SelecaoVermelho);
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  t->close();
  acesso::ImprimeListagem() = nullptr;
}

// The import menu lists the other systems in their order; the FaqSystem item reads the
// vendor's own folder without a dialog and the list shows what it brought.
TEST_F(Prod, TheImportMenuListsTheSystemsAndItsItemsRefreshTheList) {
  produto("FILTRO DE AR");
  auto* t = abre();
  auto* menu = t->findChild<QMenu*>("Importarcadastros1");
  ASSERT_TRUE(menu);
  QStringList itens;
  for (auto* a : menu->actions()) itens << a->objectName();
  EXPECT_EQ(itens, (QStringList{"SistemaSICemCwinsic1", "SistemaCiaf1", "SistemaQuarvela1", "SistemaFaqSystem1",
                                "SistemaDravinta1", "SistemaHSInformatica1", "SistemaProrsoftemCprorsoft1",
                                "SistemaProgercomemCProgercomProgercommdb1", "SistemaHLSystemsemCHLSYSTEMSDadosmdb1"}));
  testing_support::TempDir pasta;
  // Redirects the work folder to a temporary one, so the vendor's path on C: resolves to a folder
  // the test can fill. It is set back right after the import, before any check can end the test.
  os::setWorkFolder(pasta.path());
  const auto dados = os::windowsProgramFolder("C:\\FaqSystem\\DADOS");
  std::filesystem::create_directories(dados);
  // Writes a table with one product, code 40 in category FREIOS. The numeric code is padded on the
  // left to the six places of its column.
  importacao::teste::escreveDbf(dados / "PRODUTOS.DBF",
                                {{"CODIGO", 'N', 6}, {"DESCRICAO", 'C', 40}, {"CODCAT", 'N', 4}, {"CATEGORIA", 'C', 20}},
                                {{"    40", "PASTILHA", "2", "FREIOS"}});
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  for (auto* a : menu->actions())
    if (a->objectName() == "SistemaFaqSystem1") a->trigger();
  os::setWorkFolder({});
  EXPECT_EQ(s_.lastText(), "1 Produtos copiados com sucesso.");
  // The list shows the new product without a new search, so the import refreshed it. PASTILHA
  // sorts after FILTRO DE AR, and its category arrived as the product's group.
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->DBGrid1->item(1, 4)->text(), "PASTILHA");
  EXPECT_EQ(t->DBGrid1->item(1, 3)->text(), "FREIOS");
  t->close();
}

}  // namespace
