// The lines of a return file as the readers get them: split at CR LF, LF or CR, accented
// lines in UTF-8, short lines padded; the same from a stream and from a file; the ASCII
// lines where the column readers cut them by bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/RUDaArquivoRetorno.h"
#include "boleto/RUDaBoletoUtil.h"

namespace boleto {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> linhasDe(const TArquivoRetorno& a) { return {a.begin(), a.end()}; }

fs::path gravar(const std::string& nome, const std::string& bytes) {
  const fs::path p = fs::temp_directory_path() / ("vorlen_ret_" + std::to_string(getpid()) + "_" + nome);
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

TEST(ArquivoRetorno, LinhasComoOArquivoAsTem) {
  const std::string crSo = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "linha " + std::to_string(i) + "\r";
    return s;
  }();
  const struct {
    const char* caso;
    std::string bytes;
    std::vector<std::string> linhas;
  } casos[] = {
      {"vazio", "", {}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF", "ab\ncd", {"ab", "cd"}},
      {"CR", "ab\rcd\r", {"ab", "cd"}},
      {"misturadas e vazias", "a\r\n\nb\r\rc\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
      {"só quebras", "\r\n\r\n", {"", ""}},
      {"Windows-1252", "S\xC3O PAULO\r\nJOS\xC9", {"S\xC3\x83O PAULO", "JOS\xC3\x89"}},
      {"UTF-8 com marca", "\xEF\xBB\xBFS\xC3\x83O\nX", {"S\xC3\x83O", "X"}},
      {"marca só no início", "a\n\xEF\xBB\xBF", {"a", "\xC3\xAF\xC2\xBB\xC2\xBF"}},
  };
  for (const auto& c : casos) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(linhasDe(TArquivoRetorno::Ler(in)), c.linhas) << c.caso;
    const fs::path p = gravar("casos", c.bytes);
    EXPECT_EQ(linhasDe(TArquivoRetorno::Ler(p)), c.linhas) << c.caso;
    fs::remove(p);
  }
  std::istringstream in(crSo);
  const TArquivoRetorno a = TArquivoRetorno::Ler(in);
  ASSERT_EQ(a.size(), 3000u);
  EXPECT_EQ(a[2999], "linha 2999");
  EXPECT_THROW(TArquivoRetorno::Ler(fs::temp_directory_path() / "vorlen_ret_nao_existe"), ERUDaBoletoException);
}

TEST(ArquivoRetorno, LinhasAsciiOndeAsColunasSaoCortadasPorBytes) {
  std::istringstream in("0123456789\r\nab\r\nA\xC7\xC3O\r\n12\r\n   \r\n\r\n");
  TArquivoRetorno a = TArquivoRetorno::Ler(in);
  a.DescartarBrancosNoFim();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_TRUE(a.TextoAscii().Contem(a[0]));
  EXPECT_TRUE(a.TextoAscii().Contem(a[1]));
  EXPECT_FALSE(a.TextoAscii().Contem(a[2]));  // converted: a text of its own

  EXPECT_EQ(a.Completar(9), 0u);  // the first line is longer: nothing changes
  EXPECT_EQ(a[1], "ab");
  EXPECT_EQ(a.Completar(10), a.size());
  EXPECT_EQ(linhasDe(a), (std::vector<std::string>{"0123456789", "ab        ", "A\xC3\x87\xC3\x83O      ", "12        "}));
  EXPECT_TRUE(a.TextoAscii().Contem(a[0]));
  EXPECT_TRUE(a.CompletadasAscii().Contem(a[1]));
  EXPECT_TRUE(a.CompletadasAscii().Contem(a[3]));
  EXPECT_FALSE(a.CompletadasAscii().Contem(a[2]) || a.TextoAscii().Contem(a[2]));
  EXPECT_EQ(a.Completar(12), a.size());  // padded again, from the padded lines
  EXPECT_EQ(a[1], "ab          ");
  EXPECT_EQ(a[3], "12          ");
  EXPECT_EQ(Len(a[2]), 12u);

  const TArquivoRetorno dados({"abc", "\xC3\xA7", ""});  // texts given as they are
  EXPECT_EQ(linhasDe(dados), (std::vector<std::string>{"abc", "\xC3\xA7", ""}));
  EXPECT_TRUE(dados.TextoAscii().Contem(dados[0]));
  EXPECT_FALSE(dados.TextoAscii().Contem(dados[1]));
}

TEST(ArquivoRetorno, ArquivoCortadoDuranteALeituraFalha) {
  const long pagina = sysconf(_SC_PAGESIZE);
  std::string bytes;
  while (bytes.size() < static_cast<std::size_t>(4 * pagina)) bytes += std::string(400, '1') + "\r\n";
  const fs::path p = gravar("cortado", bytes);
  const TArquivoRetorno a = TArquivoRetorno::Ler(p);
  EXPECT_FALSE(a.Falhou());
  const std::size_t ultima = a.size() - 1;
  fs::resize_file(p, 100);  // another program cuts the file short
  EXPECT_EQ(a[0][5], '1');
  EXPECT_EQ(a[ultima][5], '\0');  // what is gone reads as nothing, and the file failed
  EXPECT_TRUE(a.Falhou());
  fs::remove(p);
}

}  // namespace
}  // namespace boleto
