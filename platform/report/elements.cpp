/*
 * Draws the printable elements of a band and measures text for the layout. Painting adds the
 * band's place to the element's own millimetre rectangle and converts the sum to pixels with the
 * Mapper, so one element serves any resolution. The base class draws borders, and derived elements
 * call it before or after their own content, depending on what must lie on top; lines do without
 * it. Measuring uses a fixed device of its own and does not depend on the painter.
 */
#include "platform/report/elements.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace report {

namespace {

// Text is measured on an image of this resolution, the one the PDF output uses, so
// that measured and printed widths agree.
constexpr int kMeasureDpi = 1200;

// One pixel is enough, since nothing is drawn on it: font metrics take just the resolution from
// the device. It is built on first use and then shared.
const QPaintDevice& measureDevice() {
  static const QImage device = [] {
    QImage img(1, 1, QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(kMeasureDpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
  }();
  return device;
}

double pxToMm(double px) { return px * 25.4 / kMeasureDpi; }
double mmToPx(double mm) { return mm * kMeasureDpi / 25.4; }

int textFlags(const Label& l) {
  int f = static_cast<int>(l.align);
  if (l.wordWrap) f |= Qt::TextWordWrap;
  return f;
}

}  // namespace

void Element::paint(QPainter& p, const Mapper& m, QPointF origin) const {
  if (!borders.any()) return;
  QPen pen(Qt::black);
  // Thin lines keep at least one pixel: 0.2 mm at 96 dpi would be about 0.76.
  pen.setWidthF(std::max(1.0, m.x(borders.width)));
  p.setPen(pen);
  const QRectF r = m.rect(rect.translated(origin));
  if (borders.top) p.drawLine(r.topLeft(), r.topRight());
  if (borders.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
  if (borders.left) p.drawLine(r.topLeft(), r.bottomLeft());
  if (borders.right) p.drawLine(r.topRight(), r.bottomRight());
}

double Label::neededHeight() const {
  QFontMetricsF fm(font, const_cast<QPaintDevice*>(&measureDevice()));
  if (text.isEmpty()) return pxToMm(fm.height());
  // The box is practically endless in height, so wrapped text is measured in full. The vertical
  // alignment is removed because it would place the text far down that box. Empty text, handled
  // above, still needs one line.
  const QRectF r = fm.boundingRect(QRectF(0, 0, mmToPx(rect.width()), 1e9), textFlags(*this) & ~Qt::AlignVCenter & ~Qt::AlignBottom, text);
  return pxToMm(r.height());
}

double Label::textWidth(const QString& text, const QFont& font) {
  QFontMetricsF fm(font, const_cast<QPaintDevice*>(&measureDevice()));
  return pxToMm(fm.horizontalAdvance(text));
}

void Label::paint(QPainter& p, const Mapper& m, QPointF origin) const {
  Element::paint(p, m, origin);
  // Font, pen and, for turned text, the coordinate system change here; without the restore they
  // would carry over to the elements painted next.
  p.save();
  p.setFont(font);
  p.setPen(color);
  const QRectF r = m.rect(rect.translated(origin));
  if (angle == 0) {
    p.drawText(r, textFlags(*this), text);
  } else {
    // Rotate about the box's centre; the text runs along the box's longer side.
    p.translate(r.center());
    // The painter turns clockwise for positive angles, while the label counts counter-clockwise.
    p.rotate(-angle);
    const bool quarter = std::fmod(std::abs(angle), 180.0) == 90.0;
    // At 90 or 270 degrees the sides swap: a box 10 wide and 50 high lays its text out in 50 x 10,
    // which covers the box once turned. Other angles keep the box's own size.
    const QSizeF s = quarter ? QSizeF(r.height(), r.width()) : r.size();
    p.drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), textFlags(*this), text);
  }
  p.restore();
}

void Line::paint(QPainter& p, const Mapper& m, QPointF origin) const {
  QPen pen(color);
  pen.setWidthF(std::max(1.0, m.x(width)));
  pen.setStyle(style);
  p.setPen(pen);
  p.drawLine(m.point(from + origin), m.point(to + origin));
}

void Line::moveBy(QPointF d) {
  // The rectangle and both end points describe the same line, so they have to move together.
  Element::moveBy(d);
  from += d;
  to += d;
}

void Line::growBy(double dy) {
  Element::growBy(dy);
  (from.y() > to.y() ? from : to).ry() += dy;
}

void Frame::paint(QPainter& p, const Mapper& m, QPointF origin) const {
  // The fill comes first, or it would cover the inner half of the borders.
  if (fill.isValid()) p.fillRect(m.rect(rect.translated(origin)), fill);
  Element::paint(p, m, origin);
}

void Image::paint(QPainter& p, const Mapper& m, QPointF origin) const {
  if (!image.isNull()) {
    const QRectF box = m.rect(rect.translated(origin));
    QRectF target = box;
    if (proportional || !stretch) {
      QSizeF s = image.size();
      // Proportional pictures grow or shrink to fit the box. With both options off, the picture
      // keeps its natural size at 96 dpi, so 96 pixels take 25.4 mm, and the clip below cuts what
      // sticks out.
      if (proportional) s.scale(box.size(), Qt::KeepAspectRatio);
      else s = QSizeF(m.x(image.width() * 25.4 / 96), m.y(image.height() * 25.4 / 96));
      target = QRectF(box.topLeft(), s);
      if (center) target.moveCenter(box.center());
    }
    p.save();
    p.setOpacity(opacity);
    p.setClipRect(box);
    p.drawImage(target, image);
    p.restore();
  }
  Element::paint(p, m, origin);
}

}  // namespace report
