// Banco Inter: barcode and printed fields, the CNAB 400 records field by field, the
// file name, CNAB 240 refused, the return read back and the code tables.
#include <filesystem>

#include "boleto/banks/RUDaBancoInter.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Configures one assignor whose parts reappear in the expected literals: agency 1 with digit 9
// prints as 00019, and account 12345678 with digit 5 becomes 0123456785 in the CNAB 400 details. A
// changed value in SetUp means reworking those literals in the tests below.
class Inter : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoInter);
    boleto.Cedente().SetAgencia("1");
    boleto.Cedente().AgenciaDigito = "9";
    boleto.Cedente().SetConta("12345678");
    boleto.Cedente().ContaDigito = "5";
    // Padded to seven digits, this code is the 0123456 inside the barcode's free field.
    boleto.Cedente().CodigoCedente = "123456";
  }
};

TEST_F(Inter, CodigoDeBarrasECampos) {
  EXPECT_EQ(banco().GetLocalPagamento(), "Pagavel em qualquer banco até o vencimento.");
  TRUDaTitulo& t = titulo("112", "12345678901");
  // The last of the eleven digits is split off behind a hyphen, so 12345678901 prints as
  // 1234567890-1.
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "00019/112/1234567890-1");
  // The account is padded to nine digits here and its digit 5 is left out.
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "00019/012345678");
  std::set<char> gerais;
  // The due-date factor reaches 9999 on 21 February 2025 and restarts at 1000 the next day, so the
  // dates cover both sides of that change.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& x = titulo("112", std::to_string(n * 12347), 9.99 * n, vencimentos[n % 4]);
    const std::string cb = banco().MontarCodigoBarras(x);
    // The free field joins agency, wallet, padded assignor code and number: 4 + 3 + 7 + 11 = 25
    // digits.
    EXPECT_EQ(cb, codigoBarras("077", x, "0001" "112" "0123456" + x.NossoNumero())) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // cb[4] is the general check digit. Asking for three different values over 29 titles rules out a
  // digit stuck at one value.
  EXPECT_GE(gerais.size(), 3u);
  TRUDaTitulo& zero = titulo("112", "0");
  try {
    banco().MontarCodigoBarras(zero);
    // FAIL returns from the test, so reaching it means a zero number was accepted.
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco INTER Nosso Número não Informado");
  }
}

TEST_F(Inter, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("112", "1", 123.45);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.TipoDesconto = TRUDaTipoDesconto::tdPercentualAteDataInformada;
  a.ValorDesconto = rtl::Decimal::fromInt(5);
  a.DataDesconto = Date{2025, 3, 1};
  a.Adicionais().DataLimitePagto = Date{2025, 4, 9};
  a.Mensagem = {"A", "B"};
  // The outer blanks go and the inner run shrinks to one, leaving SALA 2. The joined address then
  // fills its 40 columns exactly.
  a.Sacado().Complemento = "  Sala   2 ";
  a.EspecieDoc = "dm";
  TRUDaTitulo& b = titulo("112", "2", 50.0);
  b.PercentualMulta = rtl::Decimal::fromInt(10);
  b.MultaValorFixo = true;
  b.ValorMoraJuros = rtl::Decimal::fromDouble(123.45);
  b.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  b.Adicionais().DataLimitePagto = Date{2025, 5, 9};
  b.EspecieDoc = "DMI";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  TRUDaTitulo& c = titulo("112", "3", 10.0);
  // The exact text DM becomes 01 in the record, while dm on title a and DMI on title b both come
  // out as DM.
  c.EspecieDoc = "DM";
  // 24 April is 45 days after the 10 March due date and gives 00 in columns 140-141, whereas 30
  // and 60 days on the other titles give 30 and 60.
  c.Adicionais().DataLimitePagto = Date{2025, 4, 24};

  boleto.DirArqRemessa = "/tmp";
  boleto.NomeArqRemessa = "ignorado.rem";
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  std::ostringstream out;
  // The generated name wins over NomeArqRemessa, with remittance number 12 padded to seven digits.
  EXPECT_EQ(boleto.GerarRemessaStream(12, out), (std::filesystem::path("/tmp") / "CI400_001_0000012.rem").string());
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 5u);
  conferir(l[0],
           {{1, 46, "01REMESSA01COBRANCA       " + std::string(20, ' ')},
            {47, 30, PadRight("AUTO PEçAS SILVA LTDA", 30)}, {77, 24, "077INTER          140325"},
            {101, 17, std::string(10, ' ') + "0000012"}, {118, 283, std::string(277, ' ') + "000001"}},
           "header");
  // A percentage fine is code 2 with a zero amount and rate 0200 for 2.00. The percentage discount
  // is code 4 and instead puts its 5.00 in the amount columns, leaving the rate zero.
  conferir(l[1],
           {{1, 37, std::string(1, '1') + std::string(19, ' ') + "1120001" "0123456785"},
            {38, 25, PadRight("PARC-01", 25)}, {63, 27, "   2" + std::string(13, '0') + "0200" "110325"},
            {90, 21, std::string(11, '0') + std::string(8, ' ') + "01"}, {111, 10, "NF-1001   "},
            {121, 21, "100325" "0000000012345" "30"}, {142, 9, "      DMN"}, {151, 9, std::string(9, ' ')},
            {160, 24, "1" "0000000000150" "0000" "110325"}, {184, 24, "4" "0000000000500" "0000" "010325"},
            {208, 15, "0000000000000" "01"}, {223, 14, "00011144477735"}, {237, 40, PadRight("JOSE DA SILVA", 40)},
            {277, 40, PadRight("RUA DAS FLORES 12 SALA 2 CENTRO CURITIBA", 40)}, {317, 8, "01310100"},
            {325, 70, PadRight("A B", 70)}, {395, 6, "000002"}},
           "detalhe");
  // A fixed fine is code 1 with 10.00 in the amount columns, and its date is zero because
  // DataMulta was not set. The monthly rate 123.45 gives 12345, of which the four-column field
  // keeps 1234, so the columns after it stay in place.
  conferir(l[2],
           {{66, 24, "1" "0000000001000" "0000" "000000"}, {109, 2, "01"}, {140, 2, "60"}, {148, 2, "DM"},
            {160, 24, "2" + std::string(13, '0') + "1234" "000000"}},
           "detalhe 2");
  conferir(l[3], {{140, 2, "00"}, {148, 2, "01"}, {160, 24, "0" + std::string(13, '0') + "0000" "000000"},
                  {325, 70, std::string(70, ' ')}},
           "detalhe 3");
  EXPECT_EQ(l[4], "9" "000003" + std::string(387, ' ') + "000005");
  boleto.NomeArqRemessa.clear();
  // Eight digits exceed the padded width and are kept whole rather than cut to seven.
  boleto.NumeroArquivo = 12345678;
  EXPECT_EQ(banco().CalcularNomeArquivoRemessa(), (std::filesystem::path("/tmp") / "CI400_001_12345678.rem").string());
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não permitido para o layout deste banco.");
  }
}

TEST_F(Inter, Retorno400) {
  const std::string motivo = PadRight("NOSSO NUMERO JA REGISTRADO", 140);
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS DO ARQUIVO"}, {77, "077"}, {95, "120325"}}),
      registro(400, {{1, "1"}, {21, "1120001" "0123456785"}, {38, "PARC-01"}, {71, "12345678901"}, {87, "112" "03" "120325"},
                     {98, "NF-1001"}, {119, "100325" "0000000012345"}, {160, "0000000012345" "130325"},
                     {182, "JOSE DA SILVA"}, {227, "11144477735"}, {241, motivo}}),
      registro(400, {{1, "1"}, {21, "1120001" "0123456785"}, {71, "00000000002"}, {87, "112" "09"}, {119, "000000"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.Cedente().Nome, "Auto Peças Silva Ltda");
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "12345678901");
  EXPECT_EQ(a.Carteira(), "112");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{motivo}));
  EXPECT_EQ(Trim(a.NumeroDocumento), "NF-1001");
  // raw() counts in ten-thousandths, so 123.45 reads as 1234500.
  EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(Trim(a.Sacado().NomeSacado), "JOSE DA SILVA");
  EXPECT_EQ(a.Sacado().CNPJCPF, "11144477735");
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // Code 09 maps to no occurrence here, and the due date 000000 reads as a null date.
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toTipoOcorrenciaNenhum);
  EXPECT_TRUE(b.Vencimento().isNull());
  boleto.LeCedenteRetorno = true;
  lerRetorno(ret);
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS DO ARQUIVO");
  // The header record carries no account. This one comes from columns 28 to 37 of a detail, with
  // the leading zero dropped and the check digit still attached.
  EXPECT_EQ(boleto.Cedente().Conta(), "123456785");
  EXPECT_THROW(lerRetorno(TStringList{registro(240, {{1, "07700000"}, {143, "2"}})}), ERUDaBoletoException);
}

TEST_F(Inter, TabelasDeCodigos) {
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoParcialmente), "07-Baixa Simples");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoTituloEmSer), "");
  // There is no single fallback: this type gets the text of code 02, while toRetornoTituloEmSer
  // above gets an empty string.
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoProtestado), "02-Entrada Confirmada");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoBaixaSimples), "07");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao), "93");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(7), TO::toRetornoBaixaSimples);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(47), TO::toRemessaCedenteSolicitaDispensaJuros);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(1), TO::toRemessaRegistrar);
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoInstrucaoCancelada, 1156), "NÃO PROTESTAR");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoEntradaRejeitadaCarne, 14),
            "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 5), "05 - Outros Motivos");
  // The fallback text starts with two digits of the code: 5 is padded to 05 and 100 is cut to 10.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 100), "10 - Outros Motivos");
}

}  // namespace
}  // namespace boleto
