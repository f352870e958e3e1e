// Barcode symbols: the bank slip's interleaved 2 of 5, Code 128 C and QR.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/report/barcode.h"
#include "platform/report/report.h"

namespace {

// Interleaved 2 of 5 built from the standard table with narrow 1 and wide 3 modules:
// the first digit of a pair in the bars, the second in the spaces.
std::string itfPattern(const std::string& digits) {
  static const char* table[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                  "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
  std::string out = "1010";  // start: narrow bar, space, bar, space
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    const char* bars = table[digits[i] - '0'];
    const char* spaces = table[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      out += std::string(bars[k] == 'w' ? 3 : 1, '1');
      out += std::string(spaces[k] == 'w' ? 3 : 1, '0');
    }
  }
  return out + "11101";  // stop: wide bar, narrow space, narrow bar
}

}  // namespace

TEST(Barcode, SlipBarcodeIsInterleaved2of5WithoutCheckDigit) {
  const std::string slip = "00193373700000001000500940144816060680935031";
  const auto sym = report::encodeBarcode(report::Symbology::Interleaved2of5, slip);
  ASSERT_TRUE(sym.ok()) << sym.error;
  EXPECT_EQ(sym.width, 4 + 22 * 18 + 5);
  EXPECT_EQ(report::moduleRow(sym), itfPattern(slip));
}

TEST(Barcode, Code128CAndQrEncodeAndBadDataIsRefused) {
  const auto c = report::encodeBarcode(report::Symbology::Code128C, "35261212345678000199550010000012341000012345");
  ASSERT_TRUE(c.ok()) << c.error;
  // 44 digits in subset C: start C, 22 symbols, check symbol (11 modules each), stop (13).
  EXPECT_EQ(c.width, 11 + 22 * 11 + 11 + 13);
  EXPECT_EQ(report::moduleRow(c).substr(0, 11), "11010011100");  // Start C

  const auto q = report::encodeBarcode(report::Symbology::QRCode, "00020101021226850014br.gov.bcb.pix");
  ASSERT_TRUE(q.ok()) << q.error;
  EXPECT_EQ(q.width, q.height);
  EXPECT_GE(q.width, 21);

  EXPECT_FALSE(report::encodeBarcode(report::Symbology::Interleaved2of5, "12AB").ok());
  EXPECT_FALSE(report::encodeBarcode(report::Symbology::QRCode, "").ok());
}

TEST(Barcode, PaintsItsBarsInsideItsBox) {
  report::Barcode b;
  b.rect = {10, 10, 103, 13};
  b.symbology = report::Symbology::Interleaved2of5;
  b.data = "00193373700000001000500940144816060680935031";
  QImage img(600, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    b.paint(p, report::Mapper{100, 100}, {0, 0});
  }
  // 103 mm at 100 dpi: the box spans x 39..445, y 39..90; the first module is a bar.
  EXPECT_EQ(img.pixelColor(41, 60), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(30, 60), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(450, 60), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(200, 100), QColor(Qt::white));
}
