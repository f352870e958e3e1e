/*
 * Exercises the INI class through real files in a temporary folder and, in the last test, through
 * text held in memory. Most cases write a small file, edit it through the object, save, and
 * compare the bytes on disk, so order, comments and line ends are checked along with the values.
 * Both line-end styles occur: the shared sample uses CR LF, the short files LF.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ini/ini.h"
#include "platform/testing/testing.h"

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// Packs the awkward cases together: a comment before any section, blanks around "=", an empty
// value, a blank line between sections, a key with a space, and a value holding "=", ";", quotes
// and a backslash.
const char* kSample =
    "; estação do caixa\r\n"
    "[Filial 1]\r\n"
    "Nome=Loja Centro\r\n"
    "Host = Q1hGa2V5\r\n"
    "Senha=\r\n"
    "\r\n"
    "[Outros]\r\n"
    "Backup Local=NAO\r\n"
    "Nota=a=b;c \"x\" \\n\r\n";

}  // namespace

TEST(IniFile, ReadsLikeWindows) {
  TempDir dir;
  writeFile(dir / "Vorlen.ini", kSample);
  ini::IniFile f(dir / "Vorlen.ini");

  struct Case { const char* section; const char* key; const char* value; };
  const Case cases[] = {
      {"Filial 1", "Nome", "Loja Centro"},
      {"FILIAL 1", "nome", "Loja Centro"},       // names without regard to case
      {"Filial 1", "Host", "Q1hGa2V5"},         // blanks around key and value dropped
      {"Filial 1", "Senha", ""},
      {"Filial 1", "Porta", ""},                // missing key
      {"Filial 2", "Nome", ""},                 // missing section
      {"outros", "BACKUP LOCAL", "NAO"},
      {"Outros", "Nota", "a=b;c \"x\" \\n"},    // value untouched: no quotes, no escapes
  };
  for (const auto& c : cases)
    EXPECT_EQ(f.readString(c.section, c.key), c.value) << c.section << "/" << c.key;

  EXPECT_EQ(f.readString("Filial 1", "Porta", "3306"), "3306");
  // The default stands in for a missing key only. valueExists() tells the two cases apart, as the
  // lines below show.
  EXPECT_EQ(f.readString("Filial 1", "Senha", "x"), "");  // present but empty: not the default
  EXPECT_TRUE(f.valueExists("filial 1", "SENHA"));
  EXPECT_FALSE(f.valueExists("Filial 1", "Porta"));
  EXPECT_TRUE(f.sectionExists("OUTROS"));
  EXPECT_EQ(f.sections(), (std::vector<std::string>{"Filial 1", "Outros"}));
  // The blank line that closes the section is stored with it but is not listed as a key.
  EXPECT_EQ(f.keys("Filial 1"), (std::vector<std::string>{"Nome", "Host", "Senha"}));
}

// Opening a missing path creates nothing and raises no error; the file appears with save().
TEST(IniFile, AbsentFileIsEmptyAndSaveCreatesIt) {
  TempDir dir;
  ini::IniFile f(dir / "novo.ini");
  EXPECT_TRUE(f.sections().empty());
  EXPECT_EQ(f.readString("Filial 1", "Nome"), "");
  f.writeString("Filial 1", "Nome", "Loja");
  f.writeString("Filial 1", "Porta", "3306");
  f.writeString("Outros", "Backup Local", "SIM");
  f.save();
  // A second object reads the file back, so the result comes from the disk and not from the first
  // object's memory.
  ini::IniFile again(dir / "novo.ini");
  EXPECT_EQ(again.readString("filial 1", "porta"), "3306");
  EXPECT_EQ(again.sections(), (std::vector<std::string>{"Filial 1", "Outros"}));
}

TEST(IniFile, RewriteKeepsOrderCommentsLineEndsAndCaseOfNames) {
  TempDir dir;
  writeFile(dir / "Vorlen.ini", kSample);
  ini::IniFile f(dir / "Vorlen.ini");
  // The call says "host", yet the file keeps "Host". The blanks around its "=" go, because the
  // line is rebuilt from key and value.
  f.writeString("FILIAL 1", "host", "bm92bw");        // existing key: replaced in place
  // Goes between "Senha=" and the blank line, so the gap before [Outros] stays.
  f.writeString("Filial 1", "Porta", "3306");         // new key: after the last key
  f.writeString("Impressao", "Cupom Fiscal", "EPS");  // new section: at the end
  f.save();
  EXPECT_EQ(readFile(dir / "Vorlen.ini"),
            "; estação do caixa\r\n"
            "[Filial 1]\r\n"
            "Nome=Loja Centro\r\n"
            "Host=bm92bw\r\n"
            "Senha=\r\n"
            "Porta=3306\r\n"
            "\r\n"
            "[Outros]\r\n"
            "Backup Local=NAO\r\n"
            "Nota=a=b;c \"x\" \\n\r\n"
            "[Impressao]\r\n"
            "Cupom Fiscal=EPS\r\n");
}

TEST(IniFile, EraseAndDelete) {
  TempDir dir;
  writeFile(dir / "a.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\nw=4\n");
  ini::IniFile f(dir / "a.ini");
  f.eraseSection("b");
  // Both names differ in case from the file, and x=1 is still the line removed.
  f.deleteKey("a", "X");
  f.deleteKey("A", "nada");   // missing key: nothing happens
  f.eraseSection("nada");
  f.save();
  EXPECT_EQ(readFile(dir / "a.ini"), "[A]\ny=2\n[C]\nw=4\n");
}

// [a] repeats [A], so x=3 can never be reached by name.
TEST(IniFile, FirstOfRepeatedSectionOrKeyWins) {
  TempDir dir;
  writeFile(dir / "a.ini", "[A]\nx=1\nx=2\n[a]\nx=3\n");
  ini::IniFile f(dir / "a.ini");
  EXPECT_EQ(f.readString("A", "x"), "1");
  // The write must hit the same line that the read finds, the first x of the first section;
  // otherwise the next read would still give "1".
  f.writeString("A", "X", "9");
  EXPECT_EQ(f.readString("a", "x"), "9");
}

TEST(IniFile, RefusesTextThatWouldBreakTheFile) {
  TempDir dir;
  ini::IniFile f(dir / "a.ini");
  // Written as is, this value would come back from the file as a second key, "nova".
  EXPECT_THROW(f.writeString("A", "k", "linha\nnova=1"), std::invalid_argument);
  EXPECT_THROW(f.writeString("A", "k=x", "1"), std::invalid_argument);
  EXPECT_THROW(f.writeString("A]", "k", "1"), std::invalid_argument);
  // The refused calls did not even create the section.
  EXPECT_FALSE(f.sectionExists("A"));
}

TEST(IniFile, FailedSaveThrowsAndLeavesNoTemporaryFile) {
  TempDir dir;
  // The temporary file belongs in this missing folder, so opening it is the step that fails.
  ini::IniFile f(dir / "falta" / "a.ini");  // folder does not exist
  f.writeString("A", "x", "1");
  EXPECT_THROW(f.save(), std::runtime_error);

  writeFile(dir / "a.ini", "[A]\nx=1\n");
  ini::IniFile g(dir / "a.ini");
  g.writeString("A", "x", "2");
  g.save();
  int entries = 0;
  // Counts what is left in the folder; a forgotten temporary file would make it 2.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);  // the temporary file was renamed over the old one
  EXPECT_EQ(readFile(dir / "a.ini"), "[A]\nx=2\n");
}

namespace {
// Text in memory follows the same parsing and editing rules as a file.
TEST(IniFile, TextInMemoryNeverTouchesTheDisk) {
  ini::IniFile f = ini::IniFile::fromText("; notas\r\n[Cedente]\r\nNome = Auto Peças\r\n[Banco]\r\nNumero=1\r\n");
  EXPECT_EQ(f.readString("cedente", "NOME"), "Auto Peças");
  EXPECT_TRUE(f.path().empty());
  f.writeString("Banco", "CNAB", "0");
  // CR LF was learnt from the first line of the text, so the added CNAB line ends that way too.
  EXPECT_EQ(f.text(), "; notas\r\n[Cedente]\r\nNome=Auto Peças\r\n[Banco]\r\nNumero=1\r\nCNAB=0\r\n");
  EXPECT_THROW(f.save(), std::runtime_error);  // no file to write to
  // No lines means no line ends either: the result is empty, not a lone line break.
  EXPECT_EQ(ini::IniFile::fromText("").text(), "");
}
}  // namespace
