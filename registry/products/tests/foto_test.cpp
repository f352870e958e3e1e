// The product's picture on the edit page, its size limit and the viewer; the scheduled
// maintenance selections of the product list.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QApplication>

#include "BaseProduto.h"
#include "registry/products/FProd.h"

namespace {

// These tests work the product screen through its actions and keys, then compare what it shows
// with what the database row holds. The first follows one picture from choosing to saving, viewing
// and removal, with imagem() writing the files that the replaced file chooser returns. The second
// runs the maintenance selections over three products and reads the resulting grid. Answers to
// questions are queued before the action that asks them, because the box is answered while that
// action runs.
class Foto : public BaseProduto {
 protected:
  // Writes a square PNG and returns its path. Random pixels hardly compress, so 600 x 600 of them
  // stay far above 64 Kb, while a plain blue 80 x 80 square shrinks to almost nothing. The files
  // live in the fixture's temporary folder.
  QString imagem(int lado, bool ruido) {
    QImage img(lado, lado, QImage::Format_RGB32);
    img.fill(Qt::blue);
    if (ruido)
      for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) img.setPixel(x, y, QRandomGenerator::global()->generate());
    const QString f = QString::fromStdString((pasta_ / (ruido ? "grande.png" : "pequena.png")).string());
    img.save(f);
    return f;
  }
  testing_support::TempDir pasta_;
};

TEST_F(Foto, APictureIsChosenSavedShownAndRemoved) {
  const auto p = produto("FAROL");
  auto* t = new TF_Prod(c());
  t->show();
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  t->escolheArquivoFoto = [&] { return imagem(600, true); };
  t->Procurar1->trigger();
  EXPECT_EQ(s_.lastText(),
            "Ação: Tentativa de inserir a Imagem.\n\nErro: Tamanho da imagem excedeu o permitido que é de 64Kb.\n\n"
            "Solução: Diminua o tamanho desta imagen ou escolha outra que seja de até 64Kb.");
  // A refused picture must leave no bytes behind on the image widget.
  EXPECT_TRUE(t->ImageProd->property("foto").toByteArray().isEmpty());
  t->escolheArquivoFoto = [&] { return imagem(80, false); };
  t->Procurar1->trigger();
  EXPECT_FALSE(t->ImageProd->pixmap().isNull());
  t->BotaoSalvar->click();
  // Read back from the database row, not from the screen. The chosen file was a PNG, so the JPEG
  // signature checked below shows that the picture was converted on its way in.
  const std::string foto = linha(p)["Foto"].asString();
  ASSERT_FALSE(foto.empty());
  EXPECT_EQ(foto.substr(0, 2), "\xFF\xD8");  // a JPEG

  // The viewer shows it (F10); then the picture is removed and the save stores none.
  t->DBGrid1->selectRow(0);
  bool visto = false;
  // Scheduled before the key is pressed because the viewer is modal: the key click returns after
  // the viewer closes, and the timer fires inside the viewer's event loop to close it. visto stays
  // false if no modal window came up.
  QTimer::singleShot(0, [&visto] {
    if (auto* w = QApplication::activeModalWidget()) {
      visto = true;
      EXPECT_EQ(w->windowTitle(), "Visualização da Imagen do Produto Selecionado");
      w->close();
    }
  });
  QTest::keyClick(t->DBGrid1, Qt::Key_F10);
  EXPECT_TRUE(visto);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  EXPECT_FALSE(t->ImageProd->pixmap().isNull());
  t->Excluir1->trigger();
  t->BotaoSalvar->click();
  // Removal stores NULL, not an empty picture.
  EXPECT_TRUE(linha(p)["Foto"].isNull());
  QTest::keyClick(t->DBGrid1, Qt::Key_F10);
  EXPECT_EQ(s_.lastText(), "Não existe imagen cadastrada para este produto.");
  t->close();
}

TEST_F(Foto, MaintenanceSelectionsListProductsWithoutDurabilityOrValidity) {
  produto("OLEO", ", Durabilidade, Validade", ", 5000, '6'");
  // A durability of zero with no validity, the reverse of VELA below, which has a validity of '0'
  // and no durability. The selections must therefore tell zero from missing; OLEO has both values
  // and belongs in none of the lists.
  produto("FILTRO", ", Durabilidade, Validade", ", 0, NULL");
  produto("VELA", ", Validade", ", '0'");
  auto* t = new TF_Prod(c());
  t->show();
  // Reads the names from column 4 of the grid as it stands at the call, so it can be used again
  // after each selection.
  const auto nomes = [t] {
    std::vector<std::string> r;
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i) r.push_back(t->DBGrid1->item(i, 4)->text().toStdString());
    return r;
  };
  t->SelecionarSemDurabilidade1->trigger();
  EXPECT_EQ(nomes(), (std::vector<std::string>{"VELA"}));
  EXPECT_EQ(t->LabelRegistros->text(), "1 Registros encontrados.");
  t->SelecionarSemValidade1->trigger();
  EXPECT_EQ(nomes(), (std::vector<std::string>{"FILTRO"}));
  t->SelecionarDurabilidadeZero1->trigger();
  EXPECT_EQ(nomes(), (std::vector<std::string>{"FILTRO"}));
  t->SelecionarValidadeZero1->trigger();
  EXPECT_EQ(nomes(), (std::vector<std::string>{"VELA"}));
  // Declines the recalculation; what is checked is the question's wording.
  s_.queueAnswer(ui::Answer::No);
  t->RecalcularManutencaoAgendada1->trigger();
  EXPECT_NE(s_.lastText().find("Confirma o calculo da manutenção agendada?"), std::string::npos);
  t->close();
}

}  // namespace
