// Enter moves the focus to the next control, also out of the controls that are made of
// an inner line edit (an editable combo box, a date field), and a text field left by
// Enter reports that its editing finished even when its text is unchanged.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "screens/TelaComum.h"

namespace {

TEST(TeclasPadrao, EnterLeavesEveryKindOfFieldForTheNext) {
  QDialog tela;
  auto* lay = new QVBoxLayout(&tela);
  auto* nome = new QLineEdit(&tela);
  auto* cliente = new QComboBox(&tela);
  cliente->setEditable(true);
  cliente->addItems({"JOSE DA SILVA", "MARIA"});
  auto* data = new QDateEdit(&tela);
  auto* lista = new QComboBox(&tela);
  lista->addItems({"Mensal", "Anual"});
  auto* quantidade = new QSpinBox(&tela);
  auto* valor = new QLineEdit(&tela);
  const std::vector<QWidget*> ordem = {nome, cliente, data, lista, quantidade, valor};
  for (QWidget* w : ordem) lay->addWidget(w);
  acesso::PreviaTeclas(&tela, [&tela](QKeyEvent* e) { return acesso::TeclasPadrao(&tela, e); });
  tela.show();
  QApplication::setActiveWindow(&tela);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
  nome->setFocus();
  for (std::size_t i = 0; i + 1 < ordem.size(); ++i) {
    SCOPED_TRACE(ordem[i]->metaObject()->className());
    ASSERT_EQ(QApplication::focusWidget() == ordem[i] || ordem[i]->isAncestorOf(QApplication::focusWidget()), true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QWidget* agora = QApplication::focusWidget();
    EXPECT_TRUE(agora == ordem[i + 1] || ordem[i + 1]->isAncestorOf(agora))
        << "focus on " << (agora ? agora->metaObject()->className() : "nothing");
    ordem[i + 1]->setFocus();
  }
}

// What a screen does on leaving a field (the field's editing-finished signal) runs on
// Enter whether or not the text changed, once, and Enter never reaches the window's
// default button.
TEST(TeclasPadrao, EnterRunsTheLeavingOfAnUnchangedFieldOnce) {
  QDialog tela;
  auto* lay = new QVBoxLayout(&tela);
  auto* numero = new QLineEdit(&tela);
  auto* cliente = new QComboBox(&tela);
  cliente->setEditable(true);
  auto* data = new QDateEdit(&tela);
  auto* fim = new QLineEdit(&tela);
  auto* salvar = new QPushButton("Salvar", &tela);
  salvar->setDefault(true);
  for (QWidget* w : std::initializer_list<QWidget*>{numero, cliente, data, fim, salvar}) lay->addWidget(w);
  int saidasNumero = 0, saidasCliente = 0, saidasData = 0, cliques = 0;
  QObject::connect(numero, &QLineEdit::editingFinished, [&] { ++saidasNumero; });
  QObject::connect(cliente->lineEdit(), &QLineEdit::editingFinished, [&] { ++saidasCliente; });
  QObject::connect(data, &QDateEdit::editingFinished, [&] { ++saidasData; });
  QObject::connect(salvar, &QPushButton::clicked, [&] { ++cliques; });
  acesso::PreviaTeclas(&tela, [&tela](QKeyEvent* e) { return acesso::TeclasPadrao(&tela, e); });
  tela.show();
  QApplication::setActiveWindow(&tela);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
  numero->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // empty, unchanged
  EXPECT_EQ(saidasNumero, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(saidasCliente, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_GE(saidasData, 1);
  EXPECT_EQ(QApplication::focusWidget(), fim);
  // A changed text field: once, not again when the focus leaves.
  QTest::keyClicks(fim, "X");
  int saidasFim = 0;
  QObject::connect(fim, &QLineEdit::editingFinished, [&] { ++saidasFim; });
  QTest::keyClick(fim, Qt::Key_Return);
  numero->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(saidasFim, 1);
  EXPECT_EQ(saidasNumero, 1);
  EXPECT_EQ(saidasCliente, 1);
  EXPECT_EQ(cliques, 0);
  EXPECT_TRUE(tela.isVisible());
}

}  // namespace
