// A library that exports only part of a vendor's functions: loading it must fail.
#include <cstdint>
extern "C" std::int32_t ConfiguraIntSiTefInterativoEx(const char*, const char*, const char*, std::int16_t,
                                                      const char*) {
  return 0;
}
