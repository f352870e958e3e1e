/*
 * Checks how a choice of business line becomes the SQL file that initialises the database.
 * ArquivoModeloDaEscolha turns a combo index and list row into a template name, NomeDumpInicial
 * builds the dated target path, and TF_RamoNegocio joins the two by copying the template to that
 * path when BotaoConcluir is clicked. The templates the fixture writes contain their own names, so
 * the text of the copy tells which one was picked. Message boxes go to a scripted service that
 * records them.
 */
#include "app/FRamoNegocio.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QApplication>

#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {

using testing_support::TempDir;

struct Screen : ::testing::Test {
  TempDir modelos, temp;
  // Must be declared before scoped, which is built from it.
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  // The product templates bring their list; the others (and Som_Automotivo_Produto, absent) none.
  static constexpr const char* kProdutos = "\nINSERT INTO tproduto (Controle, Produto) VALUES (1, 'FILTRO');\n";
  void SetUp() override {
    for (const char* f : {"Backup_Vorlen_Estoque.sql", "Backup_Vorlen_Oficina_Motos.sql", "Backup_Vorlen_Auto_Center.sql"})
      testing_support::writeFile(modelos / f, f);
    for (const char* f : {"Backup_Vorlen_Auto_Center_Produto.sql", "Backup_Vorlen_Auto_Pecas.sql"})
      testing_support::writeFile(modelos / f, std::string(f) + kProdutos);
  }
  // Takes one choice through a fresh window and returns the text of the copied file. A linha of -1
  // selects no row: (2, 0) copies the Auto_Center_Produto template, (2, -1) the plain Auto_Center
  // one.
  std::string choose(int escolha, int linha) {
    TF_RamoNegocio w;
    w.PastaModelos = modelos.path();
    w.TempWindows = temp.path();
    w.show();
    w.ComboBox1->setCurrentIndex(escolha);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it.
    emit w.ComboBox1->activated(escolha);
    if (linha >= 0) w.ListView1->topLevelItem(linha)->setSelected(true);
    EXPECT_TRUE(w.BotaoConcluir->isEnabled());
    w.BotaoConcluir->click();
    EXPECT_FALSE(w.EncerrarPrograma);
    EXPECT_EQ(w.ArquivoInicializacao, NomeDumpInicial(temp.path(), rtl::Date::today()));
    return testing_support::readFile(w.ArquivoInicializacao);
  }
};

// A fixed date keeps the result independent of the clock. The weekday is derived from it, 15
// December 2026 being a Tuesday, and its accent stays in the file name.
TEST(DumpName, PortugueseLongDate) {
  EXPECT_EQ(NomeDumpInicial("/tmp", rtl::Date{2026, 12, 15}).string(),
            "/tmp/Vorlen/Database/Backup_Vorlen_Inicializacao_terça-feira_15_de_dezembro_de_2026.sql");
}

TEST(DumpName, ChoiceTable) {
  // A linha of -1 means no row is selected. Choices 5, 6 and 7 give the plain Estoque template
  // unless row 0 is taken, while choice 2 gives its own plain template for row 1 and for no row.
  // Index 1 is left out because its file comes from the dialog.
  struct Case { int escolha, linha; const char* arquivo; } cases[] = {
      {0, -1, "Backup_Vorlen_Estoque.sql"}, {3, -1, "Backup_Vorlen_Oficina_Motos.sql"},
      {2, -1, "Backup_Vorlen_Auto_Center.sql"}, {2, 0, "Backup_Vorlen_Auto_Center_Produto.sql"},
      {2, 1, "Backup_Vorlen_Auto_Center.sql"}, {4, 0, "Backup_Vorlen_Som_Automotivo_Produto.sql"},
      {4, 1, "Backup_Vorlen_Som_Automotivo.sql"}, {5, 0, "Backup_Vorlen_Dep_Mat_Construcao.sql"},
      {5, -1, "Backup_Vorlen_Estoque.sql"}, {6, 0, "Backup_Vorlen_Auto_Pecas_Motores.sql"},
      {6, 1, "Backup_Vorlen_Estoque.sql"}, {7, 0, "Backup_Vorlen_Auto_Pecas.sql"}, {7, 1, "Backup_Vorlen_Estoque.sql"}};
  for (const auto& k : cases) EXPECT_EQ(ArquivoModeloDaEscolha(k.escolha, k.linha), k.arquivo) << k.escolha << "," << k.linha;
}

TEST_F(Screen, ChoicesCopyTheirTemplate) {
  // All these calls share one temp folder and one date, hence one target path, so each copy has to
  // replace the one before it.
  EXPECT_EQ(choose(0, -1), "Backup_Vorlen_Estoque.sql");
  EXPECT_EQ(choose(3, -1), "Backup_Vorlen_Oficina_Motos.sql");
  EXPECT_EQ(choose(2, -1), "Backup_Vorlen_Auto_Center.sql");
  EXPECT_EQ(choose(2, 0), std::string("Backup_Vorlen_Auto_Center_Produto.sql") + kProdutos);
  EXPECT_EQ(choose(7, 0), std::string("Backup_Vorlen_Auto_Pecas.sql") + kProdutos);
}

TEST_F(Screen, ListOptionsBackupChoiceAndKeys) {
  TF_RamoNegocio w;
  w.PastaModelos = modelos.path();
  w.TempWindows = temp.path();
  int dialogs = 0;
  std::filesystem::path answer;
  // The lambda captures by reference, so the test can change the answer between openings. An empty
  // path stands for a cancelled dialog.
  w.OpenDialog1 = [&] { ++dialogs; return answer; };
  w.show();
  EXPECT_FALSE(w.BotaoConcluir->isEnabled());
  EXPECT_EQ(w.ComboBox1->count(), 8);
  w.ComboBox1->setCurrentIndex(4);
  emit w.ComboBox1->activated(4);
  ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
  // This installation has no product list for the choice: the option says so and is off.
  EXPECT_EQ(w.ListView1->topLevelItem(0)->text(0).toStdString(),
            "Quero que o sistema ja venha com 628 produtos cadastradados para facilitar o meu uso. (Exclusividade gratuita)"
            " — Não disponível: esta instalação não traz a lista de produtos, o cadastro de produtos começará vazio.");
  EXPECT_FALSE(w.ListView1->topLevelItem(0)->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(w.ListView1->topLevelItem(1)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(w.ListView1->topLevelItem(1)->text(0).toStdString(),
            "Quero que o sistema venha com o cadastro de produtos vazio, eu mesmo cadastrarei tudo.");
  // Backup choice cancelled: the button keeps its state; choosing again reopens the dialog.
  w.ComboBox1->setCurrentIndex(1);
  // The answer is still empty here. The button stays enabled because choice 4 had already enabled
  // it, but the rows of that choice are gone.
  emit w.ComboBox1->activated(1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
  EXPECT_TRUE(w.BotaoConcluir->isEnabled());
  TempDir backup;
  testing_support::writeFile(backup / "meu.sql", "MEU BACKUP");
  answer = backup / "meu.sql";
  // The index is already 1, so only activated can reopen the dialog; a handler on index changes
  // would stay silent.
  emit w.ComboBox1->activated(1);
  EXPECT_EQ(dialogs, 2);
  EXPECT_EQ(w.ListView1->headerItem()->text(0).toStdString(), "Arquivo de backup que sera restaurado");
  // F4 is blocked; the screen cannot be closed but through its button.
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
  // sendEvent delivers the key before it returns, so the box is already recorded on the next line.
  QApplication::sendEvent(&w, &f4);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().box.text, "Tecla bloqueada.");
  EXPECT_EQ(boxes.boxes().back().box.caption, "Informação do Sistema");
  w.close();
  EXPECT_TRUE(w.isVisible());
  w.BotaoConcluir->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(testing_support::readFile(w.ArquivoInicializacao), "MEU BACKUP");
}

TEST_F(Screen, FailedCopyIsReportedAndEndsTheProgram) {
  TF_RamoNegocio w;
  // This folder is never created, so the copy for choice 0 has no source and must fail.
  w.PastaModelos = temp.path() / "nada";
  w.TempWindows = temp.path();
  w.show();
  w.ComboBox1->setCurrentIndex(0);
  emit w.ComboBox1->activated(0);
  w.BotaoConcluir->click();
  // The flag is the window's result for its caller; after a successful copy choose() expects it to
  // be false.
  EXPECT_TRUE(w.EncerrarPrograma);
  EXPECT_TRUE(boxes.shownContaining("Ação: Tentativa de indicar arquivo de Banco de Dados para inicialização."));
}

}  // namespace
