#pragma once
// Calendar values used across the system: a date, a time of day and both together.
// Day arithmetic goes through serial day numbers (days since 1899-12-30, the epoch of
// the stored date-time values the system exchanges), so adding days or comparing
// dates never needs calendar logic at the call site.
#include <compare>
#include <cstdint>
#include <string>

namespace rtl {

struct Date {
  int year = 0;   // 0 means "no date" (a NULL column, an empty field)
  int month = 0;
  int day = 0;

  bool isNull() const { return year == 0; }
  bool isValid() const;
  auto operator<=>(const Date&) const = default;

  // Serial day number: 0 is 1899-12-30, 1 is 1899-12-31, 45658 is 2025-01-01.
  std::int64_t serial() const;
  static Date fromSerial(std::int64_t serial);
  Date addDays(std::int64_t n) const { return fromSerial(serial() + n); }
  // ISO day of week: 1 Monday ... 7 Sunday.
  int isoDayOfWeek() const;
  // Delphi-style DayOfWeek: 1 Sunday ... 7 Saturday.
  int dayOfWeek() const { return isoDayOfWeek() % 7 + 1; }

  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);
  static Date today();
};

struct Time {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int msec = 0;

  bool isValid() const;
  auto operator<=>(const Time&) const = default;
  // Milliseconds since midnight.
  std::int64_t msecsOfDay() const;
  static Time fromMsecs(std::int64_t msecs);
};

struct DateTime {
  Date date;
  Time time;

  bool isNull() const { return date.isNull(); }
  auto operator<=>(const DateTime&) const = default;
  // The stored double representation: days since 1899-12-30 plus the fraction of the day.
  double toSerial() const;
  static DateTime fromSerial(double serial);
  static DateTime now();
};

// "YYYY-MM-DD", "HH:MM:SS" and "YYYY-MM-DD HH:MM:SS" as the database writes them.
std::string toIsoText(const Date& d);
std::string toIsoText(const Time& t);
std::string toIsoText(const DateTime& dt);
// Parses the database texts above (a missing time part reads as midnight); a null
// date for "0000-00-00", empty text or anything unreadable.
Date parseIsoDate(const std::string& text);
Time parseIsoTime(const std::string& text);
DateTime parseIsoDateTime(const std::string& text);

}  // namespace rtl
