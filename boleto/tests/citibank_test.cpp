// CITIBANK: nosso-número digit, barcode and printed fields, the CNAB 240 remittance
// field by field with its batch total, and a return read by the base reader.
#include "boleto/banks/RUDaBancoCitiBank.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Fixture whose assignor values reappear in the expected texts below. Agency 123 prints as 00123
// and account 123456789 as 000123456789, so changing a value here means changing the column checks
// too.
class CitiBank : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobCitiBank);
    boleto.Cedente().SetAgencia("123");
    boleto.Cedente().AgenciaDigito = "4";
    boleto.Cedente().SetConta("123456789");
    boleto.Cedente().ContaDigito = "0";
    boleto.Cedente().CodigoCedente = "CITI0001";
    boleto.Cedente().Modalidade = "1";
  }
};

// Checks the digit first on a table worked by hand, then against the reference functions over many
// titles, and last on the printed assignor field and on an account that can't be used.
TEST_F(CitiBank, DigitoCodigoDeBarrasECampos) {
  struct {
    const char* nn;
    // The digits agree with modulo 11 using weights 2 to 9 from the right. "1" gives 2 and 11 - 2
    // = 9; "5" gives 10, hence 1. "6" gives 12, remainder 1, and the result 10 is written as 0. A
    // sum of zero gives 0 as well.
    const char* digito;
  } digitos[] = {{"1", "9"}, {"5", "1"}, {"12345678901", "0"}, {"6", "0"}, {"0", "0"}};
  for (const auto& d : digitos) {
    TRUDaTitulo& t = titulo("1", d.nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), d.digito) << d.nn;
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), t.NossoNumero() + "-" + d.digito);
  }
  TRUDaTitulo& exemplo = titulo("1", "1");
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(exemplo), "");
  // Skipping 19 characters leaves the 25-digit free field: 3001, then 001234567, the eleven-digit
  // nosso-número and its check digit 9. The account's last two digits, 89, have no place in it.
  EXPECT_EQ(banco().MontarCodigoBarras(exemplo).substr(19), "3001001234567000000000019");
  std::set<char> gerais;
  // The due-date factor reaches 9999 on 21/02/2025 and starts again at 1000 the day after, so
  // these dates cover both sides of that turn.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("1", std::to_string(n * 7919), 12.34 * n, vencimentos[n % 4]);
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("745", t, "3001" "001234567" + Copy(t.NossoNumero(), 1, 12) + dv11(t.NossoNumero())))
        << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Index 4 holds the barcode's general check digit. Asking for three different values shows that
  // the loop compared a digit that really varies.
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_EQ(banco().MontarCampoCodigoCedente(exemplo), "00123-4/000123456789-0");
  boleto.Cedente().AgenciaDigito = " ";
  boleto.Cedente().ContaDigito = "";
  // A blank agency digit stays as a blank but loses its hyphen, while an empty account digit
  // disappears together with its hyphen.
  EXPECT_EQ(banco().MontarCampoCodigoCedente(exemplo), "00123 /000123456789");
  // An account that is not a number leaves too few digits for the barcode.
  boleto.Cedente().SetConta("AB-12");
  EXPECT_THROW(banco().MontarCodigoBarras(exemplo), ERUDaBoletoException);
}

// The agency digit is still empty when the account digit is cleared, and a title is added so that
// the remittance has something to write.
TEST_F(CitiBank, DigitoDaAgenciaOpcionalEDaContaObrigatorio) {
  boleto.Cedente().AgenciaDigito.clear();
  EXPECT_NO_THROW(banco().EhObrigatorioAgenciaDV());
  boleto.Cedente().ContaDigito.clear();
  titulo("1", "1");
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c240), ERUDaBoletoException);
}

// Title a fills the optional fields and title b takes the other branch of most of them, so that
// the two P and Q pairs show both outcomes. Both fall due on 10/03/2025, the date that the protest
// terms count from.
TEST_F(CitiBank, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("1", "1", 123.45);
  a.EspecieDoc = "dmi";
  a.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarVencimento;
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.ValorDesconto = rtl::Decimal::fromInt(3);
  a.DataDesconto = Date{2025, 3, 1};
  a.SetDataProtesto(Date{2025, 3, 20});
  a.Aceite = TRUDaAceiteTitulo::atSim;
  a.Sacado().SacadoAvalista().CNPJCPF = "12345678901";
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  TRUDaTitulo& b = titulo("1", "2", 50.0);
  b.EspecieDoc = "NP";
  // This occurrence is written as 01, whereas the due-date change of the first title goes out as
  // 06.
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarAbatimento;
  b.SetDataProtesto(Date{2025, 3, 25});
  b.DataBaixa = Date{2025, 3, 30};
  // Without a house number the address must end at the street, with no comma left behind.
  b.Sacado().Numero.clear();
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.222.333/0001-81";

  const TStringList l = remessa(TRUDaLayoutRemessa::c240);
  // Two headers, a P and a Q segment for each of the two titles, and two trailers make eight
  // records.
  ASSERT_EQ(l.size(), 8u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // Each entry gives the first column, counted from 1, the length and the expected text. The
  // agency goes out as zeros and both digits as blanks, although the assignor has 123-4 and digit
  // 0.
  conferir(l[0],
           {{1, 17, "74500000" + std::string(9, ' ')}, {18, 15, "211222333000181"},
            {33, 20, PadRight("CITI0001", 20)}, {53, 20, "00000 000123456789  "},
            {73, 30, PadRight("Auto Peças Silva Ltda", 30)}, {103, 30, PadRight("CITIBANK", 30)},
            {133, 11, std::string(10, ' ') + "1"}, {144, 14, "14032025" "090807"}, {158, 14, "000007" "040" "01600"},
            {172, 69, std::string(69, ' ')}},
           "header de arquivo");
  conferir(l[1],
           {{1, 18, "74500011R01  030 2"}, {19, 15, "011222333000181"}, {34, 20, PadRight("CITI0001", 20)},
            {54, 20, "00000 000123456789  "}, {104, 80, std::string(80, ' ')}, {184, 24, "00000000" "14032025" "00000000"},
            {208, 33, std::string(33, ' ')}},
           "header de lote");
  // "dmi" becomes species 03 despite the lower case. In 1102 the 10 is the term from 10/03 to the
  // protest on 20/03, and the final 2 means no write-off.
  conferir(l[2],
           {{1, 17, "7450001300001P 06"}, {18, 20, "00000 000123456789  "}, {38, 12, "00000000001" "9"},
            {50, 12, std::string(8, ' ') + "11 2"}, {62, 11, " NF-1001   "}, {73, 13, "     10032025"},
            {86, 15, "000000000012345"}, {101, 9, "00000 03A"}, {110, 9, "20022025" "1"}, {119, 8, "00000000"},
            {127, 15, "000000000000050"}, {142, 9, "1" "10032025"}, {151, 15, "000000000000300"},
            {196, 25, PadRight("NF-1001", 25)}, {221, 4, "1102"}, {225, 16, "   09" + std::string(10, '0') + " "}},
           "segmento P");
  conferir(l[3],
           {{1, 18, "7450001300002Q 061"}, {19, 15, "000011144477735"}, {74, 40, PadRight("Rua das Flores, 12", 40)},
            {114, 15, PadRight("Centro", 15)}, {129, 8, "01310100"}, {154, 16, "1" "123456789010000"},
            {170, 40, PadRight("Maria Souza", 40)}, {210, 9, "000000000"}, {219, 22, std::string(22, ' ')}},
           "segmento Q");
  // NP is written as species 99, and a zero discount leaves its date zeroed. 1151 holds 15 days to
  // 25/03 and ends in 1 because this title has a write-off date.
  conferir(l[4], {{9, 9, "00003P 01"}, {107, 3, "99N"}, {142, 9, "1" "00000000"}, {221, 4, "1151"}}, "segmento P 2");
  conferir(l[5], {{9, 10, "00004Q 012"}, {74, 40, PadRight("Rua das Flores", 40)}, {154, 16, "0" + std::string(15, '0')}},
           "segmento Q 2");
  // Six records are the four segments plus the batch's own header and trailer; 123.45 + 50.00
  // gives 17345 cents.
  conferir(l[6],
           {{1, 17, "74500015" + std::string(9, ' ')}, {18, 12, "000006" "000002"}, {30, 17, "00000000000017345"},
            {47, 69, std::string(69, '0')}, {116, 125, std::string(125, ' ')}},
           "trailer de lote");
  conferir(l[7], {{1, 17, "74599999" + std::string(9, ' ')}, {18, 18, "000001" "000008" "000000"}}, "trailer");
  // A second remittance from the same object totals only its own titles.
  boleto.ListadeBoletos().Clear();
  titulo("1", "3", 10.0);
  const TStringList outra = remessa(TRUDaLayoutRemessa::c240);
  // With one title the batch trailer sits at index 4 and counts four records: P, Q and the batch
  // header and trailer.
  EXPECT_EQ(col(outra[4], 18, 29), "000004" "000001" "00000000000001000");
  // A protest term of three digits does not fit the field: refused, not cut to 15 days.
  boleto.ListadeBoletos().Clear();
  // From 10/03 to 07/08 there are 150 days, which two columns would turn into 15.
  titulo("1", "4", 10.0).SetDataProtesto(Date{2025, 8, 7});
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_NE(std::string(e.what()).find("Prazo de protesto"), std::string::npos) << e.what();
  }
  // The bank takes no CNAB 400 remittance.
  try {
    remessa(TRUDaLayoutRemessa::c400);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    // The title with the 150-day term is still in the list, so the exact text shows that the
    // layout was refused and not the term.
    EXPECT_STREQ(e.what(), "CNAB 400 não implementado para esse Banco!");
  }
}

// The T segment opens the title and the U segment that follows completes it, so the pair must give
// one title. The nosso-número is read from column 38 here.
TEST_F(CitiBank, RetornoPelosLeitoresGenericos) {
  const TStringList ret = {
      registro(240, {{1, "74500000"}, {18, "211222333000181"}, {73, "AUTO PECAS"}, {143, "2" "12032025"},
                     {158, "000007"}}),
      registro(240, {{1, "74500011"}}),
      registro(240, {{1, "7450001300001T 06"}, {38, "00000000001"}, {58, "1" "NF-1001"},
                     {74, "10032025" "000000000012345"}, {106, "NF-1001"}}),
      registro(240, {{1, "7450001300002U 06"}, {78, "000000000012345"}, {138, "12032025" "13032025"}}),
      registro(240, {{1, "74500015"}}), registro(240, {{1, "74599999"}})};
  lerRetorno(ret);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00000000001");
  // The raw value carries four decimals: 12345 cents, or 123.45, is held as 1234500.
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
}

}  // namespace
}  // namespace boleto
