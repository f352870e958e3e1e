// Banese: nosso-número digit, the ASBACE key (with its repeated passes), barcode and
// printed fields, CNAB 400 records and return, code tables.
#include "boleto/banks/RUDaBancoBanese.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Shared setup for the Banese tests. The assignor is a person with short agency and account
// numbers, so the expected records also show how the fields are filled.
class Banese : public testing::FixtureBanco {
 protected:
  // Runs anew before each test. AgoraManha supplies the clock, seen as 093015 in the CNAB 240 file
  // header. CodigoCedente is left empty here; the test of the CNAB 240 return sets it, because
  // that reading compares it.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBanese, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.TipoInscricao = TRUDaPessoaCedente::pFisica;
    c.SetCNPJCPF("11144477735");
    c.SetAgencia("12");
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.AgenciaDigito = "";
    c.CodigoCedente = "";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "banese.rem";
  }
  // Valid as long as cobBanese is the selected bank; the cast itself checks nothing.
  TRUDaBancoBanese& banco() { return static_cast<TRUDaBancoBanese&>(boleto.Banco().BancoClass()); }
  // Hides the base version, so the tests here pass the number first and the wallet is fixed at 1.
  // The qualified call is needed to reach the hidden one.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("1", nn, valor, vencimento);
    pagadorOficina(t, "49000100");
    return t;
  }
};

TEST_F(Banese, ChaveASBACECodigoDeBarrasECampos) {
  // Before a barcode is made the stored key is empty, and what remains is the six separators
  // between its seven groups.
  EXPECT_EQ(banco().ASBACE(), "      ");
  TRUDaTitulo& a = titulo("1234567");
  EXPECT_EQ(banco().CalcularDigitoVerificador(a), "0");
  // The number is filled to eight digits, 01234567, and the check digit 0 follows.
  EXPECT_EQ(banco().MontarCampoNossoNumero(a), "012345670");
  // The 25 digits are agency 12, account with digit 000123456, number with digit 012345670, bank
  // 047 and the two check digits 7 and 9.
  EXPECT_EQ(banco().CalcularCampoASBACE(a), "1200012345601234567004779");
  // The first check digit 6 gives a remainder of 1: it becomes 7, then the second is 8.
  TRUDaTitulo& b = titulo("12");
  // With 6 as first digit the modulo 11 sum is 188, remainder 1, for which no single digit exists.
  // Raising it to 7 adds its weight of 2: 190 leaves 3, and 11 - 3 = 8.
  EXPECT_EQ(banco().CalcularCampoASBACE(b), "1200012345600000012204778");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(a), "12/000123456");
  const std::string cb = banco().MontarCodigoBarras(a);
  // The barcode without its general digit has 43 positions: bank 047, currency 9, due-date factor,
  // 100.00 as ten digits of cents, and the key. The digit is calculated over these and then
  // inserted as the fifth position.
  const std::string corpo = "0479" + referencia::fator(2025, 3, 10) + "0000010000" "1200012345601234567004779";
  EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4));
  EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &a), referencia::linhaDigitavel(cb));
  // Making the barcode stored the key, now shown in groups of four.
  EXPECT_EQ(banco().ASBACE(), "1200 0123 4560 1234 5670 0477 9");
  // A letter in the key is refused, and the stored key kept.
  boleto.Cedente().ContaDigito = "X";
  EXPECT_THROW(banco().MontarCodigoBarras(b), ERUDaBoletoException);
  EXPECT_EQ(banco().ASBACE(), "1200 0123 4560 1234 5670 0477 9");
}

// Compares whole records where it can, so the blank columns between fields are checked as well.
// The second title is checked just where it differs.
TEST_F(Banese, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("1234567", 123.45);
  // One day after the due date. It gives P601 at column 157, where the second title, without a
  // protest date, has 0000.
  a.SetDataProtesto(Date{2025, 3, 11});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  TRUDaTitulo& b = titulo("12", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtestoBaixa;
  b.ValorMoraJuros = rtl::Decimal::fromDouble(0.25);
  b.Mensagem = {"Nao receber apos vencimento"};
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  // The stream holds ANSI text; it is converted first so that the lengths and columns below count
  // characters.
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       00000012345"}, {47, "AUTO PECAS SILVA LTDA"},
                                 {77, "047BANESE"}, {95, "140325"}, {395, "000001"}}));
  // The assignor's CPF takes 14 columns with the three zeros after it, unlike the return, which
  // has blanks before it. Without interest column 161 is 9 and the amount zero.
  EXPECT_EQ(l[1], registro(400, {{1, "101" "11144477735000" "00000012345"}, {38, "PARC-01"},
                                 {63, "0123456700" "1" "000000200"}, {89, "0000" "0" "00000000000000" "1" "01"
                                                                          "NF-1001   " "100325" "000" "0000012345" "047"
                                                                          "00501" "01" "N" "200225" "P601" "9"
                                                                          "000000000000" "000000" +
                                                                          std::string(39, '0') + "02" "11444777000161"
                                                                          "OFICINA CENTRAL"},
                                 {275, "RUA A5"}, {327, "49000100"}, {392, "000" "000002"}}));
  EXPECT_EQ(col(l[2], 109, 2), "20");
  // With interest column 161 turns to 0 and the daily 0.25 follows as 25 cents.
  EXPECT_EQ(col(l[2], 157, 17), "0000" "0" "000000000025");
  EXPECT_EQ(col(l[2], 352, 40), PadRight("NAO RECEBER APOS VENCIMENTO", 40));
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");
}

// Reads a return of two titles, one settled and one refused, and then checks code tables whose
// answers depend on the occurrence or on the selected layout.
TEST_F(Banese, Retorno400ETabelas) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000012345"}, {47, "AUTO PECAS"},
                                            {77, "047"}, {95, "120325"}});
  // The first title leaves the reason columns from 378 blank. The second has 08, 45, a blank pair
  // and 70 there, and zeros for its occurrence date.
  const TStringList ret = {
      header,
      registro(400, {{1, "101" "   11144477735"}, {38, "PARC-01"}, {63, "12345670"}, {83, "04"},
                     {108, "1" "06" "120325" "NF-1001"}, {147, "100325"}, {156, "0000012345"}, {174, "21"},
                     {254, "0000000012345"}}),
      registro(400, {{1, "101" "   11144477735"}, {63, "00000012"}, {108, "1" "03" "000000"}, {174, "39"},
                     {378, "0845  70"}}),
      registro(400, {{1, "9"}})};
  for (const char* fim : {"\r\n", "\n"}) {
    // The last record also ends with a line break, which must not count as a further record.
    std::istringstream in(Join(ret, fim) + fim);
    boleto.LerRetorno(in);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "012345670");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    EXPECT_EQ(a.DataCredito, (Date{2025, 3, 12}));
    EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
    EXPECT_EQ(a.EspecieDoc, "DM");
    EXPECT_EQ(a.CodigoLiquidacao, "04");
    // Blank pairs are kept as 00, so there are four codes even when the bank gave no reason, and
    // 00 adds no description.
    EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00", "00", "00", "00"}));
    EXPECT_TRUE(a.DescricaoMotivoRejeicaoComando.empty());
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.EspecieDoc, "DV");
    // The header's date is the same for both titles, so the empty result shows that the credit
    // date is taken from the detail, column 111, and that 000000 reads as no date.
    EXPECT_TRUE(b.DataCredito.isNull());
    EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"08", "45", "00", "70"}));
    // Three texts for four codes: the 00 has none, so the two lists cannot be matched by index.
    // The unlisted 70 gets the general text.
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"NOSSO NUMERO INVALIDO", "NOME DO SACADO NAO INFORMADO", "70 - Outros Motivos"}));
  }
  std::istringstream so(header + "\r\n9\r\n");
  boleto.LerRetorno(so);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixado, 3), "03 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 3), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  // The layout must be set before the lookup, because code 29 means different occurrences in the
  // two layouts.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(29), TO::toRetornoOutrasOcorrencias);
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(29), TO::toRetornoOcorrenciasDoSacado);
  // Another assignor's file is refused before the list is touched.
  TStringList outro = ret;
  // The offset counts from 0: index 6 is column 7, where the 11-digit CPF starts after the type
  // and three blanks.
  outro[1].replace(6, 11, "52998224725");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  try {
    banco().LerRetorno400(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF do arquivo inválido");
  }
}

// Covers a complete test file, then the restart of the counters, and last an instruction that this
// layout refuses.
TEST_F(Banese, Remessa240CampoACampo) {
  boleto.Cedente().Convenio = "77";
  TRUDaTitulo& a = titulo("12345678", 123.45);
  a.SetCodigoMora("2");
  // Ten days after the due date, written as 1 and 010 from column 224. The second title has no
  // such date and gets 2 and 060.
  a.DataBaixa = a.Vencimento().addDays(10);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // Lower case on purpose: the species must still be found and written as 02.
  a.EspecieDoc = "dm";
  a.Sacado().SacadoAvalista().NomeAvalista = "Fiador";
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  TRUDaTitulo& b = titulo("9", 10.0);
  // Without this number the document number NF-1001 takes its place at column 196.
  b.SeuNumero.clear();
  b.SetDiasDeProtesto(5);
  // Marks the file as a test, which shows as REMESSA-TESTE in the file header.
  boleto.Homologacao = true;
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 7);
  // Two headers, segments P, Q and R for each of the two titles, and two trailers.
  ASSERT_EQ(l.size(), 10u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(l[0], registro(240, {{1, "04700000"}, {18, "1" "00011144477735" + std::string(18, '0') + "77" "00012" "0"
                                                     "000000012345" "6"},
                                 {73, "Auto Pecas Silva Ltda"}, {103, "BANESE"},
                                 {143, "1" "14032025" "093015" "000007" "101" "00000"}, {199, "REMESSA-TESTE"}}));
  EXPECT_EQ(l[1], registro(240, {{1, "04700011R01  060"}, {18, "1" "000011144477735" + std::string(18, '0') + "77" "00012" "0"
                                                            "000000012345" "6"},
                                 {83, "Auto Pecas Silva Ltda"}, {184, "00000007" "14032025" "00000000"}}));
  // The nosso número held as 012345678 is written from its third digit.
  conferir(l[2], {{1, 17, "0470001300001P 01"}, {18, 20, "00012" "0" "000000012345" "6" " "},
                  {38, 25, "0000000000000" "2345678" "11122"}, {63, 15, PadRight("NF-1001", 15)},
                  {78, 23, "10032025" "000000000012345"}, {101, 17, "00000" " " "02" "N" "20022025"},
                  {118, 24, "2" "00000000" + std::string(15, '0')}, {142, 24, "0" "00000000" + std::string(15, '0')},
                  {196, 25, PadLeft("PARC-01", 25, '0')}, {221, 20, "300" "1" "010" "09" "0000000000" "1"}},
           "segmento P");
  // Q repeats the 00001 of its P: the number in columns 9 to 13 counts titles here, not segments.
  // The guarantor's document and name start at 154.
  conferir(l[3], {{9, 9, "00001Q 01"}, {18, 16, "2" "011444777000161"}, {34, 40, PadLeft("Oficina Central", 40)},
                  {74, 40, PadLeft("Rua A 5 ", 40)}, {129, 8, "49000100"}, {154, 16, "2" "011444777000161"},
                  {170, 40, PadLeft("Fiador", 40)}, {210, 31, std::string(23, '0') + std::string(8, ' ')}},
           "segmento Q");
  // This test sets no date for the fine; the record has 11 March, the day after the due date.
  conferir(l[4], {{9, 9, "00001R 01"}, {18, 48, std::string(48, '0')}, {66, 24, "2" "11032025" "000000000000200"},
                  {200, 41, std::string(29, '0') + "  0" + std::string(9, ' ')}},
           "segmento R");
  conferir(l[5], {{9, 6, "00002P"}, {196, 25, PadLeft("NF-1001", 25, '0')}, {221, 7, "105" "2060"}}, "segundo");
  conferir(l[7], {{9, 9, "00002R 01"}, {66, 24, "0" + std::string(23, '0')}}, "segundo R");
  // 8 records are the lot header, 6 segments and this trailer, and 123.45 + 10.00 = 133.45 is
  // written as 13345 cents.
  EXPECT_EQ(l[8], registro(240, {{1, "04700015"}, {18, "000008" "000002" "00000000000013345" + std::string(69, '0')}}));
  EXPECT_EQ(l[9], registro(240, {{1, "04799999"}, {18, "000001" "000010" "000000"}}));

  // A second remittance by the same object numbers its first title 1 again, also after
  // one abandoned half-way.
  boleto.ListadeBoletos().Clear();
  // Writes one title's segments without header or trailers, which leaves the counters advanced as
  // an abandoned file would.
  banco().GerarRegistroTransacao240(titulo("11"));
  boleto.ListadeBoletos().Clear();
  titulo("10");
  const TStringList s = remessa(TRUDaLayoutRemessa::c240, 8);
  EXPECT_EQ(col(s[2], 9, 5), "00001");
  // One title makes a lot of 1 + 3 + 1 = 5 records; the abandoned title is in neither count.
  EXPECT_EQ(col(s[5], 18, 12), "000005" "000001");
  // An instruction for a registered title has no code in this layout.
  titulo("12").OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(9, recusada), ERUDaBoletoException);
}

// Reads a return by segments, then repeats it with one damaged or foreign value at a time.
TEST_F(Banese, Retorno240) {
  // The account 12345 and its digit 6 from the file header, joined; a different code here makes
  // the file another assignor's.
  boleto.Cedente().CodigoCedente = "123456";
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  const std::string header = registro(240, {{1, "04700000"}, {53, "00012" "0" "12345" "6"}, {73, "AUTO PECAS"},
                                            {143, "2" "12032025" "101010" "000021"}});
  const std::string lote = registro(240, {{1, "04700011R01"}, {18, "1" "0000" "11144477735"}, {192, "12032025" "13032025"}});
  // Builds a T record. The complement starts at column 214, right after the charge of 2.50, and
  // holds the settlement or reason codes.
  auto t = [](const std::string& nn, const std::string& ocorrencia, const std::string& seuNumero,
              const std::string& complemento) {
    return registro(240, {{1, "04700013"}, {14, "T " + ocorrencia}, {40, "01" + nn}, {59, "NF-1001"},
                          {74, "10032025" "000000000012345" "000" "12345"}, {106, seuNumero}, {149, "OFICINA CENTRAL"},
                          {199, "000000000000250" + complemento}});
  };
  const std::string u = registro(240, {{1, "04700013"}, {14, "U"}, {18, "000000000000041"}, {78, "000000000012386"},
                                       {138, "11032025" "13032025"}});
  // The same U record comes twice: before the first T it must be skipped, after it the first title
  // is completed. The second title gets a W record but no U.
  const TStringList ret = {header, lote, u, t("000000000000123", "06", "PARC-01", "0402"), u,
                           t("000000000000124", "03", "0000000000", "08"),
                           registro(240, {{1, "04700013"}, {14, "W 03"}, {29, "45"}}), "04799999"};
  lerRetorno(ret);
  EXPECT_EQ(boleto.NumeroArquivo, 21);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "000000123");
  EXPECT_EQ(a.SeuNumero, "PARC-01");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.Liquidacao.Banco, 104);
  EXPECT_EQ(a.CodigoLiquidacao, "04");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "Compensação Eletrônica");
  EXPECT_EQ(a.Liquidacao.FormaPagto, "Cheque");
  EXPECT_EQ(a.ValorPago, rtl::Decimal::fromDouble(123.86));
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // A field of zeros at 106 counts as not filled, so the title's own number replaces it, in
  // NumeroDocumento as well, although the record has NF-1001 at 59.
  EXPECT_EQ(b.SeuNumero, "000000124");
  EXPECT_EQ(b.NumeroDocumento, "000000124");
  // The T record's 08 is held as 8, without its zero, and the W record adds 45 to the same title.
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"8", "45"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"NOSSO NUMERO INVALIDO", "NOME DO SACADO NAO INFORMADO"}));
  EXPECT_EQ(b.ValorMoraJuros, rtl::Decimal());  // the U before the first T filled nothing

  lerRetorno({header, lote, "04799999"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  TStringList w = ret;
  // Index 6 is the W record, here with a reason that is not a number.
  w[6] = registro(240, {{1, "04700013"}, {14, "W 03"}, {29, "4X"}});
  EXPECT_THROW(lerRetorno(w), ERUDaBoletoException);
  // The reading before this one left the list empty, so these two titles were added before the W
  // record stopped the reading: an exception does not undo them.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
  std::string outro = header;
  outro.replace(0, 3, "048");
  EXPECT_THROW(lerRetorno({outro, lote, "9"}), ERUDaBoletoException);
  // No longer the 123456 of the file header, so the return that was accepted above is now refused.
  boleto.Cedente().CodigoCedente = "99";
  EXPECT_THROW(lerRetorno(ret), ERUDaBoletoException);
  boleto.LeCedenteRetorno = true;
  // With LeCedenteRetorno on, the mismatch is not an error: the code and the type of person are
  // taken from the file.
  lerRetorno(ret, false, "\n");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "123456");
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pFisica);
}

}  // namespace
}  // namespace boleto
