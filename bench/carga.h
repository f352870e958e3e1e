#pragma once
// The machine's load average over the last minute, as the kernel gives it, printed beside
// the times of a bench run on a shared machine ("?" where it cannot be read). The kernel
// writes it with a point whatever the locale, so it is read without the locale.
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/rtl/format.h"

inline std::string CargaMaquina() {
  char texto[32] = {};
  FILE* f = std::fopen("/proc/loadavg", "r");
  if (!f) return "?";
  const std::size_t n = std::fread(texto, 1, sizeof texto - 1, f);
  std::fclose(f);
  double l = 0;
  const auto r = std::from_chars(texto, texto + n, l);
  return r.ec == std::errc() ? rtl::FloatToStrBr(l, 2) : "?";
}
