/*
 * Finds the program, work and temporary folders, and turns path text into paths and file names
 * usable on this system. A folder given to a setter wins over the environment and the defaults,
 * and setting an empty path brings those back. The mutex guards the two overrides, which are
 * returned as copies.
 */
#include "platform/os/paths.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace os {
namespace {

std::mutex mutex;
std::filesystem::path programOverride;
std::filesystem::path workOverride;

std::filesystem::path executableFolder() {
#ifdef _WIN32
  std::wstring buf(32768, L'\0');
  DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  buf.resize(n);
  return std::filesystem::path(buf).parent_path();
#else
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc the current folder stands in.
  if (ec) return std::filesystem::current_path();
  return exe.parent_path();
#endif
}

}  // namespace

std::filesystem::path programFolder() {
  std::lock_guard lock(mutex);
  if (!programOverride.empty()) return programOverride;
  // Worked out once, on the first call that finds no override; later changes of the current folder
  // do not affect it.
  static const std::filesystem::path folder = executableFolder();
  return folder;
}

std::filesystem::path workFolder() {
  {
    std::lock_guard lock(mutex);
    if (!workOverride.empty()) return workOverride;
  }
  // A variable that is set but empty counts as not set.
  if (const char* env = std::getenv("VORLEN_WORK_DIR"); env && *env) return env;
#ifdef _WIN32
  return "C:\\Vorlen";
#else
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / "Vorlen";
#endif
}

std::filesystem::path tempFolder() {
  std::error_code ec;
  auto p = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : p;
}

void setProgramFolder(const std::filesystem::path& p) {
  std::lock_guard lock(mutex);
  programOverride = p;
}

void setWorkFolder(const std::filesystem::path& p) {
  std::lock_guard lock(mutex);
  workOverride = p;
}

// Both separators split the text, and empty or "." parts are skipped. A leading separator
// therefore cannot make the path absolute, which would replace `base`: "\a/./b" gives base/a/b.
std::filesystem::path underFolder(const std::filesystem::path& base, const std::string& relative) {
  std::filesystem::path result = base;
  std::string part;
  auto flush = [&] {
    if (!part.empty() && part != ".") result /= part;
    part.clear();
  };
  for (char c : relative) {
    if (c == '\\' || c == '/')
      flush();
    else
      part += c;
  }
  flush();
  return result;
}

std::string safeFileName(const std::string& name) {
  auto slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  std::string out;
  // Unsigned, so that the bytes of UTF-8 letters are not negative and dropped as control
  // characters. "C:\docs\a?b. " ends as "ab".
  for (unsigned char c : base) {
    if (c < 0x20 || c == 0x7f) continue;
    if (std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) continue;
    out += static_cast<char>(c);
  }
  // Windows drops trailing blanks and dots; leading blanks only hide the name.
  while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  if (out.empty()) return "arquivo";
  return out;
}

}  // namespace os

namespace os {

std::filesystem::path windowsProgramFolder(const std::string& windowsPath) {
#ifdef _WIN32
  return std::filesystem::path(windowsPath);
#else
  // The drive is cut off elsewhere than on Windows: "C:\Apps\x" becomes Apps/x under the work
  // folder.
  const bool drive = windowsPath.size() >= 2 && windowsPath[1] == ':' &&
                     std::isalpha(static_cast<unsigned char>(windowsPath[0]));
  return underFolder(workFolder(), drive ? windowsPath.substr(2) : windowsPath);
#endif
}

}  // namespace os
