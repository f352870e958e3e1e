// Runs a fuzz target once on every file named on the command line and every file below
// the folders named there, in name order, for a build without libFuzzer. Fails when it
// was given nothing to run, so a missing seed folder is not a pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> entradas;
  for (int i = 1; i < argc; ++i) {
    const fs::path p = argv[i];
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) entradas.push_back(e.path());
    } else if (fs::is_regular_file(p, ec)) {
      entradas.push_back(p);
    }
  }
  std::sort(entradas.begin(), entradas.end());
  for (const auto& p : entradas) {
    std::ifstream in(p, std::ios::binary);
    const std::string dados((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s (%zu bytes)\n", p.string().c_str(), dados.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size());
  }
  std::fprintf(stderr, "%zu inputs run\n", entradas.size());
  return entradas.empty() ? 1 : 0;
}
