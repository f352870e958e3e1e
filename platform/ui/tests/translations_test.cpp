#include "platform/ui/translations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>

// The standard buttons of every box and dialog read in Portuguese.
TEST(QtTranslations, StandardButtonsReadInPortuguese) {
  ASSERT_TRUE(ui::loadQtTranslations(*QCoreApplication::instance())) << "qt6-translations-l10n missing";
  QDialogButtonBox caixa(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
  EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text().remove('&'), "Cancelar");
  EXPECT_EQ(caixa.button(QDialogButtonBox::Yes)->text().remove('&'), "Sim");
  EXPECT_EQ(caixa.button(QDialogButtonBox::No)->text().remove('&'), "Não");
  EXPECT_FALSE(ui::loadQtTranslations(*QCoreApplication::instance(), "xx_YY"));
}
