// The group, brand and measure lists: saved in place, edited by key, deleted after the
// question; nothing goes to the cloud queue.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "BaseProduto.h"
#include "registry/products/FCadastroLista.h"

namespace {

// Drives the one list screen in its group, brand and measure modes by clicking its buttons, then
// reads the tables back with SQL to see what each click stored. Messages and questions pass
// through s_: an answer is queued before the click that asks, and lastText() gives the latest text
// shown. A save or a delete acts on the record loaded in the form, so the tests load a row by its
// key first.
class Listas : public BaseProduto {};

TEST_F(Listas, GroupsAreSavedEditedAndDeleted) {
  auto* t = new TF_CadastroLista(c(), TF_CadastroLista::kGrupo);
  t->show();
  EXPECT_EQ(t->windowTitle(), "Cadastro de Grupo");
  ASSERT_NE(t->findChild<QLineEdit*>("EditGrupo"), nullptr);
  ASSERT_NE(t->findChild<QLineEdit*>("EditHora"), nullptr);
  // The name is still empty, so this save stops at the message. The single row found after the
  // next save shows that nothing was inserted here.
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
  // setText() does not emit editingFinished, so the signal is sent by hand to load the record as
  // leaving the field would.
  emit t->EditControle->editingFinished();
  EXPECT_EQ(t->EditNome->text(), "FILTROS");
  t->EditNome->setText("FILTROS DE AR");
  t->BitBtn1->click();
  EXPECT_EQ(c().query("SELECT Grupo FROM tgrupo")[0]["Grupo"].asString(), "FILTROS DE AR");
  // Still one row: with a key loaded, the save updates that row instead of inserting a second one.
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tgrupo")[0]["n"].asInt(), 1);

  t->editaRegistro(k);
  // The click asks its question before it returns, so the answer must already be waiting. After No
  // the record stays loaded, and the second click can delete it without another load.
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
  // The measure mode has no second field and leaves this pointer null, so code shared by the three
  // modes must check it before use.
  EXPECT_EQ(d->EditExtra, nullptr);
  d->BitBtn1->click();
  EXPECT_EQ(s_.lastText(), "A Medida tem ser preenchido");
  d->EditNome->setText("175/70R13");
  d->BitBtn1->click();
  EXPECT_EQ(c().query("SELECT Medida FROM tmedida")[0]["Medida"].asString(), "175/70R13");
  d->close();
}

TEST_F(Listas, GroupPicturesAreKeptAtGravarAndTheListIsColouredByRule) {
  // The grid rows 0, 1 and 2 are groups 1, 2 and 3. The first rule lists only 2, so it paints row
  // 1 and leaves row 0 plain; the second lists 1 and 2, so row 0 is painted too.
  setConfig("ProdutoDestacaVermelhoVendaNaoRealizada", "2");
  setConfig("DefiniGrupoExlcRelQtdMecVend", "1,2");
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'A'), (2, 'B'), (3, 'C')");
  testing_support::TempDir d;
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::red);
  const QString arq = QString::fromStdString((d / "g.jpg").string());
  ASSERT_TRUE(img.save(arq, "JPG"));
  auto* t = new TF_CadastroLista(c(), TF_CadastroLista::kGrupo);
  t->show();
  t->editaRegistro(3);
  // Stands in for the file dialog, which would otherwise wait for a user.
  t->escolheArquivo = [&] { return arq; };
  t->SpeedButton1->click();
  EXPECT_EQ(s_.lastText(), "Imagem inserida, mas você precisa Gravar para confirmar!");
  EXPECT_TRUE(c().query("SELECT Foto FROM tgrupo WHERE Controle = 3")[0]["Foto"].isNull());  // not before Gravar
  t->BitBtn1->click();
  auto r = c().query("SELECT Foto, ModificadoFoto FROM tgrupo WHERE Controle = 3")[0];
  EXPECT_FALSE(r["Foto"].isNull());
  EXPECT_EQ(r["ModificadoFoto"].asString(), "SIM");
  t->editaRegistro(3);
  EXPECT_TRUE(t->Image1->isVisible());
  // Removing the picture asks first, and the column is checked for null only after the save that
  // follows.
  s_.queueAnswer(ui::Answer::Yes);
  t->SpeedButton3->click();
  t->BitBtn1->click();
  EXPECT_TRUE(c().query("SELECT Foto FROM tgrupo WHERE Controle = 3")[0]["Foto"].isNull());

  t->Pintarvermelho1->trigger();
  EXPECT_EQ(t->PageControl1->currentWidget(), t->Consulta);
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);
  EXPECT_EQ(t->DBGrid1->item(1, 1)->background().color(), QColor(255, 204, 153));
  EXPECT_EQ(t->DBGrid1->item(0, 1)->background().style(), Qt::NoBrush);
  t->Pintarquantidades1->trigger();
  EXPECT_EQ(t->DBGrid1->item(0, 1)->background().color(), QColor(0, 255, 255));
  t->Pintaramarelo1->trigger();  // an empty list paints nothing
  // Row 1 was coloured by the earlier rules, so this shows that each rule clears the previous
  // colours before it paints.
  EXPECT_EQ(t->DBGrid1->item(1, 1)->background().style(), Qt::NoBrush);
  t->close();
}

}  // namespace
