/*
 * Checks that a mapped file shows exactly the bytes on disk, that a missing path is refused with
 * std::system_error, and that reads go on after another program cuts the file short. Test files go
 * into the temporary folder with the process id in their names, so two runs at once do not
 * collide. They are deleted after the mapping's scope has closed.
 */
#include "platform/os/mapped_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path writeFile(const std::string& name, const std::string& bytes) {
  const fs::path p = fs::temp_directory_path() / ("vorlen_mapped_" + std::to_string(getpid()) + "_" + name);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

TEST(MappedFile, BytesAsTheFileHoldsThem) {
  std::string big;
  // Runs past 196608 bytes, so many pages are mapped; the counter makes a misplaced block visible,
  // and CR LF and two-byte characters show any text translation.
  for (int i = 0; big.size() < 3 * 65536; ++i) big += std::to_string(i) + "\r\n\xC3\xA7";
  const struct {
    const char* name;
    // The length 4 is given because the embedded zero byte would otherwise end the string after
    // "a".
    std::string bytes;
  } cases[] = {{"empty", ""}, {"one", "x"}, {"binary", std::string("a\0b\xFF", 4)}, {"big", big}};
  for (const auto& c : cases) {
    const fs::path p = writeFile(c.name, c.bytes);
    {
      const os::MappedFile f(p);
      EXPECT_EQ(f.bytes(), c.bytes) << c.name;
      EXPECT_FALSE(f.failed()) << c.name;
    }
    fs::remove(p);
  }
}

TEST(MappedFile, MissingFileRefused) {
  EXPECT_THROW(os::MappedFile(fs::temp_directory_path() / "vorlen_mapped_nao_existe"), std::system_error);
}

TEST(MappedFile, FileCutShortWhileMappedReadsZerosAndFails) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::string bytes(static_cast<std::size_t>(4 * page), 'A');
  const fs::path p = writeFile("cut", bytes);
  {
    const os::MappedFile f(p);
    const os::MappedFile other(writeFile("other", bytes));  // a second mapping stays sound
    ASSERT_EQ(f.bytes().size(), bytes.size());
    EXPECT_EQ(f.bytes()[0], 'A');
    fs::resize_file(p, 10);  // another program cuts the file short
    // Volatile forces real reads of the mapping. With 4096-byte pages, the cut to 10 bytes leaves
    // page 0 backed by the file, while offsets 8199 and 12288 lie in pages that are gone.
    volatile const char* d = f.bytes().data();
    EXPECT_EQ(d[5], 'A');                // still in the file
    EXPECT_EQ(d[2 * page + 7], '\0');    // gone: the program goes on, reading zeros
    EXPECT_EQ(d[3 * page], '\0');
    EXPECT_TRUE(f.failed());
    EXPECT_FALSE(other.failed());
    EXPECT_EQ(other.bytes()[3 * page], 'A');
  }
  fs::remove(p);
  fs::remove(fs::temp_directory_path() / ("vorlen_mapped_" + std::to_string(getpid()) + "_other"));
}

}  // namespace
