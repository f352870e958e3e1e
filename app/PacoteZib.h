#pragma once
// The ".zib" package: a zlib stream (maximum compression) whose content is, integers
// 32-bit little-endian: the entry count; per entry the name length, the name (a bare
// file name), the data length and the data; then an end byte 0.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct EntradaZib {
  std::string nome;
  std::string dados;
};

// The package bytes holding `entradas` in order.
std::string CompactaZib(const std::vector<EntradaZib>& entradas);

// Unpacks `arquivo` into the existing folder `pasta` and answers the files written. An
// entry name that is not a bare file name (a folder part, "..", absolute, empty) stops
// before that entry is written; a stream that is cut short, does not inflate or whose
// end byte is not 0 throws "Arquivo <arquivo> corrompido". Files already written stay:
// the caller unpacks into a folder of its own and removes it on failure.
std::vector<std::filesystem::path> DescompactaZib(const std::filesystem::path& arquivo,
                                                  const std::filesystem::path& pasta);

}  // namespace app
