// Unpacking an update package on any bytes: a damaged stream is refused with an error,
// and no entry is ever written outside the folder it is unpacked into.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/PacoteZib.h"
#include "arquivo_temporario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  namespace fs = std::filesystem;
  const auto pacote = fuzz::GravaTemporario("vorlen.zib", reinterpret_cast<const char*>(dados), tamanho);
  const fs::path pasta = fuzz::PastaTemporaria() / "pacote";
  std::error_code ec;
  fs::remove_all(pasta, ec);
  fs::create_directories(pasta);
  try {
    for (const auto& p : app::DescompactaZib(pacote, pasta))
      if (p.parent_path() != pasta) std::abort();  // written outside the folder
  } catch (const std::runtime_error&) {
    // refused
  }
  // Whatever was written stands in the folder itself; beside it, only the package.
  for (const auto& e : fs::directory_iterator(fuzz::PastaTemporaria()))
    if (e.path() != pacote && e.path() != pasta) std::abort();
  return 0;
}
