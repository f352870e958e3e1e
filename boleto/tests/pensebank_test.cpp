// Pense Bank on Banco do Brasil's rules: name, barcode free field by agreement length,
// assignor code without check digits, the agreement and wallet it requires.
#include "boleto/banks/RUDaBancoPenseBank.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;

// Exercises Pense Bank, which answers with Banco do Brasil's number and barcode rules under its
// own name. The first test runs agreements of four to seven digits through barcode and typed line,
// and the second covers the printed assignor code and the data that must be present. Each refusal
// is provoked with the other requirements met, so the message names the item under test. At the
// end the same boleto is switched to Banco do Brasil to show what differs.
class PenseBank : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobPenseBankAPI);
    boleto.Cedente().SetAgencia("1234");
    boleto.Cedente().SetConta("0012345");
  }
};

TEST_F(PenseBank, CodigoDeBarrasPorConvenio) {
  EXPECT_EQ(banco().Nome, "Pense Bank");
  EXPECT_EQ(boleto.Banco().Numero(), 1);
  EXPECT_EQ(boleto.Banco().Digito(), 9);
  EXPECT_EQ(banco().GetLocalPagamento(), "Pagar preferencialmente nas agencias do Pense Bank");
  struct {
    const char* convenio;
    const char* carteira;
    const char* nn;
    // Each free field adds up to 25 digits. A seven-digit agreement takes the last ten digits of
    // the number, so 12345678901 loses its first. A four-digit one uses 7 digits of number, then
    // agency, account and wallet. A shorter agreement is padded to six, as in 012345.
    std::string livre;
  } casos[] = {
      {"1234567", "17", "12345678901", "000000" "1234567" "2345678901" "17"},
      {"1234567", "17", "42", "000000" "1234567" "0000000042" "17"},
      {"1234", "18", "42", "1234" "0000042" "1234" "00012345" "18"},
      {"123456", "18", "12345678901234", "123456" "00012345678901234" "21"},
      {"123456", "11", "42", "123456" "00042" "1234" "00012345" "11"},
      {"12345", "11", "42", "012345" "00042" "1234" "00012345" "11"},
  };
  std::set<char> gerais;
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2025, 2, 23}, Date{2030, 1, 1}};
  int i = 0;
  for (const auto& c : casos) {
    for (const Date& v : vencimentos) {
      boleto.Cedente().Convenio = c.convenio;
      TRUDaTitulo& t = titulo(c.carteira, c.nn, 19.9 + i, v);
      const std::string cb = banco().MontarCodigoBarras(t);
      EXPECT_EQ(cb, codigoBarras("001", t, c.livre)) << c.convenio << "/" << c.carteira;
      EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
      gerais.insert(cb[4]);
      ++i;
    }
  }
  EXPECT_GE(gerais.size(), 3u);
  // No value and no due date: ten zeros and the factor 0000.
  boleto.Cedente().Convenio = "1234567";
  TRUDaTitulo& zero = titulo("17", "1", 0.0);
  zero.SetVencimento(Date{});
  EXPECT_EQ(banco().MontarCodigoBarras(zero).substr(5, 14), std::string(14, '0'));
}

TEST_F(PenseBank, CodigoDoCedenteEConvenioObrigatorio) {
  boleto.Cedente().Convenio = "1234567";
  TRUDaTitulo& t = titulo("17", "1");
  // Leading zeros of the account are dropped in print.
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "1234/12345");
  boleto.Cedente().SetConta("ABC");
  // An account without a numeric value prints as 0 and raises no error.
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "1234/0");
  boleto.Cedente().Convenio.clear();
  try {
    banco().MontarCodigoBarras(t);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Pense Bank requer que o Convênio do Cedente seja informado.");
  }
  // The agreement is put back so that the missing wallet is what stops the next call.
  boleto.Cedente().Convenio = "1234567";
  TRUDaTitulo& semCarteira = boleto.CriarTituloNaLista();
  try {
    banco().MontarCodigoBarras(semCarteira);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Pense Bank requer que a carteira seja informada antes do Nosso Número.");
  }
  // Banco do Brasil itself prints the check digits.
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  // Replaces the ABC left from above, which would still print as 0.
  boleto.Cedente().SetConta("0012345");
  boleto.Cedente().ContaDigito = "8";
  TRUDaTitulo& bb = titulo("17", "1");
  EXPECT_EQ(banco().Nome, "Banco do Brasil");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(bb), "1234-3/12345-8");
}

}  // namespace
}  // namespace boleto
