// Banco Mercantil: nosso-número digit, barcode and line, CNAB 400 records, return through
// the base reader.

#include "boleto/banks/RUDaBancoMercantil.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Sends one bank's rules through the slip component and compares the results with values built
// separately, by reference functions or written out column by column. SetUp selects the bank under
// a fixed clock and gives the assignor codes whose digits reappear in the expected strings. The
// first test goes from title to number, check digit, barcode and typed line. The second writes two
// titles to a memory stream, reads the records back by column, then gives the same object a
// hand-made return.
class Mercantil : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoMercantil, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("0123");
    c.AgenciaDigito = "4";
    c.SetConta("98765");
    c.ContaDigito = "1";
    c.CodigoCedente = "1234567";
  }
  // The downcast is valid only because SetUp has already selected this bank; selecting another in
  // a test makes the reference invalid.
  TRUDaBancoMercantil& banco() { return static_cast<TRUDaBancoMercantil&>(boleto.Banco().BancoClass()); }
  // Wallet 6; a payer with street, number and postcode only.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    // The qualified call is required, since this method hides the fixture's own four-argument
    // titulo.
    TRUDaTitulo& t = FixtureBanco::titulo("6", nn, valor, vencimento);
    t.SeuNumero = "A1";
    t.Sacado().Bairro.clear();
    t.Sacado().Cidade.clear();
    t.Sacado().UF.clear();
    return t;
  }
};

TEST_F(Mercantil, DigitoCodigoDeBarrasELinha) {
  TRUDaTitulo& t = titulo("42");
  // The digit covers agency 0123, modality 22, wallet 6 padded to 06 and the six-digit number, so
  // the agency counts in the sum although the printed number omits it.
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv11("0123" "22" "06" "000042"));
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "22" "06" "000042" + dv11("0123" "22" "06" "000042"));
  boleto.Cedente().Modalidade = "07";
  EXPECT_EQ(banco().MontarNossoNumeroCompleto(t).substr(4, 2), "07");
  // A one-digit modality is not padded to 05: the number falls back to 22, as when none was set.
  boleto.Cedente().Modalidade = "5";
  EXPECT_EQ(banco().MontarNossoNumeroCompleto(t).substr(4, 2), "22");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "0123-4/1234567");
  // The first two dates straddle the restart of the due-date factor: 21 February 2025 is 9999 and
  // the next day is 1000.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  std::set<char> gerais, digitos;
  for (int n = 1; n < 40; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& x = titulo(std::to_string(n * 37), 10.0 * n, v);
    // The last barcode digit depends on the discount: 0 for every third title, which has one, and
    // 2 for the others.
    if (n % 3 == 0) x.ValorDesconto = rtl::Decimal::fromInt(1);
    const std::string completo = "0123" "22" "06" + x.NossoNumero() + dv11("012322" "06" + x.NossoNumero());
    digitos.insert(completo.back());
    // These 43 digits are the barcode without its general digit, which goes in at index 4 to make
    // 44. For n = 3 the value 30.00 becomes 0000003000. Code 1234567 is followed by two zeros
    // here, but preceded by two in the detail record.
    const std::string corpo = "3899" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + completo + "123456700" +
                              (n % 3 == 0 ? "0" : "2");
    const std::string cb = banco().MontarCodigoBarras(x);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Keeps the loop from passing on inputs that all lead to the same digit.
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_GE(digitos.size(), 3u);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(31), TO::toRemessaOutrasOcorrencias);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(7), TO::toRemessaRegistrar);
}

TEST_F(Mercantil, Remessa400CampoACampoERetorno) {
  TRUDaTitulo& a = titulo("42", 123.45);
  a.Instrucao1 = "07";
  TRUDaTitulo& b = titulo("43", 50.0);
  b.PercentualMulta = rtl::Decimal::fromInt(2);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarDesconto;
  std::ostringstream out;
  boleto.DirArqRemessa = "/tmp";
  boleto.NomeArqRemessa = "mercantil.rem";
  boleto.GerarRemessaStream(7, out);
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(col(l[0], 1, 46), "01REMESSA01COBRANCA       " "0123" "011222333000181" " ");
  EXPECT_EQ(col(l[0], 77, 18), "389BANCO MERCANTIL");
  EXPECT_EQ(col(l[0], 95, 6), "140325");  // the clock of the file
  EXPECT_EQ(col(l[0], 382, 19), "01600   " "00007" "000001");
  const std::string& d = l[1];
  const std::string completo = banco().MontarNossoNumeroCompleto(a);
  EXPECT_EQ(col(d, 1, 37), "1" "000" + std::string(13, '0') + "110325" "     " "001234567");
  EXPECT_EQ(col(d, 38, 25), std::string(23, '0') + "A1");
  EXPECT_EQ(col(d, 63, 15), completo);
  EXPECT_EQ(col(d, 83, 28), "011222333000181" "0000012345" "1" "01");
  EXPECT_EQ(col(d, 121, 40), "100325" "0000000012345" "389" "00000" "01" "N" "200225" "0700");
  EXPECT_EQ(col(d, 219, 16), "01" "00011144477735");
  EXPECT_EQ(col(d, 235, 40), PadRight("JOSé DA SILVA", 40));
  EXPECT_EQ(col(d, 275, 40), PadRight("RUA DAS FLORES12", 40));
  EXPECT_EQ(col(d, 327, 8), "01310100");
  EXPECT_EQ(col(d, 394, 7), "1" "000002");
  // The 9 marks a fine, and 2 percent is written in hundredths as 200.
  EXPECT_EQ(col(l[2], 2, 16), "092" "0000000000200");
  // Cancelling a discount goes out with the same code 01 as the registration in the first detail.
  EXPECT_EQ(col(l[2], 109, 2), "01");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");

  // The base reader with this bank's number.
  boleto.Cedente().CodigoCedente = "00000000000001234567";
  // Columns 27 to 46 of the header repeat the twenty-digit code just given to the assignor.
  TStringList ret = {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000001234567"}, {77, "389"},
                                    {95, "120325"}, {109, "00007"}}),
                     registro(400, {{1, "102" "11222333000181"}, {26, "0123" "0000098765" "1"},
                                    {71, "000042"}, {109, "06" "120325"}, {153, "0000000012345"}}),
                     registro(400, {{1, "9"}})};
  lerRetorno(ret, false);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), "000042");
  // The record holds 12345 cents, and raw counts ten-thousandths, so 123.45 reads as 1234500.
  EXPECT_EQ(boleto.ListadeBoletos()[0].ValorDocumento().raw(), 1234500);
}

}  // namespace
}  // namespace boleto
