// The stock screens: a price rule typed, refused inside another bracket and saved again
// without its split; the mass creation over every group; the tyre size association
// altered and saved unchanged; the finder handing its size to the open product lookup;
// the report selection in the simple form for a user without the complete one.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "BaseEstoque.h"
#include "screens/Listagem.h"
#include "registry/stock/FMedidaLocaliza.h"
#include "registry/stock/FMedidaModelo.h"
#include "registry/stock/FREstoqueTodosSelecao.h"
#include "registry/stock/FRegraCompraProdAtuaEmMassa.h"
#include "registry/stock/FRegraCompraProduto.h"

namespace {

// Drives the stock screens as a user would: a test fills the tables through c(), builds a screen,
// sets its widgets and clicks its buttons. It then checks the last message kept by s_, the state
// given by Estado() and the rows left in the database. A question that a screen asks is answered
// by queueAnswer, which has to be called before the click that raises it. s_ is cleared before
// some steps so that an earlier message cannot pass for the new one. The two helpers supply one
// size and one vehicle and choose them on the association screen.
class Telas : public BaseEstoque {
 protected:
  // A size and a vehicle (make, model, model year) to associate.
  void medidaEVeiculo() {
    // Each list gets a single entry, so index 0 in escolheAssociacao means exactly these keys. An
    // association stores the year as its text, '2015', and not as the key 15001.
    c().execute("INSERT INTO tmedida (Controle, Medida) VALUES (1, '175/70R13')");
    c().execute("INSERT INTO fp_marca (codigo_marca, marca, tipo) VALUES (21, 'FIAT', 1)");
    c().execute("INSERT INTO fp_modelo (codigo_modelo, modelo, codigo_marca) VALUES (4400, 'UNO', 21)");
    c().execute("INSERT INTO fp_ano (id_ano, ano, codigo_modelo) VALUES (15001, '2015', 4400)");
  }
  // The first size, make, model and year of the lists chosen on the screen's edit page.
  static void escolheAssociacao(TF_MedidaModelo* t) {
    // The order matters: the model is chosen only after MarcaEscolhida has run, and the year only
    // after ModeloEscolhido. The handlers are called by hand because setCurrentIndex does not emit
    // the combo box's activated signal, which Qt keeps for a user's choice.
    t->DBMedida->setCurrentIndex(0);
    t->DBMarcaVeic->setCurrentIndex(0);
    t->MarcaEscolhida();
    t->DBModeloVeic->setCurrentIndex(0);
    t->ModeloEscolhido();
    t->DBAnoMod->setCurrentIndex(0);
  }
};

TEST_F(Telas, PriceRuleInsertBracketRefusalAndSplitKeptEmpty) {
  const auto p = produto("PNEU 175");
  // The rule is stored before the screen is built, so the grid has it on opening. Desmembra is
  // left out of the insert and stays NULL, which the alteration below must preserve.
  c().execute("INSERT INTO tprodutoregcom (Produto, CustoInicial, CustoFinal, Lucro) VALUES (:pP, 0, 10, 30)",
              {{"pP", p}});
  auto* t = new TF_RegraCompraProduto(c());
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  t->EditCodigo->setText(QString::number(p));
  // 5 lies inside the stored bracket 0-10 while 20 lies outside it, so the refusal comes from the
  // initial cost alone.
  t->EditCustoInicial->setText("5");
  t->EditCustoFinal->setText("20");
  t->EditLucro->setText("40");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Este valor ja esta cadastrado dentro de outra regra para este produto.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutoregcom"), 1);
  // The end of a bracket belongs to it, so 10,00 would still be refused; 10,01 is the first cent
  // outside. The other fields keep what was typed before the refusal.
  t->EditCustoInicial->setText("10,01");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  // Altering the old rule (no split) and saving keeps it without one.
  for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
    if (t->DBGrid1->item(i, 3)->text() == "0,00") t->DBGrid1->selectRow(i);
  // The selected row is the one whose initial cost shows 0,00, since the rule just inserted starts
  // at 10,01. The answer is for the confirmation that the alter button asks.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_FALSE(t->EditCodigo->isEnabled());
  EXPECT_TRUE(t->EditDesmembra->text().isEmpty());
  t->EditLucro->setText("35,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  // CustoInicial = 0 picks out the altered rule. Desmembra must be NULL and not 0.00, as an empty
  // field means no split, and Edit must be NULL so that the alteration leaves no mark on the row.
  const auto r = c().query("SELECT Lucro, Desmembra, Edit FROM tprodutoregcom WHERE CustoInicial = 0");
  EXPECT_EQ(r[0]["Lucro"].asString(), "35.00");
  EXPECT_TRUE(r[0]["Desmembra"].isNull());
  EXPECT_TRUE(r[0]["Edit"].isNull());
  delete t;
}

TEST_F(Telas, MassCreationWithEveryGroup) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS'), (2, 'OLEOS')");
  // One product in each of the two groups, so a pass that stopped at the first group would fail
  // the final counts.
  const auto a = produto("PNEU", 1), b = produto("OLEO", 2);
  TF_RegraCompraProdAtuaEmMassa t(c());
  t.show();
  // Equal bounds are refused as well as inverted ones. The profit has not been typed yet, so the
  // message also shows that the bounds are checked first.
  t.EditCustoInicial->setText("0");
  t.EditCustoFinal->setText("0");
  t.BotaoGravaItem->click();
  EXPECT_EQ(s_.lastText(), "O Custo Inicial não pode ser maior ou igual ao Custo Final.");
  t.EditCustoFinal->setText("100");
  t.EditLucro->setText("45");
  t.BotaoGravaItem->click();
  ASSERT_EQ(t.Linhas().size(), 1u);
  s_.clear();
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Defina o grupo para a ação que deseja realizar.");
  t.CheckBoxGrupo->setChecked(true);
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens ação realizada com sucesso.");
  for (auto p : {a, b})
    EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutoregcom WHERE Lucro = 45 AND Produto = " + std::to_string(p)), 1);
}

TEST_F(Telas, AssociationAlteredAndSavedUnchanged) {
  medidaEVeiculo();
  c().execute("INSERT INTO tmedidamodelo (Medida, Marca, Modelo, AnoMod, Data) VALUES (1, 21, 4400, '2015', "
              "'2026-01-02')");
  auto* t = new TF_MedidaModelo(c());
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 2)->text(), "FIAT");
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(t->DBAnoMod->currentText(), "2015");
  s_.clear();
  // Nothing was changed, so the check for an identical association must not count the row being
  // altered; otherwise this save would be refused like the insert that follows.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  // A second identical association is refused.
  t->BotaoInserir->click();
  // The lists hold one entry each, so this rebuilds size 1, make 21, model 4400 and year 2015, the
  // same association that is already stored.
  escolheAssociacao(t);
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Já existe uma associação identica a esta.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tmedidamodelo"), 1);
  delete t;
}

TEST_F(Telas, FinderHandsTheSizeToTheOpenProductLookup) {
  // The rows form one chain: make 1, model 10, model-year 1000 (year 100), version 5, size 77.
  // Each list therefore has a single entry, and index 0 follows the chain down to the size.
  c().execute("INSERT INTO cnv_marca (id, nome) VALUES (1, 'FIAT')");
  c().execute("INSERT INTO cnv_modelo (id, marca, nome) VALUES (10, 1, 'UNO')");
  c().execute("INSERT INTO cnv_ano (id, ano) VALUES (100, '2010')");
  c().execute("INSERT INTO cnv_modelo_ano (id, modelo, ano) VALUES (1000, 10, 100)");
  c().execute("INSERT INTO cnv_versao (id, versao) VALUES (5, 'MILLE')");
  c().execute("INSERT INTO cnv_modelo_ano_versao (modelo_ano, versao, medida) VALUES (1000, 5, 77)");
  c().execute("INSERT INTO cnv_medida (id, medida) VALUES (77, '165/70R13 79T')");
  // A plain QDialog is enough here: the finder reaches the open lookup and its search field by
  // these object names, not by their class.
  QDialog consulta;
  consulta.setObjectName("F_ConProduto");
  auto* criterio = new QLineEdit(&consulta);
  criterio->setObjectName("EditCriterioRapido");
  consulta.show();
  TF_MedidaLocaliza f(c());
  f.show();
  EXPECT_FALSE(f.DBModelo->isEnabled());
  // Each level is chosen before the call that prepares the next: make, then ProcessaModelo; model,
  // then ProcessaAno; and so on until ProcessaMedida puts the size on the button.
  f.DBMarca->setCurrentIndex(0);
  f.ProcessaModelo();
  f.DBModelo->setCurrentIndex(0);
  f.ProcessaAno();
  f.DBAno->setCurrentIndex(0);
  f.ProcessaVersao();
  f.DBVersao->setCurrentIndex(0);
  f.ProcessaMedida();
  EXPECT_EQ(f.BotaoMedida->text(), "165/70R13 79T");
  // Going back to the make clears what lies below it.
  f.ProcessaMarca();
  EXPECT_FALSE(f.BotaoMedida->isEnabled());
  EXPECT_FALSE(f.DBAno->isEnabled());
  f.ProcessaModelo();
  f.DBModelo->setCurrentIndex(0);
  f.ProcessaAno();
  f.DBAno->setCurrentIndex(0);
  f.ProcessaVersao();
  f.DBVersao->setCurrentIndex(0);
  f.ProcessaMedida();
  f.BotaoMedida->click();
  // The button shows 165/70R13 79T, but only the part before the space is handed over as the
  // search text.
  EXPECT_EQ(criterio->text(), "165/70R13");
}

TEST_F(Telas, ReportSelectionSimpleFormWithoutTheRight) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL)");
  PapelLogado = 2;
  c().execute("INSERT INTO tproduto (Produto, Qtd, Custo, Venda) VALUES ('PNEU', 1, 10, 20)");
  std::vector<acesso::Listagem> impressas;
  // Captures the listing in place of printing it. The function holds a reference to the local
  // vector, so it is cleared at the end of the test, before the vector goes away.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressas.push_back(l); };
  TF_REstoqueTodosSelecao t(c());
  EXPECT_FALSE(t.RGMargem->isEnabled());
  EXPECT_FALSE(t.completo());
  t.BotaoVisualizar->click();
  ASSERT_EQ(impressas.size(), 1u);
  // The product does have a cost of 10; the column itself is missing, so the simple form does not
  // reveal costs to this role.
  EXPECT_EQ(std::find(impressas[0].colunas.begin(), impressas[0].colunas.end(), "Custo"), impressas[0].colunas.end());
  ASSERT_EQ(impressas[0].linhas.size(), 1u);
  PapelLogado = 1;
  TF_REstoqueTodosSelecao completo(c());
  EXPECT_TRUE(completo.completo());
  acesso::ImprimeListagem() = nullptr;
}

}  // namespace

#include "registry/stock/FRegraSucataProduto.h"

namespace {

TEST_F(Telas, ScrapRecordEnteredAlteredAndReplaced) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS')");
  const auto sucata = produto("CARCACA"), pneu = produto("PNEU NOVO");
  auto* t = new TF_RegraSucataProduto(c());
  t->show();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // Saving the empty page and then the page with only its product shows the order of the checks:
  // the scrap product first, then its lines.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Produto sucata tem que ser preenchido.");
  t->DBProduto->setCurrentIndex(t->DBProduto->findData(static_cast<int>(sucata)));
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Item tem que ser preenchido.");
  t->EditCodigo->setText(QString::number(pneu));
  t->EditQtd->setText("1");
  t->GravaItem();
  t->EditCodigo->setText(QString::number(pneu));  // the same product again replaces its quantity
  t->EditQtd->setText("2");
  t->GravaItem();
  t->RGTipo->setCurrentIndex(1);
  t->DBGrupo->setCurrentIndex(0);
  // The quantity was never retyped after the last accepted line, so this refusal also shows that
  // GravaItem empties the field once a line is taken.
  t->GravaItem();
  EXPECT_EQ(s_.lastText(), "A Quantidade tem que ser preenchido.");
  t->EditQtd->setText("1");
  t->GravaItem();
  // Three lines were accepted but two remain: the tyre's second entry replaced 1 with 2, and the
  // group was added.
  ASSERT_EQ(t->Linhas().size(), 2u);
  EXPECT_EQ(t->Linhas()[0].qtd, "2,000");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutosuccar WHERE ProdutoSucata = " + std::to_string(sucata)), 2);
  // The two lines are two rows of the table but one record in the grid, which shows one row per
  // scrap product.
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 2)->text(), "CARCACA");
  // Altering: one line removed; the save replaces the record's lines.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  ASSERT_EQ(t->Linhas().size(), 2u);
  EXPECT_EQ(t->Linhas()[0].tipo, "Produto");  // "Produto", "Medida", "Grupo"
  s_.queueAnswer(ui::Answer::Yes);
  t->RemoveLinha(0);
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  const auto r = c().query("SELECT Tipo, Edit FROM tprodutosuccar");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Tipo"].asString(), "Grupo");
  EXPECT_TRUE(r[0]["Edit"].isNull());
  delete t;
}

}  // namespace

namespace {

TEST_F(Telas, UnlockAsksAndMeetsAVanishedRowAndTheRetroactivePassNeedsItsRight) {
  c().execute("INSERT INTO tmedida (Controle, Medida) VALUES (1, '175/70R13')");
  c().execute("INSERT INTO tmedidamodelo (Medida, Marca, Modelo, AnoMod, Edit) VALUES (1, 21, 4400, '2015', 'A')");
  auto* t = new TF_MedidaModelo(c());
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  // The row is deleted after it was selected, so the grid still shows it. The unlock has to notice
  // that it is gone and must not report success.
  c().execute("DELETE FROM tmedidamodelo");
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  t->EfetuarDesbloqueio->trigger();
  EXPECT_TRUE(s_.shownContaining("Confirma o desbloqueio deste registro?"));
  EXPECT_EQ(s_.lastText(), "Este registro não foi encontrado no banco de dados.");
  EXPECT_FALSE(s_.shownContaining("Desbloqueio efetuado com sucesso."));
  // A role without the right to insert associations learns none.
  const auto pneu = c().execute("INSERT INTO tproduto (Produto, Medida) VALUES ('PNEU', 1)").lastInsertId;
  // The sold tyre has size 1 and the plate belongs to vehicle 21/4400/2015, so the pass can learn
  // exactly one association from this sale. The table is empty at this point, so the counts below
  // come from the pass alone.
  c().execute("INSERT INTO tveic (Placa, Marca, Modelo, AnoMod) VALUES ('ABC-1234', 21, 4400, '2015')");
  c().execute("INSERT INTO titemvenda (NumMaterial, Placa, Data) VALUES (:pP, 'ABC-1234', '2026-01-05')",
              {{"pP", static_cast<std::int64_t>(pneu)}});
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', NULL)");
  PapelLogado = 2;
  t->ProcessarAssociacaoRetroativa();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tmedidamodelo"), 0);
  // The same screen object now succeeds, so the right is looked up on each run and not fixed when
  // the screen is built.
  PapelLogado = 1;
  t->ProcessarAssociacaoRetroativa();
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tmedidamodelo"), 1);
  delete t;
}

}  // namespace

#include <QApplication>
#include <QTimer>

#include "platform/ui/screens.h"
#include "registry/products/FConProduto.h"

namespace {

TEST_F(Telas, UnknownCodeOpensThePickerWhoseChoiceIsTaken) {
  const auto p = produto("PNEU 175/70R13");
  ui::registerScreen("TF_ConProduto", [this](QWidget* pai) { return new TF_ConProduto(c(), pai); });
  auto* t = new TF_RegraCompraProduto(c());
  t->show();
  t->BotaoInserir->click();
  t->EditCodigo->setFocus();
  t->EditCodigo->setText("PNEU 175");
  bool aberto = false;
  // The timer has to be set before the signal is emitted: the picker keeps control until it is
  // closed, and this callback runs inside that wait to make the choice. If no picker opened,
  // aberto would still be false at the check.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TF_ConProduto*>(w)) {
        aberto = true;
        EXPECT_EQ(d->EditCriterioRapido->text(), "PNEU 175");
        d->DBGrid1->selectRow(0);
        d->Bt2->click();
      }
  });
  emit t->EditCodigo->editingFinished();  // leaving the code field
  EXPECT_TRUE(aberto);
  // The typed text is replaced by the key of the chosen product, and the panel shows its name.
  EXPECT_EQ(t->EditCodigo->text(), QString::number(p));
  EXPECT_EQ(t->PanelProduto->text(), "PNEU 175/70R13");
  delete t;
}

}  // namespace

#include "registry/products/FCadastroLista.h"
#include "registry/products/TelasProduto.h"

namespace {

TEST_F(Telas, ScrapScreenGroupAndMeasureRegistriesFeedItsLists) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS')");
  c().execute("INSERT INTO tmedida (Controle, Medida) VALUES (1, '175/70R13')");
  const auto sucata = produto("CARCACA");
  produtos::registraTelasProduto(c());
  auto* t = new TF_RegraSucataProduto(c());
  t->show();
  // Types a new row into the list window the menu opens, and closes it.
  const auto cadastra = [&](QAction* menu, const char* nome) {
    bool aberto = false;
    // Set before the menu is triggered, because the list window keeps control until reject()
    // closes it. The visibility test passes over windows already closed that may still exist from
    // an earlier call.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TF_CadastroLista*>(w); d && d->isVisible()) {
          aberto = true;
          d->EditNome->setText(nome);
          d->Gravar();
          d->reject();
        }
    });
    menu->trigger();
    EXPECT_TRUE(aberto) << nome;
  };
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  t->RGTipo->setCurrentIndex(1);
  // Chosen before the registry opens, so that the reload of the list afterwards can be seen to
  // keep the choice.
  t->DBGrupo->setCurrentIndex(t->DBGrupo->findText("PNEUS"));
  cadastra(t->CadastrodeGrupo1, "CAMARAS");
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tgrupo WHERE Grupo = 'CAMARAS'"), 1);
  ASSERT_GE(t->DBGrupo->findText("CAMARAS"), 0);   // the new group can be chosen
  EXPECT_EQ(t->DBGrupo->currentText(), "PNEUS");  // and the earlier choice stays
  cadastra(t->CadastrodeMedida1, "185/65R15");
  ASSERT_GE(t->DBMedida->findText("185/65R15"), 0);

  // The new group is used in a line and saved.
  t->DBProduto->setCurrentIndex(t->DBProduto->findData(static_cast<int>(sucata)));
  t->RGTipo->setCurrentIndex(1);
  t->DBGrupo->setCurrentIndex(t->DBGrupo->findText("CAMARAS"));
  t->EditQtd->setText("1");
  t->GravaItem();
  ASSERT_EQ(t->Linhas().size(), 1u);
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // The join goes through Codigo, so it counts 1 only if the saved line holds the key of the newly
  // registered group.
  EXPECT_EQ(conta("SELECT COUNT(*) FROM tprodutosuccar INNER JOIN tgrupo ON tgrupo.Controle = tprodutosuccar.Codigo "
                  "WHERE tprodutosuccar.Tipo = 'Grupo' AND tgrupo.Grupo = 'CAMARAS'"),
            1);
  delete t;
}

}  // namespace

#include <QMenuBar>

#include "registry/products/FProd.h"
#include "registry/stock/TelasEstoque.h"

namespace {

TEST_F(Telas, TheProductRegistryOpensEachRuleScreenAndCarriesOnAfterItCloses) {
  produtos::registraTelasProduto(c());
  estoque::registraTelasEstoque(c());
  auto* p = new TF_Prod(c());
  p->show();
  QAction* menu = nullptr;
  int abertas = 0;
  for (const char* item : {"Cadastro de Associação Medida, Modelo de Veiculo", "Cadastro de Regra Compra Produto",
                           "Cadastro de Regra Sucata Produto"}) {
    for (auto* a : p->MainMenu1->findChildren<QAction*>())
      if (a->text() == item) menu = a;
    ASSERT_NE(menu, nullptr) << item;
    // Closes the rule screen from inside the trigger below. The product registry is itself a
    // CadastroPadrao, so it is excluded by pointer, and the visibility test skips screens already
    // closed.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CadastroPadrao*>(w); d && d != p && d->isVisible()) {
          ++abertas;
          d->close();
        }
    });
    menu->trigger();  // the rule screens free themselves when closed
  }
  EXPECT_EQ(abertas, 3);
  p->EditCriterioRapido->setText("PNEU");  // the registry is still there and searching
  // No product was inserted in this test, so the search finds none.
  EXPECT_EQ(p->LabelRegistros->text(), "0 Registros encontrados.");
  delete p;
}

}  // namespace

#include <functional>

namespace {

// A value the column cannot hold is refused by the save naming the field, the field gets
// the focus, and nothing is written: the rule's decimal(10,2) fields (8 whole digits) and
// the association's typed key beyond int(11).
TEST_F(Telas, ValuesBeyondTheirColumnAreRefusedNamingTheFieldAndNothingIsWritten) {
  const auto p = produto("PNEU 175");
  medidaEVeiculo();
  // Each screen on its edit page with a record that saves, then one field typed over.
  const auto regra = [&]() -> CadastroPadrao* {
    auto* t = new TF_RegraCompraProduto(c());
    t->show();
    t->BotaoInserir->click();
    t->EditCodigo->setText(QString::number(p));
    t->EditCustoInicial->setText("0");
    t->EditCustoFinal->setText("10");
    t->EditLucro->setText("30");
    return t;
  };
  const auto associacao = [&]() -> CadastroPadrao* {
    auto* t = new TF_MedidaModelo(c());
    t->show();
    t->BotaoInserir->click();
    escolheAssociacao(t);
    return t;
  };
  struct Caso {
    std::function<CadastroPadrao*()> tela;
    const char* tabela;
    const char* campo;
    const char* valor;
    const char* mensagem;
    const char* maior;  // the largest value the column holds
  };
  // 999999999 has nine whole digits where the column takes eight, 100000000 is the first whole
  // number too large, and 99999999999 exceeds 2147483647. The accepted value for the decimal
  // fields is the whole number 99999999, just under their limit of 99.999.999,99.
  const Caso casos[] = {
      {regra, "tprodutoregcom", "EditCustoFinal", "999999999",
       "O campo Custo Final R$ aceita valores até 99.999.999,99.", "99999999"},
      {regra, "tprodutoregcom", "EditLucro", "999999999", "O campo Aplica Lucro (%) aceita valores até 99.999.999,99.",
       "99999999"},
      {regra, "tprodutoregcom", "EditDesmembra", "100000000",
       "O campo Desmembra (%) aceita valores até 99.999.999,99.", "99999999"},
      {associacao, "tmedidamodelo", "EditControle", "99999999999", "O campo Controle aceita valores até 2147483647.",
       "2147483647"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.campo);
    auto* t = k.tela();
    ASSERT_EQ(t->Estado(), "Inserindo");
    // The field is found by object name, so the names in the table must match those the screens
    // give their widgets.
    auto* campo = t->findChild<QLineEdit*>(k.campo);
    ASSERT_NE(campo, nullptr);
    campo->setText(k.valor);
    s_.clear();
    t->BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), k.mensagem);
    EXPECT_EQ(t->focusWidget(), campo);
    EXPECT_EQ(t->Estado(), "Inserindo");
    EXPECT_EQ(conta(std::string("SELECT COUNT(*) FROM ") + k.tabela), 0);
    // The largest value the column holds is saved.
    campo->setText(k.maior);
    t->BotaoSalvar->click();
    EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
    EXPECT_EQ(conta(std::string("SELECT COUNT(*) FROM ") + k.tabela), 1);
    // Emptying the table lets the next case start from a count of 0. A first rule left at
    // 0-99999999 would also make the next one, 0-10, be refused for its bracket instead of its
    // value.
    c().execute(std::string("DELETE FROM ") + k.tabela);
    delete t;
  }
}

}  // namespace
