// Banco Votorantim: nosso-número digit, barcode and printed fields, CNAB 400 records
// field by field, CNAB 240 refused, the return reader and the code tables.
#include "boleto/banks/RUDaBancoVotorantim.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// The fixture's agreement and assignor codes are kept shorter than the ten digits the bank's
// fields use, so the tests also see the zero padding: 987654 is expected as 0000987654, and
// 4271234 matches 0004271234 in the return header.
class Votorantim : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoVotorantim);
    boleto.Cedente().Convenio = "987654";
    boleto.Cedente().CodigoCedente = "4271234";
  }
};

TEST_F(Votorantim, DigitoCodigoDeBarrasECampos) {
  TRUDaTitulo& t = titulo("1", "12345");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "000012345");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "03064 / 012345678");
  // The weighted sum 5 leaves remainder 5, and 11 - 5 gives the digit 6.
  TRUDaTitulo& resto0 = titulo("1", "11");  // 1*2 + 1*3 = 5 -> 6
  EXPECT_EQ(banco().CalcularDigitoVerificador(resto0), "6");
  // A number of zeros sums to 0, and 11 - 0 would need two digits; the expected digit is 1.
  TRUDaTitulo& zero = titulo("1", "0");
  EXPECT_EQ(banco().CalcularDigitoVerificador(zero), "1");
  std::set<char> gerais;
  // The due-date factor in Brazilian barcodes reaches 9999 on 21 February 2025 and starts again at
  // 1000 the next day, so the first two dates sit on either side of that change.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& x = titulo("1", std::to_string(n * 130711), 8.88 * n, vencimentos[n % 4]);
    const std::string cb = banco().MontarCodigoBarras(x);
    // In the free field a fixed zero takes the place of the first character of NossoNumero; the
    // rest follows unchanged.
    EXPECT_EQ(cb, codigoBarras("655", x, "0000987654" "500" "0" + x.NossoNumero().substr(1) + "00")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    // Index 4 is the general check digit, after three bank digits and one currency digit.
    // Collecting it over 29 titles shows that it varies with the data and is not a constant.
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(Votorantim, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("1", "12345", 123.45);
  // The species is trimmed but compared with its letter case: " DS " is expected as 08 at column
  // 115, while the lower-case "ds" of the second title comes out as 01.
  a.EspecieDoc = " DS ";
  a.Instrucao1 = "6";
  // Instruction fields are two columns wide, so "6" is padded to 06 and "123" is cut to 12.
  a.Instrucao2 = "123";
  a.OcorrenciaOriginal.Tipo = TO::toRemessaAlteracaoValorNominal;
  // A null discount date is written as six zeros, yet the discount still goes out: 2 becomes
  // 0000000000200, in cents.
  a.DataDesconto = Date{};
  a.ValorDesconto = rtl::Decimal::fromInt(2);
  a.SetDiasDeProtesto(5);
  a.Sacado().NomeSacado = "josé da silva";
  TRUDaTitulo& b = titulo("1", "2", 10.0);
  b.EspecieDoc = "ds";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaConcederDesconto;
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 3);
  // Two titles make four records: header, two details and trailer. The last six columns number
  // them, which is why the first detail ends in 000002 and the trailer in 000004.
  ASSERT_EQ(l.size(), 4u);
  conferir(l[0],
           {{1, 46, "01REMESSA01COBRANCA       " + std::string(20, ' ')},
            {47, 30, PadRight("AUTO PEçAS SILVA LTDA", 30)}, {77, 29, "655BANCO VOTORANTIM S/A140325"},
            {390, 11, "CL" "003" "000001"}},
           "header");
  conferir(l[1],
           {{1, 37, "102" "11222333000181" "00" "0000987654" + std::string(8, ' ')},
            {38, 25, PadLeft("NF-1001", 25)}, {63, 15, "0000012345" "001" "07"}, {78, 10, "000NF-1001"},
            {88, 27, "100325" "0000000012345" "655" "03064"}, {115, 3, "08N"}, {118, 10, "200225" "06" "12"},
            {138, 13, std::string(13, '0')}, {151, 19, "000000" "0000000000200"}, {196, 16, "01" "00011144477735"},
            {212, 40, PadRight("josé da silva", 40)}, {252, 40, PadRight("Rua das Flores 12", 37) + "   "},
            {292, 12, PadRight("Centro", 12)}, {304, 8, "01310-10"}, {369, 9, "100325" "05" "0"},
            {378, 23, std::string(17, ' ') + "000002"}},
           "detalhe");
  conferir(l[2], {{76, 2, "01"}, {115, 2, "01"}}, "detalhe 2");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado.");
  }
}

TEST_F(Votorantim, Retorno400ETabelas) {
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "0004271234"}, {77, "655"}, {100, "120325"},
                     {395, "000007"}}),
      registro(400, {{1, "102" "11222333000181"}, {38, "PARC-01"}, {63, "0000012345"}, {99, "09" "03"},
                     {111, "120325" "NF-1001"}, {147, "100325" "0000000012345" }, {174, "08"}, {254, "0000000012345"},
                     {296, "130325"}, {367, "01" "00" "23" "00"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "0000000002"}, {99, "12" "06"}, {147, "00"}, {174, "XX"},
                     {367, "01"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.NumeroArquivo, 7);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(a.Carteira(), "9");
  // Reasons come in two-digit slots from column 367, and 00 marks an unused one, so 01 00 23 00
  // yields two reasons.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"01", "23"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"001-VALOR DO ABATIMENTO INVÁLIDO", "023-NOSSO NÚMERO JÁ REGISTRADO OU INVÁLIDO"}));
  EXPECT_EQ(a.EspecieDoc, "DS");
  // The raw value counts ten-thousandths: 12345 cents is 123.45, or 1234500.
  EXPECT_EQ(a.ValorPago.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.Carteira(), "1");
  // This record also has 01 at column 367, but its occurrence is 06, for which no reasons are
  // collected.
  EXPECT_TRUE(b.MotivoRejeicaoComando.empty());
  EXPECT_EQ(b.EspecieDoc, "XX");
  EXPECT_TRUE(b.Vencimento().isNull());

  TStringList outro = ret;
  // Offset 26 is column 27, where the assignor code starts; working on a copy leaves ret intact.
  outro[0].replace(26, 10, "0009999999");
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código do Cedente do arquivo inválido 0009999999");
  }
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoConfAlteracaoDiasBaixaAutomatica), "24");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoConfInstrucaoAlteracaoDiasBaixaAutomatica), "18");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-ENTRADA CONFIRMADA");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoAlteracaoQuantidadeParcela),
            "51-ALTERAÇÃO DA QUANTIDADE DE PARCELAS");
  // Falling back is not symmetric: code 4 becomes toRetornoOutrasOcorrencias, whose own
  // description above is that of code 02.
  EXPECT_EQ(banco().CodOcorrenciaToTipo(4), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(7), TO::toRemessaAlterarExclusivoCliente);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(18), TO::toRemessaCancelarInstrucaoProtestoBaixa);
  // A reason without an entry keeps its number, padded to three digits; an occurrence without a
  // reason table gives an empty text, as the last check shows.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 55), "055 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoInstrucaoRejeitada, 50), "050 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 1), "");
}

}  // namespace
}  // namespace boleto
