#pragma once
// The machine's load average over the last minute, as the kernel gives it, printed beside
// the times of a bench run on a shared machine ("?" where it cannot be read).
#include <cstdio>
#include <string>

#include "platform/rtl/format.h"

inline std::string CargaMaquina() {
  double l = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &l) != 1) l = -1;
    std::fclose(f);
  }
  return l < 0 ? "?" : rtl::FloatToStrBr(l, 1);
}
