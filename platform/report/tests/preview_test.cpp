// The preview dialog pages through a multi-page report.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "platform/report/preview/PreviewDialog.h"
#include "platform/report/report.h"

// Seven records of 100 mm at two per page need four pages, the last holding one detail.
TEST(ReportPreview, PagesThroughAndZooms) {
  report::Report r;
  r.title = QStringLiteral("Teste");
  auto& l = r.main.band(report::BandKind::Detail, 100).addLabel({0, 0, 50, 5}, {});
  // The callback changes the label through the captured reference l, so r must stay alive while
  // prepare() runs.
  r.main.onDataRecord = [&](int n) {
    l.text = QString::number(n);
    return n <= 7;  // two details of 100 mm per A4 page: 4 pages
  };
  report::PreviewDialog dlg(r.prepare());
  dlg.show();
  auto* page = dlg.findChild<QLabel*>(QStringLiteral("lblPage"));
  auto* image = dlg.findChild<QLabel*>(QStringLiteral("lblPageImage"));
  auto* next = dlg.findChild<QPushButton*>(QStringLiteral("btnNext"));
  auto* last = dlg.findChild<QPushButton*>(QStringLiteral("btnLast"));
  auto* prior = dlg.findChild<QPushButton*>(QStringLiteral("btnPrior"));
  // Stops the test here if a widget is absent, because the lines below dereference these pointers.
  ASSERT_TRUE(page && image && next && last && prior);
  EXPECT_EQ(page->text(), "1/4");
  EXPECT_FALSE(prior->isEnabled());
  next->click();
  next->click();
  EXPECT_EQ(page->text(), "3/4");
  last->click();
  EXPECT_EQ(page->text(), "4/4");
  EXPECT_FALSE(next->isEnabled());
  prior->click();
  // currentPage() counts from zero, so 2 is the page labelled "3/4".
  EXPECT_EQ(dlg.currentPage(), 2);

  const int width = image->pixmap().width();
  // A4 is 210 mm wide, which at 96 dpi gives about 794 pixels.
  EXPECT_NEAR(width, 210 / 25.4 * 96, 2);
  dlg.findChild<QPushButton*>(QStringLiteral("btnZoomIn"))->click();
  EXPECT_NEAR(image->pixmap().width(), width * 1.25, 2);
}
