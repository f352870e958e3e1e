// UNICRED DO BRASIL: digit and slip fields, CNAB 400 detail and return reader, CNAB 240
// headers and segment variants, the generic CNAB 240 reader under its hooks, and its
// code tables.
#include "boleto/banks/RUDaBancoUnicredES.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Fixture for the tests below. SetUp selects the bank and replaces the assignor's name and code,
// and the remaining assignor data comes from FixtureBanco. The code 4271234 reappears in the
// expectations zero-filled to fourteen digits, so changing it here breaks the header checks and
// the return files that must match this assignor.
class UnicredES : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobUnicredES);
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().CodigoCedente = "4271234";
  }
  // The cast is unchecked: it holds only while the slip is configured for cobUnicredES, as SetUp
  // leaves it.
  TRUDaBancoUnicredES& banco() { return static_cast<TRUDaBancoUnicredES&>(boleto.Banco().BancoClass()); }
  // Hides the base helper and fixes its first argument at "1"; the qualified call is needed
  // because the three-parameter name hides the base one. Tests keep the returned reference while
  // adding further titles, so the list must not move titles it already holds.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    return FixtureBanco::titulo("1", nn, valor, vencimento);
  }
};

TEST_F(UnicredES, DigitoECodigoDeBarras) {
  // Both digits agree with modulus 11 and weight 2 on the last position: 1 gives a sum of 2 and 11
  // - 2 = 9, while 6 gives 12, remainder 1, and 11 - 1 = 10 has no single digit, so "0" is
  // expected.
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("1")), "9");
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("6")), "0");
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("1")), "0000000001-9");
  // 21 and 22 February 2025 are the two sides of the rollover of the due-date factor, from 9999
  // back to 1000; the other dates lie well before and after it.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  // n % 4 cycles through the dates, starting with the second one. Multiples of 6.25 are exact in
  // binary, so no amount depends on how a double is rounded.
  for (int n = 1; n < 30; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& t = titulo(std::to_string(n * 8191), 6.25 * n, v);
    const std::string nn = IntZero(n * 8191, 10);
    const std::string dv = referencia::dv11(nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << n;
    // The ten-digit account and its digit are cut to the field's ten positions.
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field needs 25 digits: 4 of agency, 10 of account, 10 of number and 1 check digit.
    EXPECT_EQ(cb, codigoBarras("136", t, "3064" "0001234567" + nn + dv)) << n;
    // The expected line is derived from the same cb, so this checks only the conversion; the
    // barcode itself is checked just above.
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
  }
}

TEST_F(UnicredES, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("1", 150.0);
  // 2% of 150.00 is 3.00, expected as 0000000300 from column 95 with fine code 1 before it.
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.MultaValorFixo = true;
  a.CodigoMulta = TRUDaCodigoMulta::cmPercentual;
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.CodigoMoraJuros = TRUDaCodigoJuros::cjTaxaMensal;
  a.CodigoDesconto = TRUDaCodigoDesconto::cdValorFixo;
  // The same rebate of 3 goes on both titles, so the only reason for zeros in one record and 300
  // in the other is the movement.
  a.ValorAbatimento = rtl::Decimal::fromInt(3);
  a.SetDiasDeProtesto(5);
  TRUDaTitulo& b = titulo("2", 10.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaConcederAbatimento;
  b.ValorAbatimento = rtl::Decimal::fromInt(3);
  b.Mensagem = {"Primeira", "Segunda"};
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  // Header, two details and trailer, although the second title carries two message lines.
  ASSERT_EQ(l.size(), 4u);  // no message record
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // Each entry gives a 1-based column, a length and the text. The bank name fills 15 columns after
  // the code, so UNICRED DO BRASIL loses its last two letters.
  conferir(l[0], {{77, 18, "136UNICRED DO BRAS"}, {108, 3, "000"}}, "header");
  // Amounts have two implied decimals: 150.00 is 0000000015000 and the interest of 0.5 is
  // 0000000000050. The five days of protest appear as 105 from column 158, code 1 and then the
  // days. The discount date and value stay zero because only a discount code was set, with no
  // value.
  conferir(l[1], {{1, 37, "1" "03064" "3" "000001234567" "8" "0" "001" + std::string(13, '0')},
                  {38, 25, PadRight("PARC-01", 25)}, {63, 5, "13600"}, {68, 25, std::string(25, ' ')},
                  {93, 18, "0" "1" "0000000300" "2" "N" "  " "01"}, {111, 10, "PARC-01   "},
                  {121, 19, "100325" "0000000015000"}, {140, 17, "000" "00000" "00" "1" "200225"},
                  {157, 4, "0105"}, {161, 13, "0000000000050"}, {174, 6, "000000"}, {180, 13, std::string(13, '0')},
                  {193, 13, "0000000001" "9" "00"}, {206, 13, std::string(13, '0')}, {219, 2, "01"},
                  {315, 12, PadRight("CENTRO", 12)}, {357, 44, std::string(38, ' ') + "000002"}},
           "detalhe");
  // Writing the remittance changes the title: its fine code went in as a percentage and stays as a
  // fixed amount.
  EXPECT_EQ(a.CodigoMulta, TRUDaCodigoMulta::cmValorFixo);
  // Without a fine the code is 3 and the value zeros; the rebate only for movement 04.
  conferir(l[2], {{94, 11, "3" + std::string(10, '0')}, {105, 1, "5"}, {109, 2, "04"}, {158, 3, "300"},
                  {206, 13, "0000000000300"}},
           "abatimento");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");

  // Set only after the checks above, since 944 shortens the bank name in the header. The Nome
  // property keeps the long form, so the short one exists only in the written record.
  banco().LayoutVersaoLote = 944;
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400)[0], 80, 15), PadRight("UNICRED", 15));
  EXPECT_EQ(banco().Nome, "UNICRED DO BRASIL");
}

TEST_F(UnicredES, Remessa240CampoACampo) {
  boleto.Cedente().UF = "SC";
  TRUDaTitulo& a = titulo("1", 150.0);
  // Twelve letters, two more than are kept: the field shows the first ten, left-padded with blanks
  // to fifteen.
  a.NumeroDocumento = "ABCDEFGHIJKL";
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // Even with the fixed-amount code the percentage is turned into money: segment R expects code 1
  // and 300, again 2% of 150.00.
  a.CodigoMulta = TRUDaCodigoMulta::cmValorFixo;
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  // Exempt wins over the 0.5 set above: the value at columns 127 to 141 must be zeros.
  a.CodigoMoraJuros = TRUDaCodigoJuros::cjIsento;
  a.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnProtestarUteis;
  a.SetDiasDeProtesto(5);
  TRUDaTitulo& b = titulo("2", 10.0);
  // Five days are set here as well, but "do not protest" must give 300, code 3 with zero days,
  // where the first title gives 205.
  b.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnNaoProtestar;
  b.SetDiasDeProtesto(5);
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 7);
  ASSERT_EQ(l.size(), 9u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // The whole record is compared, so a stray character in an unlisted column fails too. The file
  // header carries the assignor code, while the batch header below carries the account and its
  // digit. The 7 passed to remessa is the file number in both, at six and eight digits.
  EXPECT_EQ(l[0], registro(240, {{1, "13600000"}, {18, "2" "11222333000181"}, {53, "03064" "3" "00000004271234"},
                                 {73, "Auto Pecas Silva Ltda"}, {103, "UNICRED DO BRASIL"},
                                 {143, "1" "14032025" "090807" "000007" "085" "00000" "000" "REMESSA-PRODUCAO"}}));
  EXPECT_EQ(l[1], registro(240, {{1, "13600011R01  044"}, {18, "2" "011222333000181"},
                                 {54, "03064" "3" "0000001234567" "8" "Auto Pecas Silva Ltda"},
                                 {184, "00000007" "14032025" "00000000" "00"}}));
  conferir(l[2], {{1, 17, "1360001300001P 01"}, {57, 2, "01"}, {63, 15, "     ABCDEFGHIJ"}, {118, 1, "5"},
                  {127, 15, std::string(15, '0')}, {221, 3, "205"}},
           "segmento P");
  // The cut and padded document number is also written back to the title.
  EXPECT_EQ(a.NumeroDocumento, "     ABCDEFGHIJ");
  conferir(l[4], {{9, 9, "00003R 01"}, {66, 1, "1"}, {75, 15, "000000000000300"}}, "segmento R");
  // Record number 4 shows that the first title took three segments.
  conferir(l[5], {{9, 9, "00004P 01"}, {221, 3, "300"}}, "sem protesto");

  // As in CNAB 400, 944 shortens the bank name; the batch header must still say 044.
  banco().LayoutVersaoLote = 944;
  const TStringList u = remessa(TRUDaLayoutRemessa::c240, 7);
  EXPECT_EQ(col(u[0], 103, 30), PadRight("UNICRED", 30));
  EXPECT_EQ(col(u[1], 14, 3), "044");
}

TEST_F(UnicredES, Retorno400) {
  const std::string header = registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "136"},
                                            {95, "120325" "0000015" "00000004271234"}});
  // The reasons follow the 13-digit value at 306, so they start at column 319. In "A5      05"
  // that puts A5 at 319-320 and 05 at 327-328.
  auto detalhe = [](const std::string& nn, const std::string& ocorrencia, const std::string& motivos) {
    return registro(400, {{1, "102" "11222333000181" "3064" "0" "01234567" "8"}, {46, nn},
                          {109, ocorrencia + "120325" "NF-1001"}, {147, "100325" "0000000012345" "756" "1234"},
                          {176, "130325" "0000250"}, {254, "0000000012386"}, {280, "PARC-01"},
                          {306, "0000000012386" + motivos}});
  };
  const TStringList ret = {header, detalhe("00000000000000123", "06", "  C0"), detalhe("124", "03", "A5      05"),
                           registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.NumeroArquivo, 15);
  // The 17-digit number below is stored whole although the limit is 10, so the limit must read 10
  // again once the file is done.
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 10);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "00000000000000123");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.ValorPago, rtl::Decimal::fromDouble(123.86));
  EXPECT_EQ(a.ValorDespesaCobranca, rtl::Decimal::fromDouble(2.5));
  EXPECT_EQ(a.Liquidacao.Banco, 756);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  // The field is kept at its full 26 columns, trailing blanks included.
  EXPECT_EQ(a.SeuNumero, PadRight("PARC-01", 26));
  // Five pairs are read from 319 to 328 and a blank pair becomes "00". Only C0 gets a description.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00", "C0", "00", "00", "00"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"C0 – Sistema Intermitente – Entre em contato com sua Cooperativa"}));
  // 05 at 327-328 names the instruction, whatever 109-110 say.
  EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, TO::toRemessaCancelarAbatimento);
  EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando.front(), "A5 - Título Liquidado");

  lerRetorno({header, "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  // The header's code no longer matches the assignor, so the file is refused; the limit must be 10
  // after a failed read as well.
  boleto.Cedente().CodigoCedente = "1";
  EXPECT_THROW(lerRetorno(ret), ERUDaBoletoException);
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 10);
  std::string outroBanco = header;
  // Offset 76 is column 77, the bank code.
  outroBanco.replace(76, 3, "091");
  EXPECT_THROW(lerRetorno({outroBanco, "9"}), ERUDaBoletoException);
  // With this flag the assignor is taken from the file instead of being compared, and its code
  // keeps the file's leading zeros.
  boleto.LeCedenteRetorno = true;
  lerRetorno(ret, false, "\n");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "00000004271234");
  std::string invalido = detalhe("1", "06", "");
  // Offset 3 is column 4, the CNPJ in the detail. Its changed final digits must be refused even
  // with the flag still on.
  invalido.replace(3, 14, "11222333000199");
  EXPECT_THROW(lerRetorno({header, invalido, "9"}), ERUDaBoletoException);
}

TEST_F(UnicredES, Retorno240) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  const std::string header = registro(240, {{1, "13600000"}, {18, "2" "11222333000181"}, {143, "2" "12032025"}});
  const std::string t = registro(240, {{1, "13600013"}, {14, "T 06"}, {39, "0000000000000000123"}, {58, "1" "NF-1001"},
                                       {74, "10032025" "000000000012345"}, {214, "C7"}});
  // Columns 108 to 110 hold the settlement code 333. The digits around it must not be taken for
  // other expenses, which are expected to be zero.
  const std::string u = registro(240, {{1, "13600013"}, {14, "U"}, {78, "000000000012345"}, {108, "333" "000000000000099"}});
  lerRetorno({header, t, u, "13699999"});
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 10);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "0000000000000000123");
  EXPECT_EQ(Trim(a.NumeroDocumento), "NF-1001");
  EXPECT_EQ(Trim(a.SeuNumero), "NF-1001");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"C7"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"C7 – Título não registrado na CIP"}));
  EXPECT_EQ(a.CodigoLiquidacao, "333");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "333 Pix");
  EXPECT_EQ(a.ValorOutrasDespesas, rtl::Decimal());
  std::string cpf = header;
  // Fifteen characters from column 18: type 1, then the CPF zero-filled to fourteen.
  cpf.replace(17, 15, "1" "000" "11144477735");
  EXPECT_THROW(lerRetorno({cpf, "13699999"}), ERUDaBoletoException);  // another assignor's CPF
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 10);
}

TEST_F(UnicredES, TabelasDeCodigos) {
  // Texts are compared byte for byte, and some use a hyphen where others use a long dash, so
  // evening them out breaks the test. The last four codes have no entry and give an empty string;
  // "0" is not widened to "00".
  struct {
    const char* codigo;
    const char* texto;
  } complementos[] = {{"00", "00 - Sem Complemento a informar"},
                      {"04", "04 - Código de Movimento não permitido para a carteira"},
                      {"27", "27 – Valor de juros inválido"},
                      {"01", "01 - Código do Banco Inválido"},
                      {"45", "45 - Nome do Pagador não informado"},
                      {"128", "128 - Sacado e Sacador/Avalista são a mesma pessoa"},
                      {"C10", "C10 - Protesto: Título precisa estar em Aberto"},
                      {"E23", "E23 – Quantidade de pagamentos parciais, deve ser 99"},
                      {"02", ""}, {"171", ""}, {"0", ""}, {"ZZ", ""}};
  for (const auto& c : complementos) EXPECT_EQ(TRUDaBancoUnicredES::CodComplementoMovimento(c.codigo), c.texto) << c.codigo;
  EXPECT_EQ(TRUDaBancoUnicredES::CodigoLiquidacaoDescricao(999), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 9), "09 – Protestar");
  // Unlike the complement table, an unmapped reason here gives a fallback text, with the number
  // widened to two digits.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 7), "07 – Evento Não Mapeado");
  // The layout chooses the table, so it is set before each group. A type without an entry falls
  // back to 02 in descriptions and to 01 in remittance codes: the same type gives 22 under CNAB
  // 400 and 01 under CNAB 240.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRemessaSustarProtestoManterCarteira),
            "11-Sustar protesto e manter em carteira");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidado), "06-Liquidação Normal");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoChequeDevolvido), "02-Instrução Confirmada");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaAlterarSeuNumero), "22");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRemessaSustarProtestoManterCarteira), "02-Instrução Confirmada");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaAlterarSeuNumero), "01");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(40), TO::toRemessaAlterarStatusDesconto);
}

}  // namespace
}  // namespace boleto
