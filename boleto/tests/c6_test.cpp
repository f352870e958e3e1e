// C6BANK: nosso-número digit, barcode, CNAB 400 header, the 710-character detail and
// its message record field by field, CNAB 240 refused, return read back, code tables.
#include "boleto/banks/RUDaBancoC6.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11P;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Each test starts from a C6 boleto whose assignor has a beneficiary code and a full address. The
// remittance detail prints that address after position 400, so a change here must be matched at
// 457 and 497 in the field-by-field test.
class C6 : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoC6);
    // Twelve digits with leading zeros: barcode and records carry them as they stand, while the
    // printed field drops the zeros and shows 123456789.
    boleto.Cedente().CodigoCedente = "000123456789";
    boleto.Cedente().Logradouro = "Av. Sete";
    boleto.Cedente().NumeroRes = "700";
    boleto.Cedente().Cidade = "Curitiba";
    boleto.Cedente().UF = "PR";
    boleto.Cedente().CEP = "80010-000";
  }
};

TEST_F(C6, DigitoCodigoDeBarrasECampos) {
  std::set<std::string> digitos;
  std::set<char> gerais;
  // 21 and 22 February 2025 lie on either side of the due-date factor's restart from 9999 to 1000;
  // the other two dates fall well before and after it. The index n % 4 spreads them over the loop.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 40; ++n) {
    TRUDaTitulo& t = titulo("10", std::to_string(n), 7.77 * n, vencimentos[n % 4]);
    // Wallet and number are weighed together, 100000000001 for title 1, and the result can be the
    // letter P, so digits are compared as strings.
    const std::string dv = dv11P("10" + t.NossoNumero());
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << n;
    digitos.insert(dv);
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field fills its 25 places with the 12-digit code, the 10-digit number, the 2-digit
    // wallet and a closing 4.
    EXPECT_EQ(cb, codigoBarras("336", t, "000123456789" + t.NossoNumero() + "10" "4")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // The 39 numbers must reach both P and 0, and at least three general digits (the fifth barcode
  // character), so an implementation returning a constant could not pass.
  EXPECT_TRUE(digitos.count("P"));
  EXPECT_TRUE(digitos.count("0"));
  EXPECT_GE(gerais.size(), 3u);
  TRUDaTitulo& t = titulo("10", "1");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "0000000001");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "3064 / 123456789");
  // Reissue by the bank changes the last character of the free field from the 4 seen in the loop
  // to 3.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoReemite;
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(t).back(), '3');
}

TEST_F(C6, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("20", "1", 123.45);
  // Joined, the two lines give 47 characters once the trailing blank is gone. The detail holds 30
  // of them at 352, up to JUROS, and the other 17 need a message record.
  a.Mensagem = {"Nao receber apos o venc.", " Juros de 1 real ao dia "};  // 24 + 22 characters
  a.ValorMoraJuros = rtl::Decimal::fromInt(1);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.Sacado().Email = "jose@exemplo.com.br";
  // Accepting any value leaves the minimum and maximum blank and writes the number of partial
  // payments, 03, in the last two of the 710 characters.
  a.Adicionais().TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
  a.Adicionais().QtdePagamentoParcial = 3;
  TRUDaTitulo& b = titulo("10", "2", 50.0);
  b.Mensagem = {"Curta"};
  b.Adicionais().TipoPagamento = TTipo_Pagamento::tpNao_Aceita_Valor_Divergente;
  // The count is set on purpose although this payment type refuses differing amounts: the last
  // three characters must stay blank, while the limits 10.00 and 60.00 are written.
  b.Adicionais().QtdePagamentoParcial = 3;
  b.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(2);
  b.Adicionais().DataDesconto2 = Date{2025, 3, 5};
  b.Adicionais().ValorMinPagamento = rtl::Decimal::fromInt(10);
  b.Adicionais().ValorMaxPagamento = rtl::Decimal::fromInt(60);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixaporPagtoDiretoCedente;

  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 42);
  // The second title's message fits in its detail, so two titles give three records between header
  // and trailer. Asserting the size first keeps the indexes below within bounds.
  ASSERT_EQ(l.size(), 5u);  // header, detail + message, detail, trailer
  // Each entry holds a position counted from 1, a length and the expected text.
  conferir(l[0],
           {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, "000123456789        "},
            {47, 30, PadRight("AUTO PEçAS SILVA LTDA", 30)}, {77, 18, "336" + std::string(15, ' ')},
            {95, 14, "140325" + std::string(8, ' ')}, {109, 12, "000012345678"}, {387, 14, "00000042" "000001"}},
           "header");
  const std::string& d = l[1];
  EXPECT_EQ(Len(d), 710u);
  // The sequence number stays at 395 to 400 as in the 400-character records, and the extra fields
  // follow from 401. The 2% fine shows as 202 at 382, where the second title has 000.
  conferir(d,
           {{1, 17, "102" "11222333000181"}, {18, 20, "000123456789        "}, {38, 25, PadRight("PARC-01", 25)},
            {63, 12, "0" "0000000001" + dv11P("200000000001")}, {75, 11, "        336"}, {86, 23, std::string(21, ' ') + "20"},
            {109, 2, "01"}, {111, 10, "NF-1001   "}, {121, 19, "100325" "0000000012345"}, {140, 11, "        01N"},
            {151, 10, "200225" "0000"}, {161, 13, "0000000000100"}, {174, 19, "000000" "0000000000000"},
            {193, 13, "110325       "}, {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSé DA SILVA", 40)},
            {275, 40, PadRight("RUA DAS FLORES 12 ", 40)}, {327, 8, "01310-10"},
            {352, 30, "NAO RECEBER APOS O VENC. JUROS"}, {382, 4, "202 "}, {386, 9, "110325" "00 "},
            {395, 6, "000002"}, {401, 16, "02" "11222333000181"}, {417, 40, PadRight("AUTO PEçAS SILVA LTDA", 40)},
            {457, 40, PadRight("AV. SETE 700 ", 40)}, {497, 25, PadRight("CURITIBA", 15) + "PR" "80010000"},
            {522, 120, PadRight("JOSE@EXEMPLO.COM.BR", 120)}, {642, 38, std::string(38, ' ')},
            {680, 31, "1 " + std::string(26, ' ') + " 03"}},
           "detalhe");
  // Generating the file consumes the title's messages: what went into the detail is removed and
  // the rest stays in the list, so a second remittance from the same title would print another
  // text.
  EXPECT_EQ(a.Mensagem, (std::vector<std::string>{" de 1 real ao dia"}));
  // The leftover is trimmed before it is padded to 80. Own number, due date and value are repeated
  // at 366 to tie the record to its title.
  conferir(l[2],
           {{1, 81, "2" + PadRight("DE 1 REAL AO DIA", 80)}, {82, 240, std::string(240, ' ')},
            {322, 44, std::string(44, ' ')}, {366, 29, "PARC-01   " "100325" "0000000012345"}, {395, 6, "000003"}},
           "mensagem");
  const std::string& e = l[3];
  // Occurrence 34 comes from the direct-payment write-off set above. The sequence is 000004
  // because the first title's message record took 000003.
  conferir(e,
           {{83, 3, "000"}, {107, 4, "10" "34"}, {352, 30, PadRight("CURTA", 30)}, {382, 4, "000 "},
            {642, 19, "050325" "0000000000200"}, {661, 19, std::string(19, ' ')},
            {680, 31, "3V" "0000000001000" "0000000006000" "   "}, {395, 6, "000004"}},
           "detalhe 2");
  EXPECT_TRUE(b.Mensagem.empty());
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
}

TEST_F(C6, RecusasDaRemessa) {
  TRUDaTitulo& t = titulo("10", "1");
  t.ValorMoraJuros = rtl::Decimal::fromInt(1);
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  try {
    remessa(TRUDaLayoutRemessa::c400);
    // FAIL returns from the test at once, so a remittance that was not refused cannot reach the
    // checks below.
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(),
                 "Não é permitido CodigoMoraJuros diferente de cjValorDia para este banco, o valor informado é ao dia "
                 "R$, informado o enumerador : cjTaxaMensal");
  }
  // With the daily value restored, the interest code can no longer cause the refusal, which leaves
  // the layout as its reason.
  t.CodigoMoraJuros = TRUDaCodigoJuros::cjValorDia;
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não permitido para o layout deste banco.");
  }
}

TEST_F(C6, TabelasDeCodigos) {
  struct {
    int codigo;
    TO tipo;
    const char* texto;
  } casos[] = {{2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
               {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma instruão de sustação de protesto"},
               {75, TO::toRetornoLiquidadoParcialmente, "75-Pagamento Parcial"},
               {99, TO::toRetornoCustasProtesto, "99-Custas de protesto"}};
  // Each row goes from code to type, back to the two-digit code, and on to the text, so the three
  // tables must agree.
  for (const auto& c : casos) {
    EXPECT_EQ(banco().CodOcorrenciaToTipo(c.codigo), c.tipo);
    EXPECT_EQ(banco().TipoOcorrenciaToCod(c.tipo), IntZero(c.codigo, 2));
    EXPECT_EQ(banco().TipoOcorrenciaToDescricao(c.tipo), c.texto);
  }
  EXPECT_EQ(banco().CodOcorrenciaToTipo(41), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoChequeCompensado), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(90), TO::toRemessaOutrasAlteracoes);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(3), TO::toRemessaRegistrar);
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "19");
  // The text depends on occurrence and reason together: 9052 reads differently for rejected
  // changes and for a settlement. Reasons without an entry get four digits and a general text, 42
  // becoming 0042.
  struct {
    TO tipo;
    int motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoRegistroRecusado, 9999, "9999-Cep do sacado inválido"},
                 {TO::toRetornoLiquidado, 9999, "9999 - Outros Motivos"},
                 {TO::toRetornoLiquidado, 42, "0042 - Outros Motivos"},
                 {TO::toRetornoAlteracaoDadosRejeitados, 9052, "9052-Data de desconto 2 inválida"},
                 {TO::toRetornoLiquidado, 9052, "9052-Data de desconto inválida"},
                 {TO::toRetornoLiquidadoParcialmente, 9210, "9210 - Outros Motivos"},
                 {TO::toRetornoBaixadoViaArquivo, 0, "0000-Baixa comandada cliente arquivo"}};
  for (const auto& m : motivos) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), m.texto);
}

TEST_F(C6, Retorno400) {
  // The first detail has reasons 12, 00 and AB at 378; the second has an unlisted occurrence, 41,
  // and an unlisted document kind, 77.
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "336"}, {125, "120325"}}),
      registro(400, {{1, "102" "11222333000181" "000123456789"}, {38, "PARC-01"}, {63, "0000000001"},
                     {107, "10" "03" "120325" "NF-1001"}, {147, "100325" "0000000012345"}, {174, "02"},
                     {254, "0000000012345"}, {296, "130325"}, {378, "12" "00" "AB"}}),
      registro(400, {{1, "102" "11222333000181" "000123456789"}, {63, "0000000002"},
                     {107, "12" "41" "120325"}, {174, "77"}, {378, "12"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "0000000001");
  EXPECT_EQ(a.Carteira(), "10");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The pair 00 means no reason and is skipped. AB is kept although it is not a number, with an
  // empty description, so both lists keep the same length.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"12", "AB"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"0012 - Outros Motivos", ""}));
  EXPECT_EQ(a.EspecieDoc, "NP");
  EXPECT_EQ(a.CaracTitulo, TRUDaCaracTitulo::tcSimples);
  // raw() counts ten-thousandths, so 123.45 is 1234500.
  EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  // An occurrence the bank does not list is read, not refused; its reasons are not read.
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_TRUE(b.MotivoRejeicaoComando.empty());
  EXPECT_EQ(b.EspecieDoc, "DM");
  EXPECT_EQ(b.CaracTitulo, TRUDaCaracTitulo::tcVinculada);

  TStringList outro = ret;
  // Index 17 is position 18, the beneficiary code of the first detail; the comparison is therefore
  // made on a detail record, the header being untouched.
  outro[1].replace(17, 12, "999999999999");
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(),
                 "O Código de cedente do arquivo 999999999999         não é o mesmo do componente 000123456789.");
  }
  // With the flag on, the same file is accepted and its code replaces the configured one.
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "999999999999");
  TStringList letra = ret;
  // Index 107 is the second wallet character, turning 10 into 1X. The flag is still on, so a
  // differing beneficiary code cannot be what raises the exception.
  letra[1][107] = 'X';
  EXPECT_THROW(lerRetorno(letra), ERUDaBoletoException);
  EXPECT_THROW(lerRetorno(TStringList{registro(240, {{1, "33600000"}, {143, "2"}})}), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
