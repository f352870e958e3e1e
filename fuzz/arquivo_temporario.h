#pragma once
// For the readers that take a file: the input written to a file of this process's own
// folder under the temporary folder, removed when the process ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// A folder made new for this process (never one an earlier process of the same id left).
// The path is never destroyed, so the removal at exit, which runs after the statics are
// gone, still has it.
inline const std::filesystem::path& PastaTemporaria() {
  static const std::filesystem::path* pasta = [] {
    std::string modelo = (std::filesystem::temp_directory_path() / "vorlen-fuzz-XXXXXX").string();
    if (!::mkdtemp(modelo.data())) std::abort();
    auto* p = new std::filesystem::path(modelo);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(PastaTemporaria(), ec);
    });
    return p;
  }();
  return *pasta;
}

inline std::filesystem::path GravaTemporario(const std::string& nome, const char* dados, std::size_t tamanho) {
  const auto p = PastaTemporaria() / nome;
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(dados, static_cast<std::streamsize>(tamanho));
  return p;
}

}  // namespace fuzz
