// BRB: the ASBACE key and its check digits, barcode and printed fields, the remittance of
// a short header and 400-character details (the CNAB 240 one refused), the return.
#include "boleto/banks/RUDaBancoBRB.h"
#include "boleto/banks/RUDaChaveASBACE.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Shared setup for the BRB tests: one beneficiary and a fixed clock, so that expected records can
// be written as literal text. Agency 001, account 123456-7 and modality 1 reappear in the key, the
// printed fields and the remittance, so changing one of them here changes those literals too.
class BRB : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBRB, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Pecas Silva Ltda";
    c.SetAgencia("001");
    c.AgenciaDigito = "0";
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.Modalidade = "1";
    c.CodigoCedente = "";
    boleto.DirArqRemessa = "/tmp";
    boleto.NomeArqRemessa = "brb.rem";
  }
  // The cast is unchecked. It holds because SetUp selects cobBRB, so a test that switches bank
  // must not call this afterwards.
  TRUDaBancoBRB& banco() { return static_cast<TRUDaBancoBRB&>(boleto.Banco().BancoClass()); }
  // Hides the base helper of the same name, hence the qualified call below. The payer's city,
  // state and postal code are set here because the remittance test expects them from column 97 on.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    TRUDaTitulo& t = FixtureBanco::titulo("1", nn, valor, vencimento);
    pagadorOficina(t, "70000-100");
    t.Sacado().Cidade = "Brasilia";
    t.Sacado().UF = "DF";
    return t;
  }
};

TEST_F(BRB, ChaveASBACECodigoDeBarrasECampos) {
  // The worked examples: the second shows a remainder of 1 raising the first digit.
  EXPECT_EQ(banco().MontarChaveASBACE(titulo("124")), "000001123456710001240706" "6");
  EXPECT_EQ(banco().MontarChaveASBACE(titulo("123")), "000001123456710001230708" "8");
  int primeiro = 7;
  // The first digit is passed in as 7 and may come back changed. Weighting the 24 digits by 2 to 7
  // from the right gives 210, remainder 1 modulo 11, so it is raised to 8; the sum becomes 212,
  // the remainder 3 and the second digit 11 - 3 = 8.
  EXPECT_EQ(CalculaSegundoDigitoASBACE("00000112345671000123070", primeiro), 8);
  EXPECT_EQ(primeiro, 8);
  // Leading zeros make no difference, since the key holds the number padded to six digits.
  EXPECT_EQ(banco().MontarChaveASBACE(titulo("000124")), banco().MontarChaveASBACE(titulo("124")));
  TRUDaTitulo& t = titulo("124");
  // Modality 1, number 000124, bank 070, then the key's two check digits, 66.
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "100012407066");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "000-001.123.456-7");
  // The due-date factor in a boleto barcode reaches 9999 on 21/02/2025 and restarts at 1000 the
  // next day, so the first two dates sit on either side of that change.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  for (int n = 1; n < 30; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& x = titulo(std::to_string(n * 3187), 9.0 * n, v);
    const std::string chave = banco().MontarChaveASBACE(x);
    EXPECT_EQ(chave.substr(0, 23), "0000011234567" "1" + IntZero(n * 3187, 6) + "070");
    // The 43 digits without the general check digit: 4 for bank and currency, 4 of due-date
    // factor, 10 of value in cents and the 25 of the key. The digit is computed over them and then
    // inserted as the fifth.
    const std::string corpo = "0709" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + chave;
    const std::string cb = banco().MontarCodigoBarras(x);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
  }
  // Just the first character of the modality enters the key. The reference t is used again after
  // 29 more titles were created, so the title list must not move its elements.
  boleto.Cedente().Modalidade = "12";
  EXPECT_EQ(banco().MontarChaveASBACE(t).substr(13, 1), "1");
  boleto.Cedente().Modalidade = " ";
  try {
    banco().MontarCodigoBarras(t);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Campo Modalidade não informado, impossivel continuar.");
  }
}

TEST_F(BRB, RemessaCampoACampo) {
  TRUDaTitulo& a = titulo("124", 123.45);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // Five days after the due date of 10/03/2025, which gives the "05" that follows instruction 09
  // in the detail.
  a.SetDataProtesto(Date{2025, 3, 15});
  TRUDaTitulo& b = titulo("125", 50.0);
  b.Adicionais().DataLimitePagto = b.Vencimento();
  b.EspecieDoc = "NP";
  b.ValorDesconto = rtl::Decimal::fromInt(1);
  b.DataDesconto = Date{2025, 3, 1};
  std::ostringstream out;
  boleto.GerarRemessaStream(7, out);
  // The stream is in the ANSI code page; converting it first lets lengths and columns be compared
  // with the UTF-8 literals here.
  const TStringList l = SplitLines(AnsiToUtf8(out.str()));
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "DCB001" "075" "001" "123456" "7" "20250314" "093015" "000003");
  EXPECT_EQ(Len(l[1]), 400u);
  // The comparison covers the whole record, so a stray character between the listed fields fails
  // too. Amounts are in cents over 14 digits: 123.45 becomes 12345 and the daily interest of 0.50
  // becomes 50.
  EXPECT_EQ(l[1], registro(400, {{1, "01" "001" "123456" "7" "11444777000161"}, {27, "OFICINA CENTRAL"},
                                 {62, "RUA A, 5"}, {97, "BRASILIA"}, {112, "DF" "70000100" "2" "PARC-01"},
                                 {136, "1" "20022025" "21" "0" "0" "02" "070" "0050"},
                                 {188, "10032025" "00000000012345" "100012407066" "50" "00000000000050"
                                       "00000000000000" "00" "00000000" "00000000000000" "09" "05" "01" "00"
                                       "00200" "AUTO PECAS SILVA LTDA"}}));
  // the interest instruction moved by the protest, the fine's dropped; written back
  EXPECT_EQ(a.Instrucao1, "09");
  EXPECT_EQ(a.Instrucao2, "01");
  EXPECT_EQ(col(l[2], 145, 2), "22");
  EXPECT_EQ(col(l[2], 252, 10), "53" "01032025");
  EXPECT_EQ(col(l[2], 276, 8), "13" "00" "00" "00");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");
  // A modality other than 1 and 2 leaves the title number of the detail empty.
  boleto.Cedente().Modalidade = "3";
  std::ostringstream outra;
  boleto.GerarRemessaStream(8, outra);
  EXPECT_EQ(col(SplitLines(AnsiToUtf8(outra.str()))[1], 210, 12), std::string(12, '0'));
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_THROW(boleto.GerarRemessaStream(9, outra), ERUDaBoletoException);
}

TEST_F(BRB, Retorno) {
  const std::string header = registro(400, {{1, "02RETORNO"}, {77, "070"}, {95, "12032025"}});
  const TStringList ret = {header,
                           registro(400, {{1, "1"}, {71, "000000000124"}, {93, "PARC-01"}, {109, "06" "11032025"},
                                          {129, "NF-1001"}, {149, "10032025" "0000000012345"},
                                          {258, "0000000012345"}, {300, "12032025"}}),
                           registro(400, {{1, "1"}, {71, "000000000125"}, {109, "XX"}, {149, "00000000"}}),
                           registro(400, {{1, "9"}})};
  // Both line endings must parse. The second pass also expects exactly two titles, so each read
  // has to replace the previous list instead of adding to it.
  for (const char* fim : {"\r\n", "\n"}) {
    std::istringstream in(Join(ret, fim) + fim);
    boleto.LerRetorno(in);
    EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), "000000000124");
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
    // The raw value carries four decimal places: 12345 cents is 123.45, stored as 1234500.
    EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
    EXPECT_EQ(a.DataBaixa, (Date{2025, 3, 12}));
    EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
    const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
    // An occurrence code that is not a number still maps to a type, and a due date of zeros is
    // read as null.
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoBaixadoPorDevolucao);
    EXPECT_TRUE(b.Vencimento().isNull());
  }
  // A file without details is valid and leaves the list empty, even though the loop above had
  // filled it.
  std::istringstream so(header + "\r\n9\r\n");
  boleto.LerRetorno(so);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_THROW(banco().LerRetorno400({registro(400, {{1, "02REMESSA"}}), "9"}), ERUDaBoletoException);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidado), "");
}

}  // namespace
}  // namespace boleto
