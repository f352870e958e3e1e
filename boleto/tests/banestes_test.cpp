// Banestes: two-digit nosso-número check, ASBACE key, barcode, code tables and texts,
// CNAB 400 and CNAB 240 remittances and returns.

#include "boleto/banks/RUDaBancoBanestes.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Builds the expected 25-character key independently of the bank class. k23 must hold 23 digits:
// eight of nosso número, eleven of account, one of modality and the bank number 021. A modulo 10
// digit is appended first and a modulo 11 digit second; the second also covers the first, so the
// order is fixed. ajustado is set to true on a correction but not reset, so the caller has to
// start it at false.
std::string chave(const std::string& k23, bool* ajustado = nullptr) {
  int soma = 0;
  for (std::size_t i = 0; i < 23; ++i) {
    // Weights go 2, 1, 2 from the left. With an odd length the last digit gets 2 as well, so
    // counting from the right would give the same result. A product above 9 loses 9: a 7 at an
    // even index makes 14 and counts as 5.
    int p = (k23[i] - '0') * (i % 2 == 0 ? 2 : 1);
    soma += p > 9 ? p - 9 : p;
  }
  int d1 = (10 - soma % 10) % 10;
  for (;;) {
    const std::string k = k23 + char('0' + d1);
    int s = 0;
    // Weights fall from 7 to 2 and repeat, so over 24 digits the last one, d1, has weight 2.
    for (std::size_t i = 0; i < 24; ++i) s += (k[i] - '0') * static_cast<int>(7 - i % 6);
    // Remainder 1 would need the digit 11 - 1 = 10, which does not fit in one position, so d1 is
    // raised and the sum redone. One extra pass is enough: adding 1 to d1 adds 2 to the sum,
    // leaving remainder 3 and digit 8; going from 9 to 0 takes off 18, leaving remainder 5 and
    // digit 6.
    if (s % 11 == 1) {
      d1 = (d1 + 1) % 10;
      if (ajustado) *ajustado = true;
      continue;
    }
    return k + char('0' + (s % 11 == 0 ? 0 : 11 - s % 11));
  }
}

class Banestes : public testing::FixtureBanco {
 protected:
  // Account and digit are stored apart because the checks use them differently: the key and the
  // printed code take 12345678901 alone, while the CNAB 400 header expects the digit 9 after it.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBanestes, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("123");
    c.SetConta("12345678901");
    c.ContaDigito = "9";
    c.AgenciaDigito = "";
    c.CodigoCedente = "";
  }
  // The cast is unchecked; it relies on SetUp having selected cobBanestes.
  TRUDaBancoBanestes& banco() { return static_cast<TRUDaBancoBanestes&>(boleto.Banco().BancoClass()); }
};

TEST_F(Banestes, DigitosChaveECodigoDeBarras) {
  TRUDaTitulo& t = titulo("11", "123");
  const std::string d1 = dv11("00000123", 13);
  // The second digit is computed over the eight digits plus the first digit, so an error in the
  // first one spreads to both.
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), d1 + dv11("00000123" + d1, 13));
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "00000123-" + d1 + dv11("00000123" + d1, 13));
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "123/12345678901");
  // Must be read before a key is calculated: the later check on its size shows that the field
  // changes once keys have been built.
  EXPECT_EQ(banco().ASBACE(), "      ");
  bool ajustou = false;
  std::set<char> gerais;
  // The first two dates straddle the due-date factor's restart, from 9999 on 21 February 2025 to
  // 1000 on the next day. The index n % 4 spreads the titles over all four dates.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2025, 2, 23}, Date{2026, 7, 1}};
  for (int n = 1; n < 120; ++n) {
    const Date v = vencimentos[n % 4];
    TRUDaTitulo& x = titulo("11", std::to_string(n * 101), 10.0 + n, v);
    bool a = false;
    // The 4 is expected while Modalidade has not been set by the test; the steps after the loop
    // replace it.
    const std::string k = chave(x.NossoNumero() + "12345678901" "4" "021", &a);
    ajustou = ajustou || a;
    EXPECT_EQ(banco().CalcularCampoASBACE(x), k);
    // The body is the barcode without its general digit: 4 + 4 + 10 + 25 = 43 characters. The
    // amount is in cents, so n = 1 gives 11.00 and 0000001100. The general digit is calculated
    // over this body and then inserted after the fourth character, at index 4.
    const std::string corpo = "0219" +
                              referencia::fator(v.year, static_cast<unsigned>(v.month), static_cast<unsigned>(v.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + k;
    const std::string cb = banco().MontarCodigoBarras(x);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4));
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Shows that the loop met a remainder of 1 at least once; otherwise the correction branch would
  // go untested without notice.
  EXPECT_TRUE(ajustou);
  EXPECT_GE(gerais.size(), 3u);
  // Six characters plus one 25-character key make 31, so the field has not grown with the 119
  // titles.
  EXPECT_EQ(banco().ASBACE().size(), 31u);
  boleto.Cedente().Modalidade = "2";
  // Index 19 follows eight digits of nosso número and eleven of account. t was taken before the
  // loop, so this relies on references from titulo staying valid while titles are added.
  EXPECT_EQ(banco().CalcularCampoASBACE(t).substr(19, 1), "2");
  boleto.Cedente().Modalidade = "22";  // a key of 24 characters is refused
  EXPECT_THROW(banco().MontarCodigoBarras(t), ERUDaBoletoException);
}

TEST_F(Banestes, TabelasETextos) {
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(98), TO::toRetornoProtestado);
  // The remittance code depends on LayoutRemessa, so the layout must be set before the lookup: the
  // same discount command is 12 in CNAB 400 and 07 in CNAB 240.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaConcederDesconto), "12");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaConcederDesconto), "07");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 87), "87 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 16), "16 - Outros Motivos");
  // An unlisted reason has two outcomes, depending on the occurrence: a numbered "Outros Motivos"
  // text for refused and settled titles, an empty string here.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoOutrasOcorrencias, 20), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoProtestado, 1), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 9), "NOSSO NUMERO DUPLICADO");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 98), "ERRO NA FORMAÇÃO DO CARNÊ");
  for (int codigo = 1; codigo <= 99; ++codigo) {
    const TO tipo = banco().CodOcorrenciaToTipo(codigo);
    // A code with its own type must survive the trip back, as 98 does through toRetornoProtestado.
    // Codes that fall to toRetornoOutrasOcorrencias share one type and cannot be recovered, so
    // they are skipped.
    if (tipo != TO::toRetornoOutrasOcorrencias) EXPECT_EQ(StrToInt(banco().TipoOcorrenciaToCod(tipo)), codigo);
  }
}

TEST_F(Banestes, Remessa400CampoACampo) {
  boleto.Cedente().TipoInscricao = TRUDaPessoaCedente::pFisica;
  boleto.Cedente().SetCNPJCPF("52998224725");
  TRUDaTitulo& a = titulo("11", "123", 123.45);
  // Ten days after the due date of 10 March; the detail record is expected to carry P610.
  a.SetDataProtesto(Date{2025, 3, 20});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  TRUDaTitulo& b = titulo("11", "124", 50.0);
  b.Instrucao1 = "1";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 5);
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // The account field has eleven columns, but account and digit together have twelve characters,
  // so the leading 1 is dropped and 23456789019 remains.
  conferir(l[0], {{1, 37, "01REMESSA01COBRANCA       " "23456789019"}, {77, 11, "021BANESTES"}, {95, 6, "140325"}}, "header");
  const std::string dv = banco().CalcularDigitoVerificador(a);
  // The CPF is filled with zeros on the right to 14 columns. The 2% fine appears as 000000200,
  // with two implied decimals, and 123.45 as 0000012345. The last six columns number the record
  // within the file, so the first detail is 000002.
  conferir(l[1], {{1, 28, "1" "01" "52998224725000" "23456789019"}, {38, 25, PadRight("PARC-01", 25)},
                  {63, 10, "00000123" + dv}, {73, 10, "1" "000000200"}, {93, 16, "0" + std::string(14, '0') + "1"},
                  {109, 2, "01"}, {121, 19, "100325" "000" "0000012345"}, {140, 17, "021" "00501" "01" "N" "200225"},
                  {157, 5, "P610" "0"}, {174, 6, "000000"}, {219, 16, "01" "00011144477735"},
                  {275, 40, PadRight("RUA DAS FLORES12", 40)}, {327, 8, "01310-10"}, {392, 9, "000" "000002"}},
           "detalhe com protesto");
  conferir(l[2], {{157, 4, "0100"}}, "detalhe com instrução");
  EXPECT_EQ(l[3], "9" + std::string(393, ' ') + "000004");
}

TEST_F(Banestes, Retorno400IdaEVolta) {
  // Each pair gives a starting column, counted from 1, and the text placed there. The second
  // detail leaves most fields blank to exercise the defaults.
  TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "23456789019"}, {47, "AUTO PECAS"}, {77, "021"}, {95, "120325"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "00000123"}, {83, "BL"}, {108, "1" "06" "120325" "NF-1001"},
                     {147, "100325" "0000010000"}, {174, "01" "0000000000250"}, {254, "0000000010000"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "00000124"}, {108, "1" "03"}, {319, "08" "  " "10"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret, false);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "00000123");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.EspecieDoc, "DM");
  EXPECT_EQ(a.ValorPago.raw(), 1000000);
  // Column 254 brings 100.00 and column 176 brings 2.50, so the received amount is 97.50. raw()
  // counts ten-thousandths, hence 975000.
  EXPECT_EQ(a.ValorRecebido.raw(), 975000);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 12}));
  EXPECT_EQ(a.CodigoLiquidacao, "BL");
  // Five reason slots are kept even when the record has none, but blank slots produce no
  // description.
  EXPECT_EQ(a.MotivoRejeicaoComando.size(), 5u);
  EXPECT_TRUE(a.DescricaoMotivoRejeicaoComando.empty());
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // The slots are two columns wide from column 319. A blank one becomes 00 and keeps its place, so
  // 10 stays third; the descriptions skip the 00 entries and therefore do not line up with the
  // codes by index.
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"08", "00", "10", "00", "00"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"NOSSO NUMERO INVALIDO", "CARTEIRA INVALIDA"}));
  EXPECT_EQ(boleto.Cedente().Nome, "Auto Peças Silva Ltda");
  // The plain account is accepted as well; another one is refused.
  ret[0].replace(26, 11, "12345678901");
  std::istringstream simples(Join(ret, "\r\n"));
  EXPECT_NO_THROW(boleto.LerRetorno(simples));
  // String offsets count from 0, so offset 26 is column 27 of the header, where the account
  // starts.
  ret[0].replace(26, 11, "99999999999");
  std::istringstream outraConta(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outraConta), ERUDaBoletoException);
  // The account is made valid again so that the CNPJ in the first detail is the sole mismatch and
  // the message checked below belongs to it.
  ret[0].replace(26, 11, "12345678901");
  ret[1].replace(3, 14, "99999999000191");
  std::istringstream outro(Join(ret, "\r\n"));
  try {
    boleto.LerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF do arquivo inválido");
  }
}

TEST_F(Banestes, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("11", "123", 123.45);
  a.SetCodigoMora("1");
  a.Mensagem = {"Um", "Dois", "Tres"};
  TRUDaTitulo& b = titulo("11", "124", 50.0);
  // The three titles use different wallets, so the lot trailer has to total them separately.
  b.SetCarteira("01");
  TRUDaTitulo& c = titulo("11", "125", 25.0);
  c.SetCarteira("13");
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 5);
  ASSERT_EQ(l.size(), 16u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  conferir(l[0], {{1, 32, "02100000" + std::string(9, ' ') + "2" "11222333000181"},
                  {53, 20, "00000" " " "012345678901" "00"}, {144, 14, "14032025" "093015"}, {158, 21, "000005" "040" "00000" "REMESSA"}},
           "header de arquivo");
  const std::string dv = banco().CalcularDigitoVerificador(a);
  conferir(l[2], {{1, 17, "0210001300001P 01"}, {38, 10, "00000123" + dv}, {58, 5, "11 22"},
                  {118, 9, "1" "00000000"}, {221, 7, "000" "2" "000"}},
           "segmento P");
  conferir(l[3], {{1, 14, "0210001300002Q"}, {129, 8, "01310100"}}, "segmento Q");
  // The first two messages fill segment R, 40 columns each; the third moves on to segment S.
  conferir(l[4], {{1, 14, "0210001300003R"}, {100, 80, PadRight("Um", 40) + PadRight("Dois", 40)}}, "segmento R");
  conferir(l[5], {{1, 18, "0210001300004S 013"}, {99, 40, PadRight("Tres", 40)}}, "segmento S");
  // 000014 counts the twelve detail records plus the lot header and this trailer. The totals are
  // by wallet: 123.45 for 11, 25.00 for 13 and 50.00 for 01.
  conferir(l[14], {{1, 23, "02100015" + std::string(9, ' ') + "000014"}, {24, 23, "000001" "00000000000012345"},
                   {76, 23, "000001" "00000000000002500"}, {102, 23, "000001" "00000000000005000"}},
           "trailer de lote");
  conferir(l[15], {{1, 35, "02199999" + std::string(9, ' ') + std::string(18, '0')}}, "trailer de arquivo");
}

TEST_F(Banestes, Retorno240IdaEVolta) {
  TStringList ret = {
      registro(240, {{1, "02100000"}, {18, "2" "11222333000181"}, {59, "012345678901"}, {143, "2" "12032025"}}),
      registro(240, {{1, "02100011T"}}),
      registro(240, {{1, "0210001300001T 06"}, {38, "00000123"}, {58, "1" "NF-1001"}, {74, "10032025" "000000000012345"},
                     {133, "3" "12345"}, {214, "  08"}, {222, "02"}}),
      registro(240, {{1, "0210001300002U 06"}, {93, "000000000012345"}, {138, "xx"}}),
      registro(240, {{1, "02100015"}}),
      registro(240, {{1, "02199999"}})};
  lerRetorno(ret, false);
  // Segments T and U describe one title: T brings identification and due date, U the amount
  // received.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00000123");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.Sacado().Pessoa, TRUDaPessoa::pOutras);
  EXPECT_EQ(t.Sacado().CNPJCPF, "12345");
  EXPECT_EQ(t.EspecieDoc, "DM");
  // The first pair at column 214 is blank and is left out, whereas the CNAB 400 reader stores a
  // blank slot as 00.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"08"}));
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 12}));  // unreadable: the file date
  // Column 9 of the lot header must be T for a return; with R the file is refused. It is set back
  // to T below so that the next failure comes from the account alone.
  ret[1].replace(8, 1, "R");
  std::istringstream naoRetorno(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(naoRetorno), ERUDaBoletoException);
  ret[1].replace(8, 1, "T");
  ret[0].replace(58, 12, "000000000001");
  std::istringstream outro(Join(ret, "\r\n"));
  try {
    boleto.LerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Conta do arquivo inválida.");
  }
}

}  // namespace
}  // namespace boleto
