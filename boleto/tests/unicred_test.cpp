// UNICRED: title-number digit, barcode and printed fields, CNAB 400 detail and message
// records, CNAB 240 segments numbered by the title's position, code tables and the
// generic readers under its hooks; and UNICRED titles registered through Bradesco.
#include "boleto/banks/RUDaBancoUnicredRS.h"
#include "boleto/banks/RUDaBancoUnicredSC.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Checks two UNICRED classes, one with its own bank number 091 and one that writes its titles
// under 237. Both fixtures hide the base banco() and titulo() with versions that return the
// concrete class and fix the wallet, so the tests give little more than a title number. Check
// digits are compared with dvUnicred(), worked out apart from the bank classes, and barcodes with
// codigoBarras() fed the expected free field. Files are compared by column, counted from 1, while
// std::string offsets in the return tests count from 0. The dates below are shared by the barcode
// loops of both fixtures.
const Date kVencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};

// Weights 2 to 7 from the right, 0 for remainders 0 and 1.
std::string dvUnicred(const std::string& documento) {
  // For wallet 01 and number 0000000001 the two ones weigh 6 and 2, so the remainder is 8 and the
  // digit 11 - 8 = 3. With number 3 the sum is 12, the remainder 1 and the digit 0.
  const int r = referencia::resto11(documento, 7);
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit.
  return r < 2 ? "0" : std::to_string(11 - r);
}

// Titles here have wallet 1, which the bank prints and weighs as 01.
class Unicred : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobUnicredRS);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
  }
  // Valid while the collection type is cobUnicredRS. Reading a return of another bank can switch
  // the type, as the bank 001 test ends by doing, and after that this cast must not be used.
  TRUDaBancoUnicredRS& banco() { return static_cast<TRUDaBancoUnicredRS&>(boleto.Banco().BancoClass()); }
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    // The qualified name is needed: this titulo() hides the base one, which takes the wallet as
    // well.
    return FixtureBanco::titulo("1", nn, valor, vencimento);
  }
};

TEST_F(Unicred, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("1")), "3");
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("3")), "0");
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("1")), "01/0000000001-3");
  for (int n = 1; n < 30; ++n) {
    // The list includes 21 and 22 February 2025, where the due factor goes from 9999 back to 1000,
    // so both sides of the reset reach the barcode.
    const Date v = kVencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 65537), 4.5 * n, v);
    const std::string nn = IntZero(n * 65537, 10);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dvUnicred("01" + nn)) << n;
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field is agency, account 1234567 with its digit 8 filled to ten places, ten-digit
    // number and check digit: 4 + 10 + 10 + 1 = 25.
    EXPECT_EQ(cb, codigoBarras("091", t, "3064" "0012345678" + nn + dvUnicred("01" + nn))) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
  }
  // A three-digit carteira gives its last two to the digit and the printed number.
  TRUDaTitulo& t = titulo("1");
  t.SetCarteira("021");
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), dvUnicred("21" "0000000001"));
  EXPECT_EQ(banco().MontarCampoNossoNumero(t).substr(0, 3), "21/");
  // Eleven digits do not fit the ten-digit number, and the refusal comes while the title is being
  // built, before any file is asked for.
  EXPECT_THROW(titulo("12345678901"), ERUDaBoletoException);
}

TEST_F(Unicred, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("123", 123.45);
  // The detail writes all three digits, in columns 22 to 24, although the check digit below is
  // worked out with 21.
  a.SetCarteira("021");
  // 0.15 appears as 15 cents in the ten columns from 83.
  a.Adicionais().ValorDescontoAntDia = rtl::Decimal::fromDouble(0.15);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.41);
  a.Mensagem = {"Primeira", "Segunda linha", "Terceira"};
  TRUDaTitulo& b = titulo("124", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  // The detail of b expects zeros in the discount date, columns 174 to 179, although both this
  // date and a discount value are set.
  b.DataDesconto = Date{1999, 12, 31};
  b.ValorDesconto = rtl::Decimal::fromInt(1);
  // The 7 is the file number: columns 111 to 117 of the header read 0000007.
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  // Title a takes two records, detail and message, and b takes one, between header and trailer.
  ASSERT_EQ(l.size(), 5u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0], {{1, 19, "01REMESSA01COBRANCA"}, {77, 10, "091UNICRED"}, {108, 10, "1130000007"}, {395, 6, "000001"}},
           "header");
  const std::string dv = dvUnicred("21" "0000000123");
  conferir(l[1], {{1, 24, "1" "03064" "3" "000001234567" "8" "0" "021"}, {25, 13, "03064" "1234567" "8"},
                  {38, 25, PadRight("PARC-01", 25)}, {63, 5, "09100"}, {68, 15, "0000" "0000000123" + dv},
                  {83, 11, "0000000015" "0"}, {94, 17, std::string(12, ' ') + "0" "  " "01"},
                  {111, 10, "NF-1001   "}, {121, 19, "100325" "0000000012345"}, {140, 17, std::string(11, '0') + "200225"},
                  {157, 17, "0000" "0000000000041"}, {174, 6, "000000"}, {193, 13, "0000000123" + dv + "00"},
                  {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 40)},
                  {275, 40, PadRight("RUA DAS FLORES 12", 40)}, {315, 12, PadRight("CENTRO", 12)},
                  {327, 8, "01310-10"}, {335, 22, PadRight("CURITIBA", 20) + "PR"}, {357, 44, std::string(38, ' ') + "000002"}},
           "detalhe");
  // The message record: lines 2 to 5 of the message, the record's number after the detail.
  conferir(l[2], {{1, 14, "2SEGUNDA LINHA"}, {82, 8, "TERCEIRA"}, {322, 45, std::string(38, '0') + std::string(7, ' ')},
                  {367, 34, "021" "03064" "1234567" "8" "0" "0000000123" + dv + "000003"}},
           "mensagem");
  // Number 000004 because the message record of a took 000003; the sequence counts records, not
  // titles.
  conferir(l[3], {{109, 2, "19"}, {174, 6, "000000"}, {395, 6, "000004"}}, "instrução");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
}

TEST_F(Unicred, Remessa240CampoACampo) {
  boleto.Cedente().CodigoCedente = "4271234";
  TRUDaTitulo& a = titulo("123", 150.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // As a fixed value the 2 percent is turned into money: 2 percent of 150.00 is 3.00, so segment R
  // holds type 1 and 300.
  a.CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
  a.Sacado().Complemento = "Sala 2";
  // A company as guarantor gives type 2 before its document in segment Q, where the payer, a
  // person, has type 1; both documents are filled to 15 digits.
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  a.Sacado().SacadoAvalista().NomeAvalista = "Fiador Ltda";
  TRUDaTitulo& b = titulo("124", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  // Segment P joins protest code and days in columns 221 to 223: 105 is code 1 with 5 days, and
  // title a, without protest, has 300.
  b.SetDiasDeProtesto(5);
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 7);
  // File header, batch header, segments P, Q and R of a, P and Q of b, then the two trailers.
  ASSERT_EQ(l.size(), 9u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // The assignor's code stands in the account block of both headers.
  EXPECT_EQ(col(l[0], 53, 20), "03064" "3" "00000004271234");
  EXPECT_EQ(col(l[0], 164, 3), "000");
  EXPECT_EQ(col(l[1], 54, 20), "03064" "3" "00000004271234");
  const std::string dv = dvUnicred("01" "0000000123");
  // The title number takes columns 38 to 47 and its check digit 48, after a zero in 37. The value
  // 150.00 is 15 digits in cents, ending in 15000.
  conferir(l[2], {{1, 17, "0910001300001P 01"}, {18, 19, "03064" "3" "000001234567" "8"}, {37, 12, "0" "0000000123" + dv},
                  {49, 14, std::string(8, ' ') + "00" "    "}, {63, 15, PadRight("NF-1001", 15)},
                  {78, 23, "10032025" "000000000015000"}, {101, 17, "      N N20022025"},
                  {118, 24, "1" + std::string(8, ' ') + std::string(15, '0')}, {142, 24, "0" "00000000" + std::string(15, '0')},
                  {181, 15, std::string(15, '0')}, {196, 25, PadRight("PARC-01", 25)}, {221, 20, "300    09" + std::string(10, '0') + " "}},
           "segmento P");
  // Unlike the CNAB 400 detail, the address keeps its small letters, and the complement is joined
  // to it after the number.
  conferir(l[3], {{9, 9, "00002Q 01"}, {18, 16, "1" "000011144477735"},
                  {74, 40, PadRight("Rua das Flores 12 Sala 2", 40)}, {129, 8, "01310100"},
                  {154, 16, "2" "011444777000161"}, {170, 40, PadRight("Fiador Ltda", 40)}, {210, 31, std::string(31, ' ')}},
           "segmento Q");
  conferir(l[4], {{9, 9, "00003R 01"}, {66, 1, "1"}, {75, 15, "000000000000300"}}, "segmento R");
  // Without a fine the title has no segment R, and the next one starts at 3i + 1.
  conferir(l[5], {{9, 9, "00004P 11"}, {221, 3, "105"}}, "segundo P");
  conferir(l[6], {{9, 9, "00005Q 11"}}, "segundo Q");
  EXPECT_EQ(col(l[7], 18, 6), "000008");
  EXPECT_EQ(col(l[8], 24, 6), "000010");

  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& c = titulo("125", 150.0);
  c.PercentualMulta = rtl::Decimal::fromInt(2);
  c.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
  // As a percentage the fine stays a rate: type 2 and 200, which is 2.00, where the fixed value
  // above gave 300. The eight blanks are the fine date, which was not set.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c240)[4], 66, 24), "2" + std::string(8, ' ') + "000000000000200");
}

TEST_F(Unicred, TabelasDeCodigos) {
  // Set by hand because the tables choose by layout, and no file is generated or read here to
  // choose one.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  // A reason is looked up within its occurrence type: 7 is an invalid account for a refused
  // registration but falls to the generic text for a settlement. The generic text puts spaces
  // around the dash, which tells it apart from most listed entries.
  struct {
    TO tipo;
    int motivo;
    const char* texto;
  } c400[] = {{TO::toRetornoRegistroRecusado, 7, "07-Agencia\\Conta\\Digito invalido"},
              {TO::toRetornoRegistroRecusado, 3, "03-Codigo da Ocorrencia Invalida"},
              {TO::toRetornoRegistroRecusado, 45, "45-Nome Sacado nao informado"},
              {TO::toRetornoRegistroRecusado, 50, "50 - Outros Motivos"},
              {TO::toRetornoBaixaRejeitada, 77, "70-Transferencia para desconto nao permitido para a carteira"},
              {TO::toRetornoInstrucaoRejeitada, 28, "28-Código de desconto inválido"},
              {TO::toRetornoBaixadoViaArquivo, 10, "10=Baixa comandada pelo cliente"},
              {TO::toRetornoLiquidado, 42, "42-Rateio nao efetuado"},
              {TO::toRetornoLiquidado, 1, "01 - Outros Motivos"},
              {TO::toRetornoLiquidado, 7, "07 - Outros Motivos"}};
  for (const auto& c : c400) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(c.tipo, c.motivo), c.texto) << c.motivo;
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "19");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaPedidoNegativacao), "45");
  // The same types change code with the layout: cancelling a protest goes from 19 to 11, and the
  // credit-bureau request, 45 before, becomes 01, the code an ordinary registration has.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "11");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaPedidoNegativacao), "01");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 27), "27–Valor de juros inválido");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 1), "01 - Código do Banco Inválido");
  // Reason 0 has a text of its own for a confirmed registration; for a settlement, below, it falls
  // to the generic one.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 0), "00-Ocorrencia aceita");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 0), "00 - Outros Motivos");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(99), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(24), TO::toRetornoEntradaRejeitaCEPIrregular);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(22), TO::toRemessaTransfCessaoCreditoIDProd10);
}

TEST_F(Unicred, Retornos) {
  boleto.Cedente().CodigoCedente = "4271234";
  // CNAB 400: the generic reader with the account in 12 positions from column 30.
  const std::string h400 = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, PadLeft("4271234", 20, '0')}, {77, "091"},
                                          {95, "120325"}});
  // Builds a detail that belongs to this assignor: agency 3064 in columns 26 to 29, account in 30
  // to 41 and digit in 42. Just number, occurrence and reason vary, the reason going to column
  // 319.
  auto d400 = [](const std::string& nn, const std::string& ocorrencia, const std::string& motivo) {
    return registro(400, {{1, "102" "11222333000181"}, {22, "001" "0" "3064" "000001234567" "8"}, {71, nn},
                          {109, ocorrencia + "120325"}, {147, "100325" "0000000012345"}, {319, motivo}});
  };
  // The trailer can be a bare 9; the reader does not need it filled to 400 columns.
  lerRetorno({h400, d400("0000000123", "02", "00"), d400("0000000124", "03", "07"), "9"});
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), "0000000123");
  EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando.at(0), "07-Agencia\\Conta\\Digito invalido");
  std::string outraConta = d400("1", "02", "00");
  // Offset 29 is column 30, the start of the account. With LeCedenteRetorno still off, a detail of
  // another account refuses the file.
  outraConta.replace(29, 12, "000007654321");
  EXPECT_THROW(lerRetorno({h400, outraConta, "9"}), ERUDaBoletoException);


  // CNAB 240: the generic reader, the nosso número from column 46 of segment T.
  const std::string h240 = registro(240, {{1, "09100000"}, {18, "2" "11222333000181"}, {59, "00000004271234"},
                                          {143, "2" "12032025"}});
  // Columns 16 and 17 hold occurrence 03 and 214 onwards the reason 27, which must come out with
  // its CNAB 240 text.
  const std::string t = registro(240, {{1, "09100013"}, {14, "T 03"}, {46, "0000000123"}, {58, "1"}, {74, "10032025" "000000000012345"},
                                       {214, "27"}});
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  lerRetorno({h240, t, registro(240, {{1, "09100013"}, {14, "U"}}), "09199999"});
  // Segments T and U together make one title, and the titles of the earlier CNAB 400 reading are
  // no longer in the list.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), "0000000123");
  EXPECT_EQ(boleto.ListadeBoletos()[0].DescricaoMotivoRejeicaoComando.at(0), "27–Valor de juros inválido");
  boleto.LeCedenteRetorno = true;
  std::string outroCodigo = h240;
  // Offset 58 is column 59. With LeCedenteRetorno on, a different code is taken over instead of
  // refused, and it keeps its leading zeros.
  outroCodigo.replace(58, 14, "00000009999999");
  lerRetorno({outroCodigo, "09199999"}, false, "\n");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "00000009999999");
}

// A UNICRED CNAB 400 return under the number of a correspondent bank (001): read for the
// assignor, the layout of bank 001 does not read its details. The refusal names the bank
// of the header and the layout tried, and the component keeps the layout it had.
TEST_F(Unicred, RetornoDeOutroBancoNaoLidoPeloLayoutDele) {
  boleto.Cedente().CodigoCedente = "4271234";
  const std::string h001 = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, PadLeft("4271234", 20, '0')},
                                          {77, "001" "UNICRED"}, {95, "120325"}});
  const std::string detalhe = registro(400, {{1, "102" "11222333000181"}, {22, "001" "0" "3064" "000001234567" "8"},
                                             {71, "0000000123"}, {109, "02" "120325"}, {147, "100325" "0000000012345"},
                                             {319, "00"}});
  // Turned on so that the assignor's data in the file is not what stops the reading; the error
  // must come from the layout of bank 001.
  boleto.LeCedenteRetorno = true;
  try {
    lerRetorno({h001, detalhe, "9"});
    // ADD_FAILURE does not leave the test as FAIL would, so the checks after the catch still run.
    ADD_FAILURE() << "a file no layout of bank 001 reads was read";
  } catch (const ERUDaBoletoException& e) {
    const std::string m = e.what();
    // rfind with position 0 can match at the start alone, so this checks how the message begins
    // and leaves its ending free.
    EXPECT_EQ(m.rfind("O cabeçalho do arquivo de retorno é do banco 001 (UNICRED), e nenhum layout do tipo de "
                      "cobrança cobBancoDoBrasil lê este arquivo:",
                      0),
              0u)
        << m;
    EXPECT_NE(m.find("linha 2"), std::string::npos) << m;  // what that layout found wrong
  }
  EXPECT_EQ(boleto.Banco().TipoCobranca(), TRUDaTipoCobranca::cobUnicredRS);
  // A file that bank's layout does read still switches to it.
  const std::string bb = registro(400, {{1, "02RETORNO01COBRANCA"}, {77, "001" "BANCO DO BRASIL"}, {95, "120325"}});
  // Header and trailer are enough for the switch; the file has no detail. From here on banco() no
  // longer matches the configured class.
  lerRetorno({bb, "9"});
  EXPECT_EQ(boleto.Banco().TipoCobranca(), TRUDaTipoCobranca::cobBancoDoBrasil);
}

// Uses wallet 9 and a shorter agency and account, 1234 and 12345, so that the zeros filled in by
// the barcode and the records can be seen.
class UnicredSC : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobUnicredSC);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().SetAgencia("1234");
    boleto.Cedente().SetConta("12345");
  }
  TRUDaBancoUnicredSC& banco() { return static_cast<TRUDaBancoUnicredSC&>(boleto.Banco().BancoClass()); }
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    return FixtureBanco::titulo("9", nn, valor, vencimento);
  }
};

TEST_F(UnicredSC, DigitoCodigoDeBarrasEEspecie) {
  // Wallet 09 puts 9 x 7 = 63 into the sum. Number 1 adds 2, and 65 leaves 10, so the digit is 1;
  // number 2 adds 4, and 67 leaves 1, which gives 0.
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("1")), "1");
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("2")), "0");
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("1")), "09/00000000001-1");
  // Agency, two-digit wallet, eleven-digit number, account filled to seven and a closing zero: 4 +
  // 2 + 11 + 7 + 1 = 25. Unlike the RS class, the check digit is not part of it.
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(titulo("1")), "1234" "09" "00000000001" "0012345" "0");
  for (int n = 1; n < 30; ++n) {
    const Date v = kVencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 104729), 2.75 * n, v);
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("237", t, "1234" "09" + IntZero(n * 104729, 11) + "0012345" "0")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dvUnicred("09" + IntZero(n * 104729, 11)));
  }
  // Spaces around the text are dropped before the lookup, but capitals matter: DM becomes 01 while
  // dm finds nothing. A text without a code comes back unchanged, as BDP does.
  struct {
    const char* especie;
    const char* codigo;
  } especies[] = {{"DM ", "01"}, {"REC", "05"}, {"OU", "99"}, {"dm", "dm"}, {"BDP", "BDP"}};
  for (const auto& e : especies) {
    TRUDaTitulo& t = titulo("1");
    t.EspecieDoc = e.especie;
    EXPECT_EQ(banco().DefineEspecieDoc(t), e.codigo) << e.especie;
  }
}

TEST_F(UnicredSC, Remessas) {
  TRUDaTitulo& a = titulo("1", 123.45);
  // Written with two decimals in four columns, after the 2 that marks a fine: 2.5 is 0250 in
  // columns 67 to 70. Title b, without a fine, has 0 and 0000 there.
  a.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  a.EspecieDoc = "DM";
  // The detail has 12 columns for the first line, so it is cut to MENSAGEM DE and a space; the
  // second line goes to the message record.
  a.Mensagem = {"Mensagem de vinte ch", "Segunda"};
  TRUDaTitulo& b = titulo("2", 10.0);
  b.EspecieDoc = "NP";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  ASSERT_EQ(l.size(), 5u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0], {{77, 11, "237BRADESCO"}, {108, 3, " MX"}}, "header");
  // The payee block ends in column 37: wallet 009, agency 1234, account 0012345 and digit 8, with
  // a zero before wallet and agency.
  conferir(l[1], {{1, 37, "1" + std::string(19, ' ') + "0" "009" "0" "1234" "0012345" "8"}, {63, 8, "000" "2" "0250"},
                  {71, 12, "00000000001" "1"}, {93, 18, "2" + std::string(12, ' ') + "2  01"}, {140, 11, "000" "00000" "01" "N"},
                  {315, 12, "MENSAGEM DE "}, {327, 8, "01310-10"}, {335, 20, PadRight("CENTRO", 20)},
                  {355, 38, PadRight("CURITIBA", 38)}, {393, 8, "PR000002"}},
           "detalhe");
  // The message record closes with the same wallet, account and title number as its detail, then
  // its own sequence number.
  conferir(l[2], {{1, 8, "2SEGUNDA"}, {367, 34, "009" "01234" "0012345" "8" "00000000001" "1" "000003"}}, "mensagem");
  conferir(l[3], {{63, 8, "000" "0" "0000"}, {148, 2, "02"}, {315, 12, std::string(12, ' ')}}, "sem multa");
  // CNAB 240: UNICRED's segments under 237, the number's eleven digits without its digit.
  const TStringList s = remessa(TRUDaLayoutRemessa::c240, 7);
  EXPECT_EQ(col(s[2], 1, 3), "237");
  // Eleven digits fill columns 38 to 48, so the last one stands where the ten-digit number of the
  // RS class has its check digit.
  EXPECT_EQ(col(s[2], 38, 11), "00000000001");
}

}  // namespace
}  // namespace boleto
