#pragma once
// The printable elements of a band: labels and memos (text that may wrap and make its
// band grow), rotated labels, page-number fields, lines, frames, images and barcodes.
// Every position and size is in millimetres, relative to the top-left corner of the band.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <string>

class QPainter;

namespace report {

// Maps millimetres to the pixels of the device being painted.
struct Mapper {
  double dpiX = 96;
  double dpiY = 96;
  double x(double mm) const { return mm * dpiX / 25.4; }
  double y(double mm) const { return mm * dpiY / 25.4; }
  QPointF point(QPointF mm) const { return {x(mm.x()), y(mm.y())}; }
  QRectF rect(const QRectF& mm) const { return {x(mm.x()), y(mm.y()), x(mm.width()), y(mm.height())}; }
};

struct Borders {
  bool left = false, top = false, right = false, bottom = false;
  double width = 0.2;  // mm
  bool any() const { return left || top || right || bottom; }
  static Borders all(double width = 0.2) { return {true, true, true, true, width}; }
};

class Element {
 public:
  virtual ~Element() = default;
  virtual std::unique_ptr<Element> clone() const = 0;
  // Paints the element with the band's top-left corner at `origin` (mm).
  virtual void paint(QPainter& p, const Mapper& m, QPointF origin) const;
  // The element's text for the text, HTML and spreadsheet outputs (empty: none).
  virtual QString plainText() const { return {}; }
  virtual void moveBy(QPointF d) { rect.translate(d); }
  // Lengthens the element downwards (a frame or a vertical line beside a growing memo).
  virtual void growBy(double dy) { rect.setHeight(rect.height() + dy); }

  std::string name;  // the component name, for lookups from event handlers
  QRectF rect;       // mm, relative to the band
  bool visible = true;
  Borders borders;
};

// A line of text, or a memo when `wordWrap` is on. A memo with `autoStretch` grows
// downwards to fit its text, and its band grows with it.
class Label : public Element {
 public:
  std::unique_ptr<Element> clone() const override { return std::make_unique<Label>(*this); }
  void paint(QPainter& p, const Mapper& m, QPointF origin) const override;
  QString plainText() const override { return text; }
  // Height (mm) the text needs at the label's width.
  double neededHeight() const;
  // Width (mm) of `text` in `font`, drawn on one line.
  static double textWidth(const QString& text, const QFont& font);

  QString text;
  QFont font{QStringLiteral("DejaVu Sans"), 8};
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  QColor color = Qt::black;
  bool wordWrap = false;
  bool autoStretch = false;
  double angle = 0;  // degrees, counter-clockwise (90 reads bottom to top)
  // Not empty: a page-number field; "%1" becomes the page number and "%2" the number of
  // pages when the report has been laid out ("%1/%2" prints "2/5").
  QString pageNumberFormat;
};

class Line : public Element {
 public:
  std::unique_ptr<Element> clone() const override { return std::make_unique<Line>(*this); }
  void paint(QPainter& p, const Mapper& m, QPointF origin) const override;
  void moveBy(QPointF d) override;
  void growBy(double dy) override;
  QPointF from, to;  // mm, relative to the band
  double width = 0.2;
  QColor color = Qt::black;
  Qt::PenStyle style = Qt::SolidLine;
};

// A rectangle, drawn with `borders` and optionally filled.
class Frame : public Element {
 public:
  std::unique_ptr<Element> clone() const override { return std::make_unique<Frame>(*this); }
  void paint(QPainter& p, const Mapper& m, QPointF origin) const override;
  QColor fill;  // invalid: not filled
};

class Image : public Element {
 public:
  std::unique_ptr<Element> clone() const override { return std::make_unique<Image>(*this); }
  void paint(QPainter& p, const Mapper& m, QPointF origin) const override;
  QImage image;
  bool stretch = true;       // fill the box
  bool proportional = false; // keep the picture's proportions (wins over stretch)
  bool center = true;
  double opacity = 1.0;
};

enum class Symbology { Code128C, Interleaved2of5, QRCode, Ean13 };

class Barcode : public Element {
 public:
  std::unique_ptr<Element> clone() const override { return std::make_unique<Barcode>(*this); }
  void paint(QPainter& p, const Mapper& m, QPointF origin) const override;
  Symbology symbology = Symbology::Code128C;
  std::string data;
  QColor color = Qt::black;
};

}  // namespace report
