/*
 * Converts calendar dates and times of day to and from serial numbers and ISO text. Date
 * arithmetic runs through two inverse helpers that count days from 1970-01-01, and a fixed offset
 * moves that count to the 1899-12-30 epoch. DateTime joins the day number with the milliseconds of
 * the day as a fraction. The parsers report an unreadable date as a null date instead of throwing.
 */
#include "platform/rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace rtl {
namespace {

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps the month formula regular.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, so yoe stays within 0
  // to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months count from March as 0; (153 * 1 + 2) / 5 gives the 31 days that precede April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 Gregorian years hold 146097 days, and 719468 days separate 0000-03-01 from 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil; the two must keep the same March-based year and the same offset.
Date civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096 becomes
  // 145999 and yields year 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp + (mp < 10 ? 3 : -9);
  // January and February go back to the calendar year that follows the March-based one.
  return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr std::int64_t kSerialEpochFromUnix = 25569;  // 1899-12-30 .. 1970-01-01
constexpr std::int64_t kMsecsPerDay = 86400000;

}  // namespace

bool Date::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int Date::daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

bool Date::isValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(year, month);
}

std::int64_t Date::serial() const {
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
         kSerialEpochFromUnix;
}

Date Date::fromSerial(std::int64_t serial) { return civilFromDays(serial - kSerialEpochFromUnix); }

int Date::isoDayOfWeek() const {
  const std::int64_t z = serial() - kSerialEpochFromUnix;  // 1970-01-01 was a Thursday
  // The remainder is negative before 1970, so 7 is added; 3 is Thursday counted from Monday. For
  // 1969-12-31, z is -1 and w is 2, a Wednesday.
  const std::int64_t w = ((z % 7) + 7 + 3) % 7;            // 0 Monday
  return static_cast<int>(w) + 1;
}

Date Date::today() { return DateTime::now().date; }

bool Time::isValid() const {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         msec >= 0 && msec < 1000;
}

std::int64_t Time::msecsOfDay() const {
  return ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + msec;
}

Time Time::fromMsecs(std::int64_t ms) {
  // Any count wraps into one day: -1 becomes 23:59:59.999, and a full day becomes midnight.
  ms %= kMsecsPerDay;
  if (ms < 0) ms += kMsecsPerDay;
  Time t;
  t.msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  t.second = static_cast<int>(ms % 60);
  ms /= 60;
  t.minute = static_cast<int>(ms % 60);
  t.hour = static_cast<int>(ms / 60);
  return t;
}

double DateTime::toSerial() const {
  return static_cast<double>(date.serial()) +
         static_cast<double>(time.msecsOfDay()) / static_cast<double>(kMsecsPerDay);
}

DateTime DateTime::fromSerial(double serial) {
  // Round to the millisecond first so 0.5 days never reads as 11:59:59.999.
  const auto totalMs = static_cast<std::int64_t>(std::llround(serial * kMsecsPerDay));
  std::int64_t days = totalMs / kMsecsPerDay;
  std::int64_t ms = totalMs % kMsecsPerDay;
  // Division truncates toward zero, so a negative remainder borrows a day: -0.25 becomes day -1 at
  // 18:00, which toSerial turns back into -0.25.
  if (ms < 0) {
    ms += kMsecsPerDay;
    --days;
  }
  return DateTime{Date::fromSerial(days), Time::fromMsecs(ms)};
}

DateTime DateTime::now() {
  using namespace std::chrono;
  const auto nowTp = system_clock::now();
  const std::time_t tt = system_clock::to_time_t(nowTp);
  std::tm local{};
  localtime_r(&tt, &local);
  // std::tm carries no milliseconds, so they come from the same clock reading as the other fields.
  const auto ms = duration_cast<milliseconds>(nowTp.time_since_epoch()).count() % 1000;
  return DateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                  Time{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)}};
}

std::string toIsoText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

// Milliseconds are not written, so a time read back from this text has lost them.
std::string toIsoText(const Time& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

std::string toIsoText(const DateTime& dt) { return toIsoText(dt.date) + " " + toIsoText(dt.time); }

Date parseIsoDate(const std::string& text) {
  Date d;
  // sscanf ignores what follows the day, which lets parseIsoDateTime pass its whole text here.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d", &d.year, &d.month, &d.day) != 3) return Date{};
  return d.isValid() ? d : Date{};
}

Time parseIsoTime(const std::string& text) {
  Time t;
  int n = std::sscanf(text.c_str(), "%d:%2d:%2d", &t.hour, &t.minute, &t.second);
  // Hour and minute are required; without seconds the field keeps its 0.
  if (n < 2) return Time{};
  const auto dot = text.find('.');
  if (dot != std::string::npos) {
    // Takes up to three fraction digits and pads them on the right, so ".5" means 500 ms and
    // ".1239" means 123 ms.
    std::string frac = text.substr(dot + 1, 3);
    while (frac.size() < 3) frac += '0';
    t.msec = std::atoi(frac.c_str());
  }
  return t;
}

DateTime parseIsoDateTime(const std::string& text) {
  DateTime dt;
  dt.date = parseIsoDate(text);
  // A null date discards the time as well, so the result equals a default DateTime.
  if (dt.date.isNull()) return DateTime{};
  const auto sp = text.find_first_of(" T");
  if (sp != std::string::npos) dt.time = parseIsoTime(text.substr(sp + 1));
  return dt;
}

}  // namespace rtl
