// Product labels: the sheet's pages and labels, and the receipt printer's bytes.
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "BaseProduto.h"
#include "platform/devices/escpos.h"
#include "platform/report/barcode.h"
#include "registry/products/Etiquetas.h"
#include "registry/products/FEtiquetaQtd.h"

namespace {

// These tests open the label window on a made-up product and catch its two outputs in the fixture:
// the sheet through mostraFolha and the printer's bytes through enviaImpressora. abre() installs
// both callbacks before it shows the window, so nothing reaches a viewer or a device. The sheet is
// checked by counting visible labels, and the bytes by comparing them with the same tag text run
// through EscPosDeTags. bytes_ grows with each send while destino_ is overwritten, so a test that
// prints twice must clear bytes_ in between.
class Etiquetas : public BaseProduto {
 protected:
  TF_EtiquetaQtd* abre(const std::string& barras, const std::string& marca, const std::string& fab) {
    auto* t = new TF_EtiquetaQtd(c());
    t->Controle = 42;
    t->Produto = "FILTRO DE OLEO";
    t->CodigoBarras = barras;
    t->CodigoFornecedor = fab;
    t->Marca = marca;
    t->mostraFolha = [this](report::Document d) { folha_ = std::move(d); };
    t->enviaImpressora = [this](const std::string& destino, const std::string& b) {
      destino_ = destino;
      bytes_ += b;
    };
    t->show();
    return t;
  }
  report::Document folha_;
  std::string destino_, bytes_;
};

// Counts the labels on a page by the detail elements whose name begins with "Produto"; rfind with
// position 0 is a prefix test. Hidden elements are skipped, so the unused places of a partly
// filled sheet do not count. The number is right as long as a label has one such element.
int etiquetasVisiveis(const report::Page& p) {
  int n = 0;
  for (const auto* b : p.bandsOf(report::BandKind::Detail))
    for (const auto& e : b->elements)
      if (e->visible && e->name.rfind("Produto", 0) == 0) ++n;
  return n;
}

TEST_F(Etiquetas, ASheetHoldsThirtyLabelsOfTheSameCode) {
  auto* t = abre("7891234567895", "", "F-1");
  EXPECT_EQ(t->CBTipoCodigo->currentText(), "Codigo de Barras");
  t->BotaoVisualizar->click();
  EXPECT_EQ(s_.lastText(), "O Tipo de etiqueta tem que ser preenchido.");
  t->CBTipoEtiqueta->setCurrentIndex(0);
  // One more than a full sheet of thirty, so a second page must follow with a single label.
  t->EditQtd->setValue(31);
  t->BotaoVisualizar->click();
  ASSERT_EQ(folha_.pages.size(), 2u);
  EXPECT_EQ(etiquetasVisiveis(folha_.pages[0]), 30);
  EXPECT_EQ(etiquetasVisiveis(folha_.pages[1]), 1);
  EXPECT_TRUE(report::encodeBarcode(report::Symbology::Ean13, t->codigo()).ok());
  t->close();
}

TEST_F(Etiquetas, WithoutAValidBarCodeTheKeyIsDrawn) {
  auto* t = abre("123", "", "");
  EXPECT_EQ(t->CBTipoCodigo->currentText(), "Codigo do Controle");
  // The key 42 is padded to twelve digits, 000000000042, and gets an EAN-13 check digit: 4 x 1 + 2
  // x 3 = 10, already a multiple of ten, so the digit is 0.
  EXPECT_EQ(t->codigo(), "0000000000420");
  EXPECT_TRUE(report::encodeBarcode(report::Symbology::Ean13, t->codigo()).ok());
  t->CBTipoCodigo->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is raised by hand. The refused choice then leaves the box with nothing selected.
  emit t->CBTipoCodigo->activated(0);
  EXPECT_EQ(s_.lastText(), "O Item selecionado não tem codigo de barras cadastrado.");
  EXPECT_EQ(t->CBTipoCodigo->currentIndex(), -1);
  t->close();
}

TEST_F(Etiquetas, TheReceiptPrinterGetsTheLabelsAsEscPos) {
  setConfig("EtiquetasImpPadraoCupomNaoFiscal", "tcp:10.0.0.9:9100");
  setConfig("EtiquetasImpCupomNaoFiscalQtdEspaco", "1");
  auto* t = abre("7891234567895", "BOSCH", "F-1");
  t->CBTipoEtiqueta->setCurrentIndex(1);
  EXPECT_EQ(t->BotaoVisualizar->text(), "&Imprimir");
  t->EditQtd->setValue(2);
  t->BotaoVisualizar->click();
  EXPECT_EQ(destino_, "tcp:10.0.0.9:9100");
  // One label: the bar code, the brand and manufacturer code on one line, the name and the cut. In
  // the expected text the reset tag comes once, ahead of both labels.
  const std::string um = "\n<ean13>7891234567895</ean13>BOSCH F-1\nFILTRO DE OLEO\n</corte_total>";
  EXPECT_EQ(bytes_, devices::EscPosDeTags("</zera>" + um + um, 1));
  t->close();

  // Without brand nor manufacturer code that line is left out; no printer set asks.
  setConfig("EtiquetasImpPadraoCupomNaoFiscal", "");
  bytes_.clear();
  auto* u = abre("7891234567895", "", "");
  u->CBTipoEtiqueta->setCurrentIndex(1);
  // No value stands for a cancelled prompt: the printing stops with a message and nothing is sent.
  s_.queueInput(std::nullopt);
  u->BotaoVisualizar->click();
  EXPECT_EQ(s_.lastText(), "Impressão cencelada.");
  EXPECT_TRUE(bytes_.empty());
  s_.queueInput(std::string("/dev/null"));
  u->BotaoVisualizar->click();
  EXPECT_EQ(destino_, "/dev/null");
  EXPECT_EQ(bytes_, devices::EscPosDeTags("</zera>\n<ean13>7891234567895</ean13>FILTRO DE OLEO\n</corte_total>", 1));
  u->close();
}

// A receipt label starts with the company's name; on a shop's older database without the
// company table this program declares the labels are printed without it, and no error.
TEST_F(Etiquetas, TheReceiptLabelsNameTheCompanyWhereTheDatabaseHasIt) {
  setConfig("EtiquetasImpPadraoCupomNaoFiscal", "tcp:10.0.0.9:9100");
  setConfig("EtiquetasImpCupomNaoFiscalQtdEspaco", "1");
  const std::vector<schema::Table> empresa{schema::table("tempresa", {schema::controle(), {"Empresa", "varchar(80)"}})};
  schema::add(empresa);  // in the program's own list, not on this database
  const std::string etiqueta = "\n<ean13>7891234567895</ean13>FILTRO DE OLEO\n</corte_total>";
  auto* t = abre("7891234567895", "", "");
  t->CBTipoEtiqueta->setCurrentIndex(1);
  t->EditQtd->setValue(1);
  // Drops the earlier messages, so the check for no boxes covers this printing alone.
  s_.clear();
  t->BotaoVisualizar->click();
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  EXPECT_EQ(bytes_, devices::EscPosDeTags("</zera>" + etiqueta, 1));
  schema::apply(c(), empresa);
  c().execute("INSERT INTO tempresa (Empresa) VALUES ('AUTO PECAS ANA')");
  bytes_.clear();
  // The same window prints again without being reopened, so the company's table has to be looked
  // for at printing time and not just when the window opens.
  t->BotaoVisualizar->click();
  EXPECT_EQ(bytes_, devices::EscPosDeTags("</zera>AUTO PECAS ANA" + etiqueta, 1));
  t->close();
}

}  // namespace
