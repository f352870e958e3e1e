// The landscape DANFE: its own geometry (stub beside the first page, sideways box titles,
// five entries a row, the substitution-tax item columns) read back from the laid-out
// pages and from the PDF with pdftotext and zbarimg.
#include <gtest/gtest.h>

#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/tests/DANFeTeste.h"
#include "platform/report/report.h"

namespace fiscal {
namespace {

using namespace teste;

// The labels of a page with their band's origin, the text given.
struct Rotulo {
  // Points into the laid-out document and does not own the label, so the report::Document must
  // outlive the Rotulo.
  const report::Label* label = nullptr;
  QPointF origem;
  // An element's rectangle is relative to its band; adding the band's origin gives page
  // coordinates, without which labels of different bands cannot be compared.
  QRectF naPagina() const { return label->rect.translated(origem); }
};
// Matches the whole text, so "PARAFUSO SEXTAVADO 1" does not pick up item 10. Hidden labels count
// too, as visibility is not looked at.
std::vector<Rotulo> Rotulos(const report::Page& p, const QString& texto) {
  std::vector<Rotulo> r;
  for (const auto& b : p.bands)
    for (const auto& e : b.elements)
      if (const auto* l = dynamic_cast<const report::Label*>(e.get()); l && l->text == texto) r.push_back({l, b.origin});
  return r;
}
std::vector<const report::PlacedBand*> Bandas(const report::Document& d, report::BandKind k) {
  std::vector<const report::PlacedBand*> r;
  for (const auto& p : d.pages)
    for (const auto* b : p.bandsOf(k)) r.push_back(b);
  return r;
}

class Paisagem : public DANFeTeste {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that it cannot undo the layout chosen on the next line.
    DANFeTeste::SetUp();
    danfe_.SetTipoDANFE(tiPaisagem);
  }
  static TNFe ComItens(int itens) {
    TNFe n = NotaBase();
    // The base note already has item 1, so the loop adds items 2 to `itens`: ComItens(60) gives 60
    // items.
    for (int i = 2; i <= itens; ++i) ItemSimples(n, i);
    return NotaAutorizada(n);
  }
};

TEST_F(Paisagem, CanhotoAoLadoDaPrimeiraPaginaESuaLarguraDadaAsSeguintes) {
  const TNFe n = ComItens(60);
  // The stub may stand on the left (prCabecalho) or on the right (prRodape). Both must free their
  // room from page 2 on, but only the left one moves the columns' left edge.
  for (const TPosRecibo pos : {prCabecalho, prRodape}) {
    danfe_.PosCanhoto = pos;
    const report::Document doc = danfe_.DocumentoDANFE(n, true);
    // Fatal, because page 2 is indexed below to compare it with page 1.
    ASSERT_GE(doc.pages.size(), 2u);
    const report::Page& p1 = doc.pages[0];
    const double largura = p1.size.width();
    EXPECT_GT(largura, p1.size.height()) << "A4 landscape";
    const auto frase = Rotulos(p1, QStringLiteral("RECEBEMOS DE AUTO PECAS TESTE LTDA OS PRODUTOS / SERVIÇOS "
                                                  "CONSTANTES DA NOTA FISCAL INDICADO AO LADO"));
    ASSERT_EQ(frase.size(), 1u);
    EXPECT_EQ(frase[0].label->angle, 90) << "the stub reads upwards";
    // The rectangle of the turned label is already upright on the page, so the length of the
    // sentence shows in its height, not its width.
    EXPECT_GT(frase[0].naPagina().height(), 100) << "along the page's height";
    if (pos == prRodape) EXPECT_GT(frase[0].naPagina().left(), largura - 30) << "at the right edge";
    else EXPECT_LT(frase[0].naPagina().left(), 30) << "at the left edge";
    for (std::size_t i = 1; i < doc.pages.size(); ++i)
      EXPECT_TRUE(Rotulos(doc.pages[i], frase[0].label->text).empty()) << "no stub on page " << i + 1;
    // Page 1 leaves the stub's room; from page 2 the header boxes and items use it.
    const auto caption1 = Rotulos(p1, QStringLiteral("NATUREZA DE OPERAÇÃO"));
    const auto caption2 = Rotulos(doc.pages[1], QStringLiteral("NATUREZA DE OPERAÇÃO"));
    ASSERT_EQ(caption1.size(), 1u);
    ASSERT_EQ(caption2.size(), 1u);
    // The same caption is measured on both pages; the margin of 5 keeps rounding from passing as
    // freed room.
    EXPECT_GT(caption2[0].naPagina().width(), caption1[0].naPagina().width() + 5);
    const auto item1 = Rotulos(p1, QStringLiteral("PARAFUSO SEXTAVADO 1"));
    ASSERT_EQ(item1.size(), 1u);
    const auto ultima = Rotulos(doc.pages.back(), QStringLiteral("PARAFUSO SEXTAVADO 60"));
    ASSERT_EQ(ultima.size(), 1u);
    EXPECT_GT(ultima[0].naPagina().width(), item1[0].naPagina().width() + 5) << "the description takes the room";
    // With the stub on the right the left edge has no reason to move, so this is checked for the
    // left position only.
    if (pos == prCabecalho) EXPECT_LT(ultima[0].naPagina().left(), item1[0].naPagina().left() - 10);
  }
  // The loop ends with the stub on the right; the counts below are made with it on the left again.
  danfe_.PosCanhoto = prCabecalho;
  const report::Document doc = danfe_.DocumentoDANFE(n, true);
  const int paginas = static_cast<int>(doc.pages.size());
  for (int i = 1; i <= 60; ++i) {
    std::size_t vezes = 0;
    // Summed over the pages, so an item lost at a page break (0) and one printed on both sides of
    // it (2) both fail.
    for (const auto& p : doc.pages) vezes += Rotulos(p, QStringLiteral("PARAFUSO SEXTAVADO %1").arg(i)).size();
    EXPECT_EQ(vezes, 1u) << "item " << i << " once";
  }
  const std::string t = TextoPDF(Pdf(n));
  EXPECT_EQ(Ocorrencias(t, "RECEBEMOS DE"), 1);
  EXPECT_EQ(Ocorrencias(t, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), paginas - 1) << "the title from page 2";
  for (int p = 1; p <= paginas; ++p)
    EXPECT_NE(t.find("FL. " + std::to_string(p) + "/" + std::to_string(paginas)), std::string::npos) << p;
  // ArquivoPDF still names the print made just above. The list keeps repeated codes, so the count
  // gives the number of barcodes read, one per page.
  const QStringList codigos = CodigosPDF(danfe_.ArquivoPDF());
  EXPECT_EQ(codigos.count(QString::fromStdString("CODE-128:" + Chave(n))), paginas) << "the key on every page";
}

// Unlike in the portrait layout, cStat 135 alone gives the text once here. The second copy, in the
// grey band, needs the Cancelada mark or a denied status such as 302.
TEST_F(Paisagem, StatusNaCaixaDaChaveEFaixaSoParaCanceladaOuDenegada) {
  struct Caso {
    int cStat;
    bool cancelada;
    const char* texto;
    int vezes;  // the status text alone, or with the grey band too
    bool protocolo;
  };
  for (const Caso& c : {Caso{100, false, "PROTOCOLO DE AUTORIZAÇÃO DE USO", 1, true},
                        Caso{0, false, "NF-E NÃO ENVIADA PARA SEFAZ", 1, false},
                        Caso{135, false, "NF-e CANCELADA", 1, true},
                        Caso{302, false, "NF-e DENEGADA", 2, true},
                        Caso{100, true, "NF-e CANCELADA", 2, true},
                        Caso{999, false, "Outro", 1, false}}) {
    TNFe n = NotaAutorizada(NotaBase(), c.cStat);
    // A note that was not sent has no protocol, so what NotaAutorizada put there is cleared.
    if (c.cStat == 0) n.procNFe = {};
    danfe_.Cancelada = c.cancelada;
    const std::string pdf = Pdf(n);
    const std::string t = TextoPDF(pdf);
    EXPECT_EQ(Ocorrencias(t, c.texto), c.vezes) << c.cStat << " " << c.texto;
    // Comparing two booleans checks both directions: the protocol must appear where the case
    // expects it and stay away where it does not, as with 999.
    EXPECT_EQ(t.find("135250000012345") != std::string::npos, c.protocolo && c.cStat != 0) << c.cStat;
    EXPECT_EQ(t.find("Consulta de autenticidade") != std::string::npos, c.cStat > 0) << c.cStat;
    if (c.cStat == 0) {
      EXPECT_NE(t.find("SEM VALOR FISCAL"), std::string::npos);
      EXPECT_TRUE(CodigosPDF(pdf).contains(QString::fromStdString("CODE-128:" + Chave(n)))) << "barcode in every case";
    }
  }
  danfe_.Cancelada = false;
}

TEST_F(Paisagem, DuplicatasEPagamentosCincoPorLinhaAteQuinze) {
  struct Caso {
    int quantas;
    const char* lado;
    double altura;  // report units of the box
  };
  // The box grows by 12 units a row: 5 entries make one row (27), 6 make two (39). 16 would need
  // four, but the box stops at three rows (51). A single row is too low for the full sideways
  // title, so it reads "DUPL".
  for (const Caso& c : {Caso{5, "DUPL", 27}, Caso{6, "DUPLICATA", 39}, Caso{16, "DUPLICATA", 51}}) {
    TNFe n = NotaBase();
    for (int i = 1; i <= c.quantas; ++i) {
      TDupCollectionItem& d = n.Cobr.Dup.New();
      d.nDup = "D" + IntToStrZeros(i, 3);
      // The due day equals the entry's number, so D016 must come out with 16/04/2025.
      d.dVenc = Momento(2025, 4, i);
      d.vDup = C("1.5");
    }
    n = NotaAutorizada(n);
    const report::Document doc = danfe_.DocumentoDANFE(n, true);
    const auto lado = Rotulos(doc.pages[0], QString::fromUtf8(c.lado));
    ASSERT_EQ(lado.size(), 1u) << c.quantas;
    EXPECT_EQ(lado[0].label->angle, 90);
    // The sideways title is 0.6 shorter than its box, so adding that back gives the box height,
    // compared after form::U converts the expected units.
    EXPECT_NEAR(lado[0].label->rect.height() + 0.6, form::U(c.altura), 0.01) << c.quantas;
    const std::string t = TextoPDF(Pdf(n));
    for (int i = 1; i <= std::min(c.quantas, 15); ++i)
      EXPECT_NE(t.find("D" + IntToStrZeros(i, 3)), std::string::npos) << i;
    if (c.quantas > 15) {
      EXPECT_NE(t.find("DUPLICATAS (CONTINUAÇÃO): D016 16/04/2025 R$ 1,50"), std::string::npos)
          << "the entry the box cannot hold goes on in the additional data";
      EXPECT_EQ(Ocorrencias(t, "D016"), 1);
    }
  }
  // Payments in their box: the description cut to 22 characters, the short title.
  danfe_.ExibeCampoDePagamento = eipQuadro;
  TNFe n = NotaBase();
  n.pag[0].tPag = fpOutro;
  n.pag[0].xPag = "PAGAMENTO COM VALE DA CASA DE PECAS";
  n = NotaAutorizada(n);
  const report::Document doc = danfe_.DocumentoDANFE(n, true);
  EXPECT_EQ(Rotulos(doc.pages[0], QStringLiteral("PAGT")).size(), 1u);
  // The first 22 characters of the description end with the space after "DA", and the whole-text
  // comparison needs that space.
  EXPECT_EQ(Rotulos(doc.pages[0], QStringLiteral("PAGAMENTO COM VALE DA ")).size(), 1u);
  danfe_.ExibeCampoDePagamento = eipNunca;
}

TEST_F(Paisagem, ColunasDosItensEVolumes) {
  TNFe n = NotaCompleta();
  n.Det[0].Imposto.ICMS.vBCST = C("30");
  n.Det[0].Imposto.ICMS.vICMSST = C("1.23");
  n.Det[0].Prod.vDesc = C("2");
  // Two volumes on top of the "CAIXA" that NotaCompleta brings, so three must print.
  for (int v = 0; v < 2; ++v) {
    TVolCollectionItem& vol = n.Transp.Vol.New();
    vol.qVol = 3 + v;
    vol.esp = "PALETE" + std::to_string(v);
    vol.pesoB = C("250.5");
  }
  n = NotaAutorizada(n);
  danfe_.setExibeEAN(true);
  // Read back first, so that a setting that did not take is reported here and not as a missing EAN
  // column.
  ASSERT_TRUE(danfe_.ExibeEAN());
  std::string t = Junto(TextoPDF(Pdf(n)));
  for (const char* esperado : {"30,00", "1,23", "EAN", "7891234567895", "BASE CÁLC. ICMS SUBSTITUIÇÃO",
                               "VALOR DO ICMS SUBSTITUIÇÃO", "OUTRAS DESPESAS ACESSÓRIAS", "CÁLCULO", "DO IMPOSTO",
                               "TRANSPORTADOR", "VOL. TRANSP.", "PALETE0", "PALETE1", "CAIXA"})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  // The tax box writes "ICMS SUBSTITUIÇÃO" in full, which does not contain "ICMS ST", so only the
  // item columns are counted.
  EXPECT_EQ(Ocorrencias(t, "ICMS ST"), 2) << "the two substitution-tax item columns";
  EXPECT_EQ(Ocorrencias(t, "DESCONTO"), 3) << "tax box, invoice box and item column";
  EXPECT_EQ(Ocorrencias(t, "LÍQUIDO"), 2) << "invoice box and net weight";
  // The discount as a percentage turns the net total off: the total column keeps vProd.
  danfe_.ImprimeTotalLiquido = true;
  t = Junto(TextoPDF(Pdf(n)));
  EXPECT_EQ(Ocorrencias(t, "LÍQUIDO"), 3) << "invoice box, net weight and the net column";
  EXPECT_EQ(Ocorrencias(t, "DESCONTO"), 3) << "the total column heads the discount";
  danfe_.ImprimeDescPorPercentual = true;
  t = Junto(TextoPDF(Pdf(n)));
  EXPECT_NE(t.find("PERC.(%)"), std::string::npos);
  // Back from 3 to 2 although ImprimeTotalLiquido is still on: the percentage option takes
  // precedence over it.
  EXPECT_EQ(Ocorrencias(t, "LÍQUIDO"), 2) << "the net column is off with a percentage";
}

}  // namespace
}  // namespace fiscal
