// The stock reports as they print: laid out by the program's list print on landscape A4
// pages and rendered, with every row on exactly one page, the column heads on each page,
// the summary once at the end, and ink on every page.
#include <QImage>
#include <QRegularExpression>

#include "BaseEstoque.h"
#include "app/FRConfiguracao.h"
#include "platform/report/exports.h"
#include "registry/stock/RelatoriosEstoque.h"

namespace {

class Impressos : public BaseEstoque {
 protected:
  void SetUp() override {
    BaseEstoque::SetUp();
    c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (1, 'PNEUS'), (2, 'CAMARAS')");
    // 75 products: more than a page of rows.
    for (int i = 1; i <= 75; ++i)
      c().execute("INSERT INTO tproduto (Controle, Produto, Grupo, Qtd, Custo, Venda, Lucro) VALUES (:pC, :pP, :pG, "
                  ":pQ, 12345.67, 23456.78, 90)",
                  {{"pC", i},
                   {"pP", "PNEU ARO " + std::to_string(100 + i)},
                   {"pG", i % 2 + 1},
                   {"pQ", i}});
  }
  report::Document imprime(const acesso::Listagem& l) {
    return TF_RConfiguracao(l, EmpresaRelatorio{"AUTO PECAS", "RUA A, 1", "CENTRO", "SAO PAULO", "SP", "1133334444"},
                            {{2026, 12, 15}, {9, 30, 0, 0}});
  }
  // The text of one page, band by band.
  static QString texto(const report::Page& p) {
    QString t;
    for (const auto& b : p.bands)
      for (const auto& e : b.elements) t += e->plainText() + "\n";
    return t;
  }
  static bool temTinta(const QImage& img) {
    for (int y = 0; y < img.height(); y += 2)
      for (int x = 0; x < img.width(); x += 2)
        if (qGray(img.pixel(x, y)) < 128) return true;
    return false;
  }
  // Every page: the column heads, a page of A4 landscape, ink; the summary only on the
  // last page. Answers each page's text.
  std::vector<QString> confere(const report::Document& d, const std::string& primeiraColuna) {
    std::vector<QString> paginas;
    for (std::size_t i = 0; i < d.pages.size(); ++i) {
      const auto& p = d.pages[i];
      EXPECT_EQ(p.size, QSizeF(297, 210)) << i;
      const auto cab = p.bandsOf(report::BandKind::ColumnHeader);
      EXPECT_EQ(cab.size(), 1u) << i;
      if (!cab.empty()) {
        EXPECT_EQ(cab[0]->elements.front()->plainText().toStdString(), primeiraColuna) << i;
      }
      EXPECT_EQ(p.bandsOf(report::BandKind::Summary).size(), i + 1 == d.pages.size() ? 1u : 0u) << i;
      EXPECT_TRUE(temTinta(d.render(static_cast<int>(i), 30))) << i;
      paginas.push_back(texto(p));
    }
    return paginas;
  }
};

TEST_F(Impressos, ListingPrintsEveryProductOnceAcrossItsPages) {
  const auto l = estoque::ListagemEstoque(c(), {});
  ASSERT_EQ(l.linhas.size(), 75u);
  const auto d = imprime(l);
  ASSERT_GE(d.pages.size(), 2u);
  const auto paginas = confere(d, "Controle");
  EXPECT_TRUE(paginas.front().contains(QString::fromStdString(l.titulo)));
  for (int i = 1; i <= 75; ++i) {
    const QString nome = QString("PNEU ARO %1").arg(100 + i);
    int vezes = 0;
    for (const auto& p : paginas) vezes += static_cast<int>(p.count(QRegularExpression("^" + nome + "$",
                                                                                       QRegularExpression::MultilineOption)));
    EXPECT_EQ(vezes, 1) << nome.toStdString();
  }
  EXPECT_TRUE(paginas.back().contains("Quantidade de Registros: 75"));
  EXPECT_TRUE(paginas.front().contains("12.345,67"));  // the money mask survives the print
}

TEST_F(Impressos, CostByGroupAndMovementPrintTheirLinesAndSummary) {
  const auto custo = estoque::CustoEstoque(c(), {});
  const auto dc = imprime(custo);
  ASSERT_EQ(dc.pages.size(), 1u);
  const auto pc = confere(dc, custo.colunas.front());
  EXPECT_TRUE(pc[0].contains("PNEUS"));
  EXPECT_TRUE(pc[0].contains("CAMARAS"));
  EXPECT_TRUE(pc[0].contains(QString("Quantidade de Registros: %1").arg(custo.linhas.size())));

  c().execute("INSERT INTO titemvenda (NumMaterial, Data, Quantidade, Total, CustoReal, VlrMargem) VALUES "
              "(1, '2026-12-10', 2, 300, 200, 100), (2, '2026-12-11', 1, 150, 100, 50)");
  const rtl::Date ini{2026, 12, 1}, fim{2026, 12, 31};
  const auto mov = estoque::ListagemMovimento(estoque::MovimentoEstoque(c(), ini, fim, true), ini, fim);
  const auto dm = imprime(mov);
  ASSERT_EQ(dm.pages.size(), 1u);
  const auto pm = confere(dm, mov.colunas.empty() ? std::string() : mov.colunas.front());
  EXPECT_TRUE(pm[0].contains("Vendas"));
  EXPECT_TRUE(pm[0].contains("PNEU ARO 101"));
  EXPECT_TRUE(pm[0].contains("PNEU ARO 102"));
  EXPECT_TRUE(pm[0].contains("Período: 01/12/2026 a 31/12/2026"));
}

}  // namespace
