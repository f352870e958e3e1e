// PDF, text, HTML and spreadsheet outputs of a two-page list.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <clocale>
#include <map>

#include "platform/report/exports.h"
#include "platform/report/pdf.h"
#include "platform/report/report.h"

using report::BandKind;

namespace {

// Without the title a page has 277 - 6 - 6 = 265 mm for rows, 53 at most, so 70 rows need a second
// page. The handler reads `names` through `this` at each `prepare()`, so a test can change a name
// and prepare again.
struct TwoPageList {
  report::Report r;
  std::vector<QString> names;
  TwoPageList() {
    // The `&`, `<` and `>` in each name make the HTML and XML outputs prove their escaping.
    for (int i = 1; i <= 70; ++i) names.push_back(QStringLiteral("Cliente %1 & Cia <%2>").arg(i).arg(i * 7));
    r.title = QStringLiteral("Lista de clientes");
    r.band(BandKind::Title, 10).addLabel({0, 0, 190, 10}, QStringLiteral("Relação de clientes"), 12, true);
    auto& ch = r.main.band(BandKind::ColumnHeader, 6);
    ch.addLabel({0, 0, 100, 6}, QStringLiteral("Nome"), 8, true);
    ch.addLabel({140, 0, 50, 6}, QStringLiteral("Saldo"), 8, true, Qt::AlignRight | Qt::AlignVCenter);
    auto& det = r.main.band(BandKind::Detail, 5);
    auto& name = det.addLabel({0, 0, 100, 5}, {});
    auto& value = det.addLabel({140, 0, 50, 5}, {}, 8, false, Qt::AlignRight | Qt::AlignVCenter);
    // The barcode stands between the two text columns, so the tests can check that it adds no
    // column of its own to the spreadsheet.
    det.addBarcode({105, 0, 30, 5}, report::Symbology::Code128C, "1234");
    // `name` and `value` are references to labels the band owns, so capturing them by reference
    // binds to the labels themselves and outlives this constructor.
    r.main.onDataRecord = [this, &name, &value](int n) {
      if (n > int(names.size())) return false;
      name.text = names[n - 1];
      value.text = QStringLiteral("%1,50").arg(n * 10);
      return true;
    };
    r.band(BandKind::PageFooter, 6).addPageNumber({150, 0, 40, 6});
  }
};

// Writes into memory with the creation date given by the caller, since a date taken from the clock
// would make two runs differ.
QByteArray pdfOf(const report::Document& doc, const QDateTime& when) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  report::writePdf(doc, buf, {QStringLiteral("Vorlen"), when});
  return buf.data();
}

// Runs the external `unzip` program, whose `-p` option sends the member's bytes to standard
// output. If the program cannot start, the result is an empty array.
QByteArray unzip(const QString& file, const QString& member) {
  QProcess p;
  p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
  p.waitForFinished();
  return p.readAllStandardOutput();
}

}  // namespace

TEST(ReportOutputs, PdfIsDeterministicForAFixedDate) {
  TwoPageList list;
  const auto doc = list.r.prepare();
  ASSERT_EQ(doc.pages.size(), 2u);
  const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
  const QByteArray a = pdfOf(doc, when);
  // The report is prepared a second time, so the comparison covers the layout as well as the PDF
  // writer.
  const QByteArray b = pdfOf(list.r.prepare(), when);
  ASSERT_TRUE(a.startsWith("%PDF-"));
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a.contains("/CreationDate (D:20260102030405Z)"));
  // The trailing newline or space keeps the page tree's "/Type /Pages" entry out of the count.
  EXPECT_EQ(a.count("/Type /Page\n") + a.count("/Type /Page "), 2) << "two pages";
  list.names[0] = QStringLiteral("Outro");
  // The counterpart of the equality above: changing one name must change the bytes.
  EXPECT_NE(pdfOf(list.r.prepare(), when), a) << "other data, other file";
}

TEST(ReportOutputs, TextHtmlAndXlsxHoldEveryRow) {
  TwoPageList list;
  const auto doc = list.r.prepare();
  ASSERT_EQ(doc.pages.size(), 2u);

  const QString text = report::toText(doc);
  // A form feed stands between pages, so two pages have one.
  EXPECT_EQ(text.count(QLatin1Char('\f')), 1);
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    const QString value = QStringLiteral("%1,50").arg((i + 1) * 10);
    // The space after the number keeps "Cliente 1 &" from also matching the line of "Cliente 10
    // &".
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(list.names[i]); });
    ASSERT_NE(it, lines.end()) << i;
    EXPECT_TRUE(it->endsWith(value)) << it->toStdString();
    // The value column ends at 140 + 50 = 190 mm, so 95 characters amount to one for every 2 mm.
    EXPECT_EQ(it->size(), 95) << "values right-aligned at the right edge of their column";
  }
  EXPECT_TRUE(text.startsWith(QStringLiteral("Relação de clientes\nNome")));
  EXPECT_TRUE(text.contains(QStringLiteral("2/2\n")));

  const QString html = report::toHtml(doc);
  EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);
  for (const auto& n : list.names) EXPECT_TRUE(html.contains(n.toHtmlEscaped())) << n.toStdString();
  // The raw form must be gone, not merely accompanied by the escaped one.
  EXPECT_FALSE(html.contains(QStringLiteral("& Cia <")));
  EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/png;base64,")));

  QTemporaryDir dir;
  // The folder `sub` does not exist yet, so the writer has to create it.
  const QString xlsx = dir.filePath(QStringLiteral("sub/lista.xlsx"));
  ASSERT_TRUE(report::writeXlsx(doc, xlsx, QStringLiteral("Clientes")));
  const QString strings = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/sharedStrings.xml")));
  const QString sheet = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
  for (const auto& n : list.names) EXPECT_TRUE(strings.contains(n.toHtmlEscaped())) << n.toStdString();
  // The header band is printed on both pages, but the sheet is one continuous table.
  EXPECT_EQ(strings.count(QStringLiteral(">Nome<")), 1) << "the column header once";
  EXPECT_FALSE(strings.contains(QStringLiteral("1/2"))) << "no page footer";
  // Title, header and 70 rows: 72 rows of the sheet, names in A and values in B.
  EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 72);
  // The title takes row 1 and the header row 2, so record n lands in row n + 2 and the 70th value
  // in B72.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B72\"")));
  EXPECT_FALSE(sheet.contains(QStringLiteral("<c r=\"C")));
  EXPECT_TRUE(unzip(xlsx, QStringLiteral("xl/workbook.xml")).contains("name=\"Clientes\""));
}

// A grid exported cell by cell: an empty text keeps its column, a dd/mm/yyyy text of a
// date column becomes the spreadsheet's date in that column's format, anything else text.
TEST(ReportOutputs, XlsxTableKeepsEachColumnAndWritesTheDateColumnAsDates) {
  QTemporaryDir dir;
  const QString xlsx = dir.filePath(QStringLiteral("caixa.xlsx"));
  // The last list gives one format per column; an empty one marks a plain text column. The second
  // record puts a text that is not a date into the date column.
  ASSERT_TRUE(report::writeXlsxTable({QStringLiteral("Conta"), QStringLiteral("Doc."), QStringLiteral("Data")},
                                     {{QStringLiteral("DINHEIRO"), QString(), QStringLiteral("10/01/2024")},
                                      {QStringLiteral("VALE"), QStringLiteral("CX"), QStringLiteral("sem data")}},
                                     xlsx, {QString(), QString(), QStringLiteral("dd/mmm/yy")}));
  const QString sheet = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
  const QString styles = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/styles.xml")));
  const QString strings = QString::fromUtf8(unzip(xlsx, QStringLiteral("xl/sharedStrings.xml")));
  EXPECT_EQ(sheet.count(QStringLiteral("<row ")), 3);
  // The empty text writes no cell, yet the date beside it still lands in C2 instead of sliding
  // into column B.
  EXPECT_FALSE(sheet.contains(QStringLiteral("r=\"B2\""))) << "the empty cell";
  // 10/01/2024 is day 45301 of the spreadsheet's calendar, in the style holding the format.
  const QRegularExpression date(QStringLiteral("<c r=\"C2\" s=\"(\\d+)\"><v>45301</v></c>"));
  const auto m = date.match(sheet);
  ASSERT_TRUE(m.hasMatch()) << sheet.toStdString();
  // Style 0 is the workbook's default, so a cell that carries the date format must point to
  // another one.
  EXPECT_NE(m.captured(1), QStringLiteral("0"));
  EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mmm/yy\""))) << styles.toStdString();
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C3\" t=\"s\">"))) << "a text that is no date stays text";
  EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C1\" t=\"s\">"))) << "the title stays text";
  for (const char* t : {"Conta", "Doc.", "Data", "DINHEIRO", "VALE", "CX", "sem data"})
    EXPECT_TRUE(strings.contains(QStringLiteral(">%1<").arg(QLatin1String(t)))) << t;
}

// Workstations run the Brazilian locale, with its decimal comma; the sheet's XML holds
// numbers of the schema's own type (a point), and each column is as wide as its content.
TEST(ReportOutputs, XlsxWrittenUnderTheBrazilianLocaleHoldsPlainNumbersAndFittedColumns) {
  // Copied into a string because the next `setlocale` call may overwrite the buffer that the
  // returned pointer refers to.
  const std::string antes = std::setlocale(LC_ALL, nullptr);
  // Needs the pt_BR.UTF-8 locale installed on the machine; the test fails here without it.
  ASSERT_NE(std::setlocale(LC_ALL, "pt_BR.UTF-8"), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  QTemporaryDir dir;
  const QString tabela = dir.filePath(QStringLiteral("tabela.xlsx")), lista = dir.filePath(QStringLiteral("lista.xlsx"));
  ASSERT_TRUE(report::writeXlsxTable({QStringLiteral("Conta"), QStringLiteral("Data")},
                                     {{QStringLiteral("DINHEIRO EM ESPECIE"), QStringLiteral("10/01/2024")}}, tabela,
                                     {QString(), QStringLiteral("dd/mm/yyyy")}));
  TwoPageList list;
  ASSERT_TRUE(report::writeXlsx(list.r.prepare(), lista));
  EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the program's locale is left as it was";
  // The old locale is put back before the files are examined; from here on only their contents
  // matter.
  std::setlocale(LC_ALL, antes.c_str());

  // Finds attributes whose whole value is made of number characters. The comma is among them on
  // purpose: a wrongly written `0,75` is then caught and judged by `numero` rather than passed
  // over.
  const QRegularExpression atributo(QStringLiteral("\\s([A-Za-z]+)=\"([-+0-9.,Ee]*[0-9][-+0-9.,Ee]*)\""));
  // The number form the XML schema accepts: `0.75` and `1E-3` pass, `0,75` fails.
  const QRegularExpression numero(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([Ee][-+]?[0-9]+)?$"));
  const QRegularExpression coluna(QStringLiteral("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([^\"]+)\""));
  for (const QString& f : {tabela, lista}) {
    const QString sheet = QString::fromUtf8(unzip(f, QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_TRUE(sheet.contains(QStringLiteral("<pageMargins"))) << sheet.toStdString();
    int vistos = 0;
    for (auto it = atributo.globalMatch(sheet); it.hasNext();) {
      const auto m = it.next();
      // A row's `r` is a bare number and a cell in column E, such as `E5`, also fits the pattern,
      // so references are left out by attribute name.
      if (m.captured(1) == QLatin1String("r") || m.captured(1) == QLatin1String("ref") ||
          m.captured(1) == QLatin1String("spans") || m.captured(1) == QLatin1String("sqref"))
        continue;  // cell references and ranges
      ++vistos;
      EXPECT_TRUE(numero.match(m.captured(2)).hasMatch()) << m.captured(0).toStdString();
    }
    // The page margins alone have six numeric attributes, so asking for more than six keeps the
    // loop from passing on a sheet where it matched little or nothing.
    EXPECT_GT(vistos, 6) << "the margins at least";
    std::map<int, double> larguras;
    for (auto it = coluna.globalMatch(sheet); it.hasNext();) {
      const auto m = it.next();
      bool ok = false;
      larguras[m.captured(1).toInt()] = m.captured(2).toDouble(&ok);
      EXPECT_TRUE(ok) << m.captured(0).toStdString();
    }
    if (f == tabela) {
      // Widths are counted in characters: the account name has 19 and the date 10. A column
      // without a width entry would read as 0 and fail.
      EXPECT_GE(larguras[1], 19.0) << "DINHEIRO EM ESPECIE";
      EXPECT_GE(larguras[2], 10.0) << "the date";
    } else {
      // The last record has the longest name, 22 characters, and it stands on the second page, so
      // the width must take in the rows of both pages.
      EXPECT_GE(larguras[1], QStringLiteral("Cliente 70 & Cia <490>").size()) << sheet.toStdString();
    }
  }
}

TEST(ReportOutputs, SaveAsChoosesTheFormatByExtension) {
  TwoPageList list;
  const auto doc = list.r.prepare();
  QTemporaryDir dir;
  for (const char* ext : {"pdf", "html", "txt", "xlsx"}) {
    // The folder `a` is missing at the first save, so each format's writer is asked for a path
    // whose folder may still need creating.
    const QString f = dir.filePath(QStringLiteral("a/lista.") + QLatin1String(ext));
    ASSERT_TRUE(report::saveAs(doc, f)) << ext;
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Six bytes are enough to tell the formats apart by their opening signature.
    const QByteArray head = file.read(6);
    const QLatin1String e(ext);
    if (e == QLatin1String("pdf")) {
      EXPECT_TRUE(head.startsWith("%PDF-"));
    } else if (e == QLatin1String("xlsx")) {
      EXPECT_TRUE(head.startsWith("PK"));
    } else if (e == QLatin1String("txt")) {
      // The title's first five letters in UTF-8, where the fifth takes two bytes; the file
      // therefore starts with the text itself and no byte order mark.
      EXPECT_EQ(head, QByteArray("Rela\xC3\xA7"));
    } else {
      EXPECT_EQ(head, QByteArray("<!DOCT"));
    }
  }
  // An unknown extension is refused instead of falling back to some default format.
  EXPECT_FALSE(report::saveAs(doc, dir.filePath(QStringLiteral("lista.rtf"))));
}

#include <QPrinter>

#include "platform/report/printer.h"

TEST(ReportOutputs, PrintsEveryPageThroughQtPrinting) {
  TwoPageList list;
  const auto doc = list.r.prepare();
  QTemporaryDir dir;
  // Qt's PDF output stands in for a device, so the test needs no installed printer and can read
  // back what was printed.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
  report::configurePrinter(printer, doc, {QString(), 2, false});
  EXPECT_EQ(printer.copyCount(), 2);
  EXPECT_EQ(printer.docName(), QStringLiteral("Lista de clientes"));
  // A job title of its own names the job instead of the document title.
  report::Document comNome = list.r.prepare();
  comNome.jobTitle = QStringLiteral("clientes da loja");
  // This printer is only configured, not printed to, since the job's name is already set at that
  // point.
  QPrinter outra(QPrinter::HighResolution);
  outra.setOutputFormat(QPrinter::PdfFormat);
  report::configurePrinter(outra, comNome, {});
  EXPECT_EQ(outra.docName(), QStringLiteral("clientes da loja"));
  ASSERT_TRUE(report::printDocument(doc, printer));
  QFile f(printer.outputFileName());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray pdf = f.readAll();
  // Two copies were requested, but the file holds each page once.
  EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 2);
}

TEST(ReportOutputs, KeywordsInPdfAndHtmlDocumentInformation) {
  TwoPageList list;
  // Accented letters test the text encoding, the parentheses test PDF strings, which use them as
  // delimiters, and the `&` tests the HTML escaping.
  list.r.keywords = QStringLiteral("Número: 000.000.042; Destinatário: João & Filhos (Ltda)");
  const auto doc = list.r.prepare();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("lista.pdf"));
  report::writePdf(doc, file, {QStringLiteral("Vorlen"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)});
  QProcess info;
  // `pdfinfo` must be installed. Reading the file with an outside tool checks its structure as
  // well as the entry's text.
  info.start(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(info.waitForFinished());
  const QString out = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_EQ(info.exitCode(), 0);
  EXPECT_TRUE(info.readAllStandardError().isEmpty()) << "the updated file reads without repair";
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Keywords:\\s+Número: 000\\.000\\.042; Destinatário: "
                                                             "João & Filhos \\(Ltda\\)\\n"))))
      << out.toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Title:\\s+Lista de clientes\\n"))));
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
  // Matches the year alone, leaving the tool free to lay out the rest of the date in its own way.
  EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("CreationDate:.*2026"))));

  EXPECT_TRUE(report::toHtml(doc).contains(QStringLiteral(
      "<meta name=\"keywords\" content=\"Número: 000.000.042; Destinatário: João &amp; Filhos (Ltda)\">")));

  // The same report without keywords must leave the entry out of both outputs, not write an empty
  // one.
  list.r.keywords.clear();
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  report::writePdf(list.r.prepare(), buf);
  EXPECT_FALSE(buf.data().contains("/Keywords")) << "no keywords, no entry";
  EXPECT_FALSE(report::toHtml(list.r.prepare()).contains(QStringLiteral("name=\"keywords\"")));
}
