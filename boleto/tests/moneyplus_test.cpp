// MONEYPLUS: nosso-número digit, barcode, CNAB 400 detail by layout version, CNAB 240
// segments P, Q and R, the shared tables and a return through the base reader.
#include "boleto/banks/RUDaBancoBradescoMoneyPlus.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11P;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Checks one bank's layouts against reference digits and hand-written columns. The fixture selects
// the bank, titulo adds slips to the component's list, and remessa turns that list into records in
// the CNAB 400 or 240 layout. One test generates from the same titles twice, changing only the
// file version in between, so that the differences come from the version. The last test checks the
// lookup tables and then passes a return through the reader.
class MoneyPlus : public testing::FixtureBanco {
 protected:
  void SetUp() override { Configurar(TRUDaTipoCobranca::cobMoneyPlus); }
  // Valid only while the bank chosen in SetUp is the current one, since the cast is unchecked.
  TRUDaBancoBradescoMoneyPlus& mp() { return static_cast<TRUDaBancoBradescoMoneyPlus&>(banco()); }
};

TEST_F(MoneyPlus, DigitoECodigoDeBarras) {
  std::set<std::string> digitos;
  std::set<char> gerais;
  // Includes both sides of the due-date factor's restart, 9999 on 21 February 2025 and 1000 on the
  // day after.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 40; ++n) {
    TRUDaTitulo& t = titulo("9", std::to_string(n), 3.33 * n, vencimentos[n % 4]);
    // The digit covers the wallet padded to 09 and the eleven-digit number. It is handled as text
    // because it can be the letter P.
    const std::string dv = dv11P("09" + t.NossoNumero());
    EXPECT_EQ(mp().CalcularDigitoVerificador(t), dv) << n;
    EXPECT_EQ(mp().MontarCampoNossoNumero(t), "09/" + t.NossoNumero() + "-" + dv);
    digitos.insert(dv);
    const std::string cb = mp().MontarCodigoBarras(t);
    // The free field has 25 positions: agency 3064, wallet 09, the eleven-digit number, account
    // 1234567 and a final 0.
    EXPECT_EQ(cb, codigoBarras("274", t, "3064" "09" + t.NossoNumero() + "1234567" "0")) << n;
    gerais.insert(cb[4]);
  }
  // Makes sure that the numbers tried include at least one whose digit is the letter.
  EXPECT_TRUE(digitos.count("P"));
  EXPECT_GE(gerais.size(), 3u);
  TRUDaTitulo& fixa = titulo("9", "1", 200.0);
  fixa.PercentualMulta = rtl::Decimal::fromInt(5);
  fixa.MultaValorFixo = true;
  // A fixed fine is converted to a percentage of the document: 5.00 on 200.00 is 2.5.
  EXPECT_EQ(TRUDaBancoBradescoMoneyPlus::CalcularPercentualMulta(fixa), rtl::Decimal::fromDouble(2.5));
}

TEST_F(MoneyPlus, Remessa400PorVersao) {
  TRUDaTitulo& a = titulo("9", "123", 200.0);
  a.PercentualMulta = rtl::Decimal::fromInt(5);
  a.MultaValorFixo = true;
  a.Mensagem = {"Linha um", "Linha dois"};
  a.OcorrenciaOriginal.Tipo = TO::toRemessaConcederDesconto;
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  a.Sacado().SacadoAvalista().Logradouro = "Av. Brasil";
  a.Sacado().SacadoAvalista().CEP = "80010-000";
  a.Sacado().SacadoAvalista().Cidade = "Curitiba";
  a.Sacado().SacadoAvalista().UF = "PR";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 4u);  // header, detail, message, trailer
  conferir(l[0], {{77, 18, "274MONEYPLUS      "}, {95, 6, "140325"}, {108, 3, " MX"}}, "header");
  const std::string dv = dv11P("0900000000123");
  // The fixed fine of 5.00 is written as 20250, the mark 2 followed by 2.50 percent. The discount
  // occurrence goes out as 01, and the first message line fills columns 335 to 394.
  conferir(l[1],
           {{1, 37, "1" + std::string(20, '0') + "009" "03064" "1234567" "8"}, {38, 25, PadRight("PARC-01", 25)},
            {63, 8, "000" "20250"}, {71, 12, "00000000123" + dv}, {93, 16, "2" + std::string(12, ' ') + "2  "},
            {109, 2, "01"}, {140, 11, "00000000" "01N"}, {335, 60, PadRight("LINHA UM", 60)}, {395, 6, "000002"}},
           "detalhe");
  // The second message line does not fit in the detail and takes a record of type 2.
  EXPECT_EQ(col(l[2], 1, 81), "2" + PadRight("LINHA DOIS", 80));
  mp().LayoutVersaoArquivo = 2;
  const TStringList v2 = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(v2.size(), 5u);  // the guarantor record follows under version 2
  // Under version 2 the first message leaves the detail, whose columns 335 to 394 are blank.
  conferir(v2[1], {{63, 3, "274"}, {93, 1, " "}, {106, 3, " 01"}, {157, 4, "    "}, {335, 60, std::string(60, ' ')}},
           "detalhe versão 2");
  // The guarantor record comes after the message record, so its sequence number is 4; it repeats
  // wallet, account and number to tie it to the title.
  conferir(v2[3],
           {{1, 46, "7" + PadRight("AV. BRASIL", 45)}, {47, 30, "80010000" + PadRight("CURITIBA", 20) + "PR"},
            {367, 34, "009" "03064" "1234567" "8" "00000000123" + dv + "000004"}},
           "avalista");
  EXPECT_EQ(Len(v2[3]), 400u);
}

TEST_F(MoneyPlus, Remessa240Segmentos) {
  titulo("9", "1", 10.0);
  TRUDaTitulo& b = titulo("9", "2", 50.0);
  b.PercentualMulta = rtl::Decimal::fromInt(2);
  // With this field empty, the document number A1 takes its place in columns 196 to 220 of segment
  // P.
  b.SeuNumero.clear();
  b.NumeroDocumento = "A1";
  b.Sacado().CEP = "12345-678";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaConcederDesconto;
  b.SetDiasDeProtesto(5);
  const TStringList l = remessa(TRUDaLayoutRemessa::c240);
  // Two file records, two batch records and three segments for each of the two titles make 10.
  ASSERT_EQ(l.size(), 10u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(col(l[0], 1, 3), "274");
  // Segments are numbered through the batch, so the second title starts at 4. Here the discount
  // has its own code, 07, and five days of protest are written as 105.
  conferir(l[5],
           {{1, 17, "2740001300004P 07"}, {18, 19, "030643" "000001234567" "8"}, {38, 20, "009" "00000" "00000000002" + dv11P("0900000000002")},
            {196, 25, PadRight("A1", 25)}, {221, 3, "105"}, {224, 4, "2000"}},
           "segmento P");
  EXPECT_EQ(col(l[2], 221, 3), "300");  // no protest date
  conferir(l[6], {{9, 6, "00005Q"}, {129, 8, "12345678"}}, "segmento Q");
  // The fine is a percentage in hundredths, so 2 percent ends in 200.
  conferir(l[7], {{9, 6, "00006R"}, {66, 24, "2" "11032025" "000000000000200"}, {231, 1, "3"}}, "segmento R");
  EXPECT_EQ(col(l[8], 18, 6), "000008");  // batch records: header, six segments, trailer
}

TEST_F(MoneyPlus, TabelasERetorno) {
  EXPECT_EQ(mp().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 76),
            "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as "
            "empresas cadastradas nessa condição");
  // The code for an occurrence depends on the current layout, so it has to be set before each
  // lookup: waiving the fine is 15 in CNAB 240 and 01 in CNAB 400.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(mp().TipoOcorrenciaToCodRemessa(TO::toRemessaDispensarMulta), "15");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(mp().TipoOcorrenciaToCodRemessa(TO::toRemessaDispensarMulta), "01");
  EXPECT_EQ(mp().TipoOcorrenciaToCodRemessa(TO::toRemessaTransferenciaCarteira), "23");
  // Must equal columns 27 to 46 of the return header below.
  boleto.Cedente().CodigoCedente = "00000000000004271234";
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {77, "274"}, {95, "120325"}}),
      registro(400, {{1, "102" "11222333000181"}, {21, "0009030641234567" "8"}, {71, "00000000123"},
                     {109, "06" "120325"}, {153, "0000000012345"}, {254, "0000000012345"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // Columns 254 to 266 hold 12345 cents, which is 123.45 or 1234500 ten-thousandths.
  EXPECT_EQ(boleto.ListadeBoletos()[0].ValorRecebido.raw(), 1234500);
}

}  // namespace
}  // namespace boleto
