#pragma once
// A laid-out report: pages with the bands placed on them, each band carrying copies of
// its elements as they were when the band printed. Outputs (PDF, printer, preview,
// HTML, text, spreadsheet) read this.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

#include "platform/report/elements.h"

class QPainter;

namespace report {

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

struct PlacedBand {
  BandKind kind;
  int level = 0;     // 0 for the main loop, 1 for its sub-details, ...
  QPointF origin;    // mm, the band's top-left corner on the page
  double height = 0; // mm
  std::vector<std::shared_ptr<const Element>> elements;
};

struct Page {
  QSizeF size;  // mm
  std::vector<PlacedBand> bands;
  // The bands of one kind, in the order they were placed.
  std::vector<const PlacedBand*> bandsOf(BandKind kind) const;
};

struct Document {
  QString title;
  QString jobTitle;  // name of the print job (empty: the title)
  QString keywords;  // document information of PDF and HTML files (empty: none)
  QImage watermark;
  double watermarkOpacity = 0.15;
  bool showProgress = true;
  bool showPrintDialog = false;
  std::vector<Page> pages;

  // Chains another report's pages after these (its page numbers stay its own).
  void append(Document&& other);
  // Paints page `pageIndex` (watermark, then bands); the device's top-left corner is the
  // page's.
  void paintPage(int pageIndex, QPainter& p, const Mapper& m) const;
  // A page rendered into an image at `dpi`, white background.
  QImage render(int pageIndex, double dpi) const;
};

}  // namespace report
