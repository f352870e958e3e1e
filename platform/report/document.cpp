/*
 * Paints laid-out pages onto any painter, with the Mapper turning millimetres into device pixels.
 * Rendering to an image only prepares the picture and its resolution, then goes through the same
 * page painting. A page index out of range throws std::out_of_range.
 */
#include "platform/report/document.h"

#include <QPainter>

#include <cmath>

namespace report {

std::vector<const PlacedBand*> Page::bandsOf(BandKind kind) const {
  // The pointers refer into this page's bands, so they are invalid once that vector changes.
  std::vector<const PlacedBand*> out;
  for (const auto& b : bands)
    if (b.kind == kind) out.push_back(&b);
  return out;
}

void Document::append(Document&& other) {
  // Only the pages move over; the other report's title and watermark are not taken, and its pages
  // are painted with this document's watermark.
  for (auto& p : other.pages) pages.push_back(std::move(p));
  other.pages.clear();
}

void Document::paintPage(int pageIndex, QPainter& p, const Mapper& m) const {
  const Page& page = pages.at(static_cast<std::size_t>(pageIndex));
  if (!watermark.isNull()) {
    QSizeF s = watermark.size();
    // The picture fits within 80% of the page: a square one on a 210 x 297 mm page becomes 168 mm
    // wide.
    s.scale(QSizeF(m.x(page.size.width()), m.y(page.size.height())) * 0.8, Qt::KeepAspectRatio);
    QRectF target(QPointF(), s);
    target.moveCenter(QPointF(m.x(page.size.width() / 2), m.y(page.size.height() / 2)));
    p.save();
    p.setOpacity(watermarkOpacity);
    p.drawImage(target, watermark);
    p.restore();
  }
  for (const auto& band : page.bands)
    for (const auto& e : band.elements) e->paint(p, m, band.origin);
}

QImage Document::render(int pageIndex, double dpi) const {
  const Page& page = pages.at(static_cast<std::size_t>(pageIndex));
  const Mapper m{dpi, dpi};
  QImage img(static_cast<int>(std::ceil(m.x(page.size.width()))),
             static_cast<int>(std::ceil(m.y(page.size.height()))), QImage::Format_RGB32);
  // Fonts sized in points take their pixel size from the image's resolution, so it must be set
  // before the painter opens. 96 dpi gives 3780 dots per metre.
  const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paintPage(pageIndex, p, m);
  return img;
}

}  // namespace report
