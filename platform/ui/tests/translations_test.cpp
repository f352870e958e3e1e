#include "platform/ui/translations.h"
#include "platform/ui/datas.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// The standard buttons of every box and dialog read in Portuguese.
TEST(QtTranslations, StandardButtonsReadInPortuguese) {
  ASSERT_TRUE(ui::loadQtTranslations(*QCoreApplication::instance())) << "qt6-translations-l10n missing";
  QDialogButtonBox caixa(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");
  EXPECT_EQ(caixa.button(QDialogButtonBox::Yes)->text().remove('&'), "Sim");
  EXPECT_EQ(caixa.button(QDialogButtonBox::No)->text().remove('&'), "Não");
  EXPECT_FALSE(ui::loadQtTranslations(*QCoreApplication::instance(), "xx_YY"));
}

// The file dialogs' type column names a folder in Portuguese too.
TEST(QtTranslations, FileDialogsNameAFolderInPortuguese) {
  ASSERT_TRUE(ui::loadQtTranslations(*QCoreApplication::instance()));
  QFileIconProvider icones;
  EXPECT_EQ(icones.type(QFileInfo(QDir::tempPath())), "Pasta");
}

// A date field without a date reads empty, not 30/12/1899; a date reads dd/mm/yyyy.
TEST(DateFields, AFieldWithoutADateReadsEmpty) {
  QDateEdit campo;
  ui::PermiteDataVazia(&campo);
  campo.setDate(ui::DataVazia());
  EXPECT_EQ(campo.text().trimmed(), "");
  campo.setDate(QDate(2026, 3, 9));
  EXPECT_EQ(campo.text(), "09/03/2026");
  campo.setDate(QDate(1850, 1, 1));  // nothing earlier than "no date"
  EXPECT_EQ(campo.date(), ui::DataVazia());
}

// A date typed into a field without a date is taken as typed, day first, as in a field
// holding a date; passing it by leaves it empty.
TEST(DateFields, ADateTypedIntoAnEmptyFieldIsTakenAsTyped) {
  for (const char* digitado : {"10012027", "1001"}) {
    SCOPED_TRACE(digitado);
    QDateEdit campo;
    ui::PermiteDataVazia(&campo);
    campo.setDate(ui::DataVazia());
    campo.show();
    campo.setFocus();
    QTest::keyClick(&campo, Qt::Key_Tab);
    EXPECT_EQ(campo.date(), ui::DataVazia());
    QTest::keyClicks(&campo, digitado);
    const QDate esperada(std::string(digitado).size() == 8 ? 2027 : QDate::currentDate().year(), 1, 10);
    EXPECT_EQ(campo.date(), esperada);
  }
}

// An empty date field is passed by Tab and Shift+Tab as any other field, and letters typed
// into it stay out; once it holds a date, Tab steps through its sections.
TEST(DateFields, TabPassesAnEmptyFieldAndLettersStayOut) {
  QWidget janela;
  auto* antes = new QLineEdit(&janela);
  auto* campo = new QDateEdit(&janela);
  auto* depois = new QLineEdit(&janela);
  ui::PermiteDataVazia(campo);
  campo->setDate(ui::DataVazia());
  janela.show();
  QApplication::setActiveWindow(&janela);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  for (const auto& [tecla, destino] : {std::pair{Qt::Key_Tab, depois}, std::pair{Qt::Key_Backtab, antes}}) {
    campo->setFocus();
    QTest::keyClicks(campo, "RUA");
    EXPECT_EQ(campo->date(), ui::DataVazia());
    EXPECT_EQ(campo->text().trimmed(), "");
    QTest::keyClick(campo, tecla);
    EXPECT_EQ(QApplication::focusWidget(), destino);
  }
  campo->setFocus();
  QTest::keyClicks(campo, "10");
  QTest::keyClick(campo, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), campo);
}

// A date is taken away by Delete, or by Backspace over the whole date; Backspace inside one
// section edits that section only.
TEST(DateFields, DeleteOrBackspaceOverTheWholeDateEmptiesTheField) {
  struct Caso {
    const char* nome;
    Qt::Key tecla;
    bool tudo;
    bool vazio;
  } casos[] = {{"Delete", Qt::Key_Delete, false, true},
               {"Backspace over all", Qt::Key_Backspace, true, true},
               {"Backspace in the day", Qt::Key_Backspace, false, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    QDateEdit campo;
    ui::PermiteDataVazia(&campo);
    campo.setDate(QDate(1980, 3, 15));
    campo.show();
    campo.setFocus();
    campo.setSelectedSection(QDateTimeEdit::DaySection);
    if (k.tudo) campo.findChild<QLineEdit*>()->selectAll();
    QTest::keyClick(&campo, k.tecla);
    EXPECT_EQ(campo.date() == ui::DataVazia(), k.vazio) << campo.date().toString().toStdString();
    if (k.vazio) EXPECT_EQ(campo.text().trimmed(), "");
  }
}
