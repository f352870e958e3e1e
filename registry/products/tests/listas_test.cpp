// The group, brand and measure lists: saved in place, edited by key, deleted after the
// question; nothing goes to the cloud queue.
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "BaseProduto.h"
#include "registry/products/FCadastroLista.h"

namespace {

class Listas : public BaseProduto {};

TEST_F(Listas, GroupsAreSavedEditedAndDeleted) {
  auto* t = new TF_CadastroLista(c(), TF_CadastroLista::kGrupo);
  t->show();
  EXPECT_EQ(t->windowTitle(), "Cadastro de Grupo");
  ASSERT_NE(t->findChild<QLineEdit*>("EditGrupo"), nullptr);
  ASSERT_NE(t->findChild<QLineEdit*>("EditHora"), nullptr);
  t->BitBtn1->click();
  EXPECT_EQ(s_.lastText(), "O Grupo tem ser preenchido");
  QTest::keyClicks(t->EditNome, "filtros");
  t->EditExtra->setText("00:30");
  t->BitBtn1->click();
  auto r = c().query("SELECT Controle, Grupo, Tempo FROM tgrupo");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Grupo"].asString(), "FILTROS");
  EXPECT_EQ(r[0]["Tempo"].asString(), "00:30");
  EXPECT_TRUE(t->EditNome->text().isEmpty());  // ready for the next one

  const auto k = r[0]["Controle"].asInt();
  t->EditControle->setText(QString::number(k));
  emit t->EditControle->editingFinished();
  EXPECT_EQ(t->EditNome->text(), "FILTROS");
  t->EditNome->setText("FILTROS DE AR");
  t->BitBtn1->click();
  EXPECT_EQ(c().query("SELECT Grupo FROM tgrupo")[0]["Grupo"].asString(), "FILTROS DE AR");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tgrupo")[0]["n"].asInt(), 1);

  t->editaRegistro(k);
  s_.queueAnswer(ui::Answer::No);
  t->BitBtn4->click();
  EXPECT_EQ(s_.lastText(), "Confirma a eliminação do Registro?");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tgrupo")[0]["n"].asInt(), 1);
  s_.queueAnswer(ui::Answer::Yes);
  t->BitBtn4->click();
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tgrupo")[0]["n"].asInt(), 0);
  EXPECT_TRUE(filaNuvem().empty());
  t->close();
}

TEST_F(Listas, BrandsKeepTheSiteInLowerCaseAndMeasuresOnlyTheirName) {
  auto* m = new TF_CadastroLista(c(), TF_CadastroLista::kMarca);
  m->show();
  m->EditNome->setText("BOSCH");
  QTest::keyClicks(m->EditExtra, "WWW.Bosch.COM");
  m->BitBtn1->click();
  EXPECT_EQ(c().query("SELECT Site FROM tmarca")[0]["Site"].asString(), "www.bosch.com");
  m->close();
  auto* d = new TF_CadastroLista(c(), TF_CadastroLista::kMedida);
  d->show();
  EXPECT_EQ(d->EditExtra, nullptr);
  d->BitBtn1->click();
  EXPECT_EQ(s_.lastText(), "A Medida tem ser preenchido");
  d->EditNome->setText("175/70R13");
  d->BitBtn1->click();
  EXPECT_EQ(c().query("SELECT Medida FROM tmedida")[0]["Medida"].asString(), "175/70R13");
  d->close();
}

}  // namespace
