// The legacy general settings screen: loading, the dependent controls, the branch
// options and the exit with its business-type rule.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "company/TabelasEmpresa.h"
#include "app/FGeral.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

// Runs the general settings screen against a seeded database and compares its controls with the
// stored rows before and after leaving it. Leaving through BotaoSair is what saves, so the tests
// change controls, click it and query the tables. abre replaces the cloud check with a fixed
// answer, and message boxes go to s_. A test that installs the AtualizaGeralRamoNegocio callback
// resets it itself.
class Geral : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables of a real installation: the helper library's and the company registry's.
    auto t = lib::coreTables();
    for (auto& e : empresa::TabelasEmpresa()) t.push_back(std::move(e));
    schema::add(t);
    schema::apply(c(), t);
    // tramonegocio and tfilialconfigura are left empty on purpose: the tests cover both the
    // missing business type and the creation of the branch row.
    c().executeScript(
        "INSERT INTO tempresa (Controle, Cabecalho1) VALUES (1, 'LOJA SOL');"
        "INSERT INTO tconfigura (Controle, SolicitarSenhaBanco, ModoImpressoraCupom, EndImpressoraCupom,"
        " BalancaTipo, BalancaBaudRate, TipoSistema) VALUES (1, 'SIM', 'PADRAO', 'LPT1', 'TOLEDO', '9600', 'DES');"
        "INSERT INTO tmensagem (Controle, Abertura, AberturaM, VendaImpFolha) VALUES (1, 'SIM', 'Bom dia', 'NAO');");
  }
  db::Connection& c() { return db_.conn(); }
  TF_Geral* abre(bool nuvem = true) {
    auto* t = new TF_Geral(c());
    // Set before show() and captured by value, because the function outlives this call.
    t->NuvemResponde = [nuvem] { return nuvem; };
    t->show();
    return t;
  }
  // Takes the first row unconditionally, so the query must return at least one.
  db::Row uma(const char* sql) { return c().query(sql)[0]; }

  testing_support::TestDatabase db_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

TEST_F(Geral, WithoutBusinessTypeOpensOnOutrosAndRefusesToCloseUntilOneIsChosen) {
  std::vector<std::pair<std::string, std::string>> enviados;
  AtualizaGeralRamoNegocio() = [&](const std::string& c, const std::string& d) { enviados.emplace_back(c, d); };
  QPointer<TF_Geral> t = abre();
  EXPECT_EQ(t->windowTitle(), "Configuração do Sistema");
  // With no business type stored the screen opens on tab 3, where it has to be chosen; with one
  // stored it opens on tab 0, as the next test checks.
  EXPECT_EQ(t->PageControl1->currentIndex(), 3);
  EXPECT_EQ(t->CBRamoNegocio->currentIndex(), -1);
  EXPECT_EQ(t->CbSolicitarSenhaBanco->currentText(), "SIM");
  EXPECT_EQ(t->EditEndImpressoraCupom->text(), "LPT1");
  EXPECT_EQ(t->EditCabecalho1->text(), "LOJA SOL");
  EXPECT_TRUE(t->LabelMAC->text().startsWith("MAC: ("));

  t->BotaoSair->click();
  EXPECT_EQ(s_.lastText(), "O Ramo de negocio tem que ser preenchido.");
  EXPECT_EQ(s_.boxes().back().box.icon, ui::Icon::Error);
  // The refused exit must leave the widget alive; the fatal check stops the test before a null
  // pointer is used.
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isVisible());

  // The stored code is the list index in two digits: index 3 becomes "03".
  t->CBRamoNegocio->setCurrentIndex(3);
  t->EditCabecalho2->setText("CNPJ 00");
  t->CbSolicitarSenhaRelVendaBalcao->setCurrentText("NAO");
  t->BotaoSair->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t);
  const auto r = uma("SELECT Codigo, Descricao FROM tramonegocio");
  EXPECT_EQ(r["Codigo"].asString(), "03");
  EXPECT_EQ(r["Descricao"].asString(), "Meu ramo é Deposito de Material para contrução e acabamentos em geral");
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(enviados[0].first, "03");
  const auto cfg = uma("SELECT * FROM tconfigura");
  EXPECT_EQ(cfg["SolicitarSenhaRelVendaBalcao"].asString(), "NAO");
  EXPECT_EQ(cfg["BalancaTipo"].asString(), "TOLEDO");
  EXPECT_EQ(cfg["TipoSistema"].asString(), "DES");  // columns of other screens untouched
  EXPECT_EQ(uma("SELECT Cabecalho2 FROM tempresa")["Cabecalho2"].asString(), "CNPJ 00");
  // The callback refers to the local vector enviados, so it must not remain installed after this
  // test.
  AtualizaGeralRamoNegocio() = nullptr;
}

TEST_F(Geral, StoredBusinessTypeIsShownAndTheCloudDecidesWhetherItIsStoredAgain) {
  c().execute("INSERT INTO tramonegocio (Controle, Codigo, Descricao) VALUES (1, '03', 'x')");
  QPointer<TF_Geral> t = abre(false);
  EXPECT_EQ(t->PageControl1->currentIndex(), 0);
  EXPECT_EQ(t->CBRamoNegocio->currentText(), RamosNegocio()[3]);
  // Index 9 would be stored as "09"; with the cloud not answering, the code must still read "03".
  t->CBRamoNegocio->setCurrentIndex(9);
  t->BotaoSair->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t);
  // Cloud server unreachable: the business type stays as it was; the rest is saved.
  EXPECT_EQ(uma("SELECT Codigo FROM tramonegocio")["Codigo"].asString(), "03");
  // SetUp adds no row here, so the one found was written on exit, which shows that the rest was
  // saved.
  EXPECT_EQ(uma("SELECT COUNT(*) AS n FROM tfilialconfigura")["n"].asInt(), 1);
}

TEST_F(Geral, DependentControlsAndBranchOptions) {
  c().execute("INSERT INTO tfilialconfigura (Controle, ProdutoOpcao) VALUES (1, '4')");
  auto* t = abre();
  // Options count from 1 and the combo box from 0, so the stored '4' selects index 3.
  EXPECT_EQ(t->DBComboBoxOpcoes->currentIndex(), 3);
  EXPECT_TRUE(t->EditEndImpressoraCupom->isEnabled());
  t->CbModoImpressoraCupom->setCurrentText("DESLIGADA");
  EXPECT_FALSE(t->EditEndImpressoraCupom->isEnabled());
  EXPECT_FALSE(t->CbComandoAbreGaveta->isEnabled());
  EXPECT_TRUE(t->MemoAbertura->isEnabled());
  // Follows the seeded VendaImpFolha = 'NAO', just as MemoAbertura follows Abertura = 'SIM'.
  EXPECT_FALSE(t->MemoVendaImpFolha->isEnabled());
  t->CbAbertura->setCurrentText("NAO");
  EXPECT_FALSE(t->MemoAbertura->isEnabled());

  struct Caso {
    int opcao;
    const char *custo, *lucro, *venda;
  };
  // Option 1 comes last because the values left on the screen are the ones checked in
  // tfilialconfigura after the exit.
  for (const Caso& k : {Caso{2, "NAO", "CAL", "SIM"}, Caso{5, "NAO", "SIM", "CAL"}, Caso{1, "SIM", "SIM", "SIM"}}) {
    t->DBComboBoxOpcoes->setCurrentIndex(k.opcao - 1);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand to make the three combo boxes follow.
    emit t->DBComboBoxOpcoes->activated(k.opcao - 1);
    EXPECT_EQ(t->CbProdutoExpCusto->currentText(), k.custo) << k.opcao;
    EXPECT_EQ(t->CbProdutoExpLucro->currentText(), k.lucro) << k.opcao;
    EXPECT_EQ(t->CbProdutoExpVenda->currentText(), k.venda) << k.opcao;
  }
  t->CBRamoNegocio->setCurrentIndex(0);
  t->BotaoSair->click();
  const auto f = uma("SELECT * FROM tfilialconfigura");
  EXPECT_EQ(f["ProdutoOpcao"].asString(), "1");
  EXPECT_EQ(f["ProdutoExpCusto"].asString(), "SIM");
  EXPECT_EQ(f["ProdutoExpLucro"].asString(), "SIM");
  EXPECT_EQ(f["ProdutoExpVenda"].asString(), "SIM");
  EXPECT_EQ(uma("SELECT ModoImpressoraCupom FROM tconfigura")["ModoImpressoraCupom"].asString(), "DESLIGADA");
  EXPECT_EQ(uma("SELECT Codigo FROM tramonegocio")["Codigo"].asString(), "00");
}

TEST_F(Geral, AFailedSaveKeepsTheScreenOpenAndWritesNothing) {
  QPointer<TF_Geral> t = abre();
  t->CBRamoNegocio->setCurrentIndex(1);
  t->CbSolicitarSenhaBanco->setCurrentText("NAO");
  // Dropped after the screen has loaded, so loading succeeds and the save is what fails.
  c().execute("ALTER TABLE tmensagem DROP COLUMN VendaImpFolhaM");
  t->BotaoSair->click();
  EXPECT_TRUE(s_.lastText().starts_with("Ação: Tentativa de gravar as configurações do sistema.")) << s_.lastText();
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isVisible());
  // The screen says NAO but the table still says SIM and tramonegocio is empty: a failure in
  // tmensagem must leave the other tables unchanged too.
  EXPECT_EQ(uma("SELECT SolicitarSenhaBanco FROM tconfigura")["SolicitarSenhaBanco"].asString(), "SIM");
  EXPECT_TRUE(c().query("SELECT * FROM tramonegocio").empty());
  // The screen never closed, so nothing else would delete it.
  delete t;
}

}  // namespace
