// Enter moves the focus to the next control, also out of the controls that are made of
// an inner line edit (an editable combo box, a date field).
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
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

}  // namespace
