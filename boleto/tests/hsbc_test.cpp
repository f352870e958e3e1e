// HSBC: julian date, CSB and CNR check digits, barcodes and printed fields, the CNAB 400
// remittance (the CNAB 240 one refused), CNAB 400 returns under both headers and the
// CNAB 240 return.
#include "boleto/banks/RUDaBancoHSBC.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Hides two members of FixtureBanco: banco(), to return the HSBC class, and titulo(), to give the
// payer the short address. Neither is virtual, so code inside FixtureBanco still calls its own
// versions.
class HSBC : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    // Has to come first, as it would overwrite the name, agency and account set below. The path
    // and file name are set here because the remittance test calls GerarRemessaStream itself and
    // not through remessa(), which would set them.
    Configurar(TRUDaTipoCobranca::cobHSBC, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.SetAgencia("0412");
    c.AgenciaDigito = "0";
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.CodigoCedente = "3456789";
    c.Convenio = "4567";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "hsbc.rem";
  }
  TRUDaBancoHSBC& banco() { return static_cast<TRUDaBancoHSBC&>(boleto.Banco().BancoClass()); }
  TRUDaTitulo& titulo(const std::string& carteira, const std::string& nn, double valor = 100.0,
                      Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo(carteira, nn, valor, vencimento);
    pagadorRuaA(t, "80010-123");
    return t;
  }
};

TEST_F(HSBC, DataJulianaDigitosCodigoDeBarrasECampos) {
  // Three digits for the day of the year, then the last digit of the year: 31 December 2023 is day
  // 365 and gives 3653, 1 February 2024 is day 32 and gives 0324. A null date gives four zeros.
  EXPECT_EQ(TRUDaBancoHSBC::DataJuliana(Date{2023, 12, 31}), "3653");
  EXPECT_EQ(TRUDaBancoHSBC::DataJuliana(Date{2024, 2, 1}), "0324");
  EXPECT_EQ(TRUDaBancoHSBC::DataJuliana(Date{}), "0000");

  // CSB: five digits after the agreement, the digit over the ten.
  TRUDaTitulo& csb = titulo("CSB", "123");
  EXPECT_EQ(csb.NossoNumero(), "00123");
  // The agreement 4567 takes five digits, 04567, before the title's 00123; the printed number is
  // these ten and their check digit, with no hyphen.
  EXPECT_EQ(banco().MontarCampoNossoNumero(csb), "0456700123" + dv11("0456700123", 7));
  EXPECT_EQ(banco().MontarCampoCodigoCedente(csb), "0412-3456789");
  // The CSB size is the title's: a CNR title after it still takes thirteen digits.
  TRUDaTitulo& cnr = titulo("CNR", "1234567890123");
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 13);
  const std::string d1 = dv11("1234567890123");
  // The third check character covers a plain sum: the number with its first digit and the 4
  // appended, plus the assignor code, plus the due date written as ddmmyy, 100325 for 10 March
  // 2025. The first term has fifteen digits, so it needs 64 bits.
  const std::int64_t soma = std::stoll("1234567890123" + d1 + "4") + 3456789 + 100325;
  EXPECT_EQ(banco().CalcularDigitoVerificador(cnr), d1 + "4" + dv11(std::to_string(soma)));
  EXPECT_EQ(banco().MontarCampoNossoNumero(cnr), "1234567890123-" + banco().CalcularDigitoVerificador(cnr));
  EXPECT_EQ(banco().MontarCampoCodigoCedente(cnr), "3456789");

  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 30; ++n) {
    const Date v = vencimentos[n % 4];
    const std::string f = referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day));
    TRUDaTitulo& a = titulo("CSB", std::to_string(n * 37), 7.0 * n, v);
    const std::string campo = banco().MontarCampoNossoNumero(a);
    // These are 43 digits, the barcode without its general digit: 399 and currency 9, factor,
    // amount in ten digits, and 25 of free field, 11 + 4 + 5 + 2 + 2 + 1. The account digit 6
    // takes two places, 06. The general digit then goes in as the fifth character.
    std::string corpo = "3999" + f + IntZero(a.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + campo.substr(0, 11) + "0412" "12345"
                        "06" "00" "1";
    std::string cb = banco().MontarCodigoBarras(a);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &a), referencia::linhaDigitavel(cb));
    TRUDaTitulo& b = titulo("CNR", std::to_string(n * 7919), 7.0 * n, v);
    // The CNR free field puts the assignor code first, 7 + 13 + 4 + 1 digits, and ends in 2 where
    // the CSB one ends in 1. It repeats the due date as the julian date.
    corpo = "3999" + f + IntZero(b.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + "3456789" + b.NossoNumero() +
            TRUDaBancoHSBC::DataJuliana(v) + "2";
    cb = banco().MontarCodigoBarras(b);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().CalcularDigitoVerificador(b).substr(1, 1), "4");
  }
  // "1" and "2" name the same wallets; a numeric wallet given to the title is stored as
  // three digits, none of the four names: no barcode.
  EXPECT_EQ(banco().CalcularTamMaximoNossoNumero("1", "", ""), 5);
  EXPECT_EQ(banco().CalcularTamMaximoNossoNumero("2", "", ""), 13);
  TRUDaTitulo& outra = titulo("5", "1");
  EXPECT_EQ(outra.Carteira(), "005");
  try {
    banco().MontarCodigoBarras(outra);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Carteira Inválida.\r\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\"");
  }
  // Taken from the component and not from titulo(), which sets the wallet first. The size of the
  // number depends on the wallet, 5 or 13 digits, so a number without one is refused.
  TRUDaTitulo& vazia = boleto.CriarTituloNaLista();
  try {
    vazia.SetNossoNumero("1");
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco HSBC requer que a carteira seja informada antes do Nosso Número.");
  }
}

TEST_F(HSBC, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("CSB", "123", 123.45);
  a.Instrucao1 = "22";
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMoraJuros = Date{2025, 3, 5};
  // Ten days after the due date, written as 10 at 392; title b has no protest date and leaves
  // blanks there.
  a.SetDataProtesto(Date{2025, 3, 20});
  a.EspecieDoc = "DP";
  TRUDaTitulo& b = titulo("CSB", "124", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaConcederAbatimento;
  // With the occurrence for a rebate, the 13 places from 206 hold the rebate, 5.00 as 500. For
  // title a they hold the penalty in ten digits and a day count in three, 2% of 123.45 being
  // rounded to 2.47.
  b.ValorAbatimento = rtl::Decimal::fromInt(5);
  b.DataDesconto = Date{1999, 12, 31};
  b.PercentualMulta = rtl::Decimal::fromInt(1);
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       " "0" "0412" "55" "0412" "0123456"}, {47, "AUTO PECAS SILVA LTDA"},
                                 {77, "399HSBC"}, {95, "14032501600BPI  LANCV08"}, {395, "000001"}}));
  const std::string nn = banco().MontarCampoNossoNumero(a);
  EXPECT_EQ(l[1], registro(400, {{1, "102" "11222333000181" "0" "0412" "55" "0412" "0123456"}, {38, "PARC-01"},
                                 {63, nn + "000000" "00000000000" "000000" "00000000000" "1" "01" "NF-1001   "
                                      "100325" "0000000012345" "399" "00000" "01" "N" "200225" "2200"
                                      "0000000000000" "000000" "0000000000000" "0000000000000"
                                      "0000000247" "005" "01" "00011144477735" "JOSE DA SILVA"},
                                 {275, "RUA A5"}, {315, std::string(12, ' ') + "80010" "123"},
                                 {391, " " "10" "9" "000002"}}));
  EXPECT_EQ(col(l[2], 74, 6), "000000");
  EXPECT_EQ(col(l[2], 91, 6), "000000");
  EXPECT_EQ(col(l[2], 174, 6), "000000");
  EXPECT_EQ(col(l[2], 109, 2), "04");
  EXPECT_EQ(col(l[2], 206, 13), "0000000000500");
  EXPECT_EQ(col(l[2], 392, 2), "  ");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");

  // A CNR title's number and check characters are wider than the record's field: refused.
  boleto.ListadeBoletos().Clear();
  // Thirteen digits and three check characters make 16, against the 11 places from 63.
  titulo("CNR", "1234567890123");
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
  // The refusal comes before the first byte is written, so the caller is not left with half a
  // file.
  EXPECT_TRUE(recusada.str().empty());
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  try {
    boleto.GerarRemessaStream(8, recusada);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
}

TEST_F(HSBC, Retorno400CsbECnr) {
  // The service text in the header selects how details are read: COBRANCA for CSB, COBRANCA CNR
  // for the other. Agency, account and assignor code agree with SetUp, as the reader compares them
  // with the file.
  const auto header = [](const std::string& servico) {
    return registro(400, {{1, "02RETORNO01" + servico}, {28, "0412"}, {38, "12345" "6 "}, {47, "AUTO PECAS"},
                          {77, "399"}, {95, "120325"}, {109, "00003456789" "130325"}, {389, "00042"}});
  };
  // One detail for both headers. Under COBRANCA the title is 0000000000123 and SeuNumero comes
  // from 117, cut to six characters; under COBRANCA CNR the same record gives 0000000012345 and
  // the 25 characters from 38, blanks included.
  const std::string d1 = registro(400, {{1, "114" "11222333000181"}, {38, "SEU-CNR"}, {63, "0000000000123"},
                                        {83, "130325"}, {108, "1" "02" "120325" "NF-1001"},
                                        {127, "00000012345"}, {147, "100325" "0000000012345"}, {254, "0000000012345"}});
  const std::string d2 = registro(400, {{1, "114" "11222333000181"}, {63, "0000000000124"}, {108, "1" "03" "120325"}});
  const std::string d3 = registro(400, {{1, "114" "11222333000181"}, {63, "0000000000125"}, {108, "1" "19" "120325"},
                                        {295, "X"}});
  // The second pass finds three titles again and not six, so a read replaces the titles of the one
  // before.
  for (const char* fim : {"\r\n", "\n"}) {
    lerRetorno({header("COBRANCA"), d1, d2, d3, "9"}, false, fim);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.SeuNumero, "NF-100");
    // The wallet "1" is stored as "001", which is not the CSB name: thirteen digits.
    EXPECT_EQ(a.Carteira(), "001");
    EXPECT_EQ(a.NossoNumero(), "0000000000123");
    EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
    EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
    EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00"}));
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"00-Ocorrencia aceita"}));
    EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Sem Motivo"}));
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"D - Desprezado"}));
  }
  boleto.ListadeBoletos().Clear();
  lerRetorno({header("COBRANCA CNR"), d1, "9"}, false);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].SeuNumero, PadRight("SEU-CNR", 25));
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), "0000000012345");
  lerRetorno({header("COBRANCA"), "9"}, false);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // A case changes one field and leaves the rest valid, so that the check under test is the one
  // that refuses. In the messages Informado is the configured value and Esperado the value in the
  // file.
  struct {
    std::string campo;
    std::size_t pos;
    const char* erro;
  } recusas[] = {{"11444777000161", 4, "CNPJ\\CPF do arquivo inválido"},
                 {"00000000001", 109, "Cedente do arquivo inválido\r\n\r\nInformado = 3456789\r\nEsperado = 00000000001"},
                 {"0413", 28, "Agencia do arquivo inválido\r\n\r\nInformado = 0412\r\nEsperado = 0413"},
                 {"12346", 38, "Conta do arquivo inválido\r\n\r\nInformado = 12345\r\nEsperado = 12346"}};
  for (const auto& r : recusas) {
    // New copies for each case, so changes do not add up. The CNPJ at 4 belongs to the detail, the
    // other fields to the header; position 28 is index 27 for replace.
    std::string h = header("COBRANCA"), d = d1;
    (r.pos == 4 ? d : h).replace(r.pos - 1, r.campo.size(), r.campo);
    try {
      lerRetorno({h, d, "9"}, false);
      FAIL() << r.erro;
    } catch (const ERUDaBoletoException& e) {
      EXPECT_STREQ(e.what(), r.erro);
    }
  }
  // The configured assignor stays as it is after a checked file.
  EXPECT_EQ(boleto.Cedente().Nome, "Auto Pecas Silva Ltda");
}

TEST_F(HSBC, Retorno240) {
  boleto.Cedente().CodigoCedente = "123456";
  const std::string header = registro(240, {{1, "39900000"}, {53, "00412"}, {59, "000000012345" "6"},
                                            {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000011"}});
  const std::string lote = registro(240, {{1, "39900011"}, {18, "2" "011222333000181"}, {200, "13032025"}});
  // The first U has no T before it, so its 999 must not reach a title. The title with occurrence
  // 06 has no U and keeps zero interest; the second T is completed by the U after it.
  const TStringList ret = {
      header, lote,
      registro(240, {{1, "39900013"}, {14, "U"}, {18, "000000000000999"}}),
      registro(240, {{1, "39900013"}, {14, "T 06"}, {38, "0000000000123"}, {58, "1" "NF-1001"},
                     {74, "10032025" "000000000012345" "000"}, {214, "00  13"}}),
      registro(240, {{1, "39900013"}, {14, "T 02"}, {38, "0000000000124"}, {58, "1"}, {97, "237" "01234"}}),
      registro(240, {{1, "39900013"}, {14, "U 02"}, {18, "000000000000150"}, {78, "000000000000100"},
                     {93, "000000000012495"}, {138, "11032025" "12032025"}}),
      registro(240, {{1, "39999999"}})};
  lerRetorno(ret, false);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  EXPECT_EQ(boleto.NumeroArquivo, 11);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // The T segment has 000 as the receiving bank, so the title takes HSBC's own 399; the next one
  // has 237 at 97.
  EXPECT_EQ(a.Liquidacao.Banco, 399);
  EXPECT_EQ(a.ValorMoraJuros.raw(), 0);
  // Reasons are two-character codes from 214; the blank pair between 00 and 13 is skipped.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00", "13"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"00-Titulo pago com dinheiro", "13 - Outros Motivos"}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.Liquidacao.Banco, 237);
  // The U segment's 150 is 1.50, held in ten-thousandths as 15000.
  EXPECT_EQ(b.ValorMoraJuros.raw(), 15000);
  EXPECT_EQ(b.ValorPago.raw(), 10000);
  EXPECT_EQ(b.ValorRecebido.raw(), 1249500);
  EXPECT_EQ(b.DataCredito, (Date{2025, 3, 12}));
  lerRetorno({header, lote, registro(240, {{1, "39999999"}})}, false);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  TStringList outro = ret;
  // Another CNPJ in the batch header alone is enough for a refusal; the other records are
  // unchanged.
  outro[1] = registro(240, {{1, "39900011"}, {18, "2" "011444777000161"}});
  EXPECT_THROW(lerRetorno(outro, false), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
