#pragma once
// A banded report: page header, title, column header, detail with sub-details, group
// header and footer, summary and page footer. Bands hold elements (elements.h) and are
// filled by their `beforePrint` handlers; a detail band is printed once per record that
// its section's `onDataRecord` supplies. `prepare()` lays the report out into pages
// (document.h), which every output reads.
//
//   report::Report r;
//   r.page = report::PageSetup::a4();
//   auto& det = r.main.band(report::BandKind::Detail, 5);
//   auto& name = det.addLabel({0, 0, 80, 5}, {});
//   r.main.onDataRecord = [&](int n) { if (n > rows.size()) return false;
//                                      name.text = rows[n - 1]; return true; };
//   report::Document doc = r.prepare();
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/document.h"
#include "platform/report/elements.h"

namespace report {

class Band {
 public:
  Band(BandKind kind, double heightMm) : kind(kind), height(heightMm) {}
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  Label& addLabel(const QRectF& rect, const QString& text, double pointSize = 8, bool bold = false,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
  // A multi-line text that wraps at its width and grows downwards with its text.
  Label& addMemo(const QRectF& rect, const QString& text, double pointSize = 8);
  Label& addRotatedLabel(const QRectF& rect, const QString& text, double angle, double pointSize = 8);
  // "%1/%2" prints "page/pages".
  Label& addPageNumber(const QRectF& rect, const QString& format = QStringLiteral("%1/%2"),
                       double pointSize = 8, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
  Line& addLine(QPointF from, QPointF to, double width = 0.2);
  Line& addHLine(double y, double x1, double x2, double width = 0.2) { return addLine({x1, y}, {x2, y}, width); }
  Line& addVLine(double x, double y1, double y2, double width = 0.2) { return addLine({x, y1}, {x, y2}, width); }
  Frame& addFrame(const QRectF& rect, double width = 0.2);
  Image& addImage(const QRectF& rect, const QImage& image = {});
  Barcode& addBarcode(const QRectF& rect, Symbology symbology, const std::string& data = {});

  template <class T>
  T& add(std::unique_ptr<T> e) {
    T& ref = *e;
    elements.push_back(std::move(e));
    return ref;
  }
  Element* find(const std::string& name) const;

  BandKind kind;
  double height;         // mm, as designed
  bool visible = true;   // a hidden band never prints
  // Starts a new page before the band prints (it may be set from `beforePrint`, so a
  // handler can decide each time). A page that holds nothing below its header yet, or a
  // roll of unlimited height, is not broken.
  bool pageBreakBefore = false;
  // Runs each time the band is about to print; clearing `print` skips it this time.
  std::function<void(Band& band, bool& print)> beforePrint;
  std::vector<std::unique_ptr<Element>> elements;
};

// A record loop: the detail band printed once per record, with group headers and
// footers around the breaks of their keys, sub-detail loops after each record, and a
// column header repeated at the top of each page while the loop runs.
class Section {
 public:
  struct Group {
    std::function<QString()> key;  // read after each record is loaded
    std::unique_ptr<Band> header, footer;
  };

  Band& band(BandKind kind, double heightMm);  // ColumnHeader, Detail or Summary
  Group& addGroup(std::function<QString()> key, double headerHeight, double footerHeight);
  Section& addSubDetail();

  // Loads record n (counted from 1); false when there is no such record (end of data).
  // Without it the detail band prints once.
  std::function<bool(int n)> onDataRecord;
  std::unique_ptr<Band> columnHeader, detail, summary;
  std::vector<Group> groups;  // outermost first
  std::vector<std::unique_ptr<Section>> subDetails;
};

struct PageSetup {
  double width = 210, height = 297;  // mm; height 0: a roll of unlimited height
  double marginTop = 10, marginBottom = 10, marginLeft = 10, marginRight = 10;

  bool unlimited() const { return height <= 0; }
  static PageSetup a4() { return {}; }
  static PageSetup a5() { return {148, 210}; }
  // Receipt paper of the given width (58 or 80 mm), as long as the content.
  static PageSetup roll(double widthMm) { return {widthMm, 0, 2, 2, 2, 2}; }
};

class Report {
 public:
  Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // PageHeader, Title, Summary or PageFooter.
  Band& band(BandKind kind, double heightMm);
  // Runs `beforePrint`, then lays the whole report out into pages.
  Document prepare();

  QString title;      // document title of the preview and of PDF files
  QString jobTitle;   // name of the print job in the printer's queue (empty: the title)
  QString keywords;   // keywords of PDF and HTML files (empty: none)
  PageSetup page;
  Section main;
  std::unique_ptr<Band> pageHeader, titleBand, summary, pageFooter;
  QImage watermark;   // drawn behind the content of every page, centred
  double watermarkOpacity = 0.15;
  bool showProgress = true;      // a progress display while printing or exporting
  bool showPrintDialog = false;  // ask for the printer before printing
  std::function<void(Report&)> beforePrint;
};

// Scales the designed report by `factor`: every band's height, every element's position
// and size (line ends included) and every font size; the page and its margins stay.
// A form designed at one resolution is fitted to another this way.
void scale(Report& r, double factor);

}  // namespace report
