#pragma once
// A file's bytes, read-only, without copying them into the program: on POSIX systems the
// file is mapped from the system's file cache, so reading a large file costs neither a
// copy nor new memory of its size.
//
// A mapped file can lose pages while it is read: another program cuts the file short, or
// a network folder fails to deliver a page. Instead of the program being ended by the
// system, such a page reads as zeros from then on and failed() turns true; a reader
// checks failed() once it is done and discards what it read. Files that cannot be mapped
// (empty, not regular, other systems) are read into memory instead.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace os {

class MappedFile {
 public:
  // Throws std::system_error when the file cannot be opened or read.
  explicit MappedFile(const std::filesystem::path& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view bytes() const { return {data_, size_}; }
  // True once a page of the file could not be read (it reads as zeros).
  bool failed() const;

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* map_ = nullptr;  // the mapping, when the file is mapped
  int slot_ = -1;        // its entry among the mappings watched for lost pages
  std::string owned_;    // the file's bytes, when it is not mapped
};

}  // namespace os
