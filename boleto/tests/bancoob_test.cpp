// SICOOB: nosso-número digit, barcode and printed fields, CNAB 400 and CNAB 240
// remittances field by field, both returns read back, and the code tables.
#include "boleto/banks/RUDaBancoBancoob.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Agency (4), assignor code (10) and number (7) weighted 3, 1, 9, 7 from the left;
// 11 minus the remainder, above 9 giving 0.
std::string dvSicoob(const std::string& agencia, const std::string& codigo, const std::string& nn) {
  // Zeros on the left bring the parts to fixed widths, 4 + 10 + 7 = 21 digits, so a digit's weight
  // depends on its column and not on how many digits were typed. A part must not be longer than
  // its width, because the size subtraction is unsigned and would wrap.
  const std::string s = std::string(4 - agencia.size(), '0') + agencia + std::string(10 - codigo.size(), '0') +
                        codigo + std::string(7 - nn.size(), '0') + nn;
  // The weights restart at 3 after four digits and run on across the borders of the three parts.
  const int pesos[] = {3, 1, 9, 7};
  int soma = 0;
  // For agency 4327, code 229385 and number 1 the parts add 82 + 139 + 3 = 224. The number's last
  // digit stands at index 20, and 20 % 4 is 0, so it weighs 3.
  for (std::size_t i = 0; i < s.size(); ++i) soma += (s[i] - '0') * pesos[i % 4];
  // 224 % 11 is 4, so the digit is 7. Remainders 0 and 1 give 11 and 10, which do not fit one
  // position; the next line turns both into 0.
  const int d = 11 - soma % 11;
  return std::to_string(d > 9 ? 0 : d);
}

// Shared setup for the SICOOB tests that need titles and an assignor. Expected values come from
// literals or from dvSicoob and the reference helpers, not from the bank class, so a wrong
// calculation cannot confirm itself.
class Sicoob : public testing::FixtureBanco {
 protected:
  // GoogleTest builds a new fixture and runs this before each test, so a test may change the
  // assignor or the titles freely. Convenio shows up again in the CNAB 240 file header, and
  // Modalidade in the barcode's free field.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoob);
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.Modalidade = "01";
    c.Convenio = "4271234";
  }
  // The cast is unchecked: it holds because SetUp selected cobBancoob, and choosing another bank
  // inside a test would make it undefined behaviour.
  TRUDaBancoob& banco() { return static_cast<TRUDaBancoob&>(boleto.Banco().BancoClass()); }
  // The records the layout writes for the current list, empty or not (the component
  // itself refuses an empty list before asking the layout).
  TStringList registros(TRUDaLayoutRemessa layout) {
    // The layout has to be set before the records are asked for. The 7 is the remittance number
    // that the headers carry.
    boleto.LayoutRemessa = layout;
    std::string nome;
    // Joining and splitting again gives one entry per line, even if the bank class returns several
    // lines in one string, so indexes and sizes count real records.
    return SplitLines(Join(banco().GerarRegistrosRemessa(7, nome), "\r\n"));
  }
};

// First checks the published example as literals, then runs 40 varied titles against the
// independent calculations, and last checks that a wallet without a slip is refused.
TEST_F(Sicoob, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(banco().Numero, 756);
  EXPECT_EQ(banco().Nome, "SICOOB");
  // The bank's own example: sum 224, remainder 4, digit 7.
  boleto.Cedente().SetAgencia("4327");
  // Six digits, so the calculation has to fill the code to ten before weighting. The printed field
  // instead splits off its last digit: 229385 becomes 22938-5.
  boleto.Cedente().CodigoCedente = "229385";
  TRUDaTitulo& exemplo = titulo("1", "1");
  EXPECT_EQ(banco().CalcularDigitoVerificador(exemplo), "7");
  EXPECT_EQ(banco().MontarCampoNossoNumero(exemplo), "0000001-7");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(exemplo), "4327/22938-5");

  // From here on the agency and code are those that the expected free field below spells out.
  boleto.Cedente().SetAgencia("3064");
  boleto.Cedente().CodigoCedente = "4271234";
  // Brazilian slips carry the due date as a four-digit factor that reached 9999 on 21 February
  // 2025 and started again at 1000 the day after. The first two dates stand on both sides of that
  // change.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  std::set<char> geral, proprios;
  // Odd n uses wallet 1 and even n wallet 3. The numbers are spread by a factor of 7919; the
  // largest, 40 * 7919 = 316760, still fits seven digits.
  for (int n = 1; n <= 40; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& t = titulo(n % 2 ? "1" : "3", std::to_string(n * 7919), 10.0 * n + 0.05, v);
    // Multiples of three get instalment 0, which the free field must show as 001, the same as a
    // first instalment.
    t.SetParcela(n % 3 == 0 ? 0 : n);
    const std::string dv = dvSicoob("3064", "4271234", t.NossoNumero());
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << n;
    proprios.insert(dv[0]);
    // The free field is 25 digits: wallet 1, agency 4, modality 2, code 7, number 7, check digit
    // 1, instalment 3. For n = 1 the weighted sum is 290, remainder 4, digit 7, which gives 1 3064
    // 01 4271234 0007919 7 001.
    const std::string livre = t.Carteira() + "3064" "01" "4271234" + t.NossoNumero() + dv +
                              IntZero(std::max(1, t.Parcela()), 3);
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("756", t, livre)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb)) << n;
    // Index 4 is the barcode's fifth position, its general check digit.
    geral.insert(cb[4]);
  }
  // Guards the loop itself: if all titles shared one check digit, a constant would pass the
  // comparisons above. At least three different values are required of both digits.
  EXPECT_GE(geral.size(), 3u);
  EXPECT_GE(proprios.size(), 3u);
  // Only wallets 1 and 3 make a slip.
  TRUDaTitulo& outra = titulo("2", "5");
  // Written as try and catch instead of EXPECT_THROW because the text of the message is checked
  // too. FAIL reports the case where nothing is thrown.
  try {
    banco().MontarCodigoBarras(outra);
    FAIL() << "barcode of wallet 2";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Carteira Inválida.\r\nUtilize \"1\" ou \"3\".");
  }
}

// Two titles cover the two sides of the fields: the first mostly plain values, the second an
// instruction, a company as payer, a discount and an acceptance. After that come the empty list
// and the refusals.
TEST_F(Sicoob, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("1", "1", 123.45);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(2.5);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // The pieces are trimmed and joined with nothing between them, so the 40-character field at 352
  // starts with AAABBBCCC.
  a.Mensagem = {"AAA", " BBB ", "CCC"};
  a.SetDiasDeProtesto(5);
  TRUDaTitulo& b = titulo("1", "2", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  // Three characters for a field of two: the record shows DM at 148, where the first title has the
  // code 01.
  b.EspecieDoc = "DMI";
  b.SetParcela(12);
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.444.777/0001-61";
  b.ValorDesconto = rtl::Decimal::fromDouble(1.25);
  b.DataDesconto = Date{2025, 3, 1};
  // Five characters more than the field holds; the record keeps the first 40.
  b.Mensagem = {std::string(45, 'X')};
  b.Aceite = TRUDaAceiteTitulo::atSim;

  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 4u);
  // Len has to count characters, not bytes: the Ç of COBRANÇA fills one column but takes two bytes
  // in UTF-8.
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // The triples are first column, counted from 1, then width, then expected text. A field moved by
  // one column fails here even when its content is right.
  conferir(l[0], {{1, 19, "01REMESSA01COBRANÇA"}, {20, 7, "       "}, {27, 4, "3064"}, {31, 1, "3"},
                  {32, 9, "004271234"}, {41, 6, "      "}, {47, 30, PadLeft("AUTO PECAS SILVA LTDA", 30)},
                  {77, 18, PadRight("756BANCOOBCED", 18)}, {95, 6, "140325"}, {101, 7, "0000007"},
                  {108, 287, std::string(287, ' ')}, {395, 6, "000001"}},
           "header");
  // The weighted sum is 171, the remainder 6 and the digit 5, so the number field at 63 reads
  // 000000000015.
  const std::string dv = dvSicoob("3064", "4271234", "0000001");
  // Amounts are in cents, 123.45 as 0000000012345, but the interest at 161 and the fine at 167
  // have four decimals: 2.5 is 025000 and 2 is 020000. The payer's 11-digit CPF is filled with
  // zeros to 14 after the type 01.
  conferir(l[1], {{1, 17, "102" "11222333000181"}, {18, 4, "3064"}, {22, 1, "3"}, {23, 8, "01234567"}, {31, 1, "8"},
                  {32, 6, "000000"}, {38, 25, PadRight("PARC-01", 25)}, {63, 12, "0000" "0000001" + dv},
                  {75, 2, "01"}, {77, 2, "00"}, {79, 7, "       "}, {86, 16, "000" "0" "00000" "0" "000000"},
                  {102, 4, "    "}, {106, 1, "2"}, {107, 2, "01"}, {109, 2, "01"}, {111, 10, "NF-1001   "},
                  {121, 6, "100325"}, {127, 13, "0000000012345"}, {140, 8, "756" "3064" "3"}, {148, 2, "01"},
                  {150, 1, "0"}, {151, 6, "200225"}, {157, 4, "0000"}, {161, 6, "025000"}, {167, 6, "020000"},
                  {173, 1, "2"}, {174, 6, "000000"}, {180, 13, std::string(13, '0')}, {193, 1, "9"},
                  {194, 25, std::string(25, '0')}, {219, 16, "01" "00011144477735"},
                  {235, 40, PadRight("JOSÉ DA SILVA", 40)}, {275, 37, PadRight("RUA DAS FLORES 12", 37)},
                  {312, 15, PadRight("CENTRO", 15)}, {327, 8, "01310-10"}, {335, 15, PadRight("CURITIBA", 15)},
                  {350, 2, "PR"}, {352, 40, PadRight("AAABBBCCC", 40)}, {392, 2, "05"}, {394, 1, " "},
                  {395, 6, "000002"}},
           "detalhe");
  // Lists just the fields in which the second title differs. The punctuation of the CNPJ is
  // dropped, the discount of 1.25 is 125 cents, and without a protest term the field at 392 is 00.
  conferir(l[2], {{75, 2, "12"}, {109, 2, "02"}, {148, 2, "DM"}, {150, 1, "1"}, {174, 6, "010325"},
                  {180, 13, "0000000000125"}, {219, 16, "02" "11444777000161"}, {352, 40, std::string(40, 'X')},
                  {392, 2, "00"}, {395, 6, "000003"}},
           "segundo detalhe");
  // 1 + 393 + 6 = 400 columns; the closing number is the record's own place in the file, here the
  // fourth.
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");

  // No titles: a header and a trailer, nothing else.
  boleto.ListadeBoletos().Clear();
  // Goes through registros because the component would refuse the empty list before the layout is
  // reached.
  const TStringList vazia = registros(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(vazia.size(), 2u);
  EXPECT_EQ(vazia[1], "9" + std::string(393, ' ') + "000002");
  // A wallet left empty, or a protest term wider than its field, writes no file.
  TRUDaTitulo& semCarteira = titulo("", "3");
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c400), ERUDaBoletoException);
  // Repairing the wallet first leaves the protest term as the one reason for the second refusal:
  // 120 needs three digits and the field has two.
  semCarteira.SetCarteira("1");
  semCarteira.SetDiasDeProtesto(120);
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c400), ERUDaBoletoException);
}

// Builds return records by column and reads them back, first for the configured assignor, then
// with changed records that must be refused or must fill the assignor.
TEST_F(Sicoob, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANÇA"}, {27, "3064" "3" "004271234"},
                                            {47, "AUTO PECAS SILVA LTDA"}, {77, "756BANCOOBCED"},
                                            {95, "120325" "0000009"}});
  // Gives a detail record that varies in number and occurrence alone. Columns 63 to 66 are zeros
  // and the seven digits of the number follow; the values are chosen to differ, so that two fields
  // read from each other's columns would be noticed.
  auto detalhe = [](const std::string& nn, const std::string& ocorrencia) {
    return registro(400, {{1, "102" "11222333000181" "3064" "3" "01234567" "8"}, {38, "PARC-01"},
                          {63, "0000" + nn}, {86, "001"}, {109, ocorrencia + "120325" "NF-1001"},
                          {111 + 6 + 10, ""}, {147, "100325" "0000000012345"}, {176, "130325" "0000250"},
                          {189, "0000000000100"}, {254, "0000000012495"}, {267, "0000000000150"}});
  };
  const TStringList ret = {header, detalhe("0000001", "06"), detalhe("0000002", "03"), registro(400, {{1, "9"}})};
  // Both line endings must read alike. The second pass uses the same component, so a count of 2
  // instead of 4 also shows that reading replaces the earlier list.
  for (const char* fim : {"\r\n", "\n"}) {
    lerRetorno(ret, true, fim);
    EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
    EXPECT_EQ(boleto.NumeroArquivo, 9);
    // ASSERT, not EXPECT: it ends the test on a short list before the lines below index into it.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2) << fim;
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "0000001");
    EXPECT_EQ(a.Carteira(), "1");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    EXPECT_EQ(a.DataOcorrencia, (Date{2025, 3, 12}));
    EXPECT_EQ(Trim(a.NumeroDocumento), "NF-1001");
    EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
    // raw() is the amount times 10000, so 123.45 is 1234500 and the charge of 2.50 below is 25000.
    EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
    EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
    EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
    EXPECT_EQ(a.ValorOutrasDespesas.raw(), 10000);
    EXPECT_EQ(a.ValorRecebido.raw(), 1249500);
    EXPECT_EQ(a.ValorMoraJuros.raw(), 15000);
    EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  }
  // A header alone, or a header and a trailer: no titles.
  lerRetorno({header});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // The trailer here is a single character, so a record shorter than 400 columns must not stop the
  // reading.
  lerRetorno({header, "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's file is refused; read for its assignor, it fills the assignor.
  TStringList outro = ret;
  // The CNPJ in this detail is not the configured one, 11222333000181, and that difference alone
  // refuses the file.
  outro[1] = registro(400, {{1, "102" "11444777000161" "3064" "3" "01234567" "8"}, {86, "001"}});
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  // Stays on for the rest of the test, so the invalid document further down is also met while the
  // assignor is being filled from the file.
  boleto.LeCedenteRetorno = true;
  // A person as assignor: type 01 and an 11-digit CPF with three blanks before it. The next detail
  // in the list still carries the old company, so the expectations below also show that the first
  // detail decides.
  outro[1] = registro(400, {{1, "101" "   11144477735" "4327" "0" "00998877" "1"}, {86, "001"}});
  lerRetorno(outro);
  const TRUDaCedente& c = boleto.Cedente();
  EXPECT_EQ(c.TipoInscricao, TRUDaPessoaCedente::pFisica);
  EXPECT_EQ(fiscal::DocumentoSemMascara(c.CNPJCPF()), "11144477735");
  EXPECT_EQ(c.Agencia(), "4327");
  // Eight digits in the file, 00998877, are held filled to twelve.
  EXPECT_EQ(c.Conta(), "000000998877");
  EXPECT_EQ(c.ContaDigito, "1");
  // The header has 004271234 at column 32; the code read is its first eight digits.
  EXPECT_EQ(c.CodigoCedente, "00427123");
  EXPECT_EQ(c.Nome, "AUTO PECAS SILVA LTDA");
  // An invalid document read for the assignor stops the reading.
  outro[1] = registro(400, {{1, "102" "11222333000182" "3064" "3" "01234567" "8"}, {86, "001"}});
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  // Another bank's file.
  try {
    // Calls the bank class directly, so the message tested is that of the layout's own header
    // check: the record says REMESSA where a return says RETORNO.
    banco().LerRetorno400({registro(400, {{1, "02REMESSA"}}), "9"});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do SICOOB");
  }
}

// Checks the records by index, so the order matters: file header, lot header, then segments P, Q,
// R and S of one title before those of the next, then the two trailers.
TEST_F(Sicoob, Remessa240CampoACampo) {
  boleto.Cedente().Operacao = "123";
  TRUDaTitulo& a = titulo("1", "1", 123.45);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.SetDiasDeProtesto(5);
  a.Mensagem = {"Primeira linha", "Segunda linha"};
  a.Adicionais().DataLimitePagto = Date{2025, 4, 10};
  a.Sacado().Pessoa = TRUDaPessoa::pJuridica;  // an 11-digit CPF makes the payer a person
  TRUDaTitulo& b = titulo("1", "0", 50.0);
  // A title without a number yet: segment P must carry ten zeros, with no check digit calculated
  // for it.
  b.SetNossoNumero("0");
  b.Sacado().CNPJCPF = "11.444.777/0001-61";
  b.SetCodigoMora("1");  // without interest the code is written as none
  b.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnNegativar;
  b.SetDiasDeNegativacao(30);
  // The trailing blank is part of the case: this species is written as 99, while the first title
  // has 02.
  b.EspecieDoc = "DM ";
  // 250 letters and a line break for a field of 200. The break is dropped and the text cut, which
  // leaves 120 A and 80 B.
  b.Mensagem = {std::string(120, 'A') + "\r\n" + std::string(130, 'B')};

  const TStringList itens = remessa(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(itens.size(), 12u);  // 2 headers, 4 segments per title, 2 trailers
  for (const auto& r : itens) EXPECT_EQ(Len(r), 240u);
  // Date and time are literals because the fixture supplies a fixed clock. The assignor's document
  // has 14 digits here.
  conferir(itens[0], {{1, 17, "75600000         "}, {18, 15, "2" "11222333000181"}, {33, 20, PadRight("4271234", 20)},
                      {53, 20, "0" "3064" "3" "000001234567" "8" "0"}, {73, 30, PadRight("Auto Pecas Silva Ltda", 30)},
                      {103, 30, PadRight("SICOOB", 30)}, {133, 10, std::string(10, ' ')},
                      {143, 29, "1" "14032025" "090807" "000007" "081" "00000"}, {172, 69, std::string(69, ' ')}},
           "header de arquivo");
  // In the lot header the document has 15 digits, one more than in the file header, so the account
  // block starts at column 54 instead of 53.
  conferir(itens[1], {{1, 17, "75600011R01  040 "}, {18, 16, "2" "011222333000181"}, {34, 20, std::string(20, ' ')},
                      {54, 20, "0" "3064" "3" "000001234567" "8" " "}, {74, 30, PadRight("Auto Pecas Silva Ltda", 30)},
                      {184, 24, "00000007" "14032025" "00000000"}, {208, 33, std::string(33, ' ')}},
           "header de lote");
  const std::string dv = dvSicoob("3064", "4271234", "0000001");
  // Columns 9 to 13 hold the segment's number in the lot. The seven-digit number stands between
  // two zeros and its check digit, ten columns in all, and the 105 at 221 holds the protest term
  // of 5 days.
  conferir(itens[2], {{1, 17, "7560001300001P 01"}, {18, 20, "0" "3064" "3" "000001234567" "8" " "},
                      {38, 10, "00" "0000001" + dv}, {48, 10, "01" "01" "4" "     "}, {58, 5, "10 22"},
                      {63, 15, PadRight("NF-1001", 15)}, {78, 23, "10032025" "000000000012345"},
                      {101, 17, "00000" " " "02" "N" "20022025"}, {118, 24, "1" "11032025" "000000000000150"},
                      {142, 24, "0" "00000000" + std::string(15, '0')}, {166, 30, std::string(30, '0')},
                      {196, 25, PadRight("PARC-01", 25)}, {221, 19, "105" "0" "   " "09" "0000000123"},
                      {240, 1, " "}},
           "segmento P");
  conferir(itens[3], {{9, 9, "00002Q 01"}, {18, 16, "1" "000011144477735"}, {34, 40, PadRight("José da Silva", 40)},
                      {74, 40, PadRight("Rua das Flores 12 ", 40)}, {114, 15, PadRight("Centro", 15)},
                      {129, 8, "01310100"}, {137, 17, PadRight("Curitiba", 15) + "PR"}, {154, 16, std::string(16, '0')},
                      {170, 30, std::string(30, ' ')}, {200, 41, std::string(10, ' ') + "000" + std::string(28, ' ')}},
           "segmento Q");
  // The correction is made on the title itself while the file is written, not just in the record,
  // so a caller sees a changed payer type afterwards.
  EXPECT_EQ(a.Sacado().Pessoa, TRUDaPessoa::pFisica);
  // The fine of 2 percent has two decimals here, 200, against four in the CNAB 400 record. Each
  // message line has its own 40 columns.
  conferir(itens[4], {{9, 9, "00003R 01"}, {18, 48, "0" + std::string(47, '0')}, {66, 24, "2" "11032025" "000000000000200"},
                      {90, 10, std::string(10, ' ')}, {100, 80, PadRight("Primeira linha", 40) + PadRight("Segunda linha", 40)},
                      {200, 41, "10042025" "000" "00000" " " + std::string(12, '0') + "  " "0" + std::string(9, ' ')}},
           "segmento R");
  // The same two message lines run together here, with no separator, in one field of 200.
  conferir(itens[5], {{9, 10, "00004S 013"}, {19, 200, PadRight("Primeira linhaSegunda linha", 200)}},
           "segmento S");
  // The count goes on from the first title, 00005 after its four segments. The 830 at 221 comes
  // from the negativação request of 30 days, where the first title has its protest.
  conferir(itens[6], {{9, 9, "00005P 01"}, {38, 10, "0000000000"}, {107, 2, "99"},
                      {118, 24, "0" "00000000" + std::string(15, '0')}, {221, 3, "830"}},
           "segmento P sem número");
  // Like the payer type, the interest code is reset on the title and not only in the file.
  EXPECT_EQ(b.CodigoMora(), "0");
  conferir(itens[7], {{18, 16, "2" "011444777000161"}}, "segmento Q de empresa");
  conferir(itens[9], {{9, 10, "00008S 013"},
                      {19, 200, std::string(120, 'A') + std::string(80, 'B')}},
           "segmento S de mensagem longa");
  // 10 records are the lot header, 8 segments and this trailer; 2 is the number of titles, and
  // 123.45 + 50.00 = 173.45 is written as 17345 cents.
  conferir(itens[10], {{1, 29, "75600015         " "000010" "000002"}, {30, 17, "00000000000017345"},
                       {47, 69, std::string(69, '0')}, {116, 125, std::string(125, ' ')}},
           "trailer de lote");
  // One lot and 12 records, which include the file header and this trailer.
  conferir(itens[11], {{1, 35, "75699999         " "000001" "000012" "000000"}, {36, 205, std::string(205, ' ')}},
           "trailer de arquivo");

  // The next file starts again: record 1 and a total of its own title only.
  boleto.ListadeBoletos().Clear();
  titulo("1", "1", 123.45);
  const TStringList segunda = remessa(TRUDaLayoutRemessa::c240);
  EXPECT_EQ(col(segunda[2], 9, 5), "00001");
  // One title gives a lot of 1 + 4 + 1 = 6 records. Counters or totals left from the first file
  // would show here.
  EXPECT_EQ(col(segunda[6], 18, 29), "000006" "000001" "00000000000012345");
  // No titles: headers and trailers that say so.
  boleto.ListadeBoletos().Clear();
  const TStringList vazia = registros(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(vazia.size(), 4u);
  EXPECT_EQ(col(vazia[2], 18, 29), "000002" "000000" "00000000000000000");
  EXPECT_EQ(col(vazia[3], 24, 6), "000004");
  // A protest term of 100 days does not fit: refused, not written as 10.
  titulo("1", "4").SetDiasDeProtesto(100);
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c240), ERUDaBoletoException);
}

// Feeds a return by segments and checks the titles built from them, then two files that differ
// from the configuration in one point each.
TEST_F(Sicoob, Retorno240) {
  const std::string header = registro(240, {{1, "75600000"}, {18, "211222333000181"}, {53, "03064"}, {59, "000001234567" "8"},
                                            {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000009"}});
  const std::string lote = registro(240, {{1, "75600011"}, {18, "2011222333000181"}, {200, "13032025"}});
  // Order carries meaning: a T record starts a title, and the U and W records after it complete
  // that title. The first title gets all three, the second its T alone.
  const TStringList ret = {
      header, lote,
      registro(240, {{1, "75600013"}, {14, "U"}, {18, "000000000000999"}}),  // before any T: skipped
      registro(240, {{1, "75600013"}, {14, "T 06"}, {40, "0000001"}, {58, "1" "NF-1001"}, {74, "10032025"},
                     {82, "000000000012345"}, {106, "PARC-01"}, {133, "1" "000011144477735" "JOSE DA SILVA"},
                     {199, "000000000000250" "01" "00" "03"}}),
      registro(240, {{1, "75600013"}, {14, "U 06"}, {18, "000000000000150"}, {78, "000000000012495"},
                     {93, "000000000012495"}, {138, "11032025" "12032025"}}),
      registro(240, {{1, "75600013"}, {14, "W 03"}, {29, "08"}}),
      registro(240, {{1, "75600013"}, {14, "T 02"}, {40, "0000002"}, {58, "1"}, {133, "2" "011444777000161"}}),
      registro(240, {{1, "75600015"}}), registro(240, {{1, "75699999"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 9);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.NossoNumero(), "0000001");
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(t.SeuNumero, "PARC-01");
  EXPECT_EQ(t.Sacado().Pessoa, TRUDaPessoa::pFisica);
  EXPECT_EQ(t.Sacado().CNPJCPF, "11144477735");
  EXPECT_EQ(t.Sacado().NomeSacado, "JOSE DA SILVA");
  EXPECT_EQ(t.CodigoLiquidacao, "01");
  EXPECT_EQ(t.ValorMoraJuros.raw(), 15000);
  EXPECT_EQ(t.ValorRecebido.raw(), 1249500);
  // This is the date in the title's own U record. The lot's credit date, 13 March, went to
  // DataCreditoLanc.
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 12}));
  // The T record has the pairs 01, 00 and 03 from column 214; 00 means no reason and is left out.
  // The 08 is added by the W record that follows.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"01", "03", "08"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"Por Saldo", "Liquidação no Guichê de Caixa em Dinheiro", "Nosso Número Inválido"}));
  const TRUDaTitulo& u = boleto.ListadeBoletos()[1];
  EXPECT_EQ(u.Sacado().Pessoa, TRUDaPessoa::pJuridica);
  // For a company 14 of the 15 digits are kept, for a person 11, as in the first title.
  EXPECT_EQ(u.Sacado().CNPJCPF, "11444777000161");
  // Only a header (with its trailer): no titles.
  lerRetorno({header, registro(240, {{1, "75699999"}})});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's file.
  TStringList outro = ret;
  // The file header still has the right document, so it is the lot header's that is compared.
  outro[1] = registro(240, {{1, "75600011"}, {18, "2011444777000161"}});
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF do arquivo inválido");
  }
  // Starts again from the valid return, so the account in the file header is the one difference
  // under test.
  outro = ret;
  outro[0] = registro(240, {{1, "75600000"}, {53, "03064"}, {59, "000009999999" "8"}, {143, "2"}});
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    // The file's account is shown with twelve digits, while the configured one is followed by its
    // check digit: 000001234567 and 8.
    EXPECT_STREQ(e.what(), "Conta do arquivo 000009999999 inválida, config 0000012345678");
  }
}

// Needs no assignor or titles, so it uses a bare component with the bank selected instead of the
// fixture.
TEST(SicoobTabelas, OcorrenciasEMotivos) {
  TRUDaBoleto boleto;
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoob);
  TRUDaBancoClass& b = boleto.Banco().BancoClass();
  EXPECT_EQ(b.CodOcorrenciaToTipo(99), TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.CodOcorrenciaToTipo(42), TO::toRetornoRecebimentoInstrucaoAlterarTipoCobranca);
  EXPECT_EQ(b.CodOcorrenciaToTipo(1), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoBaixaTransferenciaParaDesconto), "");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoRegistroConfirmado), "02-CONFIRMAÇÃO ENTRADA TÍTULO");
  EXPECT_EQ(b.TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoAposBaixaOuNaoRegistro), "02-CONFIRMAÇÃO ENTRADA TÍTULO");
  EXPECT_EQ(b.TipoOcorrenciaToCod(TO::toRetornoDebitoCustasAntecipadas), "98");
  EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(34), TO::toRemessaBaixaporPagtoDiretoCedente);
  EXPECT_EQ(b.CodOcorrenciaToTipoRemessa(7), TO::toRemessaRegistrar);
  // A reason code has a meaning only together with the occurrence, so the rows pair both. An
  // unlisted code gives its number and a general text, as 90 and 21 do; an occurrence without
  // reasons gives an empty string.
  struct {
    TO tipo;
    int codigo;
    const char* texto;
  } motivos[] = {{TO::toRetornoLiquidado, 99, "99 - Outros Motivos"},
                 {TO::toRetornoLiquidado, 7, "Após Feriado Local"},
                 {TO::toRetornoTituloEmSer, 1, ""},
                 {TO::toRetornoRegistroRecusado, 0, "Outros Motivos"},
                 {TO::toRetornoRegistroRecusado, 37, "ódigo para Protesto Inválido"},
                 {TO::toRetornoRegistroRecusado, 90, "90 - Outros Motivos"},
                 {TO::toRetornoInstrucaoRejeitada, 205, "Valor Mínimo/Percentual Inválido"},
                 {TO::toRetornoDebitoTarifas, 20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
                 {TO::toRetornoDebitoTarifas, 21, "21 - Outros Motivos"}};
  // The code is added to the message because the loop has one assertion for all rows and a failure
  // would not tell which row it was.
  for (const auto& m : motivos) EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), m.texto) << m.codigo;
}

}  // namespace
}  // namespace boleto
