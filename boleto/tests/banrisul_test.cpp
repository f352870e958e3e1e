// Banrisul: the ASBACE key digits, barcode and printed fields, code tables and texts,
// CNAB 400 and CNAB 240 remittances and returns.

#include "boleto/banks/RUDaBanrisul.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Modulo 10 (weights 2, 1, products above 9 less 9) and modulo 11 (weights 2..7); a
// remainder of 1 raises the first digit and the second is computed again.
std::string asbace(const std::string& k, bool* ajustado = nullptr) {
  int soma = 0;
  for (std::size_t i = 0; i < k.size(); ++i) {
    // Counting starts at the last digit, which has weight 2, so the result does not depend on the
    // key's length: the same helper serves the 8-digit number and the 23-digit key.
    int p = (k[k.size() - 1 - i] - '0') * (i % 2 == 0 ? 2 : 1);
    soma += p > 9 ? p - 9 : p;
  }
  // The outer modulo turns 10 into 0. For 00000123 the sum is 6 + 2 + 2 = 10, so the first digit
  // is 0; the second sum is then 9 + 8 + 5 = 22, remainder 0, and the result is 00.
  int d1 = (10 - soma % 10) % 10;
  for (;;) {
    const std::string s = k + char('0' + d1);
    int t = 0;
    for (std::size_t i = 0; i < s.size(); ++i) t += (s[s.size() - 1 - i] - '0') * static_cast<int>(2 + i % 6);
    // With 00000021 the first digit is 6 and the second sum 12 + 3 + 8 = 23, remainder 1. Raising
    // the digit to 7 gives 25, remainder 3, and the result 78. A second repeat cannot occur: the
    // remainder becomes 3, or 5 when 9 wraps to 0.
    if (t % 11 == 1) {
      d1 = (d1 + 1) % 10;
      if (ajustado) *ajustado = true;
      continue;
    }
    return std::string(1, char('0' + d1)) + char('0' + (t % 11 == 0 ? 0 : 11 - t % 11));
  }
}

class Banrisul : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBanrisul, AgoraManha());
    // CodigoCedente has nine digits here. The key takes the first seven, the printed code splits
    // it 6.1.2, and the CNAB 400 records join it to the agency as 0100123456789.
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("0100");
    c.SetConta("123456789");
    c.ContaDigito = "0";
    c.CodigoCedente = "123456789";
    c.AgenciaDigito = "";
  }
  // The cast is unchecked and holds because SetUp selects cobBanrisul.
  TRUDaBanrisul& banco() { return static_cast<TRUDaBanrisul&>(boleto.Banco().BancoClass()); }
  // No wallet; processed the day after the document.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10}) {
    // The qualified name is required: this overload hides the base one, and an unqualified call
    // would find just the three-parameter version.
    TRUDaTitulo& t = FixtureBanco::titulo("", nn, valor, vencimento);
    // Being one day off the document date, this shows which of the two a record carries: segment P
    // is expected to hold 21022025.
    t.DataProcessamento = Date{2025, 2, 21};
    return t;
  }
};

TEST_F(Banrisul, DigitosDaChaveECampos) {
  bool ajustou = false;
  // Multiples of 7 from 7 to 2093, zero-filled to eight digits. The third, 00000021, already
  // reaches the remainder-1 case.
  for (int n = 1; n < 300; ++n) {
    const std::string k = IntZero(n * 7, 8);
    bool a = false;
    EXPECT_EQ(banco().CalculaDigitosChaveASBACE(k), asbace(k, &a)) << k;
    ajustou = ajustou || a;
  }
  EXPECT_TRUE(ajustou);  // the remainder-1 case was met
  // A non-digit in the key raises an exception instead of entering the sums.
  EXPECT_THROW(banco().CalculaDigitosChaveASBACE("12A4"), ERUDaBoletoException);
  TRUDaTitulo& t = titulo("123");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "00000123." + asbace("00000123"));
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "0100/123456.7.89");
  boleto.Cedente().AgenciaDigito = "5";
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "0100-5/123456.7.89");
  // With layout version 103 and a 13-digit code, the code is printed as it stands, without
  // separators and without the agency digit 5 set above.
  banco().LayoutVersaoArquivo = 103;
  boleto.Cedente().CodigoCedente = "0100123456789";
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "0100123456789");
}

TEST_F(Banrisul, CodigoDeBarrasELinha) {
  // The cases vary what feeds the barcode: number length, amounts from one cent upwards, due dates
  // on both sides of the factor's restart on 22 February 2025, and who issues the boleto.
  const struct {
    const char* nn;
    double valor;
    Date vencimento;
    TRUDaResponEmissao emissao;
  } casos[] = {{"123", 123.45, Date{2025, 2, 21}, TRUDaResponEmissao::tbCliEmite},
               {"124", 123.45, Date{2025, 2, 22}, TRUDaResponEmissao::tbBancoEmite},
               {"9", 0.01, Date{2025, 2, 23}, TRUDaResponEmissao::tbCliEmite},
               {"87654321", 98765.43, Date{2026, 7, 1}, TRUDaResponEmissao::tbCliEmite},
               {"55", 10.0, Date{2024, 12, 31}, TRUDaResponEmissao::tbCliEmite},
               {"777", 250.0, Date{2025, 3, 10}, TRUDaResponEmissao::tbBancoEmite}};
  std::set<char> gerais;
  for (const auto& c : casos) {
    // Has to be set before the barcode is built, because it decides the first digit of the key: 2
    // when the client issues, 1 when the bank does.
    boleto.Cedente().ResponEmissao = c.emissao;
    TRUDaTitulo& t = titulo(c.nn, c.valor, c.vencimento);
    // The parts add up to 1 + 1 + 4 + 7 + 8 + 2 = 23 digits; the two digits from asbace bring the
    // key to the 25 that a barcode holds.
    const std::string chave = std::string(c.emissao == TRUDaResponEmissao::tbCliEmite ? "2" : "1") + "1" "0100" "1234567" +
                              t.NossoNumero() + "40";
    const std::string corpo = "0419" +
                              referencia::fator(c.vencimento.year, static_cast<unsigned>(c.vencimento.month),
                                                static_cast<unsigned>(c.vencimento.day)) +
                              IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + chave + asbace(chave);
    const std::string cb = banco().MontarCodigoBarras(t);
    // The general digit is calculated over the 43 digits of the body and then placed fifth.
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << c.nn;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Several different general digits must appear, so a constant one could not pass.
  EXPECT_GE(gerais.size(), 3u);
  // Title 1 is the case due on 22 February 2025. The literal checks the restarted factor without
  // going through referencia::fator.
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[1]).substr(5, 4), "1000");
}

TEST_F(Banrisul, TabelasETextos) {
  // Return codes are read according to LayoutRemessa: 9 is a write-off in CNAB 240 but has no type
  // of its own in CNAB 400, and the in-transit type has its text in CNAB 240 alone. Set the layout
  // before each lookup.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(9), TO::toRetornoBaixado);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoEmTransito), "AB – Cobrança a Creditar (em trânsito)*");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoLiquidadoParcialmente), "07");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(9), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoEmTransito), "Outras ocorrências");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidado), "06-Liquidação Normal");
  // An unknown reason for a refused title gets the generic text with 00, not with the code that
  // was passed in.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("XY")), "00 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixado, std::string("AA")), "Baixa por pagamento");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("86")),
            "86-Seu número inválido (para retorno de alteração)");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoTituloEmSer, std::string("97")), "Título em cartório");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(16), TO::toRemessaAlterarNumeroDiasProtesto);
  for (auto layout : {TRUDaLayoutRemessa::c240, TRUDaLayoutRemessa::c400}) {
    boleto.LayoutRemessa = layout;
    for (int codigo : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 23, 26, 30, 44, 47, 69, 999}) {
      const TO tipo = banco().CodOcorrenciaToTipo(codigo);
      // Codes without a type of their own fall together here and have no way back, so they are
      // left out of the round trip.
      if (tipo == TO::toRetornoOutrasOcorrencias) continue;
      EXPECT_EQ(StrToInt(banco().TipoOcorrenciaToCod(tipo)), codigo);
    }
  }
}

TEST_F(Banrisul, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("123", 100.0);
  // Five days after the due date; the detail record shows this as 05 at column 370.
  a.SetDataProtesto(Date{2025, 3, 15});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.1);
  a.DataMoraJuros = Date{2025, 3, 12};
  TRUDaTitulo& b = titulo("124", 50.5);
  b.Instrucao1 = "10";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 2);
  ASSERT_EQ(l.size(), 4u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0], {{1, 39, "01REMESSA" + std::string(17, ' ') + "0100123456789"}, {77, 11, "041BANRISUL"},
                  {95, 6, FormatDate(Date{2025, 3, 14}, "ddmmyy")}, {395, 6, "000001"}},
           "header");
  // Each amount has its own scale: the 2% fine is 020 with one decimal, while the daily interest
  // of 0.10 is 000000000010 in cents. The text at column 157 joins the instructions 09 and 18 and
  // the mora code 0, which are checked on the title below.
  conferir(l[1], {{1, 30, "1" + std::string(16, ' ') + "0100123456789"}, {38, 25, PadRight("PARC-01", 25)},
                  {63, 10, "00000123" + asbace("00000123")}, {108, 3, "101"}, {111, 10, "NF-1001   "},
                  {121, 19, "100325" "0000000010000"}, {140, 11, "041     08N"}, {157, 5, "09180"},
                  {162, 12, "000000000010"}, {174, 6, "      "}, {180, 39, std::string(39, ' ')},
                  {219, 16, "01" "00011144477735"}, {322, 13, "020" "02" "01310100"}, {370, 2, "05"},
                  {395, 6, "000002"}},
           "detalhe com protesto e multa");
  // Generating the file writes back to the title: instructions and mora code are filled in on the
  // object, so later code sees the changed values.
  EXPECT_EQ(a.Instrucao1, "09");
  EXPECT_EQ(a.Instrucao2, "18");
  EXPECT_EQ(a.CodigoMora(), "0");
  conferir(l[2], {{157, 4, "23  "}, {162, 12, std::string(12, ' ')}, {322, 5, "   00"}, {370, 2, "  "}}, "detalhe simples");
  // The title has no protest date, and the instruction 10 given above is replaced by 23 both in
  // the record and on the object.
  EXPECT_EQ(b.Instrucao1, "23");
  conferir(l[3], {{1, 40, "9" + std::string(26, ' ') + "0000000015050"}, {395, 6, "000004"}}, "trailer");
  // Generates the file a second time from the same titles. The total must again be 100.00 + 50.50
  // = 150.50; a sum carried over from the first run would double it.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400, 2)[3], 28, 13), "0000000015050");
}

TEST_F(Banrisul, Retorno400IdaEVolta) {
  TStringList ret = {
      registro(400, {{1, "02RETORNO"}, {27, "0100" "123456789"}, {47, "AUTO PECAS"}, {77, "041"}, {95, "120325"},
                     {386, "000000002"}}),
      registro(400, {{1, "1"}, {38, "PARC-01"}, {63, "0000012345"}, {109, "06" "120325" "NF-1001"},
                     {147, "100325" "0000000010000"}, {254, "0000000010000"}, {296, "130325"}}),
      registro(400, {{1, "1"}, {63, "0000012400"}, {109, "03"}, {383, "02" "  " "86"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret, false);
  EXPECT_EQ(boleto.NumeroArquivo, 2);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  // The return field is ten columns wide and is kept whole, two characters longer than the eight
  // used in remittances.
  EXPECT_EQ(a.NossoNumero(), "0000012345");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.ValorRecebido.raw(), 1000000);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // Blank reason slots are dropped, so 86 moves up to second place.
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"02", "86"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando[0], "02-Agencia/Conta/Numero de controle - Invalido cobranca partilhada");
  // The ten-character number must not leave the bank object with a larger limit, or the next title
  // would be padded to ten digits.
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 8);
  TRUDaTitulo& novo = titulo("5");
  EXPECT_EQ(novo.NossoNumero(), "00000005");  // a later remittance still uses eight digits
  EXPECT_EQ(boleto.Cedente().Conta(), "000123456789");
  // Offset 30 is column 31, just after the agency. The agency stays valid, so the account alone
  // causes the refusal.
  ret[0].replace(30, 9, "999999999");
  std::istringstream outro(Join(ret, "\r\n"));
  try {
    boleto.LerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Agência\\Conta do arquivo inválido");
  }
}

TEST_F(Banrisul, Remessa240CampoACampo) {
  boleto.Cedente().Convenio = "1234567";
  TRUDaTitulo& a = titulo("123", 100.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  // Protest falls five days after the due date and write-off ten days after it; segment P encodes
  // them as 105 and 1010.
  a.SetDataProtesto(Date{2025, 3, 15});
  a.DataBaixa = Date{2025, 3, 20};
  TRUDaTitulo& b = titulo("124", 50.5);
  b.ValorMoraJuros = rtl::Decimal::fromDouble(0.2);
  b.DataMoraJuros = Date{2025, 3, 11};
  // Segment R appears for the first title, which has a fine, and not for the second. Record
  // positions after it shift accordingly, so the second title's segment P is at index 5.
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 2);
  ASSERT_EQ(l.size(), 9u);  // 2 headers, P Q R, P Q, 2 trailers
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  conferir(l[0], {{1, 17, "04100000" + std::string(9, ' ')}, {18, 15, "2" "11222333000181"}, {33, 13, "0000001234567"},
                  {53, 20, "0" "0100" " " "000123456789" "0" " "}, {103, 30, PadRight("BANRISUL", 30)},
                  {158, 14, "000002" "040" "00000"}},
           "header de arquivo");
  conferir(l[1], {{1, 17, "04100011R0100020 "}, {74, 30, PadLeft("Auto Peças Silva Ltda", 30)}, {200, 8, "00000000"}},
           "header de lote");
  conferir(l[2], {{1, 17, "0410001300001P 01"}, {38, 10, "00000123" + asbace("00000123")}, {58, 5, "11020"},
                  {107, 11, "02N21022025"}, {118, 24, std::string(24, '0')}, {221, 7, "105" "1" "010"},
                  {228, 13, "09" + std::string(10, '0') + " "}},
           "segmento P");
  EXPECT_EQ(a.Instrucao2, "1");
  conferir(l[3], {{1, 17, "0410001300002Q 01"}, {18, 16, "1" "000011144477735"}, {129, 8, "01310100"}}, "segmento Q");
  conferir(l[4], {{1, 17, "0410001300003R 01"}, {66, 24, "2" "11032025" "000000000000200"}}, "segmento R");
  // The interest of 0.20 from 11 March fills columns 118 to 141, which are zeros for the first
  // title. Without protest or write-off dates, column 221 holds zeros followed by blanks.
  conferir(l[5], {{1, 17, "0410001300004P 01"}, {118, 24, "1" "11032025" "000000000000020"}, {221, 7, "000" " " "   "}},
           "segundo segmento P");
  // Seven records are the lot header, five segments and this trailer; the file trailer adds its
  // own two for nine. The amount is the sum of both titles, 150.50.
  conferir(l[7], {{1, 46, "04100015" + std::string(9, ' ') + "000007" "000002" "00000000000015050"},
                  {47, 77, std::string(77, '0')}},
           "trailer de lote");
  conferir(l[8], {{1, 29, "04199999" + std::string(9, ' ') + "000001" "000009"}}, "trailer de arquivo");
  // The count of R segments is back at zero after the file is written, so it does not carry into
  // the next one.
  EXPECT_EQ(banco().FiQtdSegmentoR, 0);
  // The first title still has its protest date; with 7 as second instruction the generation stops
  // with an exception.
  boleto.ListadeBoletos()[0].Instrucao2 = "7";
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c240, 2), ERUDaBoletoException);
}

TEST_F(Banrisul, Retorno240IdaEVolta) {
  TStringList ret = {
      registro(240, {{1, "04100000"}, {18, "2"}, {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000002"}}),
      registro(240, {{1, "04100011R"}, {20, "11222333000181"}, {54, "00100" " " "000123456789" "0"}, {200, "13032025"}}),
      registro(240, {{1, "0410001300001T AB"}, {38, "00000123"}, {58, "1" "NF-1001"}, {74, "10032025" "000000000010000"},
                     {133, "1" "0000" "11144477735" "JOSE"}, {214, "02"}}),
      registro(240, {{1, "0410001300002U AB"}, {93, "000000000010000"}, {138, "12032025" "13032025"}}),
      registro(240, {{1, "04100015"}}),
      registro(240, {{1, "04199999"}})};
  lerRetorno(ret, false);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  // The occurrence code here is the letters AB, so the reader cannot treat this field as a number.
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoEmTransito);
  EXPECT_EQ(t.NossoNumero(), "00000123");
  EXPECT_EQ(Trim(t.SeuNumero), "NF-1001");
  EXPECT_EQ(t.ValorRecebido.raw(), 1000000);
  // Segment U carries two dates, 12 March at column 138 and 13 March at column 146; the credit
  // date is the second.
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"02"}));
  // This date belongs to the whole file and comes from column 200 of the lot header, not from a
  // title.
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  // In this layout the account is checked in the lot header. Offset 59 is column 60, the start of
  // the twelve account digits.
  ret[1].replace(59, 12, "000999999999");
  std::istringstream outro(Join(ret, "\r\n"));
  try {
    boleto.LerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    // A wrong account surfaces here as the general reading failure that names the bank, unlike the
    // specific agency and account message of CNAB 400.
    EXPECT_STREQ(e.what(), "Não foi possível realizar a leitura do arquivo de retorno \"\" do(a) BANRISUL");
  }
}

}  // namespace
}  // namespace boleto
