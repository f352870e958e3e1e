// Banco Original: nosso-número digit, barcode, CNAB 400 records field by field, the
// return reader and the code tables.
#include "boleto/banks/RUDaBancoOriginal.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Compares Banco Original's barcode, CNAB 400 records and return with literal texts and with the
// referencia functions. SetUp selects the bank and gives the agency and operation that appear in
// the expected free field and company columns. The remittance test fills two titles in contrasting
// ways and checks the records each produces, while the return test reads a small file and looks at
// the resulting titles, then at the code tables. The input lines stay constant, and the
// bad-character case works on a copy.
class Original : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoOriginal);
    boleto.Cedente().SetAgencia("0123");
    boleto.Cedente().AgenciaDigito = "4";
    boleto.Cedente().Operacao = "7654321";
  }
};

TEST_F(Original, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(banco().GetLocalPagamento(), "Pagavel em qualquer banco até o vencimento.");
  TRUDaTitulo& t = titulo("110", "12345");
  // Modulo 10 over agency 0123, wallet 110 and number 0000012345, with weights 2 and 1 from the
  // right and two-digit products summed: the total is 26, and 4 more reach 30.
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), "4");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "01234/110/0000012345-4");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "01234/4271234");
  std::set<char> gerais;
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& x = titulo("110", std::to_string(n * 3571), 4.44 * n, vencimentos[n % 4]);
    const std::string cb = banco().MontarCodigoBarras(x);
    // The free field has 25 digits: agency, wallet, operation, ten-digit number and check digit.
    // The digit covers agency, wallet and number but leaves out the operation between them.
    EXPECT_EQ(cb, codigoBarras("212", x,
                               "0123" "110" "7654321" + x.NossoNumero() +
                                   referencia::modulo10("0123110" + x.NossoNumero())))
        << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    // Index 4 is the general check digit. Collecting it lets the test demand several different
    // values, so a constant digit could not pass.
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
  TRUDaTitulo& zero = titulo("110", "0");
  try {
    banco().MontarCodigoBarras(zero);
    // Reached only if no exception came; FAIL records the failure and returns, so the handler
    // below does not see it.
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco ORIGINAL:: Nosso Número não Informado");
  }
}

TEST_F(Original, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("110", "12345", 1234.56);
  a.Adicionais().Informativo = {"Linha um", "Linha dois", "Linha três"};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // Thirty days after the due date of 10 March, which is the 30 expected in columns 392 and 393.
  a.SetDataProtesto(Date{2025, 4, 9});
  // Thirty characters, so that both cuts show: 25 remain in columns 38 to 62 and 10 in columns 111
  // to 120.
  a.SeuNumero = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  // The species table is matched by case: lower-case dm is not found and is written as 99, while
  // AP below becomes 08.
  a.EspecieDoc = "dm";
  TRUDaTitulo& b = titulo("110", "2", 100.0);
  b.PercentualMulta = rtl::Decimal::fromInt(2);
  b.MultaValorFixo = true;
  b.EspecieDoc = "AP";
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoNaoReemite;
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  // Header, detail, message record, detail and trailer. Only the first title has informative
  // lines, so only it gets a message record.
  ASSERT_EQ(l.size(), 5u);
  const std::string empresa = PadRight("090" "0123" "4" "7654321", 20);
  conferir(l[0],
           {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, empresa}, {77, 24, "212BANCO ORIGINAL 140325"},
            {395, 6, "000001"}},
           "header");
  conferir(l[1],
           {{1, 37, "102" "11222333000181" + empresa}, {38, 25, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
            {63, 11, "0000012345" "4"}, {74, 16, std::string(16, ' ')}, {90, 16, "2" "0000000000200" "01"},
            {106, 5, "  D01"}, {111, 10, "ABCDEFGHIJ"}, {121, 29, "100325" "0000000123456" "212" "00000" "99"},
            {150, 11, "N" "200225" "0000"}, {174, 6, "000000"}, {193, 13, std::string(13, '0')},
            {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSE DA SILVA", 40)},
            {275, 40, PadRight("RUA DAS FLORES 12 ", 40)}, {327, 8, "01310100"}, {352, 40, std::string(40, ' ')},
            {392, 9, "30" "0" "000002"}},
           "detalhe");
  // Three lines of 69 columns are filled and two more stay blank; 47 further blanks and the
  // sequence number complete the 400 characters.
  EXPECT_EQ(l[2], "20" + PadRight("LINHA UM", 69) + PadRight("LINHA DOIS", 69) + PadRight("LINHA TRES", 69) +
                      std::string(69 * 2 + 47, ' ') + "000003");
  // The fine shows the same digits as in the first title, but column 90 turns them from 2 percent
  // into a fixed 2.00. Without a protest date the instructions read 1000 and the days 00.
  conferir(l[3], {{90, 16, "1" "0000000000200" "01"}, {148, 2, "08"}, {157, 4, "1000"}, {392, 9, "00" "0" "000004"}},
           "detalhe 2");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
}

TEST_F(Original, Retorno400ETabelas) {
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "212"}, {95, "120325"}}),
      registro(400, {{1, "102" "11222333000181" "        " "7654321"}, {38, "NF-1001"}, {63, "0000012345"},
                     {83, "110"}, {108, "1" "15" "120325"}, {117, "PARC-01"}, {147, "100325" "0000000012345"},
                     {174, "02"}, {254, "0000000012345"}, {378, "05" "00" "99"}, {386, "130325"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "0000000002"}, {108, "2" "16"}, {174, "99"},
                     {378, "ZZ"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "0000000003"}, {108, "1" "06"}, {378, "05"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS");
  EXPECT_EQ(boleto.Cedente().Operacao, "7654321");
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "0000012345");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoBaixaRejeitada);
  // The reason pairs are read in order and 00 is skipped, so 05, 00, 99 leaves two entries.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"05", "99"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"05 - Solicitação de baixa para título já baixado ou liquidado",
                                      "99 - Outros motivos"}));
  EXPECT_EQ(a.EspecieDoc, "NP");
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.CaracTitulo, TRUDaCaracTitulo::tcVinculada);
  // An unlisted reason need not be a number: ZZ is kept and gets the general text.
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"ZZ - Outros motivos"}));
  EXPECT_EQ(b.EspecieDoc, "Outros");
  // The third record also carries 05 in the reason columns, but a settled title takes no reasons
  // from them.
  EXPECT_TRUE(boleto.ListadeBoletos()[2].MotivoRejeicaoComando.empty());
  EXPECT_EQ(banco().CodOcorrenciaToTipo(97), TO::toRetornoDebitoMensalTarifasOutrasInstrucoes);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(4), TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoRegistroConfirmado), "02–Entrada Confirmada");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toTipoOcorrenciaNenhum), "Outras ocorrências");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("42")),
            "42 - Título já existente em nossos registros. Nosso número não aceito ");
  // The same code 42 has a text for a refused entry and none for a payment, so the occurrence type
  // must go along with the code.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, std::string("42")), "");
  TStringList letra = ret;
  // Index 107 is column 108, the title type. A letter there stops the reading with an exception.
  letra[1][107] = 'X';
  EXPECT_THROW(lerRetorno(letra), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
