#pragma once
// gzip of the zipped NF-e batch and of the documents the distribution service sends.
#include <cstddef>
#include <string>
#include <string_view>

namespace fiscal {

// One gzip member: no file name, modification time 0, extra flags 0, operating system
// 255, deflate at `nivel` (zlib's 1 fastest to 9 smallest; -1 its default, 6), then
// CRC-32 and length. Any level unpacks the same way.
std::string GzipCompactar(std::string_view dados, int nivel = -1);
// The unpacked bytes of a gzip or zlib stream; raises ERUDaException when the stream is
// broken or unpacks to more than `limite` bytes.
std::string GzipDescompactar(std::string_view dados, std::size_t limite);

}  // namespace fiscal
