// Banco Industrial do Brasil: barcode wallet and free field, the printed nosso número's
// wallet check, CNAB 400 detail, guarantor and invoice records, the return reader.
#include "boleto/banks/RUDaBancoIndustrialBrasil.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Fixture for the three tests below: each starts from a beneficiary already configured for this
// bank, and the tests read the bank through bib() when they need members that the base bank type
// does not offer.
class IndustrialBrasil : public testing::FixtureBanco {
 protected:
  // The values are picked to show padding and placement: agency 0123 with digit 4 prints as 01234,
  // the barcode uses 0123 without the digit, and Operacao 54321 fills seven barcode positions as
  // 0054321.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoIndustrialBrasil);
    boleto.Cedente().SetAgencia("0123");
    boleto.Cedente().AgenciaDigito = "4";
    boleto.Cedente().Operacao = "54321";
  }
  // The cast is unchecked, so it holds only because SetUp selected cobBancoIndustrialBrasil first.
  // A test that switches banks must not call it afterwards.
  TRUDaBancoIndustrialBrasil& bib() { return static_cast<TRUDaBancoIndustrialBrasil&>(banco()); }
};

TEST_F(IndustrialBrasil, CodigoDeBarrasECampos) {
  EXPECT_EQ(banco().Nome, "BCO INDUSTRIAL");
  TRUDaTitulo& t = titulo("121", "12345");
  // Modulo 10 runs over agency, wallet and the ten-digit number, 0123 121 0000012345. The weighted
  // digits sum to 29, and 30 minus 29 gives 1.
  EXPECT_EQ(bib().CalcularDigitoVerificador(t), "1");
  EXPECT_EQ(bib().MontarCampoNossoNumero(t), "01234/121/0000012345-1");
  t.SetCarteira("112");
  try {
    bib().MontarCampoNossoNumero(t);
    // FAIL() records the failure and returns from the test, so a call that does not throw cannot
    // be mistaken for the expected exception.
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Carteira Inválida.\r\nUtilize \"121 ou 110\"");
  }
  struct {
    const char* carteira;
    const char* codigo;
  } carteiras[] = {{"D", "110"}, {"4", "004"}, {"121", "121"}};  // a numeric 6 is stored as 006
  std::set<char> gerais;
  // 21 and 22 February 2025 straddle the restart of the barcode due-date factor, which goes from
  // 9999 back to 1000.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  int n = 0;
  for (const auto& c : carteiras) {
    for (const Date& v : vencimentos) {
      ++n;
      TRUDaTitulo& x = titulo(c.carteira, std::to_string(n * 977), 5.55 * n, v);
      EXPECT_EQ(TRUDaBancoIndustrialBrasil::DefineCarteiraCodigoBarras(x), c.codigo);
      const std::string cb = bib().MontarCodigoBarras(x);
      // The free field is 4 + 3 + 7 + 10 + 1 = 25 digits. Wallet D is the odd case: the barcode
      // shows 110, but the check digit is computed with 0 in its place.
      EXPECT_EQ(cb, codigoBarras("604", x,
                                 "0123" + std::string(c.codigo) + "0054321" + x.NossoNumero() +
                                     referencia::modulo10("0123" + (x.Carteira() == "D" ? std::string("0") : x.Carteira()) +
                                                          x.NossoNumero())))
          << c.carteira;
      gerais.insert(cb[4]);
    }
  }
  // The fifth barcode character is the general check digit. Three or more different values over
  // the twelve barcodes rule out a constant.
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(IndustrialBrasil, Remessa400ComAvalistaENotas) {
  TRUDaTitulo& a = titulo("110", "1", 100.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // With a fixed value the 2 is written as money, 0000000000200. Title b leaves the flag alone, so
  // its 2 is a percentage with four decimals, 0000000020000.
  a.MultaValorFixo = true;
  a.EspecieDoc = "CHQ";
  a.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarValorTitulo;
  TRUDaSacadoAvalista& g = a.Sacado().SacadoAvalista();
  g.Pessoa = TRUDaPessoa::pJuridica;
  g.CNPJCPF = "11.222.333/0001-81";
  g.NomeAvalista = "JOAO";
  g.Logradouro = "Av. Brasil";
  g.Numero = "100";
  g.CEP = "80010-000";
  g.Cidade = "Curitiba";
  g.UF = "PR";
  // Each invoice takes 80 columns (15 + 13 + 8 + 44), three to a record, so five invoices need a
  // second record with its last slot empty.
  for (int i = 1; i <= 5; ++i) {
    TRUDaDadosNFe& nfe = a.CriarNFeNaLista();
    nfe.NumNFe = std::to_string(i);
    nfe.ValorNFe = rtl::Decimal::fromInt(10 * i);
    nfe.EmissaoNFe = Date{2025, 2, 20};
    nfe.ChaveNFe = "4125031122233300018155001000001234100001234" + std::to_string(i);
  }
  TRUDaTitulo& b = titulo("6", "2", 50.0);
  b.PercentualMulta = rtl::Decimal::fromInt(2);
  b.EspecieDoc = "CH";
  b.SetDataProtesto(Date{2025, 3, 20});
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 7u);  // header, detail, guarantor, two invoice records, detail, trailer
  conferir(l[0], {{27, 20, PadRight("4271234", 20)}, {77, 24, "604BCO INDUSTRIAL 140325"}}, "header");
  // The nosso número's check digit comes from the same agency, wallet and number sequence as in
  // the barcode. CHQ is translated to 03, whereas title b's CH goes out as given.
  conferir(l[1],
           {{1, 37, "104" "11222333000181" + PadRight("4271234", 20)}, {63, 11, "0000000001" + std::string(1, referencia::modulo10("01231100000000001"))},
            {90, 16, "1" "0000000000200" "01"}, {108, 3, "447"}, {140, 10, "604" "00000" "03"}, {157, 4, "1000"},
            {193, 13, std::string(13, '0')}, {352, 30, std::string(26, ' ') + "JOAO"}, {392, 9, "00" "0" "000002"}},
           "detalhe");
  conferir(l[2],
           {{1, 121, "5" + std::string(120, ' ')}, {122, 16, "04" "11222333000181"},
            {138, 40, PadRight("AV. BRASIL 100 ", 40)}, {190, 8, "80010000"}, {198, 17, PadRight("CURITIBA", 15) + "PR"},
            {395, 6, "000003"}},
           "avalista");
  EXPECT_EQ(col(l[3], 1, 81), "4" + PadRight("1", 15) + "0000000001000" "20022025" +
                                  "41250311222333000181550010000012341000012341");
  EXPECT_EQ(col(l[3], 395, 6), "000004");
  // Column 162 is the third slot, 2 + 2 × 80. Unused, it holds blanks for the number and zeros for
  // the rest.
  EXPECT_EQ(col(l[4], 162, 80), std::string(15, ' ') + std::string(65, '0'));
  EXPECT_EQ(col(l[4], 2, 15), PadRight("4", 15));
  // The sequence number is 6 because guarantor and invoice records are counted too.
  conferir(l[5], {{2, 16, "02" "11222333000181"}, {90, 16, "2" "0000000020000" "01"}, {108, 3, "601"},
                  {148, 2, "CH"}, {157, 4, "0000"}, {392, 9, "10" "0" "000006"}},
           "detalhe 2");
}

TEST_F(IndustrialBrasil, Retorno400) {
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "604"}, {95, "120325"}}),
      registro(400, {{1, "102" "11222333000181" "4271234"}, {38, "PARC-01"}, {63, "0000012345"}, {83, "121"},
                     {108, "3" "03" "120325"}, {117, "NF-1001"}, {147, "100325" "0000000012345"}, {174, "99"},
                     {215, "0000000000100"}, {378, "42"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(Trim(t.SeuNumero), "PARC-01");
  EXPECT_EQ(Trim(t.NumeroDocumento), "NF-1001");
  EXPECT_EQ(t.EspecieDoc, "OUT");
  EXPECT_EQ(t.CaracTitulo, TRUDaCaracTitulo::tcCaucionada);
  // The field holds 1.00 in cents, and raw() counts ten-thousandths, hence 10000.
  EXPECT_EQ(t.ValorIOF.raw(), 10000);
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"42 - Título já existente em nossos registros. Nosso número não aceito "}));
  TStringList outro = ret;
  // Offset 17 is column 18, just after the record type, the two-digit document type and the
  // 14-digit CNPJ, where the beneficiary code starts.
  outro[1].replace(17, 7, "9999999");
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  // With this flag set, the code in the return file replaces the configured one instead of being
  // refused as a mismatch.
  boleto.LeCedenteRetorno = true;
  lerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "9999999");
}

}  // namespace
}  // namespace boleto
