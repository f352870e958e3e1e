#pragma once
// Barcode and QR symbols through libzint: Code 128 (subset C for digit strings),
// interleaved 2 of 5 without an added check digit (the bank slip barcode), EAN-13 (12
// digits and the check digit zint adds, or 13 with it) and QR codes.
#include <QRectF>
#include <string>
#include <vector>

#include "platform/report/elements.h"

namespace report {

struct BarcodeSymbol {
  double width = 0;   // modules
  double height = 0;  // modules (QR) or the bar height zint gives a linear symbol
  std::vector<QRectF> bars;  // dark rectangles, in modules
  std::string error;         // why the data could not be encoded (empty: encoded)
  bool ok() const { return error.empty() && !bars.empty(); }
};

BarcodeSymbol encodeBarcode(Symbology symbology, const std::string& data);

// The modules of a linear symbol from left to right: '1' dark, '0' light.
std::string moduleRow(const BarcodeSymbol& symbol);

}  // namespace report
