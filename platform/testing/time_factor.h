#pragma once
// Time limits of tests that pit a client's time-out against a loopback server's
// deliberate delay. A sanitized build runs several times slower (a TLS handshake most of
// all), so a prompt answer can miss a time-out a normal build meets with room to spare.
// VORLEN_TEST_TIME_FACTOR, a whole number (scripts/sanitize sets it), stretches both the
// time-out and the delay by the same factor: their ratio, which is what such a test is
// about, stays as written. Unset, the factor is 1.
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace testing_support {

// The factor read from VORLEN_TEST_TIME_FACTOR; throws on a value that is not a whole
// number from 1 to 100 (a typo would otherwise leave the limits short without a word).
inline int timeFactor() {
  static const int factor = [] {
    const char* v = std::getenv("VORLEN_TEST_TIME_FACTOR");
    if (v == nullptr || *v == '\0') return 1;
    int f = 0;
    const char* end = v + std::strlen(v);
    const auto r = std::from_chars(v, end, f);
    if (r.ec != std::errc() || r.ptr != end || f < 1 || f > 100)
      throw std::runtime_error(std::string("VORLEN_TEST_TIME_FACTOR must be a whole number from 1 to 100, not \"") +
                               v + "\"");
    return f;
  }();
  return factor;
}

// A time-out or a deliberate delay in milliseconds, stretched by the factor.
template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
T scaledMs(T ms) {
  return static_cast<T>(ms * timeFactor());
}

template <class Rep, class Period>
std::chrono::duration<Rep, Period> scaled(std::chrono::duration<Rep, Period> d) {
  return d * timeFactor();
}

}  // namespace testing_support
