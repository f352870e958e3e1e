/*
 * Drives the cloud catalogue screen through its widgets, with one test database playing the cloud
 * and a company with branches as the local side. The fixture fills both and logs in a full-access
 * user; the tests then search, view or download, and check the grid or the local tproduto.
 * Questions are answered by a scripted service, so an answer has to be queued before the click
 * that asks. Where a click or key opens a further window, a zero timer is set beforehand, because
 * it must act while that call is still waiting.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "company/FProdNuvem.h"
#include "company/TelasFilial.h"
#include "registry/products/FProd.h"
#include "company/TabelasEmpresa.h"
#include "access/Logado.h"
#include "access/TabelasAcesso.h"
#include "jobs/ExportaNuvem.h"
#include "jobs/tests/Lojas.h"
#include "lib/Bloqueio.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "registry/products/FProdCorDadBasico.h"

namespace {

// The screen receives this code as its own installation, and one catalogue row carries it, so that
// row must stay out of the search.
constexpr const char* kInstalacao = "12345678000195";

struct Catalogo : ::testing::Test {
  testing_support::TempDir dir;
  ui::ScriptedService boxes;
  // Declared after boxes, so it is destroyed before the service it refers to.
  ui::ScopedService scoped{boxes};
  // A pointer, because the company may be built only once SetUp has set the key file; its
  // constructor already saves branches with their passwords.
  std::unique_ptr<lojas_teste::Empresa> empresa;
  testing_support::TestDatabase central;

  void SetUp() override {
    secrets::setKeyFile(dir / "vorlen.key");
    empresa = std::make_unique<lojas_teste::Empresa>();
    auto acesso = acesso::TabelasAcesso();
    for (auto& b : lib::TabelasBloqueio()) acesso.push_back(b);
    schema::add(acesso);
    schema::apply(local(), acesso);
    local().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    local().execute("INSERT INTO tusuario (Controle, Nome, Papel) VALUES (1, 'ADMIN', 1)");
    // These globals must match the user and role rows just inserted.
    UsuarioLogado = 1;
    PapelLogado = 1;
    local().execute("INSERT INTO tramonegocio (Controle, Codigo) VALUES (1, '03')");
    schema::apply(central.conn(), jobs::TabelasNuvem());
    auto& n = central.conn();
    // The view test addresses the first row as ID 1, and the search test expects the slider to
    // reach 5, so adding or reordering rows here affects both.
    n.execute("INSERT INTO tproduto (Empresa, RamoNegocio, Controle, Produto, CodigoBarras, Venda) VALUES "
              "('99999999000191', '03', 1, 'PASTILHA FREIO DIANTEIRA', '7891234567895', 40), "
              "('88888888000191', '03', 9, 'PASTILHA FREIO DIANTEIRA', NULL, 42), "  // the same name elsewhere
              "('88888888000191', '03', 2, 'FREIO PASTILHA', NULL, 10), "            // the words the other way
              "(:pMinha, '03', 3, 'PASTILHA FREIO MINHA', NULL, 10), "              // this company's own
              "('77777777000191', '05', 4, 'PASTILHA FREIO OUTRO RAMO', NULL, 10)",
              {{"pMinha", std::string(kInstalacao)}});
  }
  // The login is global to the process and would otherwise carry over into the next test.
  void TearDown() override {
    UsuarioLogado = 0;
    PapelLogado = 0;
  }
  db::Connection& local() { return empresa->local(); }
  // The screen takes connection parameters for the cloud, whereas the local side is passed as an
  // open connection.
  db::ConnectParams nuvem() {
    auto p = testing_support::testServer();
    p.database = central.name();
    return p;
  }
  static std::vector<std::string> nomes(TF_ProdNuvem& t) {
    std::vector<std::string> v;
    // Column 4 holds the product name.
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i) v.push_back(t.DBGrid1->item(i, 4)->text().toStdString());
    return v;
  }
};

TEST_F(Catalogo, SearchShowsOneRowPerNameOfTheBusinessTypeWithoutTheCompanysOwn) {
  TF_ProdNuvem t(local(), nuvem(), kInstalacao);
  t.show();
  // All five rows count here, even the company's own and the one of business type 05, which the
  // search leaves out.
  EXPECT_EQ(t.TrackBar1->maximum(), 5);  // the count of the cloud's products
  t.EditCriterioRapido->setText("PASTILHA FREIO");
  t.BotaoConsultar->click();
  // Of the five rows, the two DIANTEIRA ones merge into one. FREIO PASTILHA has the words in the
  // other order, MINHA is the company's own, and OUTRO RAMO belongs to type 05.
  EXPECT_EQ(nomes(t), (std::vector<std::string>{"PASTILHA FREIO DIANTEIRA"}));
  // A quote is searched for as text.
  t.EditCriterioRapido->setText("' OR '1'='1");
  // Pasted into the SQL unquoted, this text would make the condition true and list rows; as plain
  // text it matches no name.
  t.BotaoConsultar->click();
  EXPECT_EQ(t.DBGrid1->rowCount(), 0);
  // Without an installation code the company's own rows are offered too; the limit holds.
  TF_ProdNuvem semCodigo(local(), nuvem(), "");
  semCodigo.show();
  // The slider is the row limit: three names match, but one is shown.
  semCodigo.TrackBar1->setValue(1);
  semCodigo.EditCriterioRapido->setText("PASTILHA");
  semCodigo.BotaoConsultar->click();
  EXPECT_EQ(semCodigo.DBGrid1->rowCount(), 1);
  // QSlider clamps 10 to its maximum of 5, still enough for the three names, which come back
  // sorted.
  semCodigo.TrackBar1->setValue(10);
  semCodigo.BotaoConsultar->click();
  EXPECT_EQ(nomes(semCodigo),
            (std::vector<std::string>{"FREIO PASTILHA", "PASTILHA FREIO DIANTEIRA", "PASTILHA FREIO MINHA"}));
}

TEST_F(Catalogo, InsertTakesTheSelectedRowIntoTheLocalRegistry) {
  TF_ProdNuvem t(local(), nuvem(), kInstalacao);
  t.show();
  t.EditCriterioRapido->setText("DIANTEIRA");
  t.BotaoConsultar->click();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.DBGrid1->selectRow(0);
  boxes.queueAnswer(ui::Answer::Yes);
  t.BotaoInserir->click();
  auto r = local().query("SELECT Produto, Qtd FROM tproduto");
  ASSERT_EQ(r.size(), 1u) << (boxes.boxes().empty() ? "" : boxes.boxes().back().box.text);
  EXPECT_EQ(r[0]["Produto"].asString(), "PASTILHA FREIO DIANTEIRA");
  // The catalogue row was given no quantity; the downloaded product starts with a stock of 0.
  EXPECT_EQ(r[0]["Qtd"].asString(), "0");
}

TEST_F(Catalogo, ViewShowsTheRowOnTheProductPageAndTheDownloadTakesItAsStored) {
  auto& n = central.conn();
  // Cost 20 with a margin of 100 percent gives the price of 40, so the three values agree before
  // the cost is edited further down.
  n.execute("UPDATE tproduto SET Unidade = 'JG', Custo = 20, Lucro = 100, Venda = 40, TipoItemSped = "
            "'00 - MERCADORIA PARA REVENDA', ST = 'SIM', CFOP = '5405', CFOP1 = '6404', CST = '102', NCM = '87083090', "
            "ICMS = 18, CSTpiscofins = NULL, Durabilidade = 30000, Promo = 'S', Impar = 'N' WHERE ID = 1");
  // Prepares the inactive row that the last part of the test views.
  n.execute("UPDATE tproduto SET Custo = 5, Ativo = 'N' WHERE Produto = 'PASTILHA FREIO MINHA'");
  TF_ProdNuvem t(local(), nuvem(), kInstalacao);
  t.show();
  // No search button is pressed: typing alone fills the list.
  QTest::keyClicks(t.EditCriterioRapido, "DIANTEIRA");
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  t.BotaoVisualizar->click();
  EXPECT_EQ(t.Estado(), "Visualizando");
  ASSERT_EQ(t.PageControl->currentWidget(), t.PaginaEdits);
  // The registry's own fields, with its masks; the key shown and locked; an empty PIS/COFINS
  // situation stays empty (the registry's default is not put in).
  EXPECT_EQ(t.PaginaEdits->findChild<QLineEdit*>("EditProduto"), t.EditProduto);
  EXPECT_EQ(t.EditProduto->text(), "PASTILHA FREIO DIANTEIRA");
  EXPECT_EQ(t.EditControle->text(), "1");
  EXPECT_FALSE(t.EditControle->isEnabled());
  // Two rows share this name; the bar code and the price of 40 show that the first is displayed,
  // not the one sold at 42.
  EXPECT_EQ(t.EditCodBarras->text(), "7891234567895");
  EXPECT_EQ(t.CbUnidade->currentText(), "JG");
  EXPECT_EQ(t.EditCusto->text(), "20,00");
  EXPECT_EQ(t.EditLucro->text(), "100,00");
  EXPECT_EQ(t.EditVenda->text(), "40,00");
  EXPECT_EQ(t.EditDura->text(), "30000");
  EXPECT_EQ(t.EditNCM->text(), "87083090");
  EXPECT_EQ(t.EditICMS->text(), "18,00");
  EXPECT_EQ(t.EditCST->text(), "102");
  EXPECT_EQ(t.EditCSTpiscofins->text(), "");
  EXPECT_TRUE(t.CheckBoxPromo->isChecked());
  // Opposite to Promo: Impar is stored as 'N' and the box is expected ticked.
  EXPECT_TRUE(t.CheckBoxImpar->isChecked());
  EXPECT_TRUE(t.CheckBoxAtivo->isChecked());
  EXPECT_TRUE(t.EditCusto->isEnabled());

  // A new cost recomputes the price shown; the download still takes the row as stored.
  t.EditCusto->setFocus();
  // Selected whole, so the typed cost replaces the old text instead of being added to it.
  t.EditCusto->selectAll();
  QTest::keyClicks(t.EditCusto, "25,00");
  QTest::keyClick(t.EditCusto, Qt::Key_Return);
  // 25 plus the margin of 100 percent is 50.
  EXPECT_EQ(t.EditVenda->text(), "50,00");
  boxes.queueAnswer(ui::Answer::Yes);
  t.BotaoInserir->click();
  auto r = local().query("SELECT Produto, Custo, Venda FROM tproduto");
  ASSERT_EQ(r.size(), 1u) << boxes.lastText();
  // The stored 20 and 40, not the 25 and 50 on the page, show that the download ignores edits made
  // there.
  EXPECT_EQ(r[0]["Custo"].asString(), "20.00");
  EXPECT_EQ(r[0]["Venda"].asString(), "40.00");

  // Esc goes back to the list, searched again.
  QTest::keyClick(&t, Qt::Key_Escape);
  EXPECT_EQ(t.Estado(), "Navegando");
  EXPECT_EQ(t.PageControl->currentWidget(), t.DBGrid1);
  EXPECT_EQ(t.DBGrid1->rowCount(), 1);

  // An inactive row: the box unticked, the fields shown disabled.
  TF_ProdNuvem todos(local(), nuvem(), "");
  todos.show();
  todos.EditCriterioRapido->setText("MINHA");
  todos.BotaoConsultar->click();
  ASSERT_EQ(todos.DBGrid1->rowCount(), 1);
  todos.BotaoVisualizar->click();
  EXPECT_EQ(todos.EditCusto->text(), "5,00");
  EXPECT_FALSE(todos.CheckBoxAtivo->isChecked());
  EXPECT_FALSE(todos.EditCusto->isEnabled());
  EXPECT_FALSE(todos.EditProduto->isEnabled());
  // Back and on to an active row: the fields come back.
  todos.BotaoVisualizar->click();
  todos.EditCriterioRapido->setText("DIANTEIRA");
  todos.BotaoConsultar->click();
  todos.BotaoVisualizar->click();
  EXPECT_TRUE(todos.EditCusto->isEnabled());
  EXPECT_EQ(todos.EditCusto->text(), "20,00");
}

TEST_F(Catalogo, TheCorrectionScreenChangesWhatIsTakenOrCancelsTheDownload) {
  // The company record names the own shop, so the product is queued for the three others.
  const auto emp = empresa::TabelasEmpresa();
  schema::add(emp);
  schema::apply(local(), emp);
  // This number matches the MATRIZ row of tfilial, which identifies the own shop.
  local().execute("INSERT INTO tempresa (Controle, CNPJ) VALUES (1, :pC)", {{"pC", std::string(lojas_teste::kCnpjEmpresa)}});
  local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES "
                  "('CorrigiDadosBasicoCadastroProdutoBaseNuvem', 'SIM'), ('FilialCompEstoqueInserir', 'SIM')");
  TF_ProdNuvem t(local(), nuvem(), kInstalacao);
  t.show();
  t.EditCriterioRapido->setText("DIANTEIRA");
  t.BotaoConsultar->click();
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  // In the correction screen: the catalogue's values shown, then changed or cancelled.
  const auto corrige = [&](bool confirma) {
    QString nome, venda;
    // Set before the click, since BotaoInserir does not return until the dialog is closed. That
    // also keeps the captured locals alive while the timer runs.
    QTimer::singleShot(0, [&] {
      // The test holds no pointer to the dialog, so it looks for a visible one among the top-level
      // windows.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TF_ProdCorDadBasico*>(w); d && d->isVisible()) {
          nome = d->EditProduto->text();
          venda = d->EditVenda->text();
          if (!confirma) return d->BitBtn2->click();
          d->EditProduto->setText("PASTILHA DIANTEIRA CERAMICA");
          d->EditVenda->setText("55,90");
          d->BitBtn1->click();
        }
    });
    t.DBGrid1->selectRow(0);
    // Drops earlier boxes, so lastText() speaks of this attempt only.
    boxes.clear();
    boxes.queueAnswer(ui::Answer::Yes);
    t.BotaoInserir->click();
    // Were the dialog never found, both strings would stay empty and fail here. On the second call
    // they also show that it starts from the catalogue's values again.
    EXPECT_EQ(nome, "PASTILHA FREIO DIANTEIRA");
    EXPECT_EQ(venda, "40,00");
  };
  // Cancelling comes first, while both tables are empty, so the rows found later can only stem
  // from the confirmed download.
  corrige(false);
  EXPECT_EQ(boxes.lastText(), "Operação cancelada o item não foi baixado.");
  EXPECT_TRUE(local().query("SELECT 1 FROM tproduto").empty());
  EXPECT_TRUE(local().query("SELECT 1 FROM tfilialproduto").empty());

  corrige(true);
  const auto r = local().query("SELECT Controle, Produto, Venda, CodigoBarras FROM tproduto");
  ASSERT_EQ(r.size(), 1u) << boxes.lastText();
  EXPECT_EQ(r[0]["Produto"].asString(), "PASTILHA DIANTEIRA CERAMICA");
  EXPECT_EQ(r[0]["Venda"].asString(), "55.90");
  // The bar code was not edited and comes through from the catalogue.
  EXPECT_EQ(r[0]["CodigoBarras"].asString(), "7891234567895");
  // Queued for the branches in the insert's transaction.
  EXPECT_EQ(local().query("SELECT COUNT(*) AS n FROM tfilialproduto WHERE Produto = :pC",
                          {{"pC", r[0]["Controle"].asInt()}})[0]["n"].asInt(),
            3);
}

TEST_F(Catalogo, F7InTheProductRegistryOpensTheCatalogueAndSearchesAgainAfterIt) {
  // Registered before the product registry is used, so that its key has a catalogue screen to
  // open.
  acesso::registraTelaProdNuvem(local(), nuvem());
  TF_Prod t(local());
  t.show();
  // The registry starts empty, so a row listed later must come from the download.
  EXPECT_EQ(t.DBGrid1->rowCount(), 0);
  // The setting refuses first; nothing opens.
  QTest::keyClick(t.DBGrid1, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(boxes.lastText(), "Acesso ao cadastro de produtos da nuvem não autorizado na central de configuração.");

  // Inserted with the registry already open: the next key press must see the new setting.
  local().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES "
                  "('PermitiCadastraConsultaProdutoBaseNuvem', 'SIM')");
  // Shows that the timer really found the catalogue; without a match its body would do nothing.
  bool aberto = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* n = qobject_cast<TF_ProdNuvem*>(w); n && n->isVisible()) {
        aberto = true;
        n->EditCriterioRapido->setText("DIANTEIRA");
        n->BotaoConsultar->click();
        n->DBGrid1->selectRow(0);
        boxes.queueAnswer(ui::Answer::Yes);
        n->BotaoInserir->click();
        // Closing the catalogue lets the key press below return, after which the registry searches
        // again.
        n->close();
      }
  });
  QTest::keyClick(t.DBGrid1, Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_TRUE(aberto);
  // The downloaded product is listed by the search that follows.
  ASSERT_EQ(t.DBGrid1->rowCount(), 1) << boxes.lastText();
  EXPECT_EQ(t.DBGrid1->item(0, 4)->text(), "PASTILHA FREIO DIANTEIRA");
}

}  // namespace
