#pragma once
// gzip of the zipped NF-e batch and of the documents the distribution service sends.
#include <cstddef>
#include <string>
#include <string_view>

namespace fiscal {

// One gzip member: no file name, modification time 0, extra flags 0, operating system
// 255, deflate at the default level, then CRC-32 and length.
std::string GzipCompactar(std::string_view dados);
// The unpacked bytes of a gzip or zlib stream; raises ERUDaException when the stream is
// broken or unpacks to more than `limite` bytes.
std::string GzipDescompactar(std::string_view dados, std::size_t limite);

}  // namespace fiscal
