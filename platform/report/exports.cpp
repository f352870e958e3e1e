/*
 * Writes a laid-out report as HTML, plain text, a spreadsheet or PDF, and writes plain tables to a
 * spreadsheet as well. HTML keeps the millimetre positions of the elements, whereas text and
 * spreadsheet reduce each band to its texts sorted from left to right. Spreadsheet writing runs
 * under a scoped numeric locale and collects column widths while the cells are written. The widths
 * are applied before the workbook is closed, which is when the file is produced. Saving by file
 * name chooses the format from the extension and reports failure as false.
 */
#include "platform/report/exports.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <stdexcept>
#ifndef _WIN32
#include <locale.h>
#endif

#include "platform/report/pdf.h"

namespace report {

namespace {

struct TextCell {
  QRectF rect;  // mm, on the page
  QString text;
  Qt::Alignment align;
};

// Shared by the text and spreadsheet outputs. Elements without text are left out, and those that
// are not labels count as left-aligned.
std::vector<TextCell> cellsOf(const PlacedBand& band) {
  std::vector<TextCell> out;
  for (const auto& e : band.elements) {
    const QString t = e->plainText();
    if (t.isEmpty()) continue;
    const auto* l = dynamic_cast<const Label*>(e.get());
    out.push_back({e->rect.translated(band.origin), t, l ? l->align : Qt::AlignLeft});
  }
  // The stable sort keeps the band's own order for texts with the same left edge.
  std::stable_sort(out.begin(), out.end(), [](const TextCell& a, const TextCell& b) {
    return a.rect.left() < b.rect.left();
  });
  return out;
}

// QString::number writes a decimal point whatever the locale, as CSS requires: 12.5 becomes
// "12.50mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

// The picture is embedded in the page itself, so the HTML file needs no companion files.
QString pngData(const QImage& img) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// An element drawn on its own transparent picture (barcodes, pictures) for HTML.
QImage elementPicture(const Element& e, double dpi) {
  const Mapper m{dpi, dpi};
  // At least one pixel each way, because a painter cannot open on an empty image.
  QImage img(std::max(1, int(std::ceil(m.x(e.rect.width())))), std::max(1, int(std::ceil(m.y(e.rect.height())))),
             QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  // Painting adds the origin to the element's rectangle, so the negated corner brings the element
  // to (0, 0) of its picture.
  e.paint(p, m, -e.rect.topLeft());
  return img;
}

QString cssAlign(Qt::Alignment a) {
  // The value combines horizontal and vertical flags, so single bits are tested instead of
  // comparing the whole.
  if (a & Qt::AlignRight) return QStringLiteral("right");
  if (a & Qt::AlignHCenter) return QStringLiteral("center");
  return QStringLiteral("left");
}

}  // namespace

// Each page becomes a relatively positioned box and its elements absolutely positioned children,
// in band order, so later elements lie over earlier ones as on paper. Text is escaped before it
// enters the markup.
QString toHtml(const Document& doc) {
  QString h;
  h += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + doc.title.toHtmlEscaped() +
       QStringLiteral("</title>\n");
  if (!doc.keywords.isEmpty())
    h += QStringLiteral("<meta name=\"keywords\" content=\"") + doc.keywords.toHtmlEscaped() + QStringLiteral("\">\n");
  // With border-box, borders stay inside the width and height given for an element; pre-wrap keeps
  // the line breaks and repeated spaces of memos.
  h += QStringLiteral("<style>.page{position:relative;margin:8px auto;border:1px solid #ccc;"
                      "background:#fff;overflow:hidden}.page>*{position:absolute;margin:0;box-sizing:border-box}"
                      ".t{white-space:pre-wrap;overflow:hidden}</style></head><body>\n");
  for (const auto& page : doc.pages) {
    h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
             .arg(mm(page.size.width()), mm(page.size.height()));
    for (const auto& band : page.bands)
      for (const auto& e : band.elements) {
        const QRectF r = e->rect.translated(band.origin);
        const QString box = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                .arg(mm(r.left()), mm(r.top()), mm(r.width()), mm(r.height()));
        if (const auto* l = dynamic_cast<const Label*>(e.get())) {
          QString style = box + QStringLiteral(";font-family:'%1';font-size:%2pt;text-align:%3")
                                    .arg(l->font.family().toHtmlEscaped())
                                    .arg(l->font.pointSizeF())
                                    .arg(cssAlign(l->align));
          if (l->font.bold()) style += QStringLiteral(";font-weight:bold");
          // CSS turns clockwise for positive angles, hence the changed sign.
          if (l->angle != 0) style += QStringLiteral(";transform:rotate(%1deg)").arg(-l->angle);
          // Both values go in with a single arg call. With chained calls, a "%2" inside the first
          // value would be taken as a placeholder.
          h += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, l->text.toHtmlEscaped());
        } else if (dynamic_cast<const Line*>(e.get()) || dynamic_cast<const Frame*>(e.get())) {
          const auto* line = dynamic_cast<const Line*>(e.get());
          if (line) {
            // A line whose ends differ by less than 0.01 mm across counts as vertical and is drawn
            // as the box's left border; any other becomes the top border.
            const bool vertical = std::abs(line->from.x() - line->to.x()) < 0.01;
            h += QStringLiteral("<div style=\"%1;border-%2:%3 solid #000\"></div>\n")
                     .arg(box, vertical ? QStringLiteral("left") : QStringLiteral("top"), mm(line->width));
          } else {
            h += QStringLiteral("<div style=\"%1;border:%2 solid #000\"></div>\n").arg(box, mm(e->borders.width));
          }
        } else {
          // What remains, such as pictures and barcodes, is painted at 300 dpi: 30 mm become 355
          // pixels, shown at the element's millimetre size.
          h += QStringLiteral("<img style=\"%1\" src=\"%2\">\n").arg(box, pngData(elementPicture(*e, 300)));
        }
      }
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body></html>\n");
  return h;
}

// Lays the texts of a page on a character grid: the left edge, right edge or centre gives the
// column, and the top gives the row. The common left margin is then removed. Vertical gaps are not
// reproduced, so rows follow each other without blank lines for empty space.
QString toText(const Document& doc) {
  constexpr double kCharMm = 2.0;  // one column of text per 2 mm of page width
  QStringList pages;
  for (const auto& page : doc.pages) {
    std::vector<TextCell> cells;
    for (const auto& band : page.bands)
      for (auto& c : cellsOf(band)) cells.push_back(std::move(c));
    // Distinct tops make the lines; lines of a memo follow its first line.
    std::map<long, std::vector<std::pair<int, QString>>> rows;  // top in 0.01 mm -> column, text
    for (const auto& c : cells) {
      const QStringList lines = c.text.split(QLatin1Char('\n'));
      for (int i = 0; i < lines.size(); ++i) {
        const QString& t = lines[i];
        int col = int(std::lround(c.rect.left() / kCharMm));
        // Right-aligned text ends at its column: a right edge at 190 mm is column 95, so eight
        // characters start at 87. Centred text starts half its length before the centre. Text too
        // long for its place starts at column 0.
        if (c.align & Qt::AlignRight) col = std::max(0, int(std::lround(c.rect.right() / kCharMm)) - int(t.size()));
        else if (c.align & Qt::AlignHCenter) col = std::max(0, int(std::lround(c.rect.center().x() / kCharMm)) - int(t.size()) / 2);
        rows[std::lround(c.rect.top() * 100) + i].emplace_back(col, t);
      }
    }
    QStringList lines;
    // A page without text leaves this value untouched, but then there are no rows that would use
    // it.
    int leftMost = INT32_MAX;
    for (auto& [top, row] : rows)
      for (auto& [col, t] : row) leftMost = std::min(leftMost, col);
    for (auto& [top, row] : rows) {
      std::stable_sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      QString line;
      for (const auto& [col, t] : row) {
        const int at = col - leftMost;
        // Pads up to the column. If earlier text already reaches it, a single space keeps the two
        // apart and the rest of the row shifts right.
        if (line.size() < at) line = line.leftJustified(at, QLatin1Char(' '));
        else if (!line.isEmpty()) line += QLatin1Char(' ');
        line += t;
      }
      lines << line;
    }
    pages << lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  }
  // A form feed separates the pages, so a printer starts a new sheet there.
  return pages.join(QLatin1Char('\f'));
}

namespace {

// The spreadsheet library writes the numbers of the sheet's XML (margins, widths, dates)
// with the C library's formatting, which follows the numeric locale: under the Brazilian
// one they came out with decimal commas, which the file's schema refuses. While a workbook
// is written, this thread formats numbers the "C" way; the rest of the program keeps its
// locale.
class NumerosC {
 public:
  NumerosC() {
#ifdef _WIN32
    // Has to come before setlocale, which would otherwise change the locale of the whole process.
    // The former mode is kept for the destructor.
    modo_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    // Copied into a string, because the next setlocale call may overwrite the returned text.
    if (const char* atual = std::setlocale(LC_NUMERIC, nullptr)) anterior_ = atual;
    std::setlocale(LC_NUMERIC, "C");
#else
    // Asking with a zero locale returns the thread's current one without changing it. The
    // duplicate takes "C" for numbers alone, so character handling and the other categories stay
    // as they were.
    c_ = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(static_cast<locale_t>(0))));
    // If no locale could be made, the thread keeps its own and the destructor has nothing to undo.
    if (c_) anterior_ = uselocale(c_);
#endif
  }
  ~NumerosC() {
#ifdef _WIN32
    std::setlocale(LC_NUMERIC, anterior_.c_str());
    _configthreadlocale(modo_);
#else
    if (c_) {
      // The thread must leave the locale before it is freed. The former one is merely borrowed and
      // is not freed here.
      uselocale(anterior_);
      freelocale(c_);
    }
#endif
  }
  // A copy would restore and free the same locale twice.
  NumerosC(const NumerosC&) = delete;
  NumerosC& operator=(const NumerosC&) = delete;

 private:
#ifdef _WIN32
  int modo_ = 0;
  std::string anterior_ = "C";
#else
  locale_t c_ = static_cast<locale_t>(0), anterior_ = static_cast<locale_t>(0);
#endif
};

// Each column as wide as its longest text, as the spreadsheet's own column fit makes it.
class Larguras {
 public:
  void mede(lxw_col_t col, const QString& texto) {
    // Columns appear as they are first measured, starting at width 0, so rows may differ in
    // length.
    if (col >= largura_.size()) largura_.resize(col + 1, 0);
    largura_[col] = std::max(largura_[col], static_cast<int>(texto.size()));
  }
  void aplica(lxw_worksheet* ws) const {
    // One character of room is added, up to the 255 a spreadsheet column allows: 12 characters
    // give 13, and 300 give 255. Columns without text keep the default width.
    for (lxw_col_t col = 0; col < largura_.size(); ++col)
      if (largura_[col] > 0) worksheet_set_column(ws, col, col, std::min(largura_[col] + 1, 255), nullptr);
  }

 private:
  std::vector<int> largura_;
};

}  // namespace

bool writeXlsx(const Document& doc, const QString& fileName, const QString& sheetName) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  const QByteArray path = QFile::encodeName(fileName);
  // Has to live until workbook_close has returned, since the library formats the sheet's numbers
  // while closing.
  const NumerosC numeros;
  lxw_workbook* wb = workbook_new(path.constData());
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
  Larguras larguras;
  lxw_row_t row = 0;
  bool headerDone = false;
  for (const auto& page : doc.pages)
    for (const auto& band : page.bands) {
      // A sheet has no pages, so what repeats on every page is left out. Column headers are kept
      // the first time and skipped afterwards.
      if (band.kind == BandKind::PageHeader || band.kind == BandKind::PageFooter) continue;
      if (band.kind == BandKind::ColumnHeader) {
        if (headerDone) continue;
        headerDone = true;
      }
      const auto cells = cellsOf(band);
      if (cells.empty()) continue;
      lxw_col_t col = 0;
      for (const auto& c : cells) {
        larguras.mede(col, c.text);
        // The column is the text's rank from the left within its band, not its millimetre
        // position. Values are stored as strings, so codes keep their leading zeros and amounts
        // look as printed.
        worksheet_write_string(ws, row, col++, c.text.toUtf8().constData(), nullptr);
      }
      ++row;
    }
  larguras.aplica(ws);
  // Closing writes the file and frees the workbook, so a full disk or a path that cannot be
  // written shows up here.
  return workbook_close(wb) == LXW_NO_ERROR;
}

// Titles fill row 0 and the data starts at row 1. A column with a non-empty entry in dateFormats
// stores its dates as real dates, so the spreadsheet can sort and calculate with them.
bool writeXlsxTable(const QStringList& titles, const std::vector<QStringList>& rows, const QString& fileName,
                    const std::vector<QString>& dateFormats, const QString& sheetName) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  const QByteArray path = QFile::encodeName(fileName);
  const NumerosC numeros;
  lxw_workbook* wb = workbook_new(path.constData());
  if (!wb) return false;
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.toUtf8().constData());
  Larguras larguras;
  // One format per date column serves all its rows and belongs to the workbook. Null marks a text
  // column.
  std::vector<lxw_format*> dateFormat(dateFormats.size(), nullptr);
  for (std::size_t j = 0; j < dateFormats.size(); ++j)
    if (!dateFormats[j].isEmpty()) {
      dateFormat[j] = workbook_add_format(wb);
      format_set_num_format(dateFormat[j], dateFormats[j].toUtf8().constData());
    }
  const auto write = [&](lxw_row_t row, const QStringList& texts, bool dates) {
    for (lxw_col_t col = 0; col < static_cast<lxw_col_t>(texts.size()); ++col) {
      const QString& text = texts[col];
      // The cell stays blank, but the column still counts, so later values keep their places.
      if (text.isEmpty()) continue;
      larguras.mede(col, text);
      // The list of formats may be shorter than the row; columns beyond it are text.
      if (dates && col < dateFormat.size() && dateFormat[col]) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        // "05/03/2024" is stored as 5 March. "31/02/2024" or a word is no valid date and falls
        // through to be written as text, so nothing is lost.
        if (d.isValid()) {
          lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
          worksheet_write_datetime(ws, row, col, &dt, dateFormat[col]);
          continue;
        }
      }
      worksheet_write_string(ws, row, col, text.toUtf8().constData(), nullptr);
    }
  };
  // Dates are off for the titles, so a heading that looks like a date stays text.
  write(0, titles, false);
  lxw_row_t row = 1;
  for (const auto& r : rows) write(row++, r, true);
  larguras.aplica(ws);
  return workbook_close(wb) == LXW_NO_ERROR;
}

bool saveAs(const Document& doc, const QString& fileName) {
  // Lower case makes "PDF" and "pdf" equal. An unknown extension returns false before a folder or
  // file is created.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("pdf")) {
    try {
      writePdf(doc, fileName);
    } catch (const std::exception&) {
      return false;
    }
    return true;
  }
  if (ext == QLatin1String("xlsx")) return writeXlsx(doc, fileName);
  QString content;
  if (ext == QLatin1String("html") || ext == QLatin1String("htm")) content = toHtml(doc);
  else if (ext == QLatin1String("txt")) content = toText(doc);
  else return false;
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = content.toUtf8();
  // QFile buffers its output, so a full write count is not enough: the flush shows whether the
  // last bytes reached the system.
  return f.write(bytes) == bytes.size() && f.flush();
}

}  // namespace report
