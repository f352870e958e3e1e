/*
 * Runs the clean-up, zip, folder and timestamp helpers against real files in temporary folders, so
 * results are read back from the disk. Message boxes are the exception: where a test expects one,
 * a ScriptedService made current by ScopedService catches its text. namesIn turns a folder into a
 * set of names to compare, and writeZip builds archives straight through libzip, so that
 * DescompactaArquivo can be fed entry names that CompactaArquivos is not seen to produce.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <ctime>
#include <set>

#include "lib/system_helpers.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Looks one level deep and counts subfolders and hidden files too. A set is used because
// directory_iterator gives no fixed order. A missing folder throws, so calling this also proves
// that the folder exists.
std::set<std::string> namesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A zip whose entries carry the names given, as an outside party could send it.
void writeZip(const fs::path& p, const std::vector<std::string>& names) {
  int code = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const auto& n : names) {
    // libzip keeps the pointer and reads the bytes only in zip_close, after the loop body has
    // ended, so the buffer must be static. The size less one leaves out the closing null, giving
    // entries of exactly 8 bytes.
    static const char data[] = "conteudo";
    zip_source_t* s = zip_source_buffer(z, data, sizeof data - 1, 0);
    ASSERT_GE(zip_file_add(z, n.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << n;
  }
  // The archive reaches the disk only here; until then the entries are just queued.
  ASSERT_EQ(zip_close(z), 0);
}

}  // namespace

TEST(DeletaArquivoAntigo, KeepsTwoLessThanTheCountAndOnlyMatchingFiles) {
  struct Case { int files; int deleted; };
  // A count of 30 keeps 28 files: 35 - 28 = 7 go, 29 - 28 = 1 goes, and with 28 or none there is
  // nothing to delete.
  const Case cases[] = {{35, 7}, {29, 1}, {28, 0}, {0, 0}};
  for (const auto& c : cases) {
    TempDir dir;
    const auto now = fs::file_time_type::clock::now();
    // File i is i hours old, so the highest numbers are the oldest; names run the other
    // way so that name order would pick the wrong ones.
    for (int i = 0; i < c.files; ++i) {
      // The extension alternates between cases, so the "*.zip" mask has to match ".ZIP" as well
      // for the counts to come out.
      const auto p = dir / ("Backup_" + std::to_string(1000 - i) + (i % 2 ? ".ZIP" : ".zip"));
      writeFile(p, "x");
      // Must follow writeFile, since writing sets the time to the present.
      fs::last_write_time(p, now - std::chrono::hours(i));
    }
    writeFile(dir / "antigo.txt", "x");
    // Older than the zips, so this file would be the first to go if the mask were ignored. The
    // folder made next matches the mask but is not a file; both must survive.
    fs::last_write_time(dir / "antigo.txt", now - std::chrono::hours(1000));
    fs::create_directory(dir / "pasta.zip");

    EXPECT_TRUE(lib::DeletaArquivoAntigo(dir.path(), "*.zip", 30));
    const auto left = namesIn(dir.path());
    // The 2 stands for the text file and the folder: 35 - 7 + 2 = 30.
    EXPECT_EQ(static_cast<int>(left.size()), c.files - c.deleted + 2) << c.files;
    EXPECT_TRUE(left.count("antigo.txt"));
    EXPECT_TRUE(left.count("pasta.zip"));
    for (int i = 0; i < c.files; ++i) {
      const std::string name = "Backup_" + std::to_string(1000 - i) + (i % 2 ? ".ZIP" : ".zip");
      // Checks which files went, not just how many: of 35, numbers 28 to 34 must be gone and 0 to
      // 27 still there.
      EXPECT_EQ(left.count(name) == 0, i >= c.files - c.deleted) << c.files << " " << name;
    }
  }
}

TEST(DeletaArquivoAntigo, MissingFolderShowsItsBoxAndAnswersTrue) {
  ui::ScriptedService boxes;
  ui::ScopedService installed(boxes);
  EXPECT_TRUE(lib::DeletaArquivoAntigo("/nao/existe/Backup", "*.zip", 30));
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the message is left open.
  EXPECT_EQ(boxes.lastText().rfind("Ação: Tentativa de deletar arquivo antigo.", 0), 0u);
}

TEST(VerificaDiretorioVazio, OnlyFilesCount) {
  struct Case { const char* what; std::vector<std::string> files; std::vector<std::string> folders; bool empty; };
  const Case cases[] = {
      {"nothing", {}, {}, true},
      {"only subfolders", {}, {"Remessa", "Retorno/2024"}, true},
      {"a file in a subfolder", {"Retorno/r.ret"}, {"Retorno"}, true},
      {"one hidden file", {".oculto"}, {}, false},
      {"one file", {"CB0101.REM"}, {"Retorno"}, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // Folders come first because the files of some cases are written inside them.
    for (const auto& f : c.folders) fs::create_directories(dir / f);
    for (const auto& f : c.files) writeFile(dir / f, "x");
    EXPECT_EQ(lib::VerificaDiretorioVazio(dir.path()), c.empty) << c.what;
  }
  // A folder that does not exist counts as empty, so true is no proof that it is there.
  EXPECT_TRUE(lib::VerificaDiretorioVazio("/nao/existe"));
}

TEST(Zip, RoundTripUnderBareNames) {
  TempDir dir;
  fs::create_directories(dir / "a" / "b");
  // The long run of one letter makes compression visible: the file has 100024 bytes, so an entry
  // merely stored would break the size check below.
  writeFile(dir / "a" / "dump.sql", "CREATE TABLE t (c int);\n" + std::string(100000, 'x'));
  writeFile(dir / "a" / "b" / "Nota São Paulo.xml", "<nfe/>");
  const fs::path zipFile = dir / "Backup_Vorlen.zip";
  writeFile(zipFile, "lixo que não é zip");  // made anew
  // The sources lie in different folders to show that only the bare names are kept. The missing
  // one is skipped without turning the answer to false.
  ASSERT_TRUE(lib::CompactaArquivos(
      {dir / "a" / "dump.sql", dir / "a" / "b" / "Nota São Paulo.xml", dir / "nao-existe.txt"}, zipFile));
  EXPECT_LT(fs::file_size(zipFile), 100000u);  // deflated

  ASSERT_TRUE(lib::DescompactaArquivo(zipFile, dir / "saida"));
  EXPECT_EQ(namesIn(dir / "saida"), (std::set<std::string>{"dump.sql", "Nota São Paulo.xml"}));
  EXPECT_EQ(readFile(dir / "saida" / "dump.sql"), readFile(dir / "a" / "dump.sql"));
  EXPECT_EQ(readFile(dir / "saida" / "Nota São Paulo.xml"), "<nfe/>");

  // With no source found the result is still a readable archive, and extracting it creates the
  // folder, or namesIn would throw.
  ASSERT_TRUE(lib::CompactaArquivos({dir / "nao-existe.txt"}, dir / "vazio.zip"));
  ASSERT_TRUE(lib::DescompactaArquivo(dir / "vazio.zip", dir / "vazio"));
  EXPECT_TRUE(namesIn(dir / "vazio").empty());

  EXPECT_FALSE(lib::CompactaArquivos({dir / "a" / "dump.sql"}, dir / "sem-pasta" / "x.zip"));
}

TEST(Zip, SubfoldersOfAnArchiveAreKept) {
  TempDir dir;
  // Covers a folder entry, backslashes as separators and a leading "./"; all must end up as
  // ordinary paths under the target.
  writeZip(dir / "schemas.zip", {"Schemas/", "Schemas/nfse.xsd", "Schemas\\v2\\tipos.xsd", "./leia.txt"});
  ASSERT_TRUE(lib::DescompactaArquivo(dir / "schemas.zip", dir / "NFS-e"));
  EXPECT_EQ(readFile(dir / "NFS-e" / "Schemas" / "nfse.xsd"), "conteudo");
  EXPECT_EQ(readFile(dir / "NFS-e" / "Schemas" / "v2" / "tipos.xsd"), "conteudo");
  EXPECT_EQ(readFile(dir / "NFS-e" / "leia.txt"), "conteudo");
}

TEST(Zip, EntriesLeavingTheFolderRefuseTheArchive) {
  ui::ScriptedService boxes;
  ui::ScopedService installed(boxes);
  const char* hostile[] = {"../fora.txt", "a/../../fora.txt", "..\\fora.txt", "/tmp/fora.txt",
                           "C:\\Windows\\fora.txt", "\\fora.txt"};
  for (const char* name : hostile) {
    TempDir dir;
    // The good entry comes first, so extracting while checking would leave it behind. Its absence
    // shows that one bad name stops the archive before anything is written.
    writeZip(dir / "x.zip", {"bom.txt", name});
    // Without this the text from the previous name could satisfy the check.
    boxes.clear();
    // The target lies two levels down so that "../fora.txt" would land in "alvo", still inside the
    // temporary folder and where the check below looks.
    EXPECT_FALSE(lib::DescompactaArquivo(dir / "x.zip", dir / "alvo" / "dentro")) << name;
    EXPECT_FALSE(fs::exists(dir / "alvo" / "dentro" / "bom.txt")) << name;  // nothing written
    EXPECT_FALSE(fs::exists(dir / "alvo" / "fora.txt")) << name;
    EXPECT_EQ(boxes.lastText().rfind("Ação: Tentativa de descompactação do arquivo " + (dir / "x.zip").string(), 0),
              0u)
        << boxes.lastText();
  }
  TempDir dir;
  writeFile(dir / "quebrado.zip", "não é zip");
  EXPECT_FALSE(lib::DescompactaArquivo(dir / "quebrado.zip", dir / "alvo"));
}

TEST(ExcluiDiretorio, DeletesTheWholeTree) {
  TempDir dir;
  fs::create_directories(dir / "NFe" / "2024" / "XML");
  writeFile(dir / "NFe" / "2024" / "XML" / "n.xml", "x");
  writeFile(dir / "NFe" / ".oculto", "x");
  EXPECT_TRUE(lib::ExcluiDiretorio((dir / "NFe").string() + "/"));
  EXPECT_FALSE(fs::exists(dir / "NFe"));
  // Deleting what is already gone answers false, unlike DeletaArquivoAntigo on a missing folder.
  EXPECT_FALSE(lib::ExcluiDiretorio(dir / "NFe"));  // no longer there
  EXPECT_FALSE(lib::ExcluiDiretorio("/"));
  EXPECT_FALSE(lib::ExcluiDiretorio(""));
  EXPECT_TRUE(fs::exists(dir.path()));
}

TEST(RetornaDataArquivo, LastWriteInLocalTime) {
  TempDir dir;
  writeFile(dir / "a.txt", "x");
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  // tm counts months from 0, so 2 is March, while the expected DateTime below says 3.
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 30;
  tm.tm_sec = 15;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  tm.tm_isdst = -1;
  const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&tm));
  fs::last_write_time(dir / "a.txt", std::chrono::file_clock::from_sys(sys));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(lib::RetornaDataArquivo(dir / "a.txt"), (rtl::DateTime{{2024, 3, 5}, {14, 30, 15, 0}}));
  EXPECT_THROW(lib::RetornaDataArquivo(dir / "nao-existe"), std::runtime_error);
}
