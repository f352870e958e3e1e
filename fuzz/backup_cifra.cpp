// Decryption of a backup archive on any file: a file that is not one of ours, was made
// with another key, or was altered or cut short is refused with an error and leaves no
// output; nothing else happens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "arquivo_temporario.h"
#include "lib/CifraBackup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  static const lib::ChaveBackup chave =
      lib::ChaveBackupDeTexto("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  const auto origem = fuzz::GravaTemporario("backup.vbk", reinterpret_cast<const char*>(dados), tamanho);
  const auto destino = fuzz::PastaTemporaria() / "backup.zip";
  try {
    lib::DecifraArquivo(origem, destino, chave);
  } catch (const std::runtime_error&) {
    if (std::filesystem::exists(destino)) std::abort();  // a refused file left its output behind
  }
  std::error_code ec;
  std::filesystem::remove(destino, ec);
  return 0;
}
