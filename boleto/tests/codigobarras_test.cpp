// Barcode, digitable line and due-date factor against the published FEBRABAN rules.
#include <gtest/gtest.h>

#include "boleto/RUDaBoleto.h"
#include "referencia.h"

namespace boleto {
namespace {

using rtl::Date;

// The factor counts days from 7 October 1997: 2 July 2000 is day 999 and gives "0999", the next
// day "1000". After "9999" on 21 February 2025 the count goes back to 1000, not to 0, so one
// factor stands for dates 9000 days apart. The base day, a day before it and an empty date all
// give "0000".
TEST(FatorDeVencimento, CicloDe9000DiasRecomecaEm1000) {
  TRUDaBoleto boleto;
  auto& banco = boleto.Banco().BancoClass();
  struct {
    Date data;
    const char* fator;
  } casos[] = {{{2000, 7, 3}, "1000"}, {{2025, 2, 21}, "9999"}, {{2025, 2, 22}, "1000"}, {{2025, 2, 23}, "1001"},
               {{2000, 7, 2}, "0999"}, {{2024, 12, 14}, "9930"}, {{1997, 10, 7}, "0000"}, {{1997, 10, 6}, "0000"},
               {{2049, 10, 13}, "9999"}, {{2049, 10, 14}, "1000"}, {{}, "0000"}};
  for (const auto& c : casos) EXPECT_EQ(banco.FatorDeVencimento(c.data), c.fator) << rtl::toIsoText(c.data);
  // The same rule computed from calendar dates by the reference.
  for (int ano : {2001, 2010, 2024, 2025, 2030}) {
    // February and June 2025 fall on either side of the restart: the 15th gives 9993 in the one
    // and 1113 in the other.
    for (unsigned mes : {1u, 2u, 6u, 12u}) {
      Date d{ano, static_cast<int>(mes), 15};
      EXPECT_EQ(banco.FatorDeVencimento(d), referencia::fator(ano, mes, 15)) << rtl::toIsoText(d);
    }
  }
}

// A layout with a fixed free field, as every bank supplies one.
class BancoDeTeste : public TRUDaBancoClass {
 public:
  explicit BancoDeTeste(TRUDaBanco& b) : TRUDaBancoClass(b) {
    Numero = 237;
    Nome = "Teste";
  }
  // Public, so that a test can swap in a field of another length or content between two calls on
  // the same layout.
  std::string campoLivre = "1234567890123456789012345";
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo&) override { return campoLivre; }
};

// The 44 positions are bank (3), currency (1), general check digit (1), due-date factor (4), cents
// (10) and free field (25). 1234.56 therefore stands as 123456 cents, zero-filled on the left to
// ten digits.
TEST(CodigoDeBarras, CamposNasPosicoesEDigitoGeral) {
  TRUDaBoleto boleto;
  BancoDeTeste banco(boleto.Banco());
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  t.SetVencimento(Date{2024, 12, 14});
  t.SetValorDocumento(rtl::Decimal::fromDouble(1234.56));
  const std::string cb = banco.MontarCodigoBarras(t);
  ASSERT_EQ(cb.size(), 44u);
  EXPECT_EQ(cb.substr(0, 3), "237");
  EXPECT_EQ(cb[3], '9');
  EXPECT_EQ(cb.substr(5, 4), "9930");
  EXPECT_EQ(cb.substr(9, 10), "0000123456");
  EXPECT_EQ(cb.substr(19, 25), banco.campoLivre);
  // The check digit at index 4 is worked out from the other 43 digits, so it is left out of what
  // the reference receives.
  EXPECT_EQ(cb[4], referencia::digitoGeral(cb.substr(0, 4) + cb.substr(5)));

  TRUDaTitulo& semData = boleto.CriarTituloNaLista();
  EXPECT_EQ(banco.MontarCodigoBarras(semData).substr(5, 4), "0000");
}

TEST(CodigoDeBarras, RestoZeroOuUmDaDigitoUm) {
  TRUDaBoleto boleto;
  auto& banco = boleto.Banco().BancoClass();
  int vistos = 0;
  for (int i = 0; i < 200 && vistos < 6; ++i) {
    std::string corpo = "0019" + std::to_string(100000000 + i * 7919) + std::string(30, '3');
    corpo = corpo.substr(0, 43);
    // Weights run 2 to 9 from the right and start over. For i = 0 the sum is 568, remainder 7, so
    // that body is skipped.
    int soma = 0, peso = 2;
    for (auto it = corpo.rbegin(); it != corpo.rend(); ++it) {
      soma += (*it - '0') * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    // Eleven less the remainder would give 11 or 10 here, which do not fit one position, so the
    // rule puts 1. Other remainders are not this test's concern.
    if (soma % 11 > 1) continue;
    ++vistos;
    EXPECT_EQ(banco.DigitoVerificadorCodigoBarras(corpo), "1") << corpo;
  }
  // Without this the test would pass even if no body had reached the check.
  EXPECT_GT(vistos, 0);
}

TEST(CodigoDeBarras, SoSai44DigitosOuUmErro) {
  TRUDaBoleto boleto;
  BancoDeTeste banco(boleto.Banco());
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  t.SetVencimento(Date{2025, 2, 22});
  t.SetValorDocumento(rtl::Decimal::fromDouble(87.9));
  // Gives the text of the refusal, or an empty string when the barcode is built, so success and
  // failure compare alike.
  auto erro = [&]() -> std::string {
    try {
      banco.MontarCodigoBarras(t);
    } catch (const ERUDaBoletoException& e) {
      return e.what();
    }
    return {};
  };
  const std::string certo = "; o código de barras tem 44 dígitos. Confira convênio, carteira e nosso número.";
  struct {
    // Nineteen digits come before the free field, so 24 make 43 and none leaves 19. The row with
    // blanks has the right length, 20 + 5, and is refused for its content.
    std::string livre, erro;
  } casos[] = {{std::string(25, '7'), ""},
               {std::string(24, '7'), "Código de barras do Teste inválido: 43 dígitos" + certo},
               {std::string(26, '7'), "Código de barras do Teste inválido: 45 dígitos" + certo},
               {std::string(20, '7') + "  123", "Código de barras do Teste inválido: 44 caracteres, não só dígitos" + certo},
               {"", "Código de barras do Teste inválido: 19 dígitos" + certo}};
  for (const auto& c : casos) {
    banco.campoLivre = c.livre;
    EXPECT_EQ(erro(), c.erro) << "[" << c.livre << "]";
  }
  // The base layout has no free field: it never hands out its 19 digits.
  EXPECT_THROW(boleto.Banco().BancoClass().MontarCodigoBarras(t), ERUDaBoletoException);
  // A face value beyond ten digits of cents is refused, not cut to its first digits.
  banco.campoLivre = std::string(25, '7');
  // 99,999,999.99 is 9999999999 cents, the largest that fits ten positions; one cent more is
  // refused with a message of its own.
  t.SetValorDocumento(rtl::Decimal::fromDouble(99999999.99));
  EXPECT_EQ(banco.MontarCodigoBarras(t).substr(9, 10), "9999999999");
  t.SetValorDocumento(rtl::Decimal::fromDouble(100000000.00));
  EXPECT_EQ(erro(), "Valor do documento acima do máximo do código de barras (99.999.999,99)");
  EXPECT_NO_THROW(banco.ConferirCodigoBarras(std::string(44, '1')));
  EXPECT_THROW(banco.ConferirCodigoBarras(std::string(31, '1')), ERUDaBoletoException);
}

TEST(LinhaDigitavel, CamposEDigitosDoModulo10) {
  TRUDaBoleto boleto;
  BancoDeTeste banco(boleto.Banco());
  const char* campos[] = {"1234567890123456789012345", "0000000000000000000000000", "9999999999999999999999999",
                          "0012345000000000123400017"};
  for (const char* livre : campos) {
    banco.campoLivre = livre;
    TRUDaTitulo& t = boleto.CriarTituloNaLista();
    t.SetVencimento(Date{2025, 2, 22});
    t.SetValorDocumento(rtl::Decimal::fromDouble(87.9));
    const std::string cb = banco.MontarCodigoBarras(t);
    const std::string linha = banco.MontarLinhaDigitavel(cb, &t);
    // 47 digits plus three dots and four spaces.
    EXPECT_EQ(linha.size(), 54u);
    EXPECT_EQ(linha, referencia::linhaDigitavel(cb)) << livre;
    EXPECT_EQ(linha.substr(0, 4), "2379");
    EXPECT_EQ(linha[5], '.');
  }
}

// The conversion on the bank gives the same line as the reference without its dots and spaces,
// hence 47 characters instead of 54.
TEST(LinhaDigitavel, ConversaoDoBancoDevolve47Digitos) {
  TRUDaBoleto boleto;
  const std::string cb = "23793381286000782713695000063305975520000370000";
  const std::string cb44 = cb.substr(0, 44);
  const std::string digitos = boleto.Banco().ConverterCodigoBarrasITF25ParaLinhaDigitavel(cb44);
  ASSERT_EQ(digitos.size(), 47u);
  std::string esperado;
  for (char c : referencia::linhaDigitavel(cb44))
    if (c >= '0' && c <= '9') esperado += c;
  EXPECT_EQ(digitos, esperado);
  // A short code does not read past its end.
  EXPECT_EQ(boleto.Banco().ConverterCodigoBarrasITF25ParaLinhaDigitavel("2379").size(), 47u);
}

}  // namespace
}  // namespace boleto
