/*
 * Compares two cell texts of a list as text, number or date and returns -1, 0 or 1, with the sign
 * turned for a descending sort. Numbers and dates are parsed from the text again at each
 * comparison.
 */
#include "registry/customers/OrdenaLista.h"

#include <QCollator>
#include <QString>
#include <optional>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"

namespace clientes {
namespace {

// A whole number when the text is one; otherwise the digits read before the first other
// character (no sign), and 0 for empty text.
std::pair<bool, long long> inteiro(const std::string& t) {
  bool ok = false;
  const long long v = QString::fromStdString(t).toLongLong(&ok);
  if (ok) return {true, v};
  long long n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return {false, n};
}

// Accepts only the form dd/mm/yyyy; a part that is not a number becomes 0 and is left for isValid
// to refuse.
std::optional<rtl::Date> data(const std::string& t) {
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
  const rtl::Date d{rtl::StrToIntDef(t.substr(6, 4), 0), rtl::StrToIntDef(t.substr(3, 2), 0),
                    rtl::StrToIntDef(t.substr(0, 2), 0)};
  return d.isValid() ? std::optional<rtl::Date>(d) : std::nullopt;
}

}  // namespace

int ComparaItensLista(const std::string& a, const std::string& b, ModoOrdem modo, bool descendente) {
  int r = 0;
  if (modo == ModoOrdem::Texto) {
    QCollator c;
    r = c.compare(QString::fromStdString(a), QString::fromStdString(b));
    r = r < 0 ? -1 : r > 0 ? 1 : 0;
  } else if (modo == ModoOrdem::Inteiro) {
    const auto x = inteiro(a), y = inteiro(b);
    if (!x.first && !y.first) return 0;
    // The sign runs opposite to the other modes: 2 against 10 gives 1, so larger numbers come
    // first unless descendente is set.
    r = y.second > x.second ? 1 : y.second < x.second ? -1 : 0;
  } else {
    const auto x = data(a), y = data(b);
    if (!x && !y) return 0;
    // Text that is no date counts as 30/12/1899, so in ascending order it comes before later
    // dates.
    const rtl::Date dx = x.value_or(rtl::Date{1899, 12, 30}), dy = y.value_or(rtl::Date{1899, 12, 30});
    r = dy > dx ? -1 : dy < dx ? 1 : 0;
  }
  return descendente ? -r : r;
}

}  // namespace clientes
