/*
 * Turns data into dark rectangles measured in modules, using zint, and paints them scaled to an
 * element's box. Encoding knows nothing of millimetres or pixels; painting encodes afresh on each
 * call and applies the scale. Data that cannot be encoded gives a symbol with its error text set,
 * and painting then leaves the box without bars instead of throwing.
 */
#include "platform/report/barcode.h"

#include <zint.h>

#include <cmath>
#include <memory>

namespace report {

namespace {

int zintType(Symbology s) {
  switch (s) {
    // No subset is forced here; zint itself switches to subset C for runs of digits.
    case Symbology::Code128C: return BARCODE_CODE128;
    case Symbology::Interleaved2of5: return BARCODE_C25INTER;
    case Symbology::QRCode: return BARCODE_QRCODE;
    case Symbology::Ean13: return BARCODE_EANX;
  }
  return BARCODE_CODE128;
}

// A zint symbol has to be released by zint's own function; the deleter covers the early returns
// too.
struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

BarcodeSymbol encodeBarcode(Symbology symbology, const std::string& data) {
  BarcodeSymbol out;
  if (data.empty()) {
    out.error = "empty data";
    return out;
  }
  std::unique_ptr<zint_symbol, SymbolDeleter> sym(ZBarcode_Create());
  sym->symbology = zintType(symbology);
  // Text, quiet zone and border are turned off because they would enter the vector's size and
  // upset the division by the module count below.
  sym->show_hrt = 0;
  sym->whitespace_width = 0;
  sym->border_width = 0;
  sym->scale = 1;
  if (symbology == Symbology::Interleaved2of5) sym->option_2 = 0;  // no check digit
  if (symbology == Symbology::QRCode) sym->input_mode = UNICODE_MODE;
  int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.data()),
                           static_cast<int>(data.size()));
  // Codes below ZINT_ERROR are warnings, and the symbol is still usable.
  if (rc >= ZINT_ERROR) {
    out.error = sym->errtxt;
    return out;
  }
  rc = ZBarcode_Buffer_Vector(sym.get(), 0);
  if (rc >= ZINT_ERROR || !sym->vector) {
    out.error = sym->errtxt;
    return out;
  }
  // zint's vector units are half modules at scale 1 for linear symbols and whole
  // modules for matrices; normalise to modules by the symbol's width.
  const double unit = sym->vector->width / sym->width;
  // For example, 95 modules in a vector 190 wide give a unit of 2, so a rectangle at x = 6 starts
  // at module 3.
  out.width = sym->width;
  out.height = sym->vector->height / unit;
  for (auto* r = sym->vector->rectangles; r; r = r->next)
    out.bars.emplace_back(r->x / unit, r->y / unit, r->width / unit, r->height / unit);
  return out;
}

std::string moduleRow(const BarcodeSymbol& symbol) {
  std::string row(static_cast<std::size_t>(std::lround(symbol.width)), '0');
  for (const auto& b : symbol.bars) {
    // Rounding absorbs fractions left by the unit division: a bar at 3 with width 2 sets positions
    // 3 and 4. A bar reaching past the right end is cut there.
    const long from = std::lround(b.x());
    const long to = std::lround(b.x() + b.width());
    for (long i = from; i < to && i < static_cast<long>(row.size()); ++i) row[i] = '1';
  }
  return row;
}

}  // namespace report

#include <QPainter>

namespace report {

void Barcode::paint(QPainter& p, const Mapper& m, QPointF origin) const {
  Element::paint(p, m, origin);
  const BarcodeSymbol sym = encodeBarcode(symbology, data);
  if (!sym.ok()) return;
  const QRectF box = m.rect(rect.translated(origin));
  // Linear symbols stretch separately in both directions to fill the box.
  double sx = box.width() / sym.width;
  double sy = box.height() / sym.height;
  QPointF at = box.topLeft();
  if (symbology == Symbology::QRCode) {  // square modules, centred in the box
    // A 25-module symbol in a box of 300 x 200 pixels gets min(12, 8) = 8 pixels per module,
    // making a 200-pixel square moved 50 pixels to the right.
    sx = sy = std::min(box.width() / sym.width, box.height() / sym.height);
    at += QPointF((box.width() - sx * sym.width) / 2, (box.height() - sy * sym.height) / 2);
  }
  for (const auto& b : sym.bars)
    p.fillRect(QRectF(at.x() + b.x() * sx, at.y() + b.y() * sy, b.width() * sx, b.height() * sy), color);
}

}  // namespace report
