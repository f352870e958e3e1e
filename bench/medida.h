#pragma once
// What the save benches share: a stretch timed in milliseconds, the median, fastest and
// slowest of repeated runs, and the machine's load while they ran.
#include <stdlib.h>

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

// The machine's load over the last 1, 5 and 15 minutes (getloadavg).
struct Carga {
  double um = 0, cinco = 0, quinze = 0;
};

inline Carga CargaDaMaquina() {
  double c[3] = {};
  getloadavg(c, 3);
  return {c[0], c[1], c[2]};
}
