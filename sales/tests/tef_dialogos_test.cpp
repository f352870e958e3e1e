// The operator dialogs of the card payments, typed into under offscreen Qt: the field
// prompt's money, mask, size and letter rules, the self-closing message and the menu's
// number shortcuts.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/ui/messages.h"
#include "sales/frExibeMensagem.h"
#include "sales/frMenuTEF.h"
#include "sales/frObtemCampo.h"

using namespace vendas;

namespace {

// One field prompt with its own scripted service. The members are built in this order, so the
// service is in place before the form exists and is still there when the form is destroyed.
struct Campo {
  ui::ScriptedService s;
  ui::ScopedService in{s};
  TFormObtemCampo f;
  // Types key by key, so every character passes the prompt's own filtering.
  void digita(const char* t) { QTest::keyClicks(f.edResposta(), t); }
};

TEST(TEFDialogos, MoneyFillsFromTheRightAndKeepsItsMaximum) {
  Campo c;
  c.f.TipoCampo = TTipoCampo::tcoCurrency;
  c.f.TamanhoMaximo = 6;
  c.f.show();
  const char* passos[][2] = {{"1", "R$ 0,01"}, {"2", "R$ 0,12"}, {"3", "R$ 1,23"}, {"4", "R$ 12,34"}};
  for (const auto& p : passos) {
    c.digita(p[0]);
    // Each new digit enters as the last cent and pushes the others one place left: 12 cents and a
    // 3 make R$ 1,23.
    EXPECT_EQ(c.f.edResposta()->text().toStdString(), p[1]);
  }
  // The answer is the bare number with a decimal point; the currency sign and the separators exist
  // only in the edit.
  EXPECT_EQ(c.f.Resposta(), "12.34");
  // A maximum of 6 gains room for the point: six digits, the seventh dropped.
  c.f.SetResposta("");
  // The x is dropped without using up one of the six places.
  c.digita("x9999999");
  EXPECT_EQ(c.f.edResposta()->text().toStdString(), "R$ 9.999,99");
  EXPECT_EQ(c.f.Resposta(), "9999.99");

  Campo d;
  // No maximum is set here, so all nine digits stay.
  d.f.TipoCampo = TTipoCampo::tcoCurrency;
  d.f.show();
  d.digita("123456789");
  EXPECT_EQ(d.f.edResposta()->text().toStdString(), "R$ 1.234.567,89");
}

TEST(TEFDialogos, AMaskSetsTheSizesAndReadsBackWithoutItsLiterals) {
  Campo c;
  c.f.SetMascara("@@/@@");
  c.f.show();
  // The operator types only the characters; the slash is put in by the mask.
  c.digita("120");
  EXPECT_EQ(c.f.edResposta()->text().toStdString(), "12/0");
  // Enter with three of four characters is dropped; OK is refused with the minimum.
  QTest::keyClick(c.f.edResposta(), Qt::Key_Return);
  EXPECT_TRUE(c.f.isVisible());
  c.f.done(1);
  EXPECT_TRUE(c.f.isVisible());
  // The minimum counts the mask's four positions and leaves the slash out.
  EXPECT_EQ(c.s.lastText(), "O Tamanho Mínimo para este campo e: 4");
  c.digita("5");
  EXPECT_EQ(c.f.edResposta()->text().toStdString(), "12/05");
  EXPECT_EQ(c.f.Resposta(), "1205");
  c.digita("9");  // the maximum taken from the mask
  EXPECT_EQ(c.f.Resposta(), "1205");
  c.f.done(1);
  EXPECT_FALSE(c.f.isVisible());
  EXPECT_EQ(c.f.result(), 1);

  EXPECT_EQ(AplicaMascara("1205", "**/**"), "12/05");
  // With no character left to place after it, the literal is not added: "12" does not become
  // "12/".
  EXPECT_EQ(AplicaMascara("12", "**/**"), "12");
  EXPECT_EQ(RemoveMascara("12/05", "**/**"), "1205");
}

TEST(TEFDialogos, LettersAreCapitalsAndDigitsRefused) {
  struct Caso {
    TTipoCampo tipo;
    const char *digitado, *lido;
  };
  for (const Caso& k : {Caso{TTipoCampo::tcoAlfa, "a1b", "AB"}, Caso{TTipoCampo::tcoAlfaNum, "a1-b", "A1B"},
                        Caso{TTipoCampo::tcoNumeric, "a1-2", "12"}, Caso{TTipoCampo::tcoString, "a1-b", "a1-b"}}) {
    Campo c;
    c.f.TipoCampo = k.tipo;
    c.f.show();
    c.digita(k.digitado);
    EXPECT_EQ(c.f.Resposta(), k.lido) << k.digitado;
  }
}

TEST(TEFDialogos, TheMessageCountsDownAndClosesUnlessClicked) {
  long long agora = 1000000;
  TFormExibeMensagem m;
  // The countdown reads this clock, so advancing agora stands in for real waiting.
  m.Relogio = [&] { return agora; };
  m.SetMensagem("Retire o cartão");
  m.TempoEspera = 3000;
  m.show();
  for (const char* esperado : {"OK (3)", "OK (2)", "OK (1)"}) {
    m.Contar();
    EXPECT_EQ(m.btOK()->text().toStdString(), esperado);
    agora += 1000;
  }
  // By now 3000 ms have passed on the clock, so this call closes the message with the same result
  // 1 that an accepted dialog gives.
  m.Contar();
  EXPECT_FALSE(m.isVisible());
  EXPECT_EQ(m.result(), 1);

  TFormExibeMensagem n;
  n.Relogio = [&] { return agora; };
  n.TempoEspera = 3000;
  n.show();
  n.Contar();
  QTest::mouseClick(n.lMensagem(), Qt::LeftButton);
  EXPECT_EQ(n.btOK()->text().toStdString(), "OK");
  // Well past TempoEspera: a countdown still running would close the message during the wait
  // below.
  agora += 5000;
  QTest::qWait(1200);  // the stopped countdown does not close it
  EXPECT_TRUE(n.isVisible());
}

TEST(TEFDialogos, ANumberChoosesItsOption) {
  TFormMenuTEF m;
  m.SetOpcoes({"1 - CREDITO", "2 - DEBITO", "3 - VOUCHER"});
  m.UsaTeclasDeAtalho = true;
  m.show();
  EXPECT_EQ(m.ItemSelecionado(), 0);
  // The digit alone selects the option and accepts the menu, without Enter.
  QTest::keyClicks(m.lista(), "2");
  EXPECT_FALSE(m.isVisible());
  EXPECT_EQ(m.result(), 1);
  EXPECT_EQ(m.ItemSelecionado(), 1);

  TFormMenuTEF sem;
  // UsaTeclasDeAtalho stays unset, so the digit is only the list's own keyboard search: it moves
  // to the text starting with 2 and the menu stays open.
  sem.SetOpcoes({"CREDITO", "2 PARCELAS"});
  sem.show();
  QTest::keyClicks(sem.lista(), "2");
  EXPECT_TRUE(sem.isVisible());
  EXPECT_EQ(sem.ItemSelecionado(), 1);
}

}  // namespace
