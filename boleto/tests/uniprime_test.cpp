// Uniprime: nosso-número digit, barcode and printed fields, CNAB 400 records (types 1
// and 2), the CNAB 240 remittance it refuses, and both returns read back.
#include "boleto/banks/RUDaUniprime.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 2..7 from the right; remainder 0 is "0", 1 is "P", otherwise 11 - r.
std::string dvUniprime(const std::string& s) {
  // For wallet 09 and number 2, the 2 weighs 2 and the 9, twelfth from the right, weighs 7: 4 + 63
  // = 67, remainder 1, so "P".
  int soma = 0, peso = 2;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    // The weight returns to 2 after 7, so the seventh digit from the right weighs the same as the
    // first.
    peso = peso == 7 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  return r == 0 ? "0" : r == 1 ? "P" : std::to_string(11 - r);
}

// Fixture for the tests below. SetUp replaces the agency and account of the base with short values
// and separate check digits, so that the expectations show where each is widened: account 123456
// becomes 0123456, and agency 0412 becomes 00412 in the CNAB 400 records.
class Uniprime : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobUniprime, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.SetAgencia("0412");
    c.AgenciaDigito = "5";
    c.SetConta("123456");
    c.ContaDigito = "7";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "uniprime.rem";
  }
  // Valid only because SetUp configures cobUniprime; the cast itself checks nothing.
  TRUDaUniprime& banco() { return static_cast<TRUDaUniprime&>(boleto.Banco().BancoClass()); }
  // The wallet goes in as "9" and is expected as "09", and the number is expected at eleven
  // digits. Both paddings matter, since the check digit is computed over the thirteen digits
  // together.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("9", nn, valor, vencimento);
    t.Sacado().NomeSacado = "Jose da Silva";
    t.Sacado().CEP = "80010000";
    return t;
  }
};

TEST_F(Uniprime, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(banco().Numero, 99);
  EXPECT_EQ(banco().Digito, 10);
  struct {
    const char* nn;
    const char* dv;
  } digitos[] = {{"1", "1"}, {"2", "P"}, {"7", "0"}};
  // One number for each outcome of the rule. The wallet adds 63 each time, so the sums are 65, 67
  // and 77, the remainders 10, 1 and 0, and the digits 1, P and 0.
  for (const auto& d : digitos) {
    TRUDaTitulo& t = titulo(d.nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), d.dv) << d.nn;
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), "09/" + t.NossoNumero() + "-" + d.dv);
  }
  EXPECT_EQ(banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), "0412-5/0123456-7");
  // The first two dates stand on either side of the due-date factor's return to 1000, so a factor
  // that keeps counting fails here.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 30; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& x = titulo(std::to_string(n * 7919), 10.0 * n + 0.05, v);
    EXPECT_EQ(banco().CalcularDigitoVerificador(x), dvUniprime("09" + x.NossoNumero()));
    // The 43 digits without the general one: bank 099 and currency 9, factor, amount in cents,
    // then 25 of free field made of 4 agency, 2 wallet, 11 number, 7 account and a final 0.
    const std::string corpo = "0999" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + "0412" "09" + x.NossoNumero() + "0123456" "0";
    const std::string cb = banco().MontarCodigoBarras(x);
    // The general digit is computed over those 43 and inserted as the fifth, which gives 44.
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
  }
  // A title without a wallet cannot make a 44-digit barcode: refused, not cut.
  TRUDaTitulo& semCarteira = titulo("5");
  semCarteira.SetCarteira("");
  EXPECT_THROW(banco().MontarCodigoBarras(semCarteira), ERUDaBoletoException);
}

TEST_F(Uniprime, Remessa400CampoACampo) {
  // Number 2 is chosen because its digit is the letter P, which both record types must carry in a
  // column that otherwise holds a figure.
  TRUDaTitulo& a = titulo("2", 123.45);
  a.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  a.Adicionais().ValorDescontoAntDia = rtl::Decimal::fromDouble(0.5);
  // Ten days after the due date of 10 March, expected as 0610 at column 157: instruction 06 and
  // the days.
  a.SetDataProtesto(Date{2025, 3, 20});
  // The first message goes into the detail record, the others into a type 2 record that follows
  // it. A title without messages, like the next one, gets no type 2 record.
  a.Mensagem = {"Primeira linha", "Segunda linha", "Terceira linha"};
  a.EspecieDoc = "NP";
  TRUDaTitulo& b = titulo("3", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaOutrasOcorrencias;
  // A species that is not in the table is not refused: its first two letters are written.
  b.EspecieDoc = "XYZ";
  TRUDaTitulo& c = titulo("4", 10.0);
  c.Instrucao1 = "1";
  c.DataDesconto = Date{2025, 3, 1};
  c.ValorDesconto = rtl::Decimal::fromDouble(1.25);
  c.Mensagem = {"a", "2", "3", "4", "5", "6 perdida"};

  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 7u);  // header, 1 + 2, 1, 1 + 2, trailer
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // File number 7 is expected although the call gives none, so it is the default of remessa. The
  // assignor's name is written in capitals.
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       00000000000004271234"},
                                 {47, "AUTO PECAS SILVA LTDA"}, {77, "099UNIPRIME"}, {95, "140325"},
                                 {109, "MX0000007"}, {395, "000001"}}));
  const std::string dv = dvUniprime("09" "00000000002");
  ASSERT_EQ(dv, "P");
  // The fine of 2.5% stays a rate: 2 and then 0250 from column 66. The 0.50 of discount per day
  // follows the number and its digit as 0000000050.
  EXPECT_EQ(l[1], registro(400, {{1, "1"}, {21, "0009" "00412" "0123456" "7" "PARC-01"},
                                 {63, "000" "2" "0250" "00000000002" "P" "0000000050" "2"}, {106, "2"},
                                 {109, "01" "NF-1001   " "100325" "0000000012345" "00000000" "02" "N" "200225" "0610"
                                       "0000000000000" "000000" "0000000000000" "0000000000000" "0000000000000"
                                       "01" "00011144477735"},
                                 {235, "JOSE DA SILVA"}, {275, "RUA DAS FLORES 12 CENTRO CURITIBA PR"},
                                 {327, "80010000" "PRIMEIRA LINHA"}, {395, "000002"}}));
  // The type 2 record repeats wallet, agency, account and number, which tie it to its title, and
  // takes a sequence number of its own.
  EXPECT_EQ(l[2], registro(400, {{1, "2SEGUNDA LINHA"}, {82, "TERCEIRA LINHA"},
                                 {367, "009" "00412" "0123456" "7" "00000000002" "P" "000003"}}));
  EXPECT_EQ(col(l[3], 109, 2), "31");
  EXPECT_EQ(col(l[3], 148, 2), "XY");
  // With neither a protest nor an instruction both pairs are 99. The third title's instruction "1"
  // is widened to 01 and the second pair becomes 00.
  EXPECT_EQ(col(l[3], 157, 4), "9999");
  EXPECT_EQ(col(l[3], 335, 60), std::string(60, ' '));
  EXPECT_EQ(col(l[3], 395, 6), "000004");
  EXPECT_EQ(col(l[4], 157, 4), "0100");
  EXPECT_EQ(col(l[4], 174, 19), "010325" "0000000000125");
  // The first 2 is the record type and the second is the message "2". The messages take 80 columns
  // each, from 2, 82, 162 and 242.
  EXPECT_EQ(col(l[5], 1, 2), "22");
  EXPECT_EQ(col(l[5], 242, 80), PadRight("5", 80));  // the sixth line is not written
  EXPECT_EQ(col(l[5], 395, 6), "000006");
  EXPECT_EQ(l[6], "9" + std::string(393, ' ') + "000007");

  // A bank-issued title without its number: eleven zeros and the digit 0.
  boleto.ListadeBoletos().Clear();
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  TRUDaTitulo& d = titulo("");
  d.SetNossoNumero("0");
  // By the usual rule wallet 09 with eleven zeros would give 63, remainder 8 and digit 3, so the 0
  // shows that no digit is calculated for a number the bank has yet to assign.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400)[1], 71, 12), "00000000000" "0");
  // A protest more than 99 days after the due date does not fit the instruction: refused.
  d.SetDataProtesto(Date{2025, 7, 10});
  // From 10 March to 10 July there are 122 days, and the instruction has two digits for them.
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c400), ERUDaBoletoException);
}

TEST_F(Uniprime, Remessa240Recusada) {
  titulo("2");
  std::ostringstream out;
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  // FAIL() is reached only when nothing is thrown. The stream is checked afterwards because the
  // refusal must come before a single character is written.
  try {
    boleto.GerarRemessaStream(7, out);
    FAIL() << "CNAB 240 written";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
  EXPECT_TRUE(out.str().empty());
}

TEST_F(Uniprime, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"},
                                            {47, "AUTO PECAS"}, {77, "099"}, {95, "120325"}, {109, "00003"}});
  // Each detail exercises one source of reasons: a confirmation with only zeros, a refusal with
  // 00, occurrence 19 with its letter at column 295, and occurrence 28 with the three pairs 13, 01
  // and 10 from column 319.
  const TStringList ret = {
      header,
      registro(400, {{1, "102" "11222333000181"}, {22, "009" "00412" "0123456" "7"}, {38, "PARC-01"},
                     {71, "00000000002"}, {109, "02" "120325" "NF-1001"}, {147, "100325" "0000000012345"},
                     {254, "0000000012345"}, {319, "0000000000"}}),
      registro(400, {{1, "102" "11222333000181"}, {22, "009" "00412" "0123456" "7"}, {71, "00000000003"},
                     {109, "03" "120325"}, {319, "00"}}),
      registro(400, {{1, "102" "11222333000181"}, {22, "009" "00412" "0123456" "7"}, {71, "00000000004"},
                     {109, "19" "120325"}, {295, "A"}}),
      registro(400, {{1, "102" "11222333000181"}, {22, "009" "00412" "0123456" "7"}, {71, "00000000005"},
                     {109, "28" "120325"}, {319, "130110"}}),
      registro(400, {{1, "9"}})};
  // The same lines are read with both line endings. The count is still 4 on the second pass, so a
  // read replaces the earlier titles instead of adding to them.
  for (const char* fim : {"\r\n", "\n"}) {
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
    lerRetorno(ret, false, fim);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4) << fim;
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "00000000002");
    EXPECT_EQ(a.Carteira(), "09");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
    // raw() counts ten-thousandths: 123.45 is 1234500.
    EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
    EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
    // Five pairs of zeros make one reason, not five.
    ASSERT_EQ(a.MotivoRejeicaoComando.size(), 1u);
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando[0], "00-Ocorrencia aceita");
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Sem Motivo"}));
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A - Aceito"}));
    const TRUDaTitulo& d = boleto.ListadeBoletos()[3];
    EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoDebitoTarifas);
    EXPECT_EQ(d.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"13-Tarifa titulo pago no Uniprime", "01 - Outros Motivos", "10 - Outros Motivos"}));
  }
  // Only a header and a trailer: no titles. Lines cut short are read as blanks.
  lerRetorno({header, "9"}, false);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // At 120 columns the detail still has its number and occurrence, but the amount at 153 is gone
  // and must read as zero.
  lerRetorno({Copy(header, 1, 120), Copy(ret[1], 1, 120), "9"}, false);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].ValorDocumento().raw(), 0);
  // Another bank's file is refused before any title is touched.
  try {
    // The reader is called directly, with 237 in the bank columns. The one title of the previous
    // read must still be there afterwards.
    banco().LerRetorno400({registro(400, {{1, "02RETORNO"}, {77, "237"}}), "9"});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do Uniprime");
  }
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

TEST_F(Uniprime, Retorno240) {
  const std::string header = registro(240, {{1, "09900000"}, {18, "211222333000181"}, {33, "4271234"},
                                            {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000009"}});
  // A T segment opens a title and the U after it completes it with interest, amount received and
  // credit date. If the stray U were applied, its 9.99 would land in the interest column, where
  // 1.50 is expected.
  const TStringList ret = {
      header,
      registro(240, {{1, "09900013"}, {14, "U"}, {18, "000000000000999"}}),  // before any T: ignored
      registro(240, {{1, "09900013"}, {14, "T 06"}, {38, "00000000002"}, {58, "9NF-1001"},
                     {74, "10032025" "000000000012345"}, {106, "PARC-01"}, {214, "00  13"}}),
      registro(240, {{1, "09900013"}, {14, "U 06"}, {18, "000000000000150"}, {78, "000000000012495"},
                     {138, "11032025" "12032025"}}),
      registro(240, {{1, "09999999"}})};
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  lerRetorno(ret, false);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 9);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00000000002");
  EXPECT_EQ(t.Carteira(), "09");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(t.ValorMoraJuros.raw(), 15000);
  EXPECT_EQ(t.ValorRecebido.raw(), 1249500);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 12}));
  // The blank pair between 00 and 13 is skipped and yields no reason.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"00", "13"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"00-Titulo pago com dinheiro", "13 - Outros Motivos"}));
  lerRetorno({header, registro(240, {{1, "09999999"}})}, false);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // Another assignor's file is refused.
  TStringList outro = ret;
  // Only the header changes, to another CNPJ; the segments stay as they were, so the refusal rests
  // on the header alone.
  outro[0] = registro(240, {{1, "09900000"}, {18, "211444777000161"}, {143, "2"}});
  try {
    lerRetorno(outro, false);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF do arquivo inválido");
  }
}

}  // namespace
}  // namespace boleto
