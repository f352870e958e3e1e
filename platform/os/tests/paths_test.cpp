/*
 * Pins how relative names, outside file names and Windows drive paths are turned into paths on
 * this system, and how the folder overrides take effect and are undone. An override outlives the
 * call that sets it and is seen by later tests in the same process. The tests that set one
 * therefore clear it again with an empty path before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/paths.h"

namespace fs = std::filesystem;

TEST(Paths, UnderFolderMapsBackslashesAndStaysUnderTheBase) {
  struct Case { const char* relative; fs::path expected; };
  const fs::path base = "/srv/vorlen";
  const Case cases[] = {
      {"Backup\\Diario", base / "Backup" / "Diario"},
      {"Backup\\", base / "Backup"},
      {"NFS-e\\ArqINI\\", base / "NFS-e" / "ArqINI"},
      {"\\Boleto", base / "Boleto"},  // a leading separator does not leave the base
      {"CF-e/Venda/PDF", base / "CF-e" / "Venda" / "PDF"},
      {"", base},
  };
  for (const auto& c : cases) EXPECT_EQ(os::underFolder(base, c.relative), c.expected) << c.relative;
}

TEST(Paths, SafeFileNameKeepsOnlyABaseName) {
  struct Case { const char* in; const char* out; };
  // Unwanted characters are dropped, not replaced: the colon is no separator, so "C:nota.xml"
  // keeps its "C". "pasta/" has nothing after its last separator and falls back to "arquivo".
  // Trailing dots and spaces go, while accents and inner spaces stay.
  const Case cases[] = {
      {"nota.xml", "nota.xml"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\Windows\\win.ini", "win.ini"},
      {"C:nota.xml", "Cnota.xml"},
      {"..", "arquivo"},
      {"", "arquivo"},
      {"pasta/", "arquivo"},
      {"re\tsp\nosta?.xml", "resposta.xml"},
      {"Nota Fiscal São Paulo.pdf", "Nota Fiscal São Paulo.pdf"},
      {"fim. . ", "fim"},
  };
  for (const auto& c : cases) EXPECT_EQ(os::safeFileName(c.in), c.out) << c.in;
}

TEST(Paths, FoldersAndTheirOverrides) {
  // Holds only while the test executable is named os_test.
  EXPECT_TRUE(fs::exists(os::programFolder() / "os_test"));  // the running executable
  os::setProgramFolder("/opt/x");
  EXPECT_EQ(os::programFolder(), fs::path("/opt/x"));
  os::setProgramFolder({});
  EXPECT_TRUE(fs::exists(os::programFolder() / "os_test"));

  ::setenv("VORLEN_WORK_DIR", "/srv/trabalho", 1);
  EXPECT_EQ(os::workFolder(), fs::path("/srv/trabalho"));
  ::unsetenv("VORLEN_WORK_DIR");
  // The variable is read at the call, not remembered: once it is unset, the default comes back.
  EXPECT_EQ(os::workFolder(), fs::path(std::getenv("HOME")) / ".local/share/Vorlen");
  os::setWorkFolder("/w");
  EXPECT_EQ(os::workFolder(), fs::path("/w"));
  os::setWorkFolder({});
  EXPECT_TRUE(fs::is_directory(os::tempFolder()));
}

TEST(Paths, WindowsProgramFolderLiesUnderTheWorkFolderHere) {
  os::setWorkFolder("/srv/trabalho");
  // The drive letter is dropped in either case, so folders of C: and d: share the work folder.
  EXPECT_EQ(os::windowsProgramFolder("C:\\Integrador\\Input\\"), fs::path("/srv/trabalho/Integrador/Input"));
  EXPECT_EQ(os::windowsProgramFolder("d:\\PAYGO\\REQ"), fs::path("/srv/trabalho/PAYGO/REQ"));
  os::setWorkFolder({});
}
