/*
 * Builds the tree of bands and elements that a report is laid out from, and resizes it in place.
 * The add methods fill a new element and pass its ownership to the band's list, returning a
 * reference through which a handler can change it for each record. `Section::band` and
 * `Report::band` put a new band in the slot its kind selects, destroying a band already there
 * along with its elements. `scale` walks the whole tree, down through nested sub-details.
 */
#include "platform/report/report.h"

#include <algorithm>

namespace report {

Label& Band::addLabel(const QRectF& rect, const QString& text, double pointSize, bool bold,
                      Qt::Alignment align) {
  auto l = std::make_unique<Label>();
  l->rect = rect;
  l->text = text;
  l->font.setPointSizeF(pointSize);
  l->font.setBold(bold);
  l->align = align;
  return add(std::move(l));
}

Label& Band::addMemo(const QRectF& rect, const QString& text, double pointSize) {
  Label& l = addLabel(rect, text, pointSize, false, Qt::AlignLeft | Qt::AlignTop);
  l.wordWrap = true;
  l.autoStretch = true;
  return l;
}

Label& Band::addRotatedLabel(const QRectF& rect, const QString& text, double angle, double pointSize) {
  Label& l = addLabel(rect, text, pointSize, false, Qt::AlignCenter);
  l.angle = angle;
  return l;
}

Label& Band::addPageNumber(const QRectF& rect, const QString& format, double pointSize, Qt::Alignment align) {
  Label& l = addLabel(rect, format, pointSize, false, align);
  l.pageNumberFormat = format;
  return l;
}

Line& Band::addLine(QPointF from, QPointF to, double width) {
  auto l = std::make_unique<Line>();
  l->from = from;
  l->to = to;
  l->width = width;
  // Normalizing keeps the box's width and height from going negative when the line runs leftwards
  // or upwards: from (50, 10) to (10, 10) gives x 10 and width 40.
  l->rect = QRectF(from, to).normalized();
  return add(std::move(l));
}

Frame& Band::addFrame(const QRectF& rect, double width) {
  auto f = std::make_unique<Frame>();
  f->rect = rect;
  f->borders = Borders::all(width);
  return add(std::move(f));
}

Image& Band::addImage(const QRectF& rect, const QImage& image) {
  auto i = std::make_unique<Image>();
  i->rect = rect;
  i->image = image;
  return add(std::move(i));
}

Barcode& Band::addBarcode(const QRectF& rect, Symbology symbology, const std::string& data) {
  auto b = std::make_unique<Barcode>();
  b->rect = rect;
  b->symbology = symbology;
  b->data = data;
  return add(std::move(b));
}

// Searches in the order of adding, so the first of several equal names wins; null when none
// matches. The band keeps ownership of the result.
Element* Band::find(const std::string& name) const {
  for (const auto& e : elements)
    if (e->name == name) return e.get();
  return nullptr;
}

Band& Section::band(BandKind kind, double heightMm) {
  auto b = std::make_unique<Band>(kind, heightMm);
  // Taken before the move below empties `b`; the band itself stays at the same address.
  Band& ref = *b;
  switch (kind) {
    case BandKind::ColumnHeader: columnHeader = std::move(b); break;
    case BandKind::Summary: summary = std::move(b); break;
    // Any other kind lands in the detail slot, and its kind is rewritten to agree with that slot.
    default: ref.kind = BandKind::Detail; detail = std::move(b); break;
  }
  return ref;
}

// The groups are held by value, so a later call may move them and end the validity of an earlier
// returned Group reference; references to the header and footer bands survive.
Section::Group& Section::addGroup(std::function<QString()> key, double headerHeight, double footerHeight) {
  Group g;
  g.key = std::move(key);
  g.header = std::make_unique<Band>(BandKind::GroupHeader, headerHeight);
  g.footer = std::make_unique<Band>(BandKind::GroupFooter, footerHeight);
  groups.push_back(std::move(g));
  return groups.back();
}

Section& Section::addSubDetail() {
  subDetails.push_back(std::make_unique<Section>());
  return *subDetails.back();
}

Report::Report() = default;

Band& Report::band(BandKind kind, double heightMm) {
  auto b = std::make_unique<Band>(kind, heightMm);
  Band& ref = *b;
  switch (kind) {
    case BandKind::PageHeader: pageHeader = std::move(b); break;
    case BandKind::Title: titleBand = std::move(b); break;
    case BandKind::PageFooter: pageFooter = std::move(b); break;
    default: ref.kind = BandKind::Summary; summary = std::move(b); break;
  }
  return ref;
}

namespace {

void scaleBand(Band* b, double f) {
  if (!b) return;
  b->height *= f;
  for (auto& e : b->elements) {
    e->rect = QRectF(e->rect.x() * f, e->rect.y() * f, e->rect.width() * f, e->rect.height() * f);
    if (auto* l = dynamic_cast<Label*>(e.get())) l->font.setPointSizeF(l->font.pointSizeF() * f);
    // A line's ends are stored apart from its box, so both must be scaled; its pen width is left
    // alone.
    if (auto* l = dynamic_cast<Line*>(e.get())) {
      l->from *= f;
      l->to *= f;
    }
  }
}

void scaleSection(Section& s, double f) {
  scaleBand(s.columnHeader.get(), f);
  scaleBand(s.detail.get(), f);
  scaleBand(s.summary.get(), f);
  for (auto& g : s.groups) {
    scaleBand(g.header.get(), f);
    scaleBand(g.footer.get(), f);
  }
  for (auto& sub : s.subDetails) scaleSection(*sub, f);
}

}  // namespace

void scale(Report& r, double factor) {
  scaleBand(r.pageHeader.get(), factor);
  scaleBand(r.titleBand.get(), factor);
  scaleBand(r.summary.get(), factor);
  scaleBand(r.pageFooter.get(), factor);
  scaleSection(r.main, factor);
}

}  // namespace report
