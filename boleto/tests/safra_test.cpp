// Banco Safra: title-number digit, barcode and printed fields, CNAB 400 and CNAB 240
// remittance and return; and Safra titles paid through Bradesco.
#include "boleto/banks/RUDaBancoSafra.h"
#include "boleto/banks/RUDaBancoSafraBradesco.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// The four due dates sit around the restart of the barcode's due-date factor: 21 February 2025 is
// the last day of the old count (9999) and 22 February 2025 begins again at 1000. The other two
// lie well before and well after it. The loops below pick one with n % 4, so every date is used
// several times.
const Date kVencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};

// Fixture for titles registered directly with the bank. SetUp runs before each test, so changes a
// test makes to the assignor, the clock or LeCedenteRetorno do not reach the next one.
class Safra : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoSafra);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().CodigoCedente = "12345678";
  }
  // The cast is unchecked. It holds only while the billing type chosen in SetUp stays in force,
  // because changing the type would leave another class behind BancoClass().
  TRUDaBancoSafra& banco() { return static_cast<TRUDaBancoSafra&>(boleto.Banco().BancoClass()); }
  // Hides the base method of the same name and fixes the portfolio at "1", which is why the call
  // inside is qualified. The result is a reference, so tests go on editing the title after it has
  // been created.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    return FixtureBanco::titulo("1", nn, valor, vencimento);
  }
  // A return header of the assignor of the fixture and a detail of its agency and account.
  static std::string header400(const std::string& codigo = "00000012345678") {
    // The pairs given to registro are a column counted from 1 and the text placed there. The code
    // fills 14 columns, so the assignor's "12345678" is written with six zeros in front and must
    // still match the configured one. "120325" is 12 March 2025 and "015" is file number 15.
    return registro(400, {{1, "02RETORNO01COBRANCA"}, {27, codigo}, {47, "AUTO PECAS"}, {77, "422"},
                          {95, "120325"}, {392, "015"}});
  }
  // motivo must have exactly three characters: it is joined in front of the portfolio, the
  // occurrence and the date, so a shorter one would shift all of them to the left. Three blanks
  // stand for no reason at all.
  static std::string detalhe400(const std::string& nn, const std::string& ocorrencia, const std::string& motivo = "   ") {
    // Amounts are whole cents: "0000000012345" at 153 is the face value 123.45 and "0000000012000"
    // at 254 the received 120.00. Columns 18 to 31 repeat agency, account and digit, which the
    // reader compares with the configured assignor.
    return registro(400, {{1, "102" "11222333000181" "03064" "01234567" "8"}, {38, "PARC-01"}, {63, nn},
                          {105, motivo + "1" + ocorrencia + "120325"}, {117, "NF-1001"},
                          {147, "100325" "0000000012345"}, {174, "01"}, {254, "0000000012000"},
                          {296, "130325"}});
  }
};

TEST_F(Safra, DigitoCodigoDeBarrasECampos) {
  // Remainders 2, 0 and 1 of the weighted sum, and others.
  for (const char* nn : {"1", "0", "6", "123456789", "987654321", "40"}) {
    TRUDaTitulo& t = titulo(nn);
    // The remainder is taken over the number as the title stores it, already filled to nine
    // digits, with weights up to 9. Number 1 gives remainder 2 and so digit 9, number 0 gives 0
    // and digit 1, number 6 gives 1 and digit 0.
    const int r = referencia::resto11(t.NossoNumero(), 9);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), r == 0 ? "1" : r == 1 ? "0" : std::to_string(11 - r)) << nn;
  }
  // A literal answer, independent of the reference helper: 1 times weight 2 leaves 2, and 11 - 2
  // is 9.
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("1")), "9");
  // Multiplying by 7919 spreads the digits of the number. The largest, 29 * 7919 = 229651, still
  // fits the nine columns that IntZero fills.
  for (int n = 1; n < 30; ++n) {
    const Date v = kVencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 7919), 7.5 * n, v);
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field has 25 columns: "7", five of agency, eight of account, its digit, nine of
    // number and a closing "2". The helper adds bank, factor, amount and general digit around it.
    EXPECT_EQ(cb, codigoBarras("422", t, "7" "03064" "01234567" "8" + IntZero(n * 7919, 9) + "2")) << n;
    // The printed line is derived from the barcode just checked, so a failure here alone points to
    // the line and not to the barcode.
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
  }
  TRUDaTitulo& t = titulo("42");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "000000042");
  // Short values show the zero filling: agency "1234" becomes "01234", and account "5678" becomes
  // eight digits before its own digit 9 is added, giving "000056789".
  boleto.Cedente().SetAgencia("1234");
  boleto.Cedente().SetConta("5678");
  boleto.Cedente().ContaDigito = "9";
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "01234 / 000056789");
  // An agency of six characters gives its last five.
  boleto.Cedente().SetAgencia("A12345");
  // Index 20 is where the agency starts: 19 characters of bank, currency, general digit, factor
  // and amount, then the fixed "7".
  EXPECT_EQ(banco().MontarCodigoBarras(t).substr(20, 5), "12345");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t).substr(0, 5), "12345");
}

// Title a is a registration that carries a fine, a rebate and daily interest together, and b is a
// write-off with the same fine and rebate. Comparing them shows which fields depend on the
// movement.
TEST_F(Safra, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("123", 123.45);
  a.Instrucao1 = "16";
  // The second instruction does not go out as it is set here: the detail below expects "10" in
  // columns 159-160, together with "05" in 106-107.
  a.Instrucao2 = "02";
  a.Adicionais().Instrucao3 = "5";
  a.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  a.DataMulta = Date{2025, 3, 11};
  a.ValorAbatimento = rtl::Decimal::fromDouble(9.99);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.41);
  a.EspecieDoc = "DM";
  a.Sacado().SacadoAvalista().NomeAvalista = "Fiador Ltda";
  TRUDaTitulo& b = titulo("124", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.Instrucao1 = "16";
  b.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  b.ValorAbatimento = rtl::Decimal::fromDouble(9.99);
  b.EspecieDoc = "X";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  // Header, two details and trailer. The assertion stops the test, so the indexes used below
  // exist.
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // Columns 27 to 40 join agency, account and digit (5 + 8 + 1). The date comes from the fixture's
  // clock and not from the system's, which keeps the expected text stable.
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA"}, {27, "03064" "01234567" "8"}, {47, "AUTO PECAS SILVA LTDA"},
                                 {77, "422BANCO SAFRA"}, {95, "140325"}, {392, "007" "000001"}}));
  // In a registration the 13 columns from 206 carry the fine: date 110325, then 2.5% as "0250",
  // then three zeros. The rebate of 9.99 set on the same title therefore does not appear here. The
  // interest of 0.41 is "0000000000041" at 161, and "DM" becomes kind "01" at 148.
  conferir(l[1], {{1, 31, "102" "11222333000181" "03064" "01234567" "8"}, {32, 6, "      "}, {38, 25, PadRight("PARC-01", 25)},
                  {63, 9, "000000123"}, {72, 14, std::string(14, ' ')}, {86, 6, "110325"},
                  {102, 6, "000 05"}, {108, 3, "101"}, {111, 10, "NF-1001   "}, {121, 6, "100325"},
                  {127, 13, "0000000012345"}, {140, 8, "42200000"}, {148, 3, "01N"}, {151, 6, "200225"},
                  {157, 4, "1610"}, {161, 13, "0000000000041"}, {174, 6, "000000"},
                  {206, 13, "110325" "0250" "000"}, {219, 16, "01" "00011144477735"},
                  {235, 40, PadRight("José da Silva", 40)}, {275, 40, PadRight("Rua das Flores 12", 40)},
                  {315, 12, "Centro    " "  "}, {327, 8, "01310-10"}, {335, 17, PadRight("Curitiba", 15) + "PR"},
                  {352, 30, PadRight("Fiador Ltda", 30)}, {389, 12, "422" "007" "000002"}},
           "detalhe");
  // Another movement keeps its rebate; an unlisted kind of document is written itself.
  conferir(l[2], {{109, 2, "02"}, {148, 2, " X"}, {159, 2, "00"}, {206, 13, "0000000000999"}, {395, 6, "000003"}},
           "baixa");
  // The trailer counts both titles, the write-off included, and adds their amounts: 123.45 + 50.00
  // = 173.45, written as 17345 cents in 15 columns.
  EXPECT_EQ(l[3], registro(400, {{1, "9"}, {369, "00000002" "000000000017345" "007" "000004"}}));

  // A second remittance, also by another object of the class, starts its totals again.
  boleto.ListadeBoletos().Clear();
  titulo("125", 10.0);
  // With one title the trailer is the third line. The 26 columns are count (8), total (15) and
  // remittance number (3). Totals carried over from the first file would give 3 titles and 18345
  // here.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400, 8)[2], 369, 26), "00000001" "000000000001000" "008");
  TRUDaBoleto outro;
  outro.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoSafra);
  // The second object needs the clock too; without it the dates would not come from the fixed
  // time.
  outro.Relogio = boleto.Relogio;
  outro.Cedente().Nome = "Outra Loja";
  outro.Cedente().SetAgencia("1");
  outro.Cedente().SetConta("2");
  outro.Cedente().AgenciaDigito = "0";
  outro.Cedente().ContaDigito = "0";
  TRUDaTitulo& o = outro.CriarTituloNaLista();
  o.SetNossoNumero("1");
  o.SetVencimento(Date{2025, 3, 10});
  o.SetValorDocumento(rtl::Decimal::fromDouble(1.0));
  std::ostringstream out;
  outro.DirArqRemessa = "/tmp";
  outro.NomeArqRemessa = "safra2.rem";
  outro.GerarRemessaStream(1, out);
  // One title of 1.00, remittance 1: neither count nor total shows anything of the titles written
  // through the first object.
  EXPECT_EQ(col(SplitLines(out.str())[2], 369, 26), "00000001" "000000000000100" "001");
}

TEST_F(Safra, Retorno400) {
  // The three details cover a confirmation without a reason, a refusal whose reason is in the
  // table and a refusal whose reason, 100, is not.
  const TStringList ret = {header400(), detalhe400("000000123", "02"), detalhe400("000000124", "03", "115"),
                           detalhe400("000000125", "03", "100"), registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 15);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "000000123");
  // The title's own number is kept with its filling, all 25 columns, so code that compares it must
  // trim it or pad the other side.
  EXPECT_EQ(a.SeuNumero, PadRight("PARC-01", 25));
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(a.ValorDocumento(), rtl::Decimal::fromDouble(123.45));
  EXPECT_EQ(a.ValorRecebido, rtl::Decimal::fromDouble(120.0));
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  // A blank reason field must add no entry; an empty string in the list would be shown as a
  // reason.
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"115"}));
  ASSERT_EQ(b.DescricaoMotivoRejeicaoComando.size(), 1u);
  // rfind with position 0 tests a prefix, so only the code and the start of the text are compared.
  // The reason is one code of three digits, not a row of pairs as in the 240 layout.
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando[0].rfind("115 - ESPÉCIE DOC", 0), 0u);
  EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"100 - Outros Motivos"}));
  // A code that is not in the table still gives a text, made of its three digits and "Outros
  // Motivos", so a refusal is never left without a description.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 250), "250 - Outros Motivos");
  // The number is printed with three digits, 16 as "016", although the argument is a plain int.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 16),
            "016 - CEP NÃO CONSTA NA TABELA SAFRA");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 1).substr(0, 4), "001-");
  // The table belongs to refused registrations: the same 16 asked for a paid title gives an empty
  // text.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 16), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-ENTRADA CONFIRMADA");
  // Code 77 is tried in both directions, since the two mappings have to be changed together.
  EXPECT_EQ(banco().CodOcorrenciaToTipo(77), TO::toRetornoRecebimentoInstrucaoAlterarJuros);
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoRecebimentoInstrucaoAlterarJuros), "77");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(16), TO::toRemessaCobrarJurosMora);

  // Unix line ends, whole lines; only a header and a trailer.
  lerRetorno(ret, false, "\n");
  // The count is 3 and not 6, so a reading replaces the titles of the one before. The file below
  // with no details empties the list by the same rule.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
  lerRetorno({header400(), "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // Another company's, another account's or another bank's file is refused.
  EXPECT_THROW(lerRetorno({header400("00000099999999"), detalhe400("1", "02"), "9"}), ERUDaBoletoException);
  std::string outraConta = detalhe400("1", "02");
  // Index 22 is column 23, where the eight-digit account begins. Document and agency stay right,
  // so the account alone causes the refusal.
  outraConta.replace(22, 8, "07654321");
  EXPECT_THROW(lerRetorno({header400(), outraConta, "9"}), ERUDaBoletoException);
  std::string outroBanco = header400();
  // Index 76 is column 77, the bank number of the header.
  outroBanco.replace(76, 3, "237");
  EXPECT_THROW(lerRetorno({outroBanco, "9"}), ERUDaBoletoException);

  // Read for the assignor: its data come from the file; an invalid document is an error.
  boleto.LeCedenteRetorno = true;
  // With the flag on, a code that differs from the configured one is taken over instead of
  // refused. It is stored as the file has it, 14 characters with the zeros. The flag stays on for
  // the rest of the test.
  lerRetorno({header400("00000077777777"), detalhe400("1", "02"), "9"});
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "00000077777777");
  std::string invalido = detalhe400("1", "02");
  // Columns 4 to 17 hold the document. Only its two check digits change, 81 to 99, so the refusal
  // comes from validating it and not from a comparison with the configured assignor.
  invalido.replace(3, 14, "11222333000199");
  EXPECT_THROW(lerRetorno({header400(), invalido, "9"}), ERUDaBoletoException);
}

TEST_F(Safra, Remessa240CampoACampo) {
  // This date is the last field of the lot header, after the generation date.
  boleto.DataCreditoLanc = Date{2025, 3, 17};
  TRUDaTitulo& a = titulo("123", 100.0);
  a.EspecieDoc = "NR";
  // "7" is not what is written: the generator replaces it from the kind of days. Working days with
  // a term of 5 become "2" and "05", seen as "205" at column 221.
  a.Instrucao1 = "7";
  a.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  a.SetDiasDeProtesto(5);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  // The message has 57 characters and its field 40. The rest is cut and does not run on into the
  // second message field, which stays blank.
  a.Mensagem = {std::string(45, 'm') + "fim de linha"};
  a.Sacado().Complemento = "Sala 2";
  TRUDaTitulo& b = titulo("124", 50.5);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.EspecieDoc = "13";
  b.Instrucao1 = "1";
  // Eight records: file header, lot header, segments P, Q and R of a, segment P of b, lot trailer
  // and file trailer.
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 7);
  ASSERT_EQ(l.size(), 8u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(l[0], registro(240, {{1, "42200000"}, {18, "2" "11222333000181" + std::string(12, '0') + "12345678"},
                                 {53, "03064" "3" "000001234567" "8"}, {73, "AUTO PECAS SILVA LTDA"},
                                 {103, "BANCO SAFRA S/A"}, {143, "1" "14032025" "090807" "000007" "087" "01600"}}));
  // The document takes 15 columns here and 14 in the file header, which moves agency, account and
  // name one column to the right. The two dates are those of generation and of credit.
  EXPECT_EQ(l[1], registro(240, {{1, "42200011R01  045"}, {18, "2" "011222333000181" + std::string(12, '0') + "12345678"},
                                 {54, "03064" "3" "000001234567" "8"}, {74, "AUTO PECAS SILVA LTDA"},
                                 {184, "00000007" "14032025" "17032025"}}));
  // Kind "NR" is translated to "13", the very code that b gives directly, so both forms are
  // accepted. Without interest the group at 118 is "3" with a zero date and a zero amount.
  conferir(l[2], {{1, 17, "4220001300001P 01"}, {18, 19, "03064" "3" "000001234567" "8"}, {38, 20, PadRight("000000123", 20)},
                  {58, 5, "12112"}, {63, 15, PadRight("NF-1001", 15)}, {78, 23, "10032025" "000000000010000"},
                  {101, 9, "03064" " " "13" "N"}, {118, 24, "3" "00000000" + std::string(15, '0')},
                  {142, 9, "0" "00000000"}, {196, 25, PadRight("PARC-01", 25)}, {221, 20, "205" " " "000" "09" "0000000000" " "}},
           "segmento P");
  // Writing changes the title: the instruction it computed stays in Instrucao1 after the file is
  // done.
  EXPECT_EQ(a.Instrucao1, "2");
  // The complement is joined to the street with a blank, inside the same 40 columns. With no
  // guarantor, its type and document are zeros.
  conferir(l[3], {{9, 9, "00002Q 01"}, {18, 16, "1" "000011144477735"}, {34, 40, PadRight("José da Silva", 40)},
                  {74, 40, PadRight("Rua das Flores 12 Sala 2", 40)}, {114, 15, PadRight("Centro", 15)},
                  {129, 8, "01310100"}, {137, 17, PadRight("Curitiba", 15) + "PR"}, {154, 16, "0" + std::string(15, '0')},
                  {210, 23, "422" + PadRight("000000123", 20)}},
           "segmento Q");
  conferir(l[4], {{9, 9, "00003R 01"}, {66, 24, "2" "11032025" "000000000000200"},
                  {100, 80, std::string(40, 'm') + std::string(40, ' ')}},
           "segmento R");
  // The write-off: segment P alone, and counted in its kind like the registration.
  conferir(l[5], {{9, 9, "00004P 02"}, {107, 2, "13"}, {221, 3, "300"}}, "baixa");
  // The lot has 6 records: its header, four segments and this trailer. It has 2 titles worth
  // 100.00 + 50.50 = 150.50. The three other groups, each a count of 6 and a total of 17 columns,
  // stay zero.
  EXPECT_EQ(l[6], registro(240, {{1, "42200015"}, {18, "000006" "000002" "00000000000015050" + std::string(3 * 23, '0')}}));
  // One lot and 8 records, where the file's own header and trailer are counted as well.
  EXPECT_EQ(l[7], registro(240, {{1, "42299999"}, {18, "000001" "000008" "000000"}}));

  // Without protest days the instruction becomes "3"; an unknown kind of document is refused.
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& c = titulo("125");
  c.SetDataProtesto(c.Vencimento());  // no protest days
  c.EspecieDoc = "DM";
  // Index 2 is the first segment P, after the two headers. "3" is followed by "00" days.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c240)[2], 221, 3), "300");
  EXPECT_EQ(c.Instrucao1, "3");
  c.EspecieDoc = "XX";
  std::ostringstream out;
  EXPECT_THROW(boleto.GerarRemessaStream(9, out), ERUDaBoletoException);
}

TEST_F(Safra, Retorno240) {
  const std::string header = registro(240, {{1, "42200000"}, {18, "2" "11222333000181" "000000012"}, {73, "AUTO PECAS"},
                                            {143, "2" "12032025" "101010" "000021"}});
  // motivos starts at column 214, right after the 15 columns of the charge, and is read two
  // characters at a time.
  auto t = [](const std::string& nn, const std::string& ocorrencia, const std::string& motivos) {
    return registro(240, {{1, "42200013"}, {14, "T " + ocorrencia}, {38, nn}, {58, "1NF-1001"},
                          {74, "10032025" "000000000012345"}, {106, "PARC-01"}, {199, "000000000000250" + motivos}});
  };
  // Segment U holds no title number, so it can only belong to the T read just before it. Its
  // amounts agree with that T: 123.45 + 0.41 = 123.86.
  const std::string u = registro(240, {{1, "42200013"}, {14, "U"}, {18, "000000000000041"}, {78, "000000000012386"},
                                       {93, "000000000012386"}, {138, "11032025" "12032025"}});
  // The file has no lot header or trailer; the reader gets its titles from the T and U pairs
  // alone.
  const TStringList ret = {header, t("000000123", "06", ""), u, t("000000124", "03", "00  08"), u,
                           registro(240, {{1, "42299999"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 21);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "000000123");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.ValorDocumento(), rtl::Decimal::fromDouble(123.45));
  EXPECT_EQ(a.ValorDespesaCobranca, rtl::Decimal::fromDouble(2.5));
  EXPECT_EQ(a.ValorMoraJuros, rtl::Decimal::fromDouble(0.41));
  EXPECT_EQ(a.ValorPago, rtl::Decimal::fromDouble(123.86));
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 12}));
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // "00  08" is three pairs: the blank one is skipped, while "00" is kept as a reason of its own.
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"00", "08"}));
  // Codes and descriptions run side by side, so index 1 in both lists is reason 08.
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando[1], banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 8));
  lerRetorno({header, registro(240, {{1, "42299999"}})});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  std::string outro = header;
  // Index 18 is column 19. In this layout the document in the header is what gives away another
  // company's file.
  outro.replace(18, 14, "11444777000161");
  EXPECT_THROW(lerRetorno({outro, "42299999"}), ERUDaBoletoException);
  boleto.LeCedenteRetorno = true;
  lerRetorno(ret, false, "\n");
  // The agreement number is read from nine columns, "000000012", and stored without its zeros.
  EXPECT_EQ(boleto.Cedente().Convenio, "12");
}

// Fixture for titles of one bank collected through another: barcodes carry 237, while the
// remittance header still carries 422.
class SafraBradesco : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobSafraBradesco);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().CodigoCedente = "12345678";
  }
  TRUDaBancoSafraBradesco& banco() { return static_cast<TRUDaBancoSafraBradesco&>(boleto.Banco().BancoClass()); }
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("9", nn, valor, vencimento);
    // The issue date is set on every title because its two-digit year, 24, enters the number, its
    // digit and the barcode.
    t.DataDocumento = Date{2024, 12, 20};
    return t;
  }
};

TEST_F(SafraBradesco, DigitoCodigoDeBarrasECampos) {
  // The digit covers portfolio, year and number with weights 2 to 7 from the right. For
  // "0924000000124" the sum is 113, the remainder 3 and the digit 8. Number 123 gives 111,
  // remainder 1, and "P" since 11 - 1 has two digits. Number 2 gives 99, remainder 0, and "0".
  struct {
    const char* nn;
    const char* dv;
  } casos[] = {{"124", "8"}, {"123", "P"}, {"2", "0"}};
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo(c.nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), c.dv) << c.nn;
    EXPECT_EQ(referencia::dv11P("0924" + t.NossoNumero()), c.dv) << c.nn;
  }
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("124")), "09/24 000000124-8");
  for (int n = 1; n < 30; ++n) {
    const Date v = kVencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 4099), 3.25 * n, v);
    const std::string cb = banco().MontarCodigoBarras(t);
    // These 25 columns are agency without its leading zero (4), portfolio (2), year (2), number
    // (9), account (7) and a final "0". No check digit of agency, account or number is among them.
    EXPECT_EQ(cb, codigoBarras("237", t, "3064" "09" "24" + IntZero(n * 4099, 9) + "1234567" "0")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
  }
  EXPECT_EQ(banco().MontarCampoCodigoCedente(titulo("1")), "3064-3/1234567-8");
  // The year of issue is part of the number: a title without its date has none.
  TRUDaTitulo& semData = titulo("1");
  semData.DataDocumento = Date{};
  EXPECT_THROW(banco().MontarCodigoBarras(semData), ERUDaBoletoException);
}

TEST_F(SafraBradesco, Remessa400CampoACampo) {
  // Due on 1 March with protest on 6 March, which makes the five days expected as "05" in columns
  // 106-107.
  TRUDaTitulo& a = titulo("124", 123.45, Date{2025, 3, 1});
  a.Instrucao2 = "10";
  a.SetDataProtesto(Date{2025, 3, 6});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.EspecieDoc = "dm";
  a.Sacado().Bairro = "Centro";
  TRUDaTitulo& b = titulo("125", 10.0, Date{2025, 3, 1});
  // Same protest date as a but instruction "02": the days are then written as "00", so it is the
  // "10" that brings them into the record.
  b.Instrucao2 = "02";
  b.SetDataProtesto(Date{2025, 3, 6});
  b.EspecieDoc = "AP";
  b.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  b.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarSeuNumero;
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA"}, {27, "00000012345678"}, {47, "AUTO PECAS SILVA LTDA"},
                                 {77, "422BANCO SAFRA"}, {95, "140325"}, {392, "007000001"}}));
  // The fine has no date, hence six zeros before "0200" at 206. Unlike the direct registration,
  // names and address go out in capitals, and column 111 takes the title's own number instead of
  // the document's.
  conferir(l[1], {{1, 31, "101" "11222333000181" "00000012345678"}, {32, 31, std::string(31, ' ')},
                  {63, 9, "000000124"}, {102, 9, "000 05101"}, {111, 10, "PARC-01   "}, {121, 6, "010325"},
                  {127, 13, "0000000012345"}, {140, 8, "237" "30643"}, {148, 3, "01N"}, {151, 10, "201224" "0010"},
                  {174, 6, "000000"}, {193, 13, std::string(13, '0')}, {206, 13, "000000" "0200" "000"},
                  {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 40)},
                  {275, 40, PadRight("RUA DAS FLORES 12", 40)}, {315, 10, "CENTRO    "}, {327, 8, "01310100"},
                  {389, 12, "422007000002"}},
           "detalhe");
  // Read as "00" days, "2" for a linked title and movement "08". An unlisted kind of document is
  // passed on unchanged.
  conferir(l[2], {{106, 5, "00208"}, {148, 2, "AP"}}, "segundo");
  // 123.45 + 10.00 = 133.45, with the change of number counted like the registration.
  EXPECT_EQ(l[3], registro(400, {{1, "9"}, {369, "00000002" "000000000013345" "007" "000004"}}));
  b.ValorAbatimento = rtl::Decimal::fromDouble(1.0);
  std::ostringstream out;
  EXPECT_THROW(boleto.GerarRemessaStream(8, out), ERUDaBoletoException);
  // The rebate is taken back so that the next refusal can come only from the layout.
  b.ValorAbatimento = rtl::Decimal::fromInt(0);
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
  // The refusal must come before the first record is written, or the caller would be left with
  // half a file.
  EXPECT_TRUE(recusada.str().empty());
}

TEST_F(SafraBradesco, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "30640123456780"}, {47, "AUTO PECAS"},
                                            {77, "422"}, {95, "120325"}, {392, "015"}});
  // Columns 18 to 31 are blank here, so the assignor can be recognised only by the code in the
  // header.
  auto detalhe = [](const std::string& motivo) {
    return registro(400, {{1, "102" "11222333000181"}, {63, "000000124"}, {105, motivo + "9" "06" "120325"},
                          {117, "NF-1001"}, {147, "100325" "0000000012345"}, {254, "0000000012000"}, {296, "000000"}});
  };
  // The code has to equal the 14 columns at 27 of the header, or the reading is refused, as shown
  // further down with "1".
  boleto.Cedente().CodigoCedente = "30640123456780";
  const TStringList ret = {header, detalhe("000"), detalhe("001"), "9"};
  lerRetorno(ret);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.NossoNumero(), "000000124");
  EXPECT_EQ(a.Carteira(), "09");
  EXPECT_EQ(a.ValorRecebido, rtl::Decimal::fromDouble(120.0));
  // A date of six zeros becomes a null date and raises no error.
  EXPECT_TRUE(a.DataCredito.isNull());
  // "000" means no reason in this class, just as blanks do in the direct one.
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"001-Moeda Invalida"}));
  // The table is consulted whatever the occurrence: even a paid title gets the text of 115.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 115),
            "115-Especie Doc Invalido Para Modal/Ramo de Atividade (Reservador Cto)");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoChequeDevolvido), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(31), TO::toRemessaRegistrar);
  lerRetorno({header, "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  boleto.Cedente().CodigoCedente = "1";
  EXPECT_THROW(lerRetorno(ret), ERUDaBoletoException);
  std::string outro = header;
  outro.replace(76, 3, "237");
  try {
    lerRetorno({outro, "9"});
    // Reached only if nothing was thrown. The try block is there because the exact message is
    // compared, leading blank included.
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_EQ(std::string(e.what()), " não é um arquivo de retorno do Banco Safra");
  }
  // A CPF assignor's document sits at 7-17; the file's kind replaces the configured one
  // only when the file is read for the assignor.
  std::string cpf = detalhe("000");
  // Index 1 with 16 characters is columns 2 to 17: type "01", three zeros and the 11 digits of the
  // document.
  cpf.replace(1, 16, "01" "000" "11144477735");
  // Restores the code that was set to "1" above; otherwise this file would be refused before the
  // type is looked at.
  boleto.Cedente().CodigoCedente = "30640123456780";
  lerRetorno({header, cpf, "9"});
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pJuridica);
  boleto.LeCedenteRetorno = true;
  lerRetorno({header, cpf, "9"});
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pFisica);
  // Digits drops any punctuation, so the check does not depend on how the document is formatted.
  EXPECT_EQ(Digits(boleto.Cedente().CNPJCPF()), "11144477735");
}

}  // namespace
}  // namespace boleto
