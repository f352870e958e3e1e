/*
 * Pins the calendar arithmetic and ISO text of the date types: day serials counted from
 * 1899-12-30, leap years, null dates, and the time of day held as a fraction of a serial.
 */
#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"

using rtl::Date;

TEST(Date, SerialNumbersMatchTheStoredEpoch) {
  // dow runs from 1 for Sunday to 7 for Saturday.
  struct Case { Date d; long long serial; int dow; };
  const Case cases[] = {
      {{1899, 12, 30}, 0, 7},      // Saturday
      {{1900, 1, 1}, 2, 2},        // Monday
      {{2000, 2, 29}, 36585, 3},
      {{2025, 1, 1}, 45658, 4},
      {{2026, 12, 15}, 46371, 3},  // Tuesday
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.d.serial(), c.serial) << rtl::toIsoText(c.d);
    EXPECT_EQ(Date::fromSerial(c.serial), c.d);
    EXPECT_EQ(c.d.dayOfWeek(), c.dow) << rtl::toIsoText(c.d);
  }
  EXPECT_EQ((Date{2024, 2, 28}.addDays(1)), (Date{2024, 2, 29}));
  EXPECT_EQ((Date{2023, 2, 28}.addDays(1)), (Date{2023, 3, 1}));
  EXPECT_EQ((Date{2026, 12, 31}.addDays(1)), (Date{2027, 1, 1}));
}

TEST(Date, Validity) {
  EXPECT_TRUE((Date{2024, 2, 29}.isValid()));
  EXPECT_FALSE((Date{2023, 2, 29}.isValid()));
  // 1900 divides by 100 but not by 400, so it has no 29 February.
  EXPECT_FALSE((Date{1900, 2, 29}.isValid()));
  EXPECT_FALSE((Date{2026, 13, 1}.isValid()));
  EXPECT_TRUE(Date{}.isNull());
}

TEST(DateTime, SerialKeepsMilliseconds) {
  rtl::DateTime dt{{2026, 12, 15}, {12, 0, 0, 0}};
  // Noon is half a day, hence the .5.
  EXPECT_DOUBLE_EQ(dt.toSerial(), 46371.5);
  EXPECT_EQ(rtl::DateTime::fromSerial(46371.5), dt);
  rtl::DateTime late{{2026, 12, 15}, {23, 59, 59, 999}};
  // The last millisecond of a day must not round up into the next day.
  EXPECT_EQ(rtl::DateTime::fromSerial(late.toSerial()), late);
}

TEST(IsoText, ParsesWhatTheServerWrites) {
  EXPECT_EQ(rtl::parseIsoDate("2026-12-15"), (Date{2026, 12, 15}));
  EXPECT_TRUE(rtl::parseIsoDate("0000-00-00").isNull());
  EXPECT_TRUE(rtl::parseIsoDate("").isNull());
  EXPECT_EQ(rtl::parseIsoTime("838:59:59").hour, 838);  // TIME columns can exceed a day
  auto dt = rtl::parseIsoDateTime("2026-12-15 08:05:03.250");
  EXPECT_EQ(dt.time, (rtl::Time{8, 5, 3, 250}));
  // The text form drops the 250 milliseconds that the parser kept.
  EXPECT_EQ(rtl::toIsoText(dt), "2026-12-15 08:05:03");
}
