#pragma once
// What the save benches share: a stretch timed in milliseconds, and the median, fastest
// and slowest of repeated runs.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

inline double ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Medida {
  double mediana, minimo, maximo;
};

inline Medida resume(std::vector<double> tempos) {
  std::sort(tempos.begin(), tempos.end());
  return {tempos[tempos.size() / 2], tempos.front(), tempos.back()};
}

inline double cronometra(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return ms(std::chrono::steady_clock::now() - t0);
}
