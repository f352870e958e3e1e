// The dump manifest on any dump: a dump without a whole manifest, or one it does not
// match, is refused with an error. And once the manifest of a dump is written, the dump
// reads back with that very manifest (for dumps ending in a line end, as the dump tool
// writes them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "arquivo_temporario.h"
#include "lib/ManifestoBackup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const char* texto = reinterpret_cast<const char*>(dados);
  const auto dump = fuzz::GravaTemporario("dump.sql", texto, tamanho);
  try {
    lib::LeManifesto(dump);
  } catch (const std::runtime_error&) {
    // refused
  }
  if (tamanho == 0 || texto[tamanho - 1] != '\n') return 0;
  try {
    lib::GravaManifesto(dump);
  } catch (const std::runtime_error&) {
    return 0;  // a dump the manifest cannot describe (rows of a table it does not create)
  }
  try {
    lib::LeManifesto(dump);
  } catch (const std::runtime_error&) {
    std::abort();  // the manifest just written does not read back
  }
  return 0;
}
