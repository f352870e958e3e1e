// The column readers of the return files: a line of the return being read that is ASCII
// text is cut where its bytes stand; any other text (another line, a line with accented
// letters) by characters. Both ways must read the same values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boleto/RUDaBoleto.h"

namespace boleto {
namespace {

struct Colunas : TRUDaBancoClass {
  using TRUDaBancoClass::Col;
  using TRUDaBancoClass::ColDDMMYY;
  using TRUDaBancoClass::ColInteiro;
  using TRUDaBancoClass::ColVista;
  using TRUDaBancoClass::ValorCentavos;
};

struct Leitura {
  std::string texto, vista;
  std::int64_t inteiro = 0;
  std::int64_t centavos = 0;
  rtl::Date data;
};

Leitura ler(std::string_view linha, std::size_t pos, std::size_t len) {
  Leitura r;
  r.texto = Colunas::Col(linha, pos, len);
  std::string copia;
  r.vista = std::string(Colunas::ColVista(linha, pos, len, copia));
  r.inteiro = Colunas::ColInteiro(linha, pos, len, -99);
  r.centavos = Colunas::ValorCentavos(linha, pos, len).raw();
  r.data = Colunas::ColDDMMYY(linha, pos);
  return r;
}

TEST(ColunasDoRetorno, LinhaDoRetornoLidaComoQualquerTexto) {
  // Blanks, signs, numbers too long, dates, a line shorter than the field, an empty one,
  // accented letters before and inside the field.
  const std::vector<std::string> linhas = {
      "1  00012345  -42 +7 1 2 150325 999999999999999999999 310225 x",
      "10",
      "",
      "0000000000001234567890123",
      " 12345678 9 1234567/ 87654321:0 1234567890123456",
      "A\xC3\xA7" "a\xC3\xAD 00150 120325 -5",
      "     ",
  };
  const std::size_t posicoes[] = {0, 1, 2, 3, 4, 12, 14, 17, 21, 24, 30, 36, 52, 58, 61, 62, 80};
  const std::size_t larguras[] = {0, 1, 2, 3, 6, 8, 9, 10, 13, 16, 19, 25};
  const TArquivoRetorno arquivo(linhas);
  const TRUDaBancoClass::TLinhasRetorno leitura(arquivo);
  for (const std::string_view linha : arquivo) {
    const std::string outra(linha);  // the same text, not a line of the return being read
    for (std::size_t pos : posicoes)
      for (std::size_t len : larguras) {
        const Leitura a = ler(linha, pos, len), b = ler(outra, pos, len);
        const std::string caso = "'" + outra + "' " + std::to_string(pos) + "," + std::to_string(len);
        EXPECT_EQ(a.texto, b.texto) << caso;
        EXPECT_EQ(a.vista, b.vista) << caso;
        EXPECT_EQ(a.texto, b.vista) << caso;
        EXPECT_EQ(a.inteiro, b.inteiro) << caso;
        EXPECT_EQ(a.centavos, b.centavos) << caso;
        EXPECT_EQ(a.data, b.data) << caso;
      }
  }
  // What they read, on the return's own lines.
  const std::string_view l = arquivo[0];
  EXPECT_EQ(Colunas::Col(l, 4, 8), "00012345");
  EXPECT_EQ(Colunas::ValorCentavos(l, 2, 12).raw(), 12345 * 100);  // blanks around the cents
  EXPECT_EQ(Colunas::ColInteiro(l, 14, 4, 0), -42);
  EXPECT_EQ(Colunas::ColInteiro(l, 18, 3, 0), 7);
  EXPECT_EQ(Colunas::ColInteiro(l, 21, 3, 0), 0);          // "1 2" is no number
  EXPECT_EQ(Colunas::ValorCentavos(l, 14, 4).raw(), -4200);  // a signed amount
  EXPECT_EQ(Colunas::ColInteiro(l, 32, 21, 0), 0);          // more than 18 digits
  EXPECT_EQ(Colunas::ColDDMMYY(l, 25), (rtl::Date{2025, 3, 15}));
  EXPECT_EQ(Colunas::ColDDMMYY(l, 54), (rtl::Date{}));  // 31 February
  EXPECT_EQ(Colunas::Col(arquivo[1], 2, 4), "0   ");    // blanks past the end of the line
  EXPECT_EQ(Colunas::Col(arquivo[5], 3, 3), "a\xC3\xAD ");  // characters, not bytes
  EXPECT_EQ(Colunas::ValorCentavos(arquivo[5], 6, 5).raw(), 150 * 100);
  EXPECT_EQ(Colunas::ColDDMMYY(arquivo[5], 12), (rtl::Date{2025, 3, 12}));
  EXPECT_EQ(Colunas::ValorCentavos(arquivo[3], 10, 16).raw(), 1234567890123LL * 100);
  EXPECT_EQ(Colunas::ValorCentavos(arquivo[4], 33, 16).raw(), 1234567890123456LL * 100);
  EXPECT_EQ(Colunas::ValorCentavos(arquivo[4], 1, 11).raw(), 0);   // "12345678 9" is no number
  EXPECT_EQ(Colunas::ValorCentavos(arquivo[4], 20, 10).raw(), 0);  // nor "/ 87654321"
}

TEST(ColunasDoRetorno, CarteiraENossoNumeroLidosDoArquivo) {
  TRUDaBoleto b;
  b.Banco().BancoClass().TamanhoCarteira = 3;
  b.Banco().BancoClass().TamanhoMaximoNossoNum = 11;
  TRUDaTitulo& t = b.CriarTituloNaLista();
  struct {
    const char* carteira;
    const char* guardada;
  } carteiras[] = {{"17", "017"},    {"+12", "012"}, {"-3", "-3"},      {"0012", "012"},
                   {"12345", "123"}, {"", ""},       {"1 2", "1 2"},    {"  09", "009"},
                   {"0000000000000000000001", "0000000000000000000001"}};  // more than 18 digits: kept
  for (const auto& c : carteiras) {
    t.SetCarteira("x");
    t.SetCarteira(c.carteira);
    EXPECT_EQ(t.Carteira(), c.guardada) << c.carteira;
  }
  struct {
    const char* lido;
    const char* guardado;
  } numeros[] = {{"0001234567-8", "00012345678"}, {"  42 ", "00000000042"}, {"", "00000000000"},
                 {"12345678901", "12345678901"}};
  for (const auto& n : numeros) {
    t.SetNossoNumero(n.lido);
    EXPECT_EQ(t.NossoNumero(), n.guardado) << n.lido;
  }
  EXPECT_THROW(t.SetNossoNumero("123456789012"), ERUDaBoletoException);
  EXPECT_EQ(t.NossoNumero(), "12345678901");  // a refused number leaves the one before
}

}  // namespace
}  // namespace boleto
