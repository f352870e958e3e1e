/*
 * Tests how the instalment fields of an entry page are checked and read. Pagina builds a complete,
 * valid page, and each test spoils or changes a few widgets before passing them on through
 * campos(). One test covers CampoNaoPreenchido, with its message and the field it points to; the
 * other covers LeParcela, which copies the page into a Parcela.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include "finance/contas/CamposConta.h"

namespace {

// An entry page with every required field filled.
struct Pagina {
  // The parent comes first so that it is destroyed last: the other widgets are members, not heap
  // objects, and must leave `w` before its destructor would delete its children.
  QWidget w;
  QComboBox tipo{&w}, origem{&w};
  QLineEdit numOrigem{&w}, numParcela{&w}, qtdParcela{&w};
  QDateEdit data{&w}, vencimento{&w}, quitacao{&w};
  QCheckBox quitado{&w};
  QLineEdit valor{&w}, credito{&w}, jurosP{&w}, jurosV{&w}, total{&w};
  QPlainTextEdit historico{&w};
  Pagina() {
    // The item's data, 7, is what the reading test expects as tipoConta, not the text or the
    // index.
    tipo.addItem("Dinheiro", 7);
    tipo.setCurrentIndex(0);
    origem.addItems({"COM", "CPA"});
    origem.setCurrentIndex(1);
    numOrigem.setText("000042");
    numParcela.setText("02");
    qtdParcela.setText("03");
    data.setDate(QDate(2026, 3, 10));
    vencimento.setDate(QDate(2026, 4, 10));
    quitacao.setDate(QDate(2026, 4, 12));
    // The amounts agree with each other: 100,00 less 10,00 is 90,00, 2% of that is 1,80, and the
    // total is 91,80.
    valor.setText("100,00");
    credito.setText("10,00");
    jurosP.setText("2,00");
    jurosV.setText("1,80");
    total.setText("91,80");
    historico.setPlainText("  aluguel de abril  ");
  }
  contas::CamposParcela campos() {
    // Holds pointers to this page's own widgets, so the page must outlive the result.
    return {&tipo, &origem, &numOrigem, &numParcela, &qtdParcela, &data, &vencimento, &quitacao, &quitado,
            {&valor, &credito, &jurosP, &jurosV, &total}, &historico};
  }
};

TEST(CamposConta, TheFirstRequiredFieldNotFilledIsNamedWithItsField) {
  struct Caso {
    const char* nome;
    void (*estraga)(Pagina&);
    const char* mensagem;  // null: every field is filled
  };
  const Caso casos[] = {
      {"all filled", [](Pagina&) {}, nullptr},
      {"no payment type", [](Pagina& p) { p.tipo.setCurrentIndex(-1); },
       "O Tipo de Pagamento tem que ser preenchido."},
      {"one-digit instalment", [](Pagina& p) { p.numParcela.setText("2"); },
       "O Numero da Parcela tem que ser preenchido com 2 digitos."},
      {"three-digit count", [](Pagina& p) { p.qtdParcela.setText("003"); },
       "A Quantidade de parcelas tem que ser preenchido com 2 digitos."},
      {"one-character value", [](Pagina& p) { p.valor.setText("0"); }, "O Valor tem que ser preenchido."},
      {"empty total", [](Pagina& p) { p.total.clear(); }, "O Total tem que ser preenchido."},
      // The payment type is named before the value when both are missing.
      {"type and value", [](Pagina& p) {
         p.tipo.setCurrentIndex(-1);
         p.valor.clear();
       },
       "O Tipo de Pagamento tem que ser preenchido."},
  };
  for (const auto& c : casos) {
    // A new page for each case keeps one case's damage out of the next.
    Pagina p;
    c.estraga(p);
    const auto r = contas::CampoNaoPreenchido(p.campos());
    if (!c.mensagem) {
      EXPECT_FALSE(r) << c.nome;
      continue;
    }
    // ASSERT leaves the test here, so the next line never dereferences an empty result.
    ASSERT_TRUE(r) << c.nome;
    EXPECT_STREQ(r->mensagem, c.mensagem) << c.nome;
  }
  // Each refusal points at its own field.
  Pagina p;
  p.numParcela.setText("");
  EXPECT_EQ(contas::CampoNaoPreenchido(p.campos())->campo, &p.numParcela);
  // Another page, because `p` still has its instalment number empty and would be refused for that
  // too.
  Pagina q;
  q.total.setText("9");
  EXPECT_EQ(contas::CampoNaoPreenchido(q.campos())->campo, &q.total);
}

TEST(CamposConta, TheInstalmentReadFromThePage) {
  Pagina p;
  contas::Parcela l;
  contas::LeParcela(p.campos(), "Observação...", l);
  EXPECT_EQ(l.tipoConta, 7);
  EXPECT_EQ(l.docOrigem, "CPA");
  EXPECT_EQ(l.numOrigem, "000042");
  EXPECT_EQ(l.emissao, (rtl::Date{2026, 3, 10}));
  EXPECT_EQ(l.vencimento, (rtl::Date{2026, 4, 10}));
  EXPECT_FALSE(l.quitacao) << "the settlement date counts only when ticked";
  EXPECT_EQ(l.numParcela, "02");
  EXPECT_EQ(l.qtdParcela, "03");
  EXPECT_EQ(l.valor, *rtl::Decimal::parseDisplay("100,00"));
  EXPECT_EQ(l.credito, *rtl::Decimal::parseDisplay("10,00"));
  EXPECT_EQ(l.juros, *rtl::Decimal::parseDisplay("2,00"));
  EXPECT_EQ(l.valorJuros, *rtl::Decimal::parseDisplay("1,80"));
  EXPECT_EQ(l.total, *rtl::Decimal::parseDisplay("91,80"));
  EXPECT_EQ(l.historico, "aluguel de abril");

  // Ticked, the settlement date; no origin chosen, none; the placeholder, no notes; an
  // unreadable amount, zero; long notes cut at 255 characters.
  p.quitado.setChecked(true);
  p.origem.setCurrentIndex(-1);
  p.historico.setPlainText("Observação...");
  p.credito.setText("abc");
  // A new Parcela, so that the empty and zero values expected below cannot be leftovers of the
  // first reading.
  contas::Parcela m;
  contas::LeParcela(p.campos(), "Observação...", m);
  EXPECT_EQ(m.quitacao, (rtl::Date{2026, 4, 12}));
  EXPECT_EQ(m.docOrigem, "");
  EXPECT_EQ(m.historico, "");
  EXPECT_TRUE(m.credito.isZero());
  // Each ç takes two bytes in UTF-8, so 255 of them are 510 bytes: the limit counts characters,
  // and a cut by bytes would fail here.
  p.historico.setPlainText(QString(300, QChar(u'ç')));
  contas::LeParcela(p.campos(), "Observação...", m);
  EXPECT_EQ(QString::fromStdString(m.historico).size(), 255);
  EXPECT_EQ(QString::fromStdString(m.historico), QString(255, QChar(u'ç')));
}

}  // namespace
