// The basic-data correction: its calculations, checks and what it hands back.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BaseProduto.h"
#include "registry/products/FProdCorDadBasico.h"

using rtl::Decimal;

namespace {

// The two tests here drive the basic-data dialog through its own widgets and read the outcome from
// its public fields. Both start from the product that atuais() builds and hand it to the
// constructor. What the dialog gives back is copied in a handler on QDialog::finished, before the
// checks, so the dialog is not touched once it has closed.
class CorDadBasico : public BaseProduto {
 protected:
  // The three amounts agree with one another: a cost of 100 plus a margin of 30% is a sale price
  // of 130. Durabilidade and Validade keep their defaults, which the dialog shows as an empty
  // durability.
  TF_ProdCorDadBasico::DadosBasicos atuais() {
    TF_ProdCorDadBasico::DadosBasicos d;
    d.Produto = "PASTILHA";
    d.Custo = Decimal::fromInt(100);
    d.Lucro = Decimal::fromInt(30);
    d.Venda = Decimal::fromInt(130);
    return d;
  }
};

TEST_F(CorDadBasico, CalculatesChecksAndHandsTheValuesBack) {
  auto* t = new TF_ProdCorDadBasico(c(), atuais());
  t->show();
  EXPECT_EQ(t->EditCusto->text(), "100,00");
  EXPECT_TRUE(t->EditDura->text().isEmpty());
  t->EditVenda->setText("150");
  emit t->EditVenda->editingFinished();
  // The margin follows from the new price: (150 - 100) / 100 is 50%.
  EXPECT_EQ(t->EditLucro->text(), "50,00");
  t->EditDura->setText("12");
  emit t->EditDura->editingFinished();
  EXPECT_EQ(s_.lastText(), "A Durabilidade em km deve conter entre 3 e 6 numeros.");
  setConfig("ProdutoObrigatorioCadastroDurabilidade", "SIM");
  t->BitBtn1->click();
  EXPECT_EQ(s_.lastText(), "A Durabilidade em Km rodados tem que ser preenchido.");
  EXPECT_TRUE(t->isVisible());
  t->EditDura->setText("500");
  t->EditLucro->clear();  // an empty margin hands over zero, not half the values
  // Starts as true so that the later check for false also proves the finished handler ran.
  bool cancelou = true;
  TF_ProdCorDadBasico::DadosBasicos dados;
  QObject::connect(t, &QDialog::finished, [&] {
    cancelou = t->Cancelar;
    dados = t->Dados;
  });
  t->BitBtn1->click();
  EXPECT_FALSE(cancelou);
  EXPECT_EQ(dados.Venda.edit(2), "150,00");
  EXPECT_EQ(dados.Lucro.edit(2), "0,00");
  EXPECT_EQ(dados.Durabilidade, 500);
  // No validity was entered, and that comes back as -1 rather than 0.
  EXPECT_EQ(dados.Validade, -1);
}

TEST_F(CorDadBasico, EscCancelsAndTheImportKeepsItsCost) {
  auto* t = new TF_ProdCorDadBasico(c(), atuais(), true);
  t->show();
  EXPECT_FALSE(t->EditCusto->isEnabled());
  bool cancelou = false;
  QObject::connect(t, &QDialog::finished, [&] { cancelou = t->Cancelar; });
  QTest::keyClick(t->EditProduto, Qt::Key_Escape);
  EXPECT_TRUE(cancelou);

  auto* u = new TF_ProdCorDadBasico(c(), atuais(), true);
  u->show();
  // setText works on a disabled field too, so the field now reads 1,00. The 100,00 expected below
  // shows that an import takes its cost from the data passed in, not from the field.
  u->EditCusto->setText("1,00");
  TF_ProdCorDadBasico::DadosBasicos dados;
  QObject::connect(u, &QDialog::finished, [&] { dados = u->Dados; });
  u->BitBtn1->click();
  EXPECT_EQ(dados.Custo.edit(2), "100,00");
}

}  // namespace
