// Applying a print component's settings to a report: printer, margins, PDF file,
// logo and text fitting.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/pdf.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"

using fiscal::TDFeReportFortes;
using fiscal::TRUDaDFeReport;

// The current printer belongs to the engine and outlives the test, so it is set at the start and
// reset at the end.
TEST(ReportFormUtilities, PrinterCopiesDialogsAndMargins) {
  // These values differ from the settings below, so any write by the call with 0 copies would
  // show.
  report::currentPrinter() = {QStringLiteral("Balcao"), 3, true};
  report::Report rel;
  TRUDaDFeReport dfe;
  dfe.Impressora = "Escritorio";
  dfe.setNumCopias(0);
  dfe.MostraSetup = true;
  dfe.MostraStatus = false;
  TDFeReportFortes::AjustarReport(rel, dfe);
  EXPECT_EQ(report::currentPrinter().printerName, "Balcao") << "0 copies leave the printer alone";
  EXPECT_EQ(report::currentPrinter().copies, 3);
  EXPECT_TRUE(report::currentPrinter().duplex);
  EXPECT_FALSE(rel.showPrintDialog) << "no print dialog while the preview is on";
  EXPECT_FALSE(rel.showProgress);

  // MostraSetup is still on from above; switching the preview off is what lets the dialog appear.
  // The copies now being positive, the printer name is applied too.
  dfe.MostraPreview = false;
  dfe.setNumCopias(2);
  TDFeReportFortes::AjustarReport(rel, dfe);
  EXPECT_TRUE(rel.showPrintDialog);
  EXPECT_EQ(report::currentPrinter().printerName, "Escritorio");
  EXPECT_EQ(report::currentPrinter().copies, 2);

  TDFeReportFortes::AjustarMargem(rel, dfe);
  EXPECT_DOUBLE_EQ(rel.page.marginTop, 8);
  EXPECT_DOUBLE_EQ(rel.page.marginBottom, 8);
  EXPECT_DOUBLE_EQ(rel.page.marginLeft, 6);
  EXPECT_DOUBLE_EQ(rel.page.marginRight, 5.1);
  report::currentPrinter() = {};
}

TEST(ReportFormUtilities, PdfFileNameFolderAndErrors) {
  TRUDaDFeReport dfe;
  report::PdfFilter filtro;
  try {
    // Blanks alone count as no name, because the text is trimmed before the test for empty.
    TDFeReportFortes::AjustarFiltroPDF(filtro, dfe, "   ");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Erro ao gerar PDF. Arquivo não informado");
  }
  TDFeReportFortes::AjustarFiltroPDF(filtro, dfe, "nota.pdf");
  // Compared as absolute paths, so the separators used in fileName do not matter.
  EXPECT_EQ(QFileInfo(filtro.fileName).absoluteFilePath(),
            QCoreApplication::applicationDirPath() + QStringLiteral("/nota.pdf"));

  QTemporaryDir dir;
  // Neither "a" nor "b" exists yet, so both levels have to be created.
  const std::string nested = dir.path().toStdString() + "/a/b/danfe.pdf";
  dfe.MostraStatus = false;
  TDFeReportFortes::AjustarFiltroPDF(filtro, dfe, nested);
  EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a/b"))).isDir());
  EXPECT_EQ(filtro.fileName.toStdString(), nested);
  EXPECT_FALSE(filtro.showProgress);

  // A plain file sits where a folder is needed, which makes mkpath fail without relying on access
  // rights.
  QFile blocker(dir.filePath(QStringLiteral("arquivo")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::string blocked = dir.path().toStdString() + "/arquivo/sub/x.pdf";
  try {
    TDFeReportFortes::AjustarFiltroPDF(filtro, dfe, blocked);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The message shows the folder as it was written, with its trailing separator, because it uses
    // ExtrairPasta and not the converted path.
    EXPECT_EQ(std::string(e.what()),
              "Erro ao gerar PDF. Diretório: " + dir.path().toStdString() + "/arquivo/sub/ não pode ser criado");
  }
}

TEST(ReportFormUtilities, LogoFromFileOrBytes) {
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  picture.save(&buf, "PNG");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("logo.png"));
  picture.save(file);

  report::Image img;
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, file.toStdString()));
  EXPECT_EQ(img.image.size(), QSize(20, 10));
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, png.toStdString()));
  EXPECT_EQ(img.image.pixelColor(0, 0), QColor(Qt::red));
  // The path names no file, so it is also tried as picture bytes, and that fails too. The picture
  // loaded just before must be gone afterwards.
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, "/nao/existe/logo.bmp"));
  EXPECT_TRUE(img.image.isNull());
  // Loaded again so that the blank logo below has a picture to clear.
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(img, png.toStdString()));
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(img, "  "));
  EXPECT_TRUE(img.image.isNull()) << "the picture is cleared first";

  img.rect = {1, 2, 30, 15};
  fiscal::TExpandeLogoMarcaConfig cfg;
  cfg.Dimensionar = true;
  cfg.Esticar = false;
  TDFeReportFortes::AjustarLogo(img, cfg);
  EXPECT_EQ(img.rect, QRectF(1, 2, 30, 15)) << "all zero: the designed box stays";
  EXPECT_TRUE(img.proportional);
  EXPECT_FALSE(img.stretch);
  // Topo alone is enough to replace the box, and the other three zeros go in with it.
  cfg.Topo = 4;
  TDFeReportFortes::AjustarLogo(img, cfg);
  EXPECT_EQ(img.rect, QRectF(0, 4, 0, 0));
}

// Covers the three ways the loop ends: the text fits at once, it fits after shrinking, or the
// minimum size is reached first.
TEST(ReportFormUtilities, FontShrinksUntilTheTextFits) {
  report::Label memo;
  memo.rect = {0, 0, 40, 5};
  memo.font.setPointSizeF(10);
  memo.text = QStringLiteral("curto");
  TDFeReportFortes::DiminuirFonteSeNecessario(memo, 5);
  EXPECT_DOUBLE_EQ(memo.font.pointSizeF(), 10);

  memo.text = QStringLiteral("RAZAO SOCIAL DO EMITENTE\nCOMERCIO LTDA");
  // The minimum of 2 is low enough for the width to end the loop. One point more must be too wide,
  // which shows that the font shrank no further than needed.
  TDFeReportFortes::DiminuirFonteSeNecessario(memo, 2);
  const double size = memo.font.pointSizeF();
  EXPECT_LT(size, 10);
  // The words on either side of the line break are joined here because the measured text has the
  // break removed.
  EXPECT_LE(report::Label::textWidth(QStringLiteral("RAZAO SOCIAL DO EMITENTECOMERCIO LTDA"), memo.font), 40);
  QFont bigger = memo.font;
  bigger.setPointSizeF(size + 1);
  EXPECT_GT(report::Label::textWidth(QStringLiteral("RAZAO SOCIAL DO EMITENTECOMERCIO LTDA"), bigger), 40);

  // The font is set back to 10 because the previous call left it smaller.
  memo.font.setPointSizeF(10);
  // 360 characters cannot fit in 40, so the size goes 10, 9, 8, 7 and stops at 6.
  memo.text = QString(QStringLiteral("muito longo ")).repeated(30);
  TDFeReportFortes::DiminuirFonteSeNecessario(memo, 6);
  EXPECT_DOUBLE_EQ(memo.font.pointSizeF(), 6);
}

TEST(ReportFormUtilities, SpacingFillsTheLineAtTheSigns) {
  // The 10 characters besides the sign leave 14 - 10 = 4 blanks for it.
  EXPECT_EQ(fiscal::PreencherComEspacos("TOTAL|10,00", 14), "TOTAL    10,00");
  EXPECT_EQ(fiscal::PreencherComEspacos("A|B|C", 8), "A  B   C") << "the later sign gets the odd blank";
  EXPECT_EQ(fiscal::PreencherComEspacos("SEM", 6), "SEM   ");
  // The text is cut before it is filled: 7 characters leave "TOTAL|1", and the sign becomes one
  // blank.
  EXPECT_EQ(fiscal::PreencherComEspacos("TOTAL|10,00", 7), "TOTAL 1");

  const QFont font(QStringLiteral("DejaVu Sans Mono"), 8);
  const std::string line = TDFeReportFortes::EspacejarTextoGrafico("TOTAL|10,00", 40, font);
  EXPECT_EQ(line.substr(0, 5), "TOTAL");
  EXPECT_EQ(line.substr(line.size() - 5), "10,00");
  // The text has 11 characters, so a longer line shows that the sign was widened.
  EXPECT_GT(line.size(), 12u);
  EXPECT_LT(report::Label::textWidth(QString::fromStdString(line), font), 40);
  // One character more reaches the 40, so the line returned is the longest that stays below it.
  EXPECT_GE(report::Label::textWidth(QString::fromStdString(fiscal::PreencherComEspacos("TOTAL|10,00", int(line.size()) + 1)), font), 40);
}
