// Laying a report out into pages.
#include <algorithm>

#include "platform/report/report.h"

namespace report {

namespace {

// Tolerance for comparing positions, so that rounding in summed heights does not push a band that
// just fits onto the next page.
constexpr double kEps = 0.01;

// Lays out one report in a single pass: y_ runs down the current page, place() puts each band
// there and breaks the page when needed, and runSection() drives the data loops that supply the
// bands. An instance serves one run, since run() moves the document out.
class Layout {
 public:
  explicit Layout(Report& r) : r_(r) {}

  Document run() {
    if (r_.beforePrint) r_.beforePrint(r_);
    doc_.title = r_.title;
    doc_.jobTitle = r_.jobTitle;
    doc_.keywords = r_.keywords;
    doc_.watermark = r_.watermark;
    doc_.watermarkOpacity = r_.watermarkOpacity;
    doc_.showProgress = r_.showProgress;
    doc_.showPrintDialog = r_.showPrintDialog;
    openPage();
    if (r_.titleBand) place(*r_.titleBand, 0);
    runSection(r_.main, 0);
    if (r_.summary) place(*r_.summary, 0);
    closePage();
    // Has to come after the last page is closed, since the total is not known earlier.
    numberPages();
    return std::move(doc_);
  }

 private:
  const PageSetup& ps() const { return r_.page; }
  double footerHeight() const {
    return r_.pageFooter && r_.pageFooter->visible ? r_.pageFooter->height : 0;
  }
  // The lowest point the content may reach: with a height of 297, a bottom margin of 10 and a
  // footer of 8, it is 279.
  double bottom() const { return ps().height - ps().marginBottom - footerHeight(); }

  void openPage() {
    Page p;
    p.size = QSizeF(ps().width, ps().height);
    doc_.pages.push_back(std::move(p));
    y_ = ps().marginTop;
    // While fixed_ is set, place() does not break the page; otherwise a header that did not fit
    // would open pages recursively.
    fixed_ = true;
    if (r_.pageHeader) place(*r_.pageHeader, 0);
    for (const auto& [band, level] : headers_) place(*band, level);
    fixed_ = false;
    contentTop_ = y_;
  }

  void closePage() {
    Page& page = doc_.pages.back();
    if (r_.pageFooter && r_.pageFooter->visible) {
      fixed_ = true;
      // Pushes the footer down to its place at the page's end; content that already reaches lower
      // keeps its position and the footer follows it.
      if (!ps().unlimited()) y_ = std::max(y_, bottom());
      place(*r_.pageFooter, 0);
      fixed_ = false;
    }
    // An unlimited page gets its height only now, from what was placed on it.
    if (ps().unlimited()) page.size.setHeight(y_ + ps().marginBottom);
  }

  void place(Band& b, int level) {
    if (!b.visible) return;
    bool print = true;
    if (b.beforePrint) b.beforePrint(b, print);
    if (!print) return;
    PlacedBand placed = snapshot(b, level);
    const bool forced = b.pageBreakBefore;
    // With bottom() at 279, a band 15 high at y_ 270 would end at 285 and goes to a new page.
    // Requiring y_ to be below contentTop_ means a forced break at the top of a page adds no empty
    // page, and a band taller than the page is placed there instead of breaking forever.
    if (!fixed_ && !ps().unlimited() && (forced || y_ + placed.height > bottom() + kEps) && y_ > contentTop_ + kEps) {
      closePage();
      openPage();
      // The new page's header handlers may have changed the band (a layout that differs
      // from the second page on): it prints as it stands now.
      placed = snapshot(b, level);
    }
    placed.origin = QPointF(ps().marginLeft, y_);
    y_ += placed.height;
    doc_.pages.back().bands.push_back(std::move(placed));
  }

  // Copies the band's elements as they are now, with growing memos stretched and the
  // elements below them moved down.
  static PlacedBand snapshot(const Band& b, int level) {
    PlacedBand out;
    out.kind = b.kind;
    out.level = level;
    std::vector<std::unique_ptr<Element>> copies;
    // Cloning freezes the elements, so handlers that change the band for the next record do not
    // alter what is already placed.
    for (const auto& e : b.elements)
      if (e->visible) copies.push_back(e->clone());
    double total = 0;
    for (auto& c : copies) {
      auto* memo = dynamic_cast<Label*>(c.get());
      if (!memo || !memo->autoStretch) continue;
      // A memo at 0 to 5 that needs 12 grows by 7: an element starting at 6 moves to 13, one
      // spanning 0 to 10 is told to grow by 7, and one ending at 3 stays as it is.
      const double grow = memo->neededHeight() - memo->rect.height();
      if (grow <= kEps) continue;
      const QRectF before = memo->rect;
      memo->rect.setHeight(before.height() + grow);
      for (auto& other : copies) {
        if (other.get() == memo) continue;
        const QRectF r = other->rect;
        if (r.top() >= before.bottom() - kEps) other->moveBy({0, grow});
        else if (r.bottom() >= before.bottom() - kEps) other->growBy(grow);
      }
      total += grow;
    }
    out.height = b.height + total;
    for (auto& c : copies) out.elements.push_back(std::move(c));
    return out;
  }

  void runSection(Section& s, int level) {
    if (!s.detail) return;
    // Without a record callback the section prints exactly once, with its subsections and summary.
    if (!s.onDataRecord) {
      place(*s.detail, level);
      for (auto& sub : s.subDetails) runSection(*sub, level + 1);
      if (s.summary) place(*s.summary, level);
      return;
    }
    std::vector<QString> keys(s.groups.size());
    bool any = false;
    for (int n = 1; s.onDataRecord(n); ++n) {
      if (!any && s.columnHeader) {
        place(*s.columnHeader, level);
        // Registered only after it has been placed: if placing it breaks the page, openPage() must
        // not print it a first time as a repeated header.
        headers_.emplace_back(s.columnHeader.get(), level);
      }
      std::size_t changed = 0;
      std::vector<QString> now(s.groups.size());
      // A group without a key function has an empty key each time, so it restarts only when a
      // group outside it changes.
      for (std::size_t g = 0; g < s.groups.size(); ++g) now[g] = s.groups[g].key ? s.groups[g].key() : QString();
      if (any) {
        changed = s.groups.size();
        // Finds the outermost changed group; all groups inside it restart too. With keys (SP,
        // Centro) followed by (RJ, Centro), changed is 0, so footers print from inner to outer and
        // headers from outer to inner. Equal keys leave changed at the group count, and both loops
        // do nothing.
        for (std::size_t g = 0; g < s.groups.size(); ++g)
          if (now[g] != keys[g]) { changed = g; break; }
        for (std::size_t g = s.groups.size(); g > changed; --g) place(*s.groups[g - 1].footer, level);
      }
      for (std::size_t g = changed; g < s.groups.size(); ++g) place(*s.groups[g].header, level);
      keys = std::move(now);
      any = true;
      place(*s.detail, level);
      for (auto& sub : s.subDetails) runSection(*sub, level + 1);
    }
    if (any) {
      for (std::size_t g = s.groups.size(); g > 0; --g) place(*s.groups[g - 1].footer, level);
      // Removed after the closing footers, which may still break the page and need the column
      // header repeated, but before the summary. Nested sections have removed theirs by now, so
      // the last entry is this section's.
      if (s.columnHeader) headers_.pop_back();
    }
    if (s.summary) place(*s.summary, level);
  }

  void numberPages() {
    const int total = static_cast<int>(doc_.pages.size());
    for (int i = 0; i < total; ++i)
      for (auto& band : doc_.pages[i].bands)
        for (auto& e : band.elements) {
          const auto* l = dynamic_cast<const Label*>(e.get());
          if (!l || l->pageNumberFormat.isEmpty()) continue;
          // A numbered copy replaces the placed label; "%1/%2" on the second of five pages becomes
          // "2/5".
          auto numbered = std::make_shared<Label>(*l);
          numbered->text = l->pageNumberFormat;
          numbered->text.replace(QLatin1String("%1"), QString::number(i + 1))
              .replace(QLatin1String("%2"), QString::number(total));
          e = std::move(numbered);
        }
  }

  Report& r_;
  Document doc_;
  double y_ = 0;
  // Where the current page's headers ended; y_ beyond it means the page already holds content.
  double contentTop_ = 0;
  bool fixed_ = false;  // placing page header, repeated column headers or page footer
  std::vector<std::pair<Band*, int>> headers_;  // column headers of the running loops
};

}  // namespace

Document Report::prepare() { return Layout(*this).run(); }

}  // namespace report
