// CrediSIS: title-number digit and printed fields, code tables by layout, CNAB 400
// records of both convênio sizes with their fine records and readers, CNAB 240 records
// and reader.
#include "boleto/banks/RUDaBancoCredisis.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Adds to the shared bank fixture the assignor's name and a convênio of six characters, the size
// that decides the record type in CNAB 400. Tests that need another size change it themselves.
class CrediSIS : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobCrediSIS);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().Convenio = "123456";
  }
  // The cast is unchecked: it holds only while the bank chosen in SetUp is still the current one.
  TRUDaBancoCredisis& banco() { return static_cast<TRUDaBancoCredisis&>(boleto.Banco().BancoClass()); }
  // Fixes the carteira at 9, so tests name only the number and, where it matters, the value and
  // due date.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    return FixtureBanco::titulo("9", nn, valor, vencimento);
  }
};

// Compares the bank's results with fixed examples first and then with separately computed
// references over 29 varied titles.
TEST_F(CrediSIS, DigitoCodigoDeBarrasECampos) {
  struct {
    const char* nn;
    const char* dv;
  } digitos[] = {{"123456", "1"}, {"1", "9"}, {"6", "0"}};
  for (const auto& d : digitos) EXPECT_EQ(banco().CalcularDigitoVerificador(titulo(d.nn)), d.dv) << d.nn;
  // Bank, digit, agency, convênio and number, 20 digits in all. Convênio and number are equal
  // here, so it is the loop below that would notice them swapped.
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("123456")), "097" "1" "3064" "123456" "123456");
  // The due-date factor of the barcode reaches 9999 on 21 February 2025 and restarts at 1000 the
  // next day, so the first two dates stand on either side of that turn.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 30; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 3331), 5.5 * n, v);
    // The largest number, 29 x 3331 = 96599, still fits the six digits, so nothing is cut.
    const std::string nn = IntZero(n * 3331, 6);
    const int r = referencia::resto11(nn, 9);
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they become 1 and
    // 0.
    const std::string dv = r == 0 ? "1" : r == 1 ? "0" : std::to_string(11 - r);
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field must come to 25 digits: five zeros, three for the bank, one digit, four for
    // the agency, six for the convênio and six for the number.
    EXPECT_EQ(cb, codigoBarras("097", t, "00000" "097" + dv + "3064" "123456" + nn)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
  }
  TRUDaTitulo& t = titulo("1");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "3064-3/1234567-8");
  EXPECT_EQ(banco().MontarCampoCarteira(t), "09");
  // A modality is appended after a slash; without one the carteira is printed alone, in two
  // digits.
  boleto.Cedente().Modalidade = "019";
  EXPECT_EQ(banco().MontarCampoCarteira(t), "09/019");
}

// The same code can mean different things in CNAB 240 and CNAB 400, so LayoutRemessa has to be set
// before a lookup. The test switches it on one bank object to show that the tables follow the
// layout at the time of the call.
TEST_F(CrediSIS, TabelasPorLayout) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(3), TO::toRetornoRegistroRecusado);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoRegistroRecusado), "03 – Entrada Rejeitada");
  // A code missing from the 240 table falls back to the generic occurrence. In the 400 table,
  // further down, 46 is the pending cheque, which 240 numbers 50.
  EXPECT_EQ(banco().CodOcorrenciaToTipo(46), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoChequePendenteCompensacao), "50");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaAutomatica, 30), "Liquidação no Guichê de Caixa em cheque");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaAutomatica, 90), "90-Baixa automática");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 15), "15-Título Excluído");
  // Texts are compared exactly, so the space at the end belongs to the expected value.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 29),
            "Valor do desconto maior ou igual ao valor do titulo ");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 99), "Contrato inexistente");
  // A reason without an entry gives an empty text, not a placeholder. Code 78 does the same in the
  // 400 table.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 70), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoDebitoTarifas, 20),
            "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(3), TO::toRetornoComandoRecusado);
  // In this layout the refused registration and the refused command share code 03 and its text.
  // The way back from code 3 yields the refused command.
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoRegistroRecusado), "03-Comando recusado");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoComandoRecusado), "03-Comando recusado");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(46), TO::toRetornoChequePendenteCompensacao);
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoChequePendenteCompensacao), "46");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoBaixaPorProtesto), "02");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaAutomatica, 30), "");
  // Reason 15 read as an excluded title in the 240 table above; here it means protested.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 15), "15-Protestado");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 63), "63-DV do nosso número inválido");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 78), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 16),
            "16-Por alteração do código do cedente");
}

// Three titles vary protest, discount and fine in records with the short convênio. The same titles
// are then written with the long one, and last come the refusals. The titles keep the changes of
// earlier steps, so the order of the steps matters.
TEST_F(CrediSIS, Remessa400CampoACampo) {
  // Shorter than six characters on purpose: the header fills it with zeros to 001234, the detail
  // with blanks, and the title number begins with the bare 1234.
  boleto.Cedente().Convenio = "1234";
  TRUDaTitulo& a = titulo("56", 123.45);
  // Three days after the due date of 10 March. That term has its own instruction, 03, and leaves
  // columns 392-393 blank.
  a.SetDataProtesto(Date{2025, 3, 13});
  a.Instrucao2 = "2";
  a.EspecieDoc = "DMI";
  a.ValorDesconto = rtl::Decimal::fromInt(1);
  // This date is not written as a day: the record carries 777777 in its place, followed by the
  // discount of 1,00 as 100 cents.
  a.DataDesconto = Date{1999, 12, 31};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.Sacado().Complemento = "Sala 2";
  a.Mensagem = {"Nao receber apos 30 dias"};
  TRUDaTitulo& b = titulo("57", 10.0);
  b.SetCarteira("11");
  // Ten days after the due date. The instruction becomes 06 and the number of days goes to columns
  // 392-393.
  b.SetDataProtesto(Date{2025, 3, 20});
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  // Set after the first two titles were created, yet it shows as VIN in the second one's record,
  // because the remittance reads it from the assignor while writing.
  boleto.Cedente().CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  TRUDaTitulo& c = titulo("58", 10.0);
  c.Instrucao1 = "09";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  // A header, a detail and a fine record for each of the three titles, and a trailer: 1 + 3 x 2 +
  // 1 = 8.
  ASSERT_EQ(l.size(), 8u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA"}, {27, "3064" "3" "01234567" "8" "001234" "AUTO PECAS SILVA LTDA"},
                                 {77, "097097CENTRALCRED"}, {95, "140325" "0000007"}, {395, "000001"}}));
  // The digit is asked from the bank here, as its calculation is verified in the first test; this
  // one is about where it lands.
  const std::string dv = banco().CalcularDigitoVerificador(a);
  conferir(l[1], {{1, 37, "102" "11222333000181" "3064" "3" "01234567" "8" "  1234"}, {38, 25, PadRight("PARC-01", 25)},
                  {63, 12, "12340000056" + dv}, {75, 27, "0000" + std::string(7, ' ') + "000" + std::string(13, '0')},
                  {102, 9, "     " "09" "01"}, {111, 10, "NF-1001   "}, {121, 19, "100325" "0000000012345"},
                  {140, 17, "001" "0000" " " "03" "N" "200225"}, {157, 4, "0302"}, {174, 19, "777777" "0000000000100"},
                  {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 37) + "   "},
                  {275, 40, PadRight("RUA DAS FLORES, 12, SALA 2", 40)}, {315, 12, PadRight("CENTRO", 12)},
                  {327, 8, "01310100"}, {335, 17, PadRight("CURITIBA", 15) + "PR"},
                  {352, 49, PadRight("NAO RECEBER APOS 30 DIAS", 40) + "  " " " "000002"}},
           "detalhe");
  // The fine of 2% is written with two decimals, as 200, and dated 11 March.
  EXPECT_EQ(l[2], registro(400, {{1, "599" "2" "110325" "000000000200"}, {395, "000003"}}));
  // Carteira 11: no number and no digit, the characteristic of the assignor; protest 10 days.
  conferir(l[3], {{63, 12, "00000000000 "}, {102, 9, "02VIN" "11" "10"}, {157, 4, "0600"}, {392, 9, "10 000004"}},
           "carteira 11");
  // A title without a fine still gets its fine record, with type 9 and zeros for date and value,
  // so the details keep to every second line.
  EXPECT_EQ(l[4], registro(400, {{1, "599" "9" "000000" "000000000000"}, {395, "000005"}}));
  // Without a protest the instruction becomes 07, also in the title.
  conferir(l[5], {{157, 4, "0700"}, {392, 2, "  "}}, "sem protesto");
  EXPECT_EQ(c.Instrucao1, "07");
  EXPECT_EQ(l[7], "9" + std::string(393, ' ') + "000008");

  // A convênio of seven characters: records of type 7, the convênio in the header's 130-136.
  boleto.Cedente().Convenio = "1234567";
  const TStringList m = remessa(TRUDaLayoutRemessa::c400, 7);
  // The six positions used by a short convênio are filled with zeros, and the seven characters end
  // the 29-column stretch from 108 to 136.
  conferir(m[0], {{41, 6, "000000"}, {108, 29, std::string(22, ' ') + "1234567"}}, "header longo");
  // The number field of 17 positions holds the convênio and the six-digit number, 13 digits, after
  // four zeros. No check digit follows it, unlike in the type 1 record.
  conferir(m[1], {{1, 1, "7"}, {32, 32, "1234567" + PadRight("PARC-01", 25)}, {64, 17, "0000" "1234567" "000056"},
                  {81, 21, "0000" + std::string(7, ' ') + "000" "0000000"}},
           "detalhe longo");
  // An unknown carteira stops the remittance.
  a.SetCarteira("X");
  std::ostringstream out;
  EXPECT_THROW(boleto.GerarRemessaStream(8, out), ERUDaBoletoException);
  // A protest term wider than its two positions is refused, not cut to its first digits.
  a.SetCarteira("9");
  // Shows that the carteira is accepted again, so the refusal below can only come from the protest
  // term.
  EXPECT_NO_THROW(remessa(TRUDaLayoutRemessa::c400, 8));
  // 120 days need three digits.
  a.SetDataProtesto(a.Vencimento().addDays(120));
  std::ostringstream longo;
  EXPECT_THROW(boleto.GerarRemessaStream(9, longo), ERUDaBoletoException);
}

// Reads good files first and then refused ones, checking in between that TamanhoMaximoNossoNum is
// 6 again. The reader changes that limit while it works, and a value left behind would alter
// titles created later.
TEST_F(CrediSIS, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "3064" "3" "01234567" "8" "123456"},
                                            {47, "AUTO PECAS"}, {77, "097"}, {95, "120325" "0000015"}});
  auto detalhe = [](const std::string& nn, const std::string& ocorrencia, const std::string& motivo) {
    // Places the number at 63, the reason at 81, the carteira and occurrence at 107-110, the
    // credit date and charge at 176 and the amount at 254. Fields passed as empty stay blank.
    return registro(400, {{1, "1"}, {38, "PARC-01"}, {63, nn}, {81, motivo}, {107, "09" + ocorrencia + "120325" "NF-1001"},
                          {147, "100325" "0000000012345"}, {176, "130325" "0000250"}, {254, "0000000012386"}});
  };
  const TStringList ret = {header, detalhe("12345600056", "06", "01"), detalhe("12345600057", "03", "19"), "9"};
  lerRetorno(ret);
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 6);
  EXPECT_EQ(boleto.NumeroArquivo, 15);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  // Eleven digits, more than the usual limit of six, which is why the reader has to widen the
  // limit while it reads.
  EXPECT_EQ(a.NossoNumero(), "12345600056");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.CodigoLiquidacao, "6");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "06-Liquidação Normal");
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"01-Liquidação normal"}));
  // The charge 0000250 has two implied decimals, so it reads as 2,50.
  EXPECT_EQ(a.ValorDespesaCobranca, rtl::Decimal::fromDouble(2.5));
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"19-Código do cedente inválido"}));
  // A file without details is valid, and the two titles of the previous reading are gone.
  lerRetorno({header, "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // A reason that is not a number fails the reading; the size of the number comes back.
  EXPECT_THROW(lerRetorno({header, detalhe("1", "03", "AB"), "9"}), ERUDaBoletoException);
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 6);
  std::string outraConta = header;
  // Offset 31 is the start of the account in columns 32-39. Agency and convênio still match, so a
  // different account alone is enough for a refusal.
  outraConta.replace(31, 8, "07654321");
  EXPECT_THROW(lerRetorno({outraConta, "9"}), ERUDaBoletoException);
  std::string outroBanco = header;
  outroBanco.replace(76, 3, "098");
  EXPECT_THROW(lerRetorno({outroBanco, "9"}), ERUDaBoletoException);
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 6);

  // The long convênio's reader: records of type 7, the number at 71-80.
  boleto.Cedente().Convenio = "1234567";
  // The convênio in the file differs from the one set above. With this flag it is adopted, as
  // checked below, rather than compared.
  boleto.LeCedenteRetorno = true;
  std::string longo = detalhe("", "02", "");
  // Turns the type 1 record into a type 7 one: new record type, number in columns 71-80 and 00 in
  // columns 87-88.
  longo.replace(0, 1, "7");
  longo.replace(70, 10, "0000000056");
  longo.replace(86, 2, "00");
  std::string cabecalho = header;
  cabecalho.replace(149, 7, "7654321");
  lerRetorno({cabecalho, longo, "9"}, false, "\n");
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  // The ten digits read are filled with zeros to 20 places, although the limit is back at 6 when
  // the reading ends.
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), std::string(18, '0') + "56");
  EXPECT_EQ(boleto.Cedente().Convenio, "7654321");
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 6);
}

// Each title yields segments P, Q and R. The first has charges, discount and fine, the second is a
// write-off and the third shows the default values.
TEST_F(CrediSIS, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("1", 100.0);
  a.EspecieDoc = "DMI";
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  a.ValorDesconto = rtl::Decimal::fromInt(2);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.Instrucao1 = "Nao receber apos o vencimento";
  a.Sacado().CEP = "12345-678";
  TRUDaTitulo& b = titulo("2", 10.0);
  b.EspecieDoc = "DM";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  titulo("3", 10.0);
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 7);
  // Two headers, three segments for each of the three titles and two trailers: 2 + 9 + 2 = 13.
  ASSERT_EQ(l.size(), 13u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(l[0], registro(240, {{1, "09700000"}, {18, "2" "11222333000181" + std::string(14, '0') + "123456" "03064" " "
                                                     "000001234567" "8" " " "AUTO PECAS SILVA LTDA"},
                                 {103, "097CENTRALCREDI"}, {143, "1" "14032025" "090807" "000007" "101"}, {223, "CSP"}}));
  // Unlike the file header, the batch header keeps the name's upper and lower case and gives the
  // CNPJ 15 digits.
  EXPECT_EQ(l[1], registro(240, {{1, "09700011R01  060"}, {18, "2" "011222333000181" + std::string(14, '0') + "123456"
                                                            "03064" " " "000001234567" "8" " " "Auto Pecas Silva Ltda"},
                                 {184, "00000007" "14032025"}}));
  const std::string nn = banco().MontarCampoNossoNumero(a);
  // Amounts here carry four decimals: interest of 1,50 is written as 15000 and the discount of 2
  // as 20000. Dates that were not set become zeros.
  conferir(l[2], {{1, 17, "0970001300001P 01"}, {18, 20, "03064" " " "000001234567" "8" " "}, {38, 20, nn},
                  {58, 5, "11" " " "22"}, {101, 8, "03064" " " "03"}, {118, 24, "1" "00000000" "000000000015000"},
                  {142, 24, "3" "00000000" "000000000020000"}, {221, 3, "300"}},
           "segmento P");
  // Writing the remittance replaced DMI by its code in the title itself. The second title's DM
  // goes out unchanged.
  EXPECT_EQ(a.EspecieDoc, "03");
  conferir(l[3], {{9, 9, "00002Q 01"}, {129, 8, "12345678"}, {210, 23, "097" + nn}}, "segmento Q");
  conferir(l[4], {{9, 9, "00003R 01"}, {18, 24, "0" "00000000" + std::string(15, ' ')},
                  {66, 24, "2" "11032025" "000000000020000"}, {100, 40, PadRight("Nao receber apos o vencimento", 40)}},
           "segmento R");
  conferir(l[5], {{9, 9, "00004P 50"}, {107, 2, "DM"}}, "baixa");
  // Without a fine the segment is still written, with type 1, a blank date and a value of zero.
  conferir(l[10], {{9, 6, "00009R"}, {66, 24, "1" + std::string(8, ' ') + std::string(15, '0')}}, "terceiro R");
  // The batch counts its own header and trailer with the nine segments, 11 in all; the file
  // trailer below counts all 13 records.
  EXPECT_EQ(col(l[11], 18, 29), "000011" + std::string(23, '0'));
  EXPECT_EQ(col(l[12], 18, 12), "000001" "000013");
}

// A title comes from a T segment, and the U segment after it completes it with amounts and dates.
TEST_F(CrediSIS, Retorno240) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  const std::string header = registro(240, {{1, "09700000"}, {18, "2" "11222333000181" "000123456"}, {73, "AUTO PECAS"},
                                            {143, "2" "12032025" "101010" "000021"}});
  const std::string t = registro(240, {{1, "09700013"}, {14, "T 03"}, {52, "000123" "9"}, {74, "10032025" "000000000012345"},
                                       {106, "PARC-01"}, {214, "03"}});
  const std::string u = registro(240, {{1, "09700013"}, {14, "U"}, {78, "000000000012386"}, {138, "11032025" "00000000"}});
  // The first U has no T before it. It must be skipped, neither failing nor creating a title, so
  // the count stays at one.
  lerRetorno({header, u, t, u, "09799999"});
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "000123");
  EXPECT_EQ(a.NumeroDocumento, "000123");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"03"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Codigo do segmento invalido"}));
  // Comes from the U segment: 12386 with two implied decimals, not the 123,45 of segment T.
  EXPECT_EQ(a.ValorRecebido, rtl::Decimal::fromDouble(123.86));
  EXPECT_EQ(a.DataOcorrencia, (Date{2025, 3, 11}));
  // A date of eight zeros is read as no date.
  EXPECT_TRUE(a.DataCredito.isNull());
  lerRetorno({header, "09799999"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  std::string outro = header;
  // Replaces the CNPJ in columns 19-32 and leaves the rest of the header as it was, so the refusal
  // concerns the document alone.
  outro.replace(18, 14, "11444777000161");
  try {
    lerRetorno({outro, "09799999"});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_EQ(std::string(e.what()), "CNPJ\\CPF do arquivo inválido");
  }
  boleto.LeCedenteRetorno = true;
  // Here T stands without a U, and the header's data is taken over: inscription type 2 makes the
  // assignor a company.
  lerRetorno({header, t, "09799999"}, false, "\n");
  EXPECT_EQ(boleto.Cedente().Convenio, "123456");
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pJuridica);
}

}  // namespace
}  // namespace boleto
