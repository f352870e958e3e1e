// AILOS: the 17-digit nosso número and its digit, barcode and printed fields, CNAB 400
// and CNAB 240 remittances field by field, both returns read back, and the code tables
// of each file layout.
#include "boleto/banks/RUDaBancoCecred.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 9 down to 2 from the rightmost digit; the remainder is the digit, 10 giving 1.
std::string dvAilos(const std::string& s) {
  // Worked on "00123456000000042": from the right, 2x9 + 4x8 + 6x8 + 5x7 + 4x6 + 3x5 + 2x4 + 1x3 =
  // 183, and 183 mod 11 = 7, so the digit is 7. The zeros add nothing but still use up a weight,
  // so the padding inside the number matters.
  int soma = 0, peso = 9;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    // The cycle holds eight weights, 9 to 2, so the ninth digit from the right gets 9 again.
    peso = peso == 2 ? 9 : peso - 1;
  }
  // The remainder is used as it is, not subtracted from 11; 10 needs its own case because it would
  // not fit in one character.
  const int r = soma % 11;
  return r == 10 ? "1" : std::to_string(r);
}

// Fixture that sets the component to this bank with an assignor whose agreement number is known.
// The tests add their own titles and compare whole lines or fields against literal text.
class Ailos : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoCECRED);
    // Mixed case and a cedilla are deliberate inputs: the CNAB 400 header expects the name in
    // capitals with the accent, the CNAB 240 file header in capitals without it, and the CNAB 240
    // batch header exactly as typed.
    boleto.Cedente().Nome = "Auto Peças Silva Ltda";
    boleto.Cedente().Convenio = "123456";
  }
  // The cast is unchecked and holds only while the component is set to cobBancoCECRED, as SetUp
  // leaves it. Tests use it to call the bank class directly, without going through the component.
  TRUDaBancoCecred& banco() { return static_cast<TRUDaBancoCecred&>(boleto.Banco().BancoClass()); }
};

TEST_F(Ailos, NossoNumeroDigitoECodigoDeBarras) {
  EXPECT_EQ(banco().Numero, 85);
  EXPECT_EQ(banco().GetLocalPagamento(), "Pagar preferencialmente nas cooperativas do Sistema Ailos.");
  TRUDaCedente& c = boleto.Cedente();
  // The account has to be set before a title receives its number, because the number begins with
  // it: account 12345 and digit 6 are joined and padded to 00123456, then 42 follows as nine
  // digits.
  c.SetConta("12345");
  c.ContaDigito = "6";
  TRUDaTitulo& exemplo = titulo("1", "42");
  EXPECT_EQ(banco().FormatarNossoNumero(exemplo), "00123456000000042");
  EXPECT_EQ(banco().MontarCampoNossoNumero(exemplo), "00123456000000042");
  EXPECT_EQ(banco().CalcularDigitoVerificador(exemplo), dvAilos("00123456000000042"));
  EXPECT_EQ(banco().MontarCampoCodigoCedente(exemplo), "3064-3/12345-6");
  // A number of more than nine digits keeps its first nine.
  TRUDaTitulo& longo = titulo("1", "1234567890");
  EXPECT_EQ(banco().FormatarNossoNumero(longo), "00123456" "123456789");

  // Seven digits plus the check digit fill the eight-digit prefix exactly, so from here on numbers
  // begin with 12345678 and no padding.
  c.SetConta("1234567");
  c.ContaDigito = "8";
  // 21 and 22 February 2025 lie on either side of the restart of the barcode's due-date factor,
  // which goes from 9999 back to 1000. The other two dates fall well before and after it.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  std::set<char> geral;
  std::set<std::string> digitos;
  for (int n = 1; n <= 40; ++n) {
    // The numbers run from 7001 to 280040, so they stay within nine digits, while amount and due
    // date change with n to vary the barcode's general digit.
    TRUDaTitulo& t = titulo("1", std::to_string(n * 7001), 9.99 * n, vencimentos[n % 4]);
    const std::string nn = IntZero(n * 7001, 9);
    const std::string dv = dvAilos("12345678" + nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << n;
    digitos.insert(dv);
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field adds up to its 25 digits: 6 of the agreement, 17 of the title number and 2 of
    // the wallet, where "1" becomes "01".
    EXPECT_EQ(cb, codigoBarras("085", t, "123456" "12345678" + nn + "01")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    // Index 4 is the fifth character of the barcode, its general check digit.
    geral.insert(cb[4]);
  }
  // Guards the loop itself: if the cases gave almost the same digit every time, the comparisons
  // above would prove little.
  EXPECT_GE(geral.size(), 3u);
  EXPECT_TRUE(digitos.count("1")) << "no remainder of 10 among the cases";
  EXPECT_GE(digitos.size(), 3u);
  // Without an account there is no title number.
  c.SetConta("");
  // The error is raised while the title is being set up, before any file or barcode is asked for.
  // The try block is used instead of EXPECT_THROW so that the message can be compared too.
  try {
    titulo("1", "5");
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco Cecred requer que a Conta seja informada.");
  }
}

TEST_F(Ailos, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("17", "42", 123.45);
  // The title kind decides positions 102 to 106: tcVendor expects "08VDR" there, while
  // tcCaucionada in the second title expects five blanks.
  a.CaracTitulo = TRUDaCaracTitulo::tcVendor;
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  // Ten days after the due date of 10 March, which is why the detail ends with "10 " at position
  // 392. The cancelled title b has the same protest date but expects blanks there.
  a.SetDataProtesto(Date{2025, 3, 20});
  // Only the first message has a place in the output: the detail carries "PRIMEIRA" at position
  // 352, and "Segunda" appears in neither of this title's lines.
  a.Mensagem = {"Primeira", "Segunda"};
  TRUDaTitulo& b = titulo("17", "43", 50.0);
  b.CaracTitulo = TRUDaCaracTitulo::tcCaucionada;
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.SetDataProtesto(Date{2025, 3, 20});
  // A document kind that is not recognised is written as "00" at position 148 instead of being
  // refused.
  b.EspecieDoc = "XX";

  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 5u);  // header, detail and fine line, detail, trailer
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // Each entry is a start position counted from 1, a width and the expected text. Neighbouring
  // literals are joined by the compiler, so one entry can cover several adjacent fields, such as
  // agency, digit, account and digit at 27.
  conferir(l[0], {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, "3064" "3" "01234567" "8" "000000"},
                  {47, 30, PadRight("AUTO PEÇAS SILVA LTDA", 30)}, {77, 18, PadRight("085AILOS", 18)},
                  {95, 13, "140325" "0000007"}, {108, 22, std::string(22, ' ')}, {130, 7, "0123456"},
                  {137, 258, std::string(258, ' ')}, {395, 6, "000001"}},
           "header");
  // The entries cover all 400 positions without gaps, so a field that moves or grows shows up
  // here. Amounts have two implied decimals: 123.45 is 0000000012345 in thirteen digits, and
  // interest of 1.50 is 0000000000150.
  conferir(l[1], {{1, 17, "702" "11222333000181"}, {18, 14, "3064" "3" "01234567" "8"}, {32, 7, "0123456"},
                  {39, 25, PadRight("PARC-01", 25)}, {64, 17, "12345678" "000000042"}, {81, 4, "0000"},
                  {85, 7, std::string(7, ' ')}, {92, 15, "000" "0000000" "08VDR"}, {107, 4, "17" "01"},
                  {111, 10, "NF-1001   "}, {121, 19, "100325" "0000000012345"}, {140, 8, "085" "0000" " "},
                  {148, 3, "01" "N"}, {151, 10, "200225" "06" "00"}, {161, 13, "0000000000150"}, {174, 6, "000000"},
                  {180, 39, std::string(39, '0')}, {219, 16, "01" "00011144477735"},
                  {235, 40, PadRight("JOSÉ DA SILVA", 37) + "   "}, {275, 40, PadRight("RUA DAS FLORES, 12", 40)},
                  {315, 12, PadRight("CENTRO", 12)}, {327, 8, "01310100"}, {335, 17, PadRight("CURITIBA", 15) + "PR"},
                  {352, 40, PadRight("PRIMEIRA", 40)}, {392, 3, "10 "}, {395, 6, "000002"}},
           "detalhe");
  // No interest date: the fine line's date is zeros, not a date of the year 1899.
  EXPECT_EQ(l[2], "5" "99" "2" "000000" "000000000200" + std::string(372, ' ') + "000003");
  // Only the fields that differ for a cancellation are checked. The line number is 4 because the
  // first title took two lines, its detail and its fine line; b has no fine and takes one.
  conferir(l[3], {{102, 5, "     "}, {109, 2, "02"}, {148, 2, "00"}, {157, 2, "44"}, {392, 2, "  "}, {395, 6, "000004"}},
           "detalhe de baixa");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");

  // The wallet must be a number; a protest of more than 99 days does not fit.
  a.SetCarteira("A");
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c400), ERUDaBoletoException);
  // The valid wallet is put back so that the next failure can only come from the protest date. 1
  // July is 113 days after 10 March, too many for two digits.
  a.SetCarteira("17");
  a.SetDataProtesto(Date{2025, 7, 1});
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c400), ERUDaBoletoException);
}

TEST_F(Ailos, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "3064" "3" "01234567" "8" "000009"},
                                            {47, "AUTO PECAS"}, {77, "085AILOS"}, {95, "120325"}});
  // Builds a detail line in which only the title number and the occurrence code vary. The
  // occurrence sits at 109, right after the wallet, and the reason code "00" at 87 is the same for
  // every title.
  auto detalhe = [](const std::string& nn, const std::string& ocorrencia) {
    return registro(400, {{1, "7"}, {39, "PARC-01"}, {64, "12345678" + nn}, {87, "00"},
                          {107, "17" + ocorrencia + "120325" "NF-1001"}, {147, "100325" "0000000012345"},
                          {176, "130325" "0000250"}, {267, "0000000000150"}, {306, "0000000012495"}});
  };
  // The line of type 1 between the two details must be passed over without creating a title or
  // disturbing the next one.
  const TStringList ret = {header, detalhe("000000042", "06"), registro(400, {{1, "1"}}), detalhe("000000043", "02"),
                           registro(400, {{1, "9"}})};
  boleto.Cedente().Nome = "Auto Peças Silva Ltda";
  for (bool cortar : {true, false}) {
    lerRetorno(ret, cortar);
    EXPECT_EQ(boleto.NumeroArquivo, 9);
    EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
    // Still 2 on the second pass of the loop: titles from an earlier read do not pile up.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "12345678000000042");
    EXPECT_EQ(a.Carteira(), "17");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    // For a settled title the settlement code is the occurrence code itself. The second title,
    // only confirmed, leaves it empty.
    EXPECT_EQ(a.CodigoLiquidacao, "06");
    EXPECT_EQ(a.CodigoLiquidacaoDescricao, "06-Liquidação Normal");
    EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00"}));
    // The same reason "00" reads differently by occurrence: it has no text of its own for a
    // settlement, but means "Por meio magnético" for a confirmed entry.
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Liquidado, retorno não mapeado"}));
    EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
    // raw() counts ten-thousandths, so 123.45 is 1234500 and the charge of 2.50 is 25000.
    EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
    EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
    EXPECT_EQ(a.ValorMoraJuros.raw(), 15000);
    EXPECT_EQ(a.ValorRecebido.raw(), 1249500);
    EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"00-Por meio magnético"}));
    EXPECT_TRUE(b.CodigoLiquidacao.empty());
  }
  // Not read for its assignor, the file leaves the configured one as it was.
  EXPECT_EQ(boleto.Cedente().Nome, "Auto Peças Silva Ltda");
  // Read while the component is set to CNAB 240, the codes take the CNAB 240 table.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  banco().LerRetorno400({header, detalhe("000000044", "03"), "9"});
  // Code 3 would be toRetornoComandoRecusado under CNAB 400. Index 0 is the title just read, so
  // the reader has dropped the settled one that was there before.
  EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // Only a header and a trailer: no titles.
  lerRetorno({header, "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's account, another bank's file.
  TStringList outro = ret;
  outro[0] = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "3064" "3" "07654321" "8"}, {77, "085"}});
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  try {
    banco().LerRetorno400({registro(400, {{1, "02RETORNO"}, {77, "756"}}), "9"});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do AILOS");
  }
  // With this flag the same file that was refused above is accepted, and its header replaces the
  // configured assignor. The account keeps its leading zero.
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().Conta(), "07654321");
}

TEST_F(Ailos, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("1", "42", 150.0);
  // With a fixed-value fine the percentage is still the input, but the file carries the amount: 2%
  // of 150.00 is 3.00, written 000000000000300 in segment R.
  a.CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  TRUDaTitulo& b = titulo("1", "43", 25.5);
  b.EspecieDoc = "DS";
  // No interest amount is set on this title, and its segment P expects code 3 with a zero date and
  // a zero amount, not a monthly rate.
  b.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  b.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnNegativar;
  // Code and term share three positions at 221 of segment P: "2" and "05" here, against "300" for
  // the first title, which asks for neither protest nor negative listing.
  b.SetDiasDeNegativacao(5);
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.444.777/0001-61";

  const TStringList l = remessa(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(l.size(), 9u);  // 2 headers, P Q R, P Q, 2 trailers
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  conferir(l[0], {{1, 17, "08500000         "}, {18, 15, "2" "11222333000181"}, {33, 20, PadRight("123456", 20)},
                  {53, 20, "03064" "3" "000001234567" "8" " "}, {73, 30, PadRight("AUTO PECAS SILVA LTDA", 30)},
                  {103, 30, PadRight("AILOS", 30)}, {133, 10, std::string(10, ' ')},
                  {143, 29, "1" "14032025" "090807" "000007" "087" "00000"}, {172, 69, std::string(69, ' ')}},
           "header de arquivo");
  // The document takes 15 digits here but 14 in the file header, so the agreement, account and
  // name that follow each start one column further right.
  conferir(l[1], {{1, 17, "08500011R01  045 "}, {18, 16, "2" "011222333000181"}, {34, 20, PadRight("123456", 20)},
                  {54, 20, "03064" "3" "000001234567" "8" " "}, {74, 30, PadRight("Auto Peças Silva Ltda", 30)},
                  {104, 80, std::string(80, ' ')}, {184, 24, "00000007" "14032025" "00000000"}},
           "header de lote");
  conferir(l[2], {{1, 17, "0850001300001P 01"}, {18, 20, "03064" "3" "000001234567" "8" " "},
                  {38, 20, PadRight("12345678000000042", 20)}, {58, 5, "1" "11" "22"}, {63, 15, PadRight("NF-1001", 15)},
                  {78, 23, "10032025" "000000000015000"}, {101, 17, "00000 " "02" "N" "20022025"},
                  {118, 24, "1" "11032025" "000000000000150"}, {142, 24, "0" "00000000" + std::string(15, '0')},
                  {166, 30, std::string(30, '0')}, {196, 25, PadRight("PARC-01", 25)},
                  {221, 20, "300" "2" "   " "09" + std::string(10, '0') + " "}},
           "segmento P");
  // Writing the file changes the title: the document kind is replaced by its numeric code, "02"
  // here and "04" for the "DS" of the second title.
  EXPECT_EQ(a.EspecieDoc, "02");
  conferir(l[3], {{1, 17, "0850001300002Q 01"}, {18, 16, "1" "000011144477735"}, {34, 40, PadRight("José da Silva", 40)},
                  {74, 40, PadRight("Rua das Flores 12 ", 40)}, {114, 15, PadRight("Centro", 15)}, {129, 8, "01310100"},
                  {137, 17, PadRight("Curitiba", 15) + "PR"}, {154, 16, std::string(16, '0')},
                  {170, 40, std::string(40, ' ')}, {210, 31, "000" + std::string(28, ' ')}},
           "segmento Q");
  conferir(l[4], {{1, 17, "0850001300003R 01"}, {18, 48, "0" + std::string(23, '0') + "0" + std::string(23, '0')},
                  {66, 24, "1" "11032025" "000000000000300"}, {90, 110, std::string(110, ' ')},
                  {200, 41, "00000000" "000" "00000" " " + std::string(12, '0') + "  " "0" + std::string(9, ' ')}},
           "segmento R");
  // The record number at 9 runs on through the batch rather than restarting per title: the first
  // title used 1 to 3, so this one starts at 4.
  conferir(l[5], {{9, 9, "00004P 01"}, {107, 2, "04"}, {118, 24, "3" "00000000" + std::string(15, '0')},
                  {221, 3, "205"}},
           "segmento P negativado");
  EXPECT_EQ(b.EspecieDoc, "04");
  conferir(l[6], {{9, 9, "00005Q 01"}, {18, 16, "2" "011444777000161"}}, "segmento Q de empresa");
  // Seven records are the batch header, five segments and this trailer; the two titles add up to
  // 150.00 + 25.50 = 175.50. The file trailer below counts all nine lines.
  conferir(l[7], {{1, 29, "08500015         " "000007" "000002"}, {30, 17, "00000000000017550"},
                  {47, 69, std::string(69, '0')}, {116, 125, std::string(125, ' ')}},
           "trailer de lote");
  conferir(l[8], {{1, 35, "08599999         " "000001" "000009" "000000"}, {36, 205, std::string(205, ' ')}},
           "trailer de arquivo");

  // With a percentage the fine is written with two decimals; the next file's total and
  // count are its own.
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& c = titulo("1", "44", 10.0);
  c.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
  c.PercentualMulta = rtl::Decimal::fromInt(2);
  const TStringList segunda = remessa(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(segunda.size(), 7u);
  // Unlike the fixed-value case, the 2 is written as a rate, 2.00, and is not applied to the
  // title's 10.00.
  EXPECT_EQ(col(segunda[4], 66, 1) + col(segunda[4], 75, 15), "2" "000000000000200");
  // The batch now has five records, one title and 10.00. Totals carried over from the previous
  // file would give 12 records, 3 titles and 185.50.
  EXPECT_EQ(col(segunda[5], 18, 29), "000005" "000001" "00000000000001000");
  EXPECT_EQ(col(segunda[6], 24, 6), "000007");
  // A protest term of more than 99 days is refused.
  c.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnProtestarCorrido;
  c.SetDiasDeProtesto(120);
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c240), ERUDaBoletoException);
}

TEST_F(Ailos, Retorno240) {
  const std::string header = registro(240, {{1, "08500000"}, {18, "2" "11222333000181" "123456"}, {53, "03064"},
                                            {60, "00001234567"}, {73, "AUTO PECAS"}, {143, "2" "12032025"},
                                            {158, "000009"}});
  // A T record opens a title and the U record after it fills in the same title. The stray U
  // carries 9.99 at the position of the interest, so it would show in ValorMoraJuros if it were
  // applied.
  const TStringList ret = {
      header,
      registro(240, {{1, "08500011"}}),
      registro(240, {{1, "08500013"}, {14, "U 06"}, {18, "000000000000999"}}),  // before any T: skipped
      registro(240, {{1, "08500013"}, {14, "T 06"}, {38, "12345678000000042"}, {58, "1" "NF-1001"},
                     {74, "10032025" "000000000012345"}, {106, "PARC-01"}, {199, "000000000000250" "03" "  " "05"}}),
      registro(240, {{1, "08500013"}, {14, "U 06"}, {18, "000000000000150"}, {63, "000000000000010" "000000000012495"},
                     {108, "000000000000020"}, {138, "11032025" "12032025"}}),
      registro(240, {{1, "08500015"}}), registro(240, {{1, "08599999"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 9);
  // One T and its U make a single title, not two.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "12345678000000042");
  EXPECT_EQ(t.Carteira(), "01");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(t.ValorDespesaCobranca.raw(), 25000);
  // The reasons follow the charge amount in pairs of characters from 214. The blank pair between
  // "03" and "05" is left out rather than stored as an empty reason.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"03", "05"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"03-Liquidação no Guichê de Caixa em Dinheiro", "05-Compensação Convencional"}));
  // From here on the values come from the U record: interest 1.50, tax 0.10, received 124.95 and
  // other credits 0.20, then the occurrence and credit dates.
  EXPECT_EQ(t.ValorMoraJuros.raw(), 15000);
  EXPECT_EQ(t.ValorIOF.raw(), 1000);
  EXPECT_EQ(t.ValorRecebido.raw(), 1249500);
  EXPECT_EQ(t.ValorOutrosCreditos.raw(), 2000);
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 11}));
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 12}));
  // Only a header and a trailer: no titles.
  lerRetorno({header, registro(240, {{1, "08599999"}})});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's file, another bank's.
  TStringList outro = ret;
  // Document, agreement and account all differ from the configured assignor, while bank and agency
  // stay the same, so the refusal is about the assignor and not the bank.
  outro[0] = registro(240, {{1, "08500000"}, {18, "2" "11444777000161" "654321"}, {53, "03064"},
                            {60, "00007654321"}, {143, "2"}});
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  try {
    banco().LerRetorno240({registro(240, {{1, "75600000"}, {143, "2"}}), registro(240, {{1, "75699999"}})});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do AILOS");
  }
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  // The mask is removed before comparing, so the check does not depend on whether the document is
  // kept with punctuation.
  EXPECT_EQ(fiscal::DocumentoSemMascara(boleto.Cedente().CNPJCPF()), "11444777000161");
  EXPECT_EQ(boleto.Cedente().Convenio, "654321");
  // The header has eleven digits, 00007654321; the account is kept with eight, the same form the
  // CNAB 400 return gives.
  EXPECT_EQ(boleto.Cedente().Conta(), "07654321");
}

// Needs no titles or account: the tables depend only on the chosen bank and on LayoutRemessa, so
// the layout is set again before each lookup.
TEST(AilosTabelas, OcorrenciasPorLayoutEMotivos) {
  TRUDaBoleto boleto;
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoCECRED);
  TRUDaBancoClass& b = boleto.Banco().BancoClass();
  // Each row is followed both ways, from code to type and from type to text. Code 3 appears twice
  // because its type and text change with the layout.
  struct {
    TRUDaLayoutRemessa layout;
    int codigo;
    TO tipo;
    const char* texto;
  } ocorrencias[] = {
      {TRUDaLayoutRemessa::c240, 3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
      {TRUDaLayoutRemessa::c400, 3, TO::toRetornoComandoRecusado, "03-Comando recusado (Motivo indicado na posição 087/088)"},
      {TRUDaLayoutRemessa::c400, 28, TO::toRetornoDebitoTarifas, "28–Débito de tarifas/custas"},
      {TRUDaLayoutRemessa::c240, 94, TO::toRetornoExclusaoNegativacao, "94-Exclusão Negativação Serasa"}};
  for (const auto& o : ocorrencias) {
    boleto.LayoutRemessa = o.layout;
    EXPECT_EQ(b.CodOcorrenciaToTipo(o.codigo), o.tipo) << o.codigo;
    EXPECT_EQ(b.TipoOcorrenciaToDescricao(o.tipo), o.texto) << o.codigo;
  }
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  // Code 94 exists only in the CNAB 240 table. Under CNAB 400 it falls to the catch-all type, and
  // asking for the code or text of the 240-only type gives an empty string.
  EXPECT_EQ(b.CodOcorrenciaToTipo(94), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoExclusaoNegativacao), "");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoExclusaoNegativacao), "");
  EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(12), TO::toRemessaAlterarNomeEnderecoSacado);
  // Three outcomes are covered: a known reason gives its text, an unknown one gives the fallback
  // text of its occurrence, and an occurrence with no reason table gives an empty string. Fee
  // debits show the layout's effect: fallback text under CNAB 240, empty under CNAB 400.
  struct {
    TRUDaLayoutRemessa layout;
    TO tipo;
    int codigo;
    const char* texto;
  } motivos[] = {
      {TRUDaLayoutRemessa::c240, TO::toRetornoRegistroRecusado, 13, "13-Identificação da Emissão do Boleto Inválida"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoInstrucaoRejeitada, 95, "95-Contrato não permite o envio de e-mail"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoRegistroConfirmado, 96, "Ocorrencia(02,03,26)- retorno não mapeado"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoDebitoTarifas, 21, "Tarifas, retorno não mapeado"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoBaixado, 37, "37-Liquidado por meio de Central de Atendimento (Telefone)"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoTituloEmSer, 1, ""},
      {TRUDaLayoutRemessa::c400, TO::toRetornoBaixado, 1, "Baixado, Motivo não mapeado"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoComandoRecusado, 84, "84-Título não localizado na existencia"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoComandoRecusado, 2, "Recusado, Motivo não mapeado"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoLiquidadoEmCartorio, 9, "09-Liquidação em cartório"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoRegistroConfirmado, 1, "Confirmado, retorno não mapeado"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoDebitoTarifas, 1, ""}};
  for (const auto& m : motivos) {
    boleto.LayoutRemessa = m.layout;
    // The failure message prints only the reason code, and four rows share code 1, so the compared
    // texts are needed to tell which row failed.
    EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), m.texto) << m.codigo;
  }
}

}  // namespace
}  // namespace boleto
