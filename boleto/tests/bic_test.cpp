// Bic: printed and record check digits, barcode under bank 237, CNAB 400 records (types 1
// and 2) addressed to bank 320, the CNAB 240 remittance it refuses, the base return reader
// with this layout's tables.
#include "boleto/banks/RUDaBancoBic.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Each test starts from a component configured for this bank and an assignor whose fields hold
// distinct values, so a value written to the wrong place shows up. The codes set here reappear in
// the expectations: 321 in the printed number and the barcode, 123 in the record digit and at
// header position 44, 9876543210 in the header and the detail records.
class Bic : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBicBanco, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.SetAgencia("0412");
    c.AgenciaDigito = "5";
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.CodigoCedente = "321";
    c.Modalidade = "123";
    c.CodigoTransmissao = "9876543210";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "bic.rem";
  }
  // The cast holds only while SetUp has chosen cobBicBanco; with another bank configured it would
  // reach the wrong class without a run-time check.
  TRUDaBancoBic& banco() { return static_cast<TRUDaBancoBic&>(boleto.Banco().BancoClass()); }
  // Hides the base fixture's titulo, so tests here pass no wallet: it is fixed at 9. The document
  // number is cleared on purpose, and the detail record then carries PARC-01 at position 111.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("9", nn, valor, vencimento);
    pagadorOficina(t, "80010000");
    t.NumeroDocumento.clear();
    return t;
  }
};

TEST_F(Bic, DigitosCodigoDeBarrasECampos) {
  std::set<std::string> impressos, arquivo;
  // The first two dates sit on either side of the due-date factor's restart: 21/02/2025 is the
  // last day of the old count, with factor 9999, and 22/02/2025 goes back to 1000.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 60; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 97), 3.0 * n, v);
    // The printed digit covers the wallet, the fixed 23, the agreement and the number. Eleven
    // minus the remainder gives it, so 8 gives 3. Remainder 1 would give 10, which does not fit
    // one position and becomes P; remainder 0 would give 11 and becomes 0.
    const int r = referencia::resto11("09" "23" "321" + t.NossoNumero(), 7);
    const std::string dv = r == 1 ? "P" : r == 0 ? "0" : std::to_string(11 - r);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv);
    // The digit in the file is a different one: it covers Modalidade and the number, calls the
    // helper with 9 instead of 7 and has no letter. Remainder 0 becomes 1, remainder 1 becomes 0,
    // and 4 gives 7.
    const int ra = referencia::resto11("123" + t.NossoNumero(), 9);
    const std::string dva = ra == 0 || ra == 10 ? "1" : ra == 1 ? "0" : std::to_string(11 - ra);
    EXPECT_EQ(banco().CalcularDigitoVerificadorArquivo(t), dva);
    impressos.insert(dv);
    arquivo.insert(dva);
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), "09/23321" + t.NossoNumero() + "-" + dv);
    // The barcode without its general digit has 43 positions: bank and currency 4, factor 4,
    // amount in cents 10 and free field 25. The free field is 4 + 2 + 2 + 3 + 6 + 7 + 1. The
    // general digit is then computed over these 43 and inserted as the fifth position.
    const std::string corpo = "2379" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + "0412" "09" "23" "321" + t.NossoNumero() +
                              "0123456" "0";
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
  }
  // the remainders 0 and 1 of both digits occur among the numbers above
  EXPECT_TRUE(impressos.count("P") && impressos.count("0"));
  EXPECT_TRUE(arquivo.count("0") && arquivo.count("1"));
  EXPECT_EQ(banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), "0412-5/0123456-7");
  // Another agreement size cannot make 44 digits: refused.
  boleto.Cedente().CodigoCedente = "4321";
  EXPECT_THROW(banco().MontarCodigoBarras(boleto.ListadeBoletos()[0]), ERUDaBoletoException);
}

// Title a has a protest date and a percentage fine, title b has neither but has a guarantor and
// another occurrence. Each yields a type 1 and a type 2 record, which with header and trailer
// makes the six lines.
TEST_F(Bic, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("42", 123.45);
  // Five days after the due date of 10/03, which is the 05 expected at position 392.
  a.SetDataProtesto(Date{2025, 3, 15});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.EspecieDoc = "NP";
  TRUDaTitulo& b = titulo("43", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaOutrasOcorrencias;
  b.Sacado().SetAvalista("11.444.777/0001-61");
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  // Converted to UTF-8 first, so that Len counts characters and an accented letter takes one
  // position.
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 6u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA02COBRANCA       9876543210"}, {44, "123AUTO PECAS SILVA LTDA"},
                                 {77, "320BICBANCO"}, {95, "14032501600BPI0000007"}, {395, "000001"}}));
  const std::string dv = banco().CalcularDigitoVerificadorArquivo(a);
  EXPECT_EQ(l[1], registro(400, {{1, "102" "011222333000181" "9876543210"}, {63, "0" "000042" + dv},
                                 {108, "4" "01" "PARC-01   " "100325" "0000000012345" "320" "00900" "02" "N" "200225"
                                       "0700" "0000000000000" "000000" + std::string(39, '0') +
                                       "02" "011444777000161" "OFICINA CENTRAL"},
                                 {276, "RUA A5"}, {328, "80010000"}, {353, "2" "110325" "0000000000200"},
                                 {392, "05" "9" "000002"}}));
  EXPECT_EQ(l[2], registro(400, {{1, "202" "011222333000181" "9876543210"}, {63, "0" "000042" + dv},
                                 {108, "OFICINA CENTRAL"}, {150, std::string(15, '0')}, {395, "000003"}}));
  // Code 31 comes from toRemessaOutrasOcorrencias. Lacking a protest date and a fine, b reads
  // 9999, blanks and 3 where a reads 0700, 05 and 2.
  EXPECT_EQ(col(l[3], 109, 2), "31");
  EXPECT_EQ(col(l[3], 157, 4), "9999");
  EXPECT_EQ(col(l[3], 392, 2), "  ");
  EXPECT_EQ(col(l[3], 353, 1), "3");
  EXPECT_EQ(col(l[4], 148, 17), "02" "011444777000161");
  EXPECT_EQ(l[5], "9" + std::string(393, ' ') + "000006");
  // A wallet of another width than the record's one position is refused, not shifted.
  boleto.ListadeBoletos().Clear();
  titulo("44").SetCarteira("12");
  std::ostringstream recusada;
  EXPECT_THROW(boleto.GerarRemessaStream(8, recusada), ERUDaBoletoException);
  // The refusal must come before anything reaches the stream, so that no partial file is left
  // behind.
  EXPECT_TRUE(recusada.str().empty());
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  try {
    boleto.GerarRemessaStream(8, recusada);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
}

TEST_F(Bic, RetornoPeloLeitorDaBaseETabelas) {
  // Set to the same twenty characters the header carries at position 27, so that the file is taken
  // as this assignor's.
  boleto.Cedente().CodigoCedente = "00000000000000000321";
  const std::string header =
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000000000321"}, {77, "237"}, {95, "120325"}});
  // Motives are read in pairs of characters from position 319: 0745 is 07 and 45, hence two texts
  // for the second title. The last line is a bare 9, so the trailer is accepted without its
  // padding.
  const TStringList ret = {header,
                           registro(400, {{1, "102" "11222333000181"}, {26, "0412" "0123456" "7"}, {71, "000042"},
                                          {109, "06" "120325"}, {153, "0000000012345"}, {319, "15"}}),
                           registro(400, {{1, "102" "11222333000181"}, {26, "0412" "0123456" "7"}, {71, "000043"},
                                          {109, "99" "120325"}, {319, "0745"}}),
                           "9"};
  // The same component reads the file twice, so a count of two on the second pass also shows that
  // a read replaces the list and does not add to it.
  for (const char* fim : {"\r\n", "\n"}) {
    std::istringstream in(Join(ret, fim) + fim);
    boleto.LerRetorno(in);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"15-Titulo pago com cheque"}));
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
              (std::vector<std::string>{"Agencia\\Conta\\Digito invalido", "Nome cedente nao informado"}));
  }
  std::istringstream so(header + "\r\n9\r\n");
  boleto.LerRetorno(so);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  struct {
    TO tipo;
    const char* cod;
    const char* texto;
  } tabela[] = {{TO::toRetornoRegistroRecusado, "03", "03-Entrada Rejeitada"},
                {TO::toRetornoLiquidado, "06", "06-Liquidação normal"},
                {TO::toRetornoDesagendamentoDebitoAutomatico, "35", "35-Desagendamento do débito automático"},
                {TO::toRetornoOutrasOcorrencias, "01", ""}};
  for (const auto& c : tabela) {
    EXPECT_EQ(banco().TipoOcorrenciaToCod(c.tipo), c.cod);
    EXPECT_EQ(banco().TipoOcorrenciaToDescricao(c.tipo), c.texto);
  }
  // Code 99 is a refusal in this bank's table, while its neighbour 98 falls into the catch-all
  // type.
  EXPECT_EQ(banco().CodOcorrenciaToTipo(99), TO::toRetornoRegistroRecusado);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(98), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(31), TO::toRemessaOutrasOcorrencias);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(3), TO::toRemessaRegistrar);
}

}  // namespace
}  // namespace boleto
