// Pefisa: nosso-número digit, barcode free field, printed fields, the 710-character
// detail and message record, CNAB 240 refused, the return reader and the code tables.
#include "boleto/banks/RUDaBancoPefisa.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Checks Pefisa's free field, its long detail record with the separate message record, and its
// return, each against expected columns. SetUp gives an assignor code containing a dot, because
// the barcode and the header treat it differently. The barcode test changes who issues the boleto,
// which decides the last digit of the free field, and its later steps depend on the value left
// there. The return test covers occurrences that take their description from different places,
// then alters copies of the input to provoke the two refusals.
class Pefisa : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoPefisa);
    // The barcode drops the dot and pads to 000000012345, while the header keeps it and pads to
    // 00000012.345; the printed field shows the code as given.
    boleto.Cedente().CodigoCedente = "12.345";
    boleto.Cedente().SetConta("123456");
    boleto.Cedente().ContaDigito = "";
    boleto.Cedente().CodigoTransmissao = "000000123456";
  }
};

TEST_F(Pefisa, DigitoCodigoDeBarrasECampos) {
  struct {
    const char* nn;
    // The digits fit modulo 11 over wallet 09 and the ten-digit number, with weights 2 to 7 from
    // the right. Number 1 sums to 56, remainder 1, which would need 10 and becomes P; 6 sums to
    // 66, remainder 0, giving 0; 123 sums to 70, remainder 4, giving 7.
    const char* digito;
  } casos[] = {{"1", "P"}, {"6", "0"}, {"123", "7"}};
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo("9", c.nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), c.digito) << c.nn;
  }
  TRUDaTitulo& t = titulo("9", "1");
  // The wallet is printed with three digits here, although the free field below uses two.
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "0090000000001 P");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "3064/12.345");
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbCliEmite;
  // Twelve digits of assignor code, ten of number, two of wallet and one that tells the issuer: 4
  // when the client issues, 3 when the bank does.
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(t), "000000012345" "0000000001" "09" "4");
  // This setting stays in force for the loop below, whose expected free field ends in 3.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(t).back(), '3');
  std::set<char> gerais;
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& x = titulo("9", std::to_string(n * 7717), 2.22 * n, vencimentos[n % 4]);
    const std::string cb = banco().MontarCodigoBarras(x);
    EXPECT_EQ(cb, codigoBarras("174", x, "000000012345" + x.NossoNumero() + "09" "3")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(Pefisa, Remessa400CampoACampo) {
  boleto.Cedente().ContaDigito = "5";
  TRUDaTitulo& a = titulo("9", "1", 200.0);
  // Line one is not written to the file: the message record starts at line two. The second title
  // has a single line and so gets no message record.
  a.Mensagem = {"Nunca escrita", "Linha dois", "Linha três"};
  a.PercentualMulta = rtl::Decimal::fromInt(10);
  // A fixed fine of 10.00 on 200.00 is 5 percent, written as 05 in columns 383 and 384. The second
  // title's rate of 2.5 appears there as 02.
  a.MultaValorFixo = true;
  a.EspecieDoc = "dm";
  a.Adicionais().TipoPagamento = TTipo_Pagamento::tpSomente_Valor_Minimo;
  a.Adicionais().ValorMinPagamento = rtl::Decimal::fromInt(10);
  // Goes out as 03 in the last two columns of the detail; the second title sets no count and has
  // blanks there.
  a.Adicionais().QtdePagamentoParcial = 3;
  a.Sacado().Email = "jose@exemplo.com";
  TRUDaTitulo& b = titulo("9", "2", 50.0);
  b.Mensagem = {"Só uma"};
  b.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  b.EspecieDoc = "XX";
  b.Adicionais().ValorMinPagamento = rtl::Decimal::fromInt(10);
  b.Adicionais().ValorMaxPagamento = rtl::Decimal::fromInt(20);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 42);
  ASSERT_EQ(l.size(), 5u);  // header, detail + message, detail, trailer
  conferir(l[0],
           {{1, 46, "01REMESSA01COBRANCA       " "00000012.345" + std::string(8, ' ')},
            {47, 30, PadRight("AUTO PECAS SILVA LTDA", 30)}, {77, 24, "174" + std::string(15, ' ') + "140325"},
            {387, 14, "00000042" "000001"}},
           "header");
  // The detail runs past the 400 characters of the other records, yet its sequence number stays in
  // columns 395 to 400, with further fields after it.
  EXPECT_EQ(Len(l[1]), 710u);
  // Lower-case dm is recognised as 01 in this layout. The last 31 columns hold payment type 4, the
  // minimum of 10.00 in cents, a blank maximum and the count 03.
  conferir(l[1],
           {{1, 37, "102" "11222333000181" "000000123456" + std::string(8, ' ')}, {38, 25, PadRight("NF-1001", 25)},
            {63, 12, "0" "0000000001" "P"}, {75, 36, std::string(32, ' ') + "09" "01"},
            {111, 10, "PARC-01   "}, {121, 19, "100325" "0000000020000"}, {148, 3, "01N"},
            {151, 10, "200225" "0000"}, {174, 6, "000000"}, {193, 6, "000000"}, {219, 16, "01" "00011144477735"},
            {235, 40, PadRight("JOSE DA SILVA", 40)}, {327, 8, "01310100"}, {382, 4, "205 "},
            {386, 15, "000000" "00" " " "000002"}, {401, 16, "02" "11222333000181"},
            {522, 120, PadRight("JOSE@EXEMPLO.COM", 120)}, {642, 38, std::string(38, ' ')},
            {680, 31, "4 " "0000000001000" + std::string(13, ' ') + " 03"}},
           "detalhe");
  // The two lines take 80 columns each, followed by 160 blanks. The title's own number, due date
  // and value are repeated from column 366 on.
  conferir(l[2],
           {{1, 161, "2" + PadRight("LINHA DOIS", 80) + PadRight("LINHA TRES", 80)}, {162, 160, std::string(160, ' ')},
            {366, 35, "PARC-01   " "100325" "0000000020000" "000003"}},
           "mensagem");
  // An unknown species is written as it stands. Here both payment limits are given, so both
  // amounts are filled.
  conferir(l[3], {{109, 2, "19"}, {148, 2, "XX"}, {382, 3, "202"}, {680, 31, "1V" "0000000001000" "0000000002000" "   "},
                  {395, 6, "000004"}},
           "detalhe 2");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não implementado CNAB240");
  }
}

TEST_F(Pefisa, Retorno400ETabelas) {
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "000000123456"}, {39, "12345"}, {77, "174"}, {95, "120325"},
                     {109, "00009"}, {380, "130325"}}),
      registro(400, {{1, "114" "11222333000181"}, {22, "009"}, {38, "PARC-01"}, {71, "0000000001"},
                     {109, "03" "120325" "NF-1001"}, {147, "100325" "0000000012345"}, {319, "05"}}),
      registro(400, {{1, "114"}, {22, "009"}, {71, "0000000002"}, {109, "10"}}),
      registro(400, {{1, "114"}, {22, "009"}, {71, "0000000003"}, {109, "14"}}),
      registro(400, {{1, "114"}, {22, "009"}, {71, "0000000004"}, {109, "19"}, {295, "A"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.NumeroArquivo, 9);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "0000000001");
  // The file carries 009 in columns 22 to 24, and the title ends up with the two-digit wallet.
  EXPECT_EQ(a.Carteira(), "09");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"05"}));
  // Reason 05 has no text, but an empty description is still added, so codes and descriptions keep
  // the same length.
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{""}));
  // Occurrences 10 and 14 get a fixed description although their reason columns are blank, while
  // 19 takes its text from the letter in column 295.
  EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"0000-Baixa comandada cliente arquivo"}));
  EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Sem Motivo"}));
  EXPECT_EQ(boleto.ListadeBoletos()[3].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A - Aceito"}));
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoBaixaAutomatica), "");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(11), TO::toRetornoOutrasOcorrencias);
  // The 9059 text is found even under a payment occurrence, while code 5 yields an empty string.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 9059),
            "9059-Código de ocorrência inválida ou inexistente");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 5), "");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(31), TO::toRemessaOutrasAlteracoes);
  TStringList outro = ret;
  // Index 26 is column 27, where the header holds the company code; a different code there refuses
  // the whole file.
  outro[0].replace(26, 12, "000009999996");
  try {
    lerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido");
  }
  TStringList letra = ret;
  // Index 318 is column 319, the reason. Letters in it raise an exception, so it has to be numeric
  // for this occurrence.
  letra[1].replace(318, 2, "AB");
  EXPECT_THROW(lerRetorno(letra), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
