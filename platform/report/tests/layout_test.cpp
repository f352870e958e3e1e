// Page breaking, page numbers, growing memos, group breaks and sub-details.
#include <gtest/gtest.h>

#include "platform/report/report.h"

using report::BandKind;

namespace {

// One text per element, in the order the elements were added to the band, so index 0 is the band's
// first label.
std::vector<QString> textsOf(const report::PlacedBand& b) {
  std::vector<QString> out;
  for (const auto& e : b.elements) out.push_back(e->plainText());
  return out;
}

// A list of `rows` records with a page header, a column header, a 5 mm detail and a
// page footer holding the page number.
struct ListReport {
  // The data handler captures `this`. Report cannot be copied, which makes this struct uncopyable
  // too, so the captured address holds for as long as the handler exists.
  report::Report r;
  report::Label* name = nullptr;
  int rows;
  explicit ListReport(int rows) : rows(rows) {
    r.band(BandKind::PageHeader, 10).addLabel({0, 0, 190, 10}, "Clientes", 12, true);
    r.main.band(BandKind::ColumnHeader, 6).addLabel({0, 0, 80, 6}, "Nome", 8, true);
    // The band owns the label through a pointer, so this address stays good when more elements are
    // added.
    name = &r.main.band(BandKind::Detail, 5).addLabel({0, 0, 80, 5}, {});
    r.main.onDataRecord = [this](int n) {
      // Inside the constructor a plain `rows` would name the parameter, which the lambda does not
      // capture; `this->rows` reads the member.
      if (n > this->rows) return false;
      name->text = QStringLiteral("Cliente %1").arg(n);
      return true;
    };
    r.band(BandKind::PageFooter, 8).addPageNumber({150, 0, 40, 8});
  }
};

}  // namespace

TEST(ReportLayout, BreaksPagesAndNumbersThemOfTotal) {
  // A4, margins 10: 277 mm of page, 10 header + 6 column header + 8 footer leave 253 mm,
  // room for 50 rows of 5 mm per page.
  ListReport list(120);
  // The 120 rows fall as 50, 50 and 20, so the last page is only partly filled and shows that the
  // footer does not simply follow the last row.
  const report::Document doc = list.r.prepare();
  ASSERT_EQ(doc.pages.size(), 3u);
  int details = 0;
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const auto& page = doc.pages[i];
    EXPECT_EQ(page.bands.front().kind, BandKind::PageHeader);
    ASSERT_EQ(page.bandsOf(BandKind::ColumnHeader).size(), 1u) << "column header repeats on page " << i;
    const auto footers = page.bandsOf(BandKind::PageFooter);
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_EQ(textsOf(*footers[0])[0], QStringLiteral("%1/3").arg(i + 1));
    EXPECT_DOUBLE_EQ(footers[0]->origin.y(), 297 - 10 - 8) << "footer sits at the page bottom";
    for (const auto* b : page.bandsOf(BandKind::Detail)) {
      ++details;
      // On a full page the rows start at 10 + 10 + 6 = 26 mm and end at 26 + 250 = 276 mm, above
      // the footer's top at 279 mm. The 0.01 absorbs rounding from adding up the heights.
      EXPECT_LE(b->origin.y() + b->height, 297 - 10 - 8 + 0.01);
    }
  }
  // Together with the check on "Cliente 51" below, this shows that a row moved over a page break
  // is neither dropped nor printed twice.
  EXPECT_EQ(details, 120);
  EXPECT_EQ(doc.pages[0].bandsOf(BandKind::Detail).size(), 50u);
  EXPECT_EQ(textsOf(*doc.pages[1].bandsOf(BandKind::Detail).front())[0], "Cliente 51");
}

TEST(ReportLayout, MemoGrowsWithItsTextAndPushesWhatIsBelow) {
  report::Report r;
  auto& det = r.main.band(BandKind::Detail, 12);
  // The memo is designed 5 mm high in a 12 mm band. The second text, 40 words in a width of 40 mm,
  // needs many lines and forces it to grow.
  auto& memo = det.addMemo({0, 0, 40, 5}, {});
  auto& below = det.addLabel({0, 6, 40, 5}, "abaixo");
  det.addVLine(42, 0, 12);
  det.addFrame({0, 0, 41, 12});
  const QStringList texts = {QStringLiteral("curto"),
                             QString(QStringLiteral("palavra ")).repeated(40)};
  r.main.onDataRecord = [&](int n) {
    if (n > texts.size()) return false;
    memo.text = texts[n - 1];
    return true;
  };
  const auto doc = r.prepare();
  const auto dets = doc.pages.at(0).bandsOf(BandKind::Detail);
  ASSERT_EQ(dets.size(), 2u);
  EXPECT_DOUBLE_EQ(dets[0]->height, 12) << "a text that fits keeps the band's height";
  const double grown = dets[1]->height;
  EXPECT_GT(grown, 30);
  // The elements keep the order of adding: memo, label, line, frame.
  const auto& el = dets[1]->elements;
  // One growth, the band's new height less 12, applies to everything the memo affects. If the band
  // grew to 50 mm, the growth would be 38: the memo becomes 43 high, the label starts at 44, and
  // the line and the frame both reach 50.
  EXPECT_NEAR(el[0]->rect.height(), 5 + grown - 12, 0.01);
  EXPECT_NEAR(el[1]->rect.top(), 6 + grown - 12, 0.01) << "the label below moved down";
  EXPECT_EQ(el[1]->plainText(), below.text);
  const auto* line = dynamic_cast<const report::Line*>(el[2].get());
  EXPECT_NEAR(line->to.y(), grown, 0.01) << "the line beside the memo lengthened";
  EXPECT_NEAR(el[3]->rect.height(), grown, 0.01);
  EXPECT_NEAR(dets[1]->origin.y(), dets[0]->origin.y() + 12, 0.01);
}

TEST(ReportLayout, GroupHeadersAndFootersAtKeyBreaksWithSubDetails) {
  struct Row { QString city, name; int items; };
  const std::vector<Row> rows = {{"Campinas", "Ana", 2}, {"Campinas", "Bia", 0}, {"Santos", "Caio", 1}};
  report::Report r;
  // `cur` is the state the handlers share: `onDataRecord` sets it, then the group key, the header
  // text and the sub-detail's item count read it.
  std::size_t cur = 0;
  int item = 0;
  auto& name = r.main.band(BandKind::Detail, 5).addLabel({0, 0, 50, 5}, {});
  auto& g = r.main.addGroup([&] { return rows[cur].city; }, 6, 6);
  auto& city = g.header->addLabel({0, 0, 50, 6}, {});
  g.header->beforePrint = [&](report::Band&, bool&) { city.text = rows[cur].city; };
  int count = 0;
  auto& total = g.footer->addLabel({0, 0, 50, 6}, {});
  // Resetting the count after using it lets the next group start from zero; without it Santos
  // would read "total 3" instead of "total 1".
  g.footer->beforePrint = [&](report::Band&, bool&) { total.text = QStringLiteral("total %1").arg(count); count = 0; };
  r.main.onDataRecord = [&](int n) {
    if (n > int(rows.size())) return false;
    cur = n - 1;
    name.text = rows[cur].name;
    return true;
  };
  name.text.clear();
  // Counts detail bands as they are about to print, so the sub-detail's items do not enter the
  // total.
  r.main.detail->beforePrint = [&](report::Band&, bool&) { ++count; };
  auto& sub = r.main.addSubDetail();
  auto& itemLabel = sub.band(BandKind::Detail, 4).addLabel({5, 0, 50, 4}, {});
  sub.onDataRecord = [&](int n) {
    // Bia has 0 items, so the first call, with n = 1, already reports the end and no item band
    // prints for her.
    if (n > rows[cur].items) return false;
    item = n;
    itemLabel.text = QStringLiteral("item %1").arg(item);
    return true;
  };
  auto& hidden = r.band(BandKind::Summary, 5);
  hidden.addLabel({0, 0, 50, 5}, "nunca");
  // The skipped summary must leave no trace: "nunca" is absent from the expected texts.
  hidden.beforePrint = [](report::Band&, bool& print) { print = false; };

  const auto doc = r.prepare();
  ASSERT_EQ(doc.pages.size(), 1u);
  std::vector<QString> seen;
  // Each band holds a single label, so the list of first texts is also the order in which the
  // bands were placed.
  for (const auto& b : doc.pages[0].bands) seen.push_back(textsOf(b).at(0));
  const std::vector<QString> expected = {"Campinas", "Ana", "item 1", "item 2", "Bia", "total 2",
                                         "Santos",   "Caio", "item 1", "total 1"};
  EXPECT_EQ(seen, expected);
  // Band 2 is "item 1", one level below the main section's loop.
  EXPECT_EQ(doc.pages[0].bands[2].level, 1);
}

TEST(ReportLayout, ReceiptRollIsOnePageAsLongAsItsContent) {
  for (double width : {58.0, 80.0}) {
    ListReport list(200);
    list.r.page = report::PageSetup::roll(width);
    const auto doc = list.r.prepare();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(doc.pages[0].size.width(), width);
    // Margins 2 + 2, page header 10, one column header 6, 200 rows of 5 and the footer 8 make 1028
    // mm. The width does not enter the sum.
    EXPECT_NEAR(doc.pages[0].size.height(), 2 + 10 + 6 + 200 * 5 + 8 + 2, 0.01);
    EXPECT_EQ(textsOf(*doc.pages[0].bandsOf(BandKind::PageFooter)[0])[0], "1/1");
  }
}

TEST(ReportLayout, ChainedReportsKeepTheirOwnPageNumbers) {
  ListReport a(60), b(10);
  a.r.page = report::PageSetup::a5();  // 190 mm of page: 166 mm for rows, 33 per page
  // 60 rows at 33 per page give 33 and 27, hence two pages; the second report's 10 rows fit on one
  // A4 page.
  report::Document doc = a.r.prepare();
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_DOUBLE_EQ(doc.pages[0].size.width(), 148);
  doc.append(b.r.prepare());
  ASSERT_EQ(doc.pages.size(), 3u);
  // Appending leaves the numbers as each `prepare()` made them: the third page of the joined
  // document reads "1/1", not "3/3".
  EXPECT_EQ(textsOf(*doc.pages[1].bandsOf(BandKind::PageFooter)[0])[0], "2/2");
  EXPECT_EQ(textsOf(*doc.pages[2].bandsOf(BandKind::PageFooter)[0])[0], "1/1");
}

TEST(ReportLayout, ScaleMultipliesBandsElementsAndFonts) {
  report::Report r;
  auto& cab = r.band(report::BandKind::PageHeader, 10);
  auto& titulo = cab.addLabel({5, 2, 40, 6}, QStringLiteral("Título"), 10);
  auto& det = r.main.band(report::BandKind::Detail, 8);
  auto& linha = det.addHLine(7, 1, 101);
  auto& grupo = r.main.addGroup([] { return QString(); }, 4, 3);
  auto& sub = r.main.addSubDetail().band(report::BandKind::Detail, 5);
  auto& img = sub.addImage({2, 1, 20, 3});
  // Scaling changes the bands and elements in place, so the references taken above remain valid
  // and show the new sizes. No layout is run here.
  report::scale(r, 1.5);
  EXPECT_DOUBLE_EQ(cab.height, 15);
  EXPECT_EQ(titulo.rect, QRectF(7.5, 3, 60, 9));
  EXPECT_DOUBLE_EQ(titulo.font.pointSizeF(), 15);
  EXPECT_DOUBLE_EQ(det.height, 12);
  EXPECT_EQ(linha.from, QPointF(1.5, 10.5));
  EXPECT_EQ(linha.to, QPointF(151.5, 10.5));
  EXPECT_DOUBLE_EQ(linha.width, 0.2);  // pens keep their width
  EXPECT_DOUBLE_EQ(grupo.header->height, 6);
  EXPECT_DOUBLE_EQ(grupo.footer->height, 4.5);
  EXPECT_EQ(img.rect, QRectF(3, 1.5, 30, 4.5));
  // The sub-detail's band is reached through the recursion over nested sections: 5 * 1.5 = 7.5.
  EXPECT_DOUBLE_EQ(sub.height, 7.5);
  EXPECT_DOUBLE_EQ(r.page.width, 210);  // the page stays
  EXPECT_DOUBLE_EQ(r.page.marginLeft, 10);
}

TEST(ReportLayout, ForcedPageBreakStartsANewPageOnlyBelowContent) {
  // A short list whose summary fits on its first page but asks for a page of its own.
  {
    ListReport list(3);
    auto& sum = list.r.main.band(BandKind::Summary, 6);
    sum.addLabel({0, 0, 80, 6}, "Total");
    sum.pageBreakBefore = true;
    const report::Document doc = list.r.prepare();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].bandsOf(BandKind::Detail).size(), 3u);
    EXPECT_TRUE(doc.pages[0].bandsOf(BandKind::Summary).empty());
    const auto sums = doc.pages[1].bandsOf(BandKind::Summary);
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_DOUBLE_EQ(sums[0]->origin.y(), 10 + 10) << "right under the page header";
    EXPECT_TRUE(doc.pages[1].bandsOf(BandKind::ColumnHeader).empty()) << "the loop has ended";
    EXPECT_EQ(textsOf(*doc.pages[1].bandsOf(BandKind::PageFooter)[0])[0], QStringLiteral("2/2"));
  }
  // Set by the handler on one record only: the break falls before that record.
  {
    ListReport list(6);
    auto& det = *list.r.main.detail;
    report::Label* name = list.name;
    // The flag stays on the band between records, so the handler assigns it each time, false
    // included. Setting it to true alone at "Cliente 4" would leave it on for records 5 and 6 and
    // break before them as well.
    det.beforePrint = [name](report::Band& b, bool&) { b.pageBreakBefore = name->text == "Cliente 4"; };
    const report::Document doc = list.r.prepare();
    ASSERT_EQ(doc.pages.size(), 2u);
    ASSERT_EQ(doc.pages[1].bandsOf(BandKind::Detail).size(), 3u);
    EXPECT_EQ(textsOf(*doc.pages[1].bandsOf(BandKind::Detail).front())[0], "Cliente 4");
    EXPECT_EQ(doc.pages[1].bandsOf(BandKind::ColumnHeader).size(), 1u) << "the running loop's header repeats";
  }
  // The first content of a page, or a roll without pages: no break, no blank page.
  for (const bool roll : {false, true}) {
    report::Report r;
    if (roll) r.page = report::PageSetup::roll(80);
    r.band(BandKind::PageHeader, 10).addLabel({0, 0, 60, 10}, "Cabeçalho");
    auto& first = r.main.band(BandKind::Detail, 5);
    first.addLabel({0, 0, 60, 5}, "primeira");
    first.pageBreakBefore = true;
    auto& sum = r.main.band(BandKind::Summary, 5);
    sum.addLabel({0, 0, 60, 5}, "resumo");
    // On A4 the summary follows a detail, so asking for a break there would rightly give a second
    // page; the request is made only on the roll, where it has to be ignored.
    sum.pageBreakBefore = roll;
    const report::Document doc = r.prepare();
    ASSERT_EQ(doc.pages.size(), 1u) << (roll ? "roll" : "A4");
    EXPECT_EQ(doc.pages[0].bandsOf(BandKind::Detail).size(), 1u);
    EXPECT_EQ(doc.pages[0].bandsOf(BandKind::Summary).size(), 1u);
  }
}

TEST(ReportLayout, BandMovedToANewPagePrintsAsTheNewPageHeaderLeftIt) {
  // The header of the second page moves the detail's text; the record that did not fit
  // on page 1 already prints with the second page's layout.
  ListReport list(60);
  int pages = 0;
  report::Label* name = list.name;
  list.r.pageHeader->beforePrint = [&pages, name](report::Band&, bool&) {
    // The header handler runs once for each page, so the count is the number of the page being
    // opened. The label moves while page 2 is being started, after record 51 was loaded but before
    // it is placed.
    if (++pages == 2) name->rect.moveLeft(20);
  };
  const report::Document doc = list.r.prepare();
  ASSERT_EQ(doc.pages.size(), 2u);
  const auto first = doc.pages[1].bandsOf(BandKind::Detail);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(textsOf(*first.front())[0], "Cliente 51");
  EXPECT_DOUBLE_EQ(first.front()->elements[0]->rect.x(), 20);
  // The rows placed on page 1 keep x = 0: moving the designed label later does not reach elements
  // already placed in the document.
  EXPECT_DOUBLE_EQ(doc.pages[0].bandsOf(BandKind::Detail).back()->elements[0]->rect.x(), 0);
}
