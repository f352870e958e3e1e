// Caixa Econômica Federal: wallets and modalities, nosso-número and beneficiary digits,
// barcode, code tables, CNAB 240 (P, Q, R, S) and CNAB 400 (1, 2) remittances and returns.

#include "boleto/banks/RUDaCaixaEconomica.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 9..2 from the right, the remainder itself, 10 written 0.
std::string dvCaixa(const std::string& s) {
  // For 14000000000000123 the products are 27, 16 and 7 for the last three digits, 8 for the 4 and
  // 9 for the 1: 67 in all, remainder 1, digit 1. The weights repeat after eight digits.
  int soma = 0, peso = 9;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 2 ? 9 : peso - 1;
  }
  const int r = soma % 11;
  return r == 10 ? "0" : std::to_string(r);
}

// Fixes agency, account and a six-digit beneficiary code, and hides the base versions of banco()
// and titulo() with ones suited to this bank. The expected texts below are built on these values.
class Caixa : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobCaixaEconomica, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("1234");
    // With the agency digit empty, the CNAB 240 records are expected to carry 0 in its place,
    // after 01234.
    c.AgenciaDigito = "";
    c.SetConta("5678");
    c.ContaDigito = "9";
    // Six digits leave room for a check digit: 123456 is completed to 1234560 in the barcode and
    // in several CNAB 240 fields.
    c.CodigoCedente = "123456";
  }
  // The cast gives access to members of the concrete class, such as LayoutVersaoArquivo. It is
  // unchecked and holds because SetUp selects Caixa before a test can call it.
  TRUDaCaixaEconomica& banco() { return static_cast<TRUDaCaixaEconomica&>(boleto.Banco().BancoClass()); }
  // Wallet RG unless a case names another, always issued by the assignor.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10},
                      const std::string& carteira = "RG") {
    // The base method has to be named in full, since this one hides it, and it takes the wallet
    // first, not the number.
    TRUDaTitulo& t = FixtureBanco::titulo(carteira, nn, valor, vencimento);
    t.CarteiraEnvio = TRUDaCarteiraEnvio::tceCedente;
    return t;
  }
};

// The two digits of the modality are chosen separately: wallet RG gives 1 and SR gives 2, then
// issue by the assignor gives 4 and by the bank gives 1.
TEST_F(Caixa, ModalidadeDigitosECampos) {
  TRUDaTitulo& t = titulo("123");
  EXPECT_EQ(banco().DefineModalidade(t), "14");
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), "1");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "14000000000000123-1");
  t.SetCarteira("SR");
  t.CarteiraEnvio = TRUDaCarteiraEnvio::tceBanco;
  EXPECT_EQ(banco().DefineModalidade(t), "21");
  // The modality enters the sum, so the same number 123 changes its digit: with 21 in front the
  // products add up to 70, whose remainder by 11 is 4.
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), "4");
  EXPECT_EQ(banco().CalcularDVCedente(), "0");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "1234/123456-0");
  // The wallet is compared with its case, so lower-case rg is refused like an unknown one. The
  // message includes the line break and the quotation marks.
  t.SetCarteira("rg");
  try {
    banco().MontarCampoNossoNumero(t);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
  }
  EXPECT_THROW(banco().ModalidadeToCarteira(12), ERUDaBoletoException);
  // The remainder itself is the digit (10 written 0), checked over many numbers.
  std::set<std::string> vistos;
  // Steps of 13 take the numbers from 13 to 1027, varying several digits at a time. The set must
  // contain 0, which both remainder 0 and remainder 10 produce.
  for (int n = 1; n < 80; ++n) {
    TRUDaTitulo& x = titulo(std::to_string(n * 13));
    const std::string esperado = dvCaixa("14" + PadLeft(x.NossoNumero(), 15, '0'));
    EXPECT_EQ(banco().CalcularDigitoVerificador(x), esperado) << n;
    vistos.insert(esperado);
  }
  EXPECT_TRUE(vistos.count("0"));
}

TEST_F(Caixa, CodigoDeBarrasELinha) {
  TRUDaTitulo& exemplo = titulo("123");
  const std::string cb = banco().MontarCodigoBarras(exemplo);
  // The free field reads 1234560, 000, 1, 000, 4, 000000123 and a digit. The number is cut in
  // three, with the modality's 1 and 4 placed between the parts. The 24 digits before the last
  // weigh 198, a multiple of 11, hence the final 0.
  EXPECT_EQ(cb.substr(19), "1234560000100040000001230");
  const struct {
    const char* nn;
    double valor;
    Date vencimento;
    const char* carteira;
  } casos[] = {{"123", 123.45, Date{2025, 2, 21}, "RG"}, {"124", 123.45, Date{2025, 2, 22}, "RG"},
               {"9", 0.01, Date{2025, 2, 23}, "SR"},     {"987654321", 98765.43, Date{2026, 7, 1}, "RG"},
               {"55", 10.0, Date{2024, 12, 31}, "SR"},   {"777", 250.0, Date{2025, 3, 10}, "RG"}};
  std::set<char> gerais;
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo(c.nn, c.valor, c.vencimento, c.carteira);
    // The fixture has the assignor issue the title, so SR gives 24 here and not 21.
    const std::string n = (std::string(c.carteira) == "RG" ? "14" : "24") + PadLeft(t.NossoNumero(), 15, '0');
    // In n, places 0 and 1 are the modality and places 2 to 16 the 15-digit number, taken as 3, 3
    // and 9 digits. The expected text is put together apart from the bank class.
    const std::string corpo24 = "1234560" + n.substr(2, 3) + n.substr(0, 1) + n.substr(5, 3) + n.substr(1, 1) + n.substr(8, 9);
    // These 43 digits lack the general one: 104 and currency 9, four for the factor, ten for the
    // value in cents, 24 for the free field and its own digit. The general digit is worked out
    // over them and inserted after the fourth.
    const std::string barras = "1049" +
                               referencia::fator(c.vencimento.year, static_cast<unsigned>(c.vencimento.month),
                                                 static_cast<unsigned>(c.vencimento.day)) +
                               IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + corpo24 + dvCaixa(corpo24);
    const std::string codigo = banco().MontarCodigoBarras(t);
    EXPECT_EQ(codigo, barras.substr(0, 4) + referencia::digitoGeral(barras) + barras.substr(4)) << c.nn;
    EXPECT_EQ(banco().MontarLinhaDigitavel(codigo, &t), referencia::linhaDigitavel(codigo));
    gerais.insert(codigo[4]);
  }
  // Index 0 is the example title, so 1 and 2 are the first two cases, due on 21 and 22 February
  // 2025: the last day of factor 9999 and the first of the restarted 1000.
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[1]).substr(5, 4), "9999");
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[2]).substr(5, 4), "1000");
  EXPECT_GE(gerais.size(), 3u);
  // A 7-digit beneficiary code of the versions 107/67 goes in without its digit.
  banco().LayoutVersaoArquivo = 107;
  banco().LayoutVersaoLote = 67;
  boleto.Cedente().CodigoCedente = "1234567";
  EXPECT_EQ(banco().MontarCodigoBarras(exemplo).substr(19, 7), "1234567");
}

// The code tables depend on LayoutRemessa, even for return codes, so the test sets the layout
// first and changes it halfway. Moving a check across that change would alter its expected result.
TEST_F(Caixa, TabelasETextos) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(17), TO::toRetornoLiquidadoAposBaixaOuNaoRegistro);
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoLiquidadoAposBaixaOuNaoRegistro), "17");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(98), TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoBaixado), "09-Baixa");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaAlterarValorTitulo), "47");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaRegistrar), "01");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(48), TO::toRemessaAlterarValorMinimo);
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 8), "08-Nosso Número Inválido");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 99), "99-Código de DDD inválido");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 2), "02-Casa Lotérica");
  // A settlement reason without an entry gets the general text, with blanks around the hyphen; an
  // occurrence that has no reasons, as the abatement below, gives an empty string.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 20), "20 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoDebitoTarifas, 45),
            "45-Emissão de 2ª via de Bloqueto Cobrança Registrada");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoAbatimentoConcedido, 1), "");
  // The third character tells a real entry from the general text: 01- against 01 followed by a
  // blank. The 99 rejection codes must all have an entry in this layout.
  for (int m = 1; m <= 99; ++m)
    EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, m).substr(0, 3), IntZero(m, 2) + "-");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoOnLine), "");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(99), TO::toRetornoRegistroRecusado);
  // Under CNAB 400 the rejection text comes without its number, and a code with no entry, such as
  // 72, gives an empty string and not the general text.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 53), "“USO DA EMPRESA” obrigatório");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 72), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 5), "05 - Outros Motivos");
  // Codes without an occurrence are passed over. The others must come back unchanged from their
  // type, which would fail if two codes shared one type.
  for (int codigo = 1; codigo <= 99; ++codigo) {
    const TO tipo = banco().CodOcorrenciaToTipo(codigo);
    if (tipo == TO::toTipoOcorrenciaNenhum) continue;
    EXPECT_EQ(StrToInt(banco().TipoOcorrenciaToCod(tipo)), codigo);
  }
}

// --- CNAB 240 ----------------------------------------------------------------------------

TEST_F(Caixa, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("123", 123.45);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  // Without its own number the title is identified by the document number: segment P is expected
  // to show NF-1001 at 196.
  a.SeuNumero.clear();
  a.Sacado().Email = "jose@exemplo.com.br";
  // Segment S carries the third to fifth lines when there are five; the second title's single line
  // goes to S in another form.
  a.Mensagem = {"Primeira", "Segunda", "Terceira", "Quarta", "Quinta"};
  TRUDaTitulo& b = titulo("124", 50.0);
  // The due date is 10 March, so a protest on the 20th agrees with the ten days set next, and
  // segment P shows protest code 1 and 10 at 221.
  b.SetDataProtesto(Date{2025, 3, 20});
  b.SetDiasDeProtesto(10);
  b.Mensagem = {"Uma"};
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 6);
  ASSERT_EQ(l.size(), 12u);  // 2 headers, P Q R S, P Q R S, 2 trailers
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // The file header is checked by position, length and text: file number 000006 and layout version
  // 050 stand side by side at 158.
  conferir(l[0], {{1, 17, "10400000" + std::string(9, ' ')}, {18, 15, "2" "11222333000181"}, {33, 20, std::string(20, '0')},
                  {53, 20, "01234" "0" "1234560" "000000" "0"}, {103, 30, PadRight("CAIXA ECONOMICA FEDERAL", 30)},
                  {158, 14, "000006" "050" "00000"}, {192, 20, PadRight("REMESSA-PRODUCAO", 20)}},
           "header de arquivo");
  conferir(l[1], {{1, 17, "10400011R0100030 "}, {18, 16, "2" "011222333000181"}, {34, 20, "1234560" + std::string(13, '0')},
                  {54, 20, "01234" "0" "123456" "0000000" "0"}, {184, 8, "00000006"}},
           "header de lote");
  // Amounts are in cents over 15 places, so the daily interest of 0.50 is 50. Without a protest
  // date the code at 221 is 3, with 00 days.
  conferir(l[2], {{1, 17, "1040001300001P 01"}, {18, 23, "01234" "0" "1234560" "0000000000"},
                  {41, 17, "14" "000000000000123"}, {58, 5, "11220"}, {63, 15, PadRight("NF-1001", 11) + "    "},
                  {78, 23, "10032025" "000000000012345"}, {101, 9, "00000" "0" "02" "N"}, {110, 9, "20022025" "1"},
                  {119, 23, "11032025" "000000000000050"}, {142, 9, "0" "00000000"},
                  {196, 25, PadRight("NF-1001", 25)}, {221, 7, "3" "00" "1" "000"}, {228, 13, "09" + std::string(10, '0') + " "}},
           "segmento P");
  conferir(l[3], {{1, 17, "1040001300002Q 01"}, {18, 16, "1" "000011144477735"}, {129, 8, "01310100"},
                  {154, 16, "0" + std::string(15, '0')}, {210, 3, "   "}},
           "segmento Q");
  // The fine is written as a percentage, 2.00 giving 200 after code 2, and the second and third
  // discounts are zeros. The e-mail keeps its lower case.
  conferir(l[4], {{1, 17, "1040001300003R 01"}, {18, 48, "0" + std::string(23, '0') + "0" + std::string(23, '0')},
                  {66, 24, "2" "11032025" "000000000000200"}, {180, 50, PadRight("jose@exemplo.com.br", 50)}},
           "segmento R");
  // Form 3 at position 18 holds five places of 40 characters; with three lines to print, the last
  // two places stay blank.
  conferir(l[5], {{1, 18, "1040001300004S 013"},
                  {19, 200, PadRight(PadRight("Terceira", 40) + PadRight("Quarta", 40) + PadRight("Quinta", 40), 200)}},
           "segmento S de cinco linhas");
  conferir(l[6], {{9, 6, "00005P"}, {221, 7, "1" "10" "2" "000"}}, "segmento P com protesto");
  // One line uses form 2, with 00 before a text of 140 characters and 00 after it.
  conferir(l[9], {{1, 20, "1040001300008S 012" "00"}, {21, 142, PadRight("Uma", 140) + "00"}}, "segmento S de uma linha");
  // Ten records are the batch header, eight segments and this trailer; 17345 is 123.45 plus 50.00
  // in cents. The file trailer below counts the two file records as well, 12.
  conferir(l[10], {{1, 46, "10400015" + std::string(9, ' ') + "000010" "000002" "00000000000017345"}}, "trailer de lote");
  conferir(l[11], {{1, 29, "10499999" + std::string(9, ' ') + "000001" "000012"}}, "trailer de arquivo");
  // A second generation from the same object must give the same totals, so counters and sums have
  // to start from zero for each file.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c240, 6)[10], 18, 29), "000010" "000002" "00000000000017345");
}

TEST_F(Caixa, Retorno240IdaEVolta) {
  titulo("123", 123.45);
  // Records go in pairs: T opens a title, and U and W add to the latest one. The first U, worth
  // 999.99, comes before any T and must leave no trace in the title read after it.
  TStringList ret = {
      registro(240, {{1, "10400000"}, {18, "2" "11222333000181"}, {53, "01234" "0" "12345" "6"}, {73, "AUTO PECAS"},
                     {143, "2"}, {158, "000006" "050"}}),
      registro(240, {{1, "10400011R"}, {18, "2" "011222333000181"}, {192, "12032025" "13032025"}}),
      registro(240, {{1, "1040001300001U 06"}, {93, "000000000099999"}}),  // before any T: ignored
      registro(240, {{1, "1040001300002T 06"}, {40, "14" "000000000000123"}, {59, "NF-1001"},
                     {74, "10032025" "000000000012345" "000" "01234"}, {106, "PARC-01"},
                     {133, "1" "000011144477735" "JOSE DA SILVA"}, {199, "000000000000250" "02" "01"}}),
      registro(240, {{1, "1040001300003U 06"}, {93, "000000000012345"}, {138, "12032025" "13032025"}}),
      registro(240, {{1, "1040001300004T 03"}, {40, "14" "000000000000124"}, {214, "08"}}),
      registro(240, {{1, "1040001300005W 03"}, {29, "09"}}),
      registro(240, {{1, "10400015"}}),
      registro(240, {{1, "10499999"}})};
  std::string texto;
  // Trailing blanks are cut to imitate files whose lines were shortened, so the reader must cope
  // with records under 240 characters.
  for (const auto& l : ret) texto += TrimRight(l) + "\r\n";
  std::istringstream in(texto);
  boleto.Cedente().TipoInscricao = TRUDaPessoaCedente::pJuridica;
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.NumeroArquivo, 6);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  // The list held a title before the reading, and the count is still the two T records of the
  // file.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "000000000000123");
  EXPECT_EQ(a.Carteira(), "RG");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // Columns 214 and 216 of the settled title hold 02 and 01, read as the place and the form of
  // payment. Banco is expected to be 104 although the record has 000 after its value.
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "Casa Lotérica");
  EXPECT_EQ(a.Liquidacao.FormaPagto, "Dinheiro");
  EXPECT_EQ(a.Liquidacao.Banco, 104);
  EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(a.Sacado().NomeSacado.substr(0, 13), "JOSE DA SILVA");
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The first reason comes from column 214 of the T record and loses its leading zero; the second
  // comes from column 29 of the W record and keeps it. Both find their text.
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"8", "09"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"08-Nosso Número Inválido", "09-Nosso Número Duplicado"}));
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pJuridica);
  // Another beneficiary code is refused while the flag is off.
  ret[0].replace(58, 6, "999999");
  std::istringstream outro(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outro), ERUDaBoletoException);
}

// --- CNAB 400 ----------------------------------------------------------------------------

TEST_F(Caixa, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("123", 150.0);
  // The fine is given as a percentage but this layout writes an amount: 2% of 150.00 is 3.00,
  // expected as 0000000300 at 358.
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.1);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.SetDataProtesto(Date{2025, 3, 20});
  a.Mensagem = {"Primeira linha"};
  TRUDaTitulo& b = titulo("124", 50.0);
  // 9 April is 30 days after the due date of 10 March. The detail turns the date into that count,
  // 30 at 392, and into instruction 02 at 157.
  b.DataBaixa = Date{2025, 4, 9};
  b.ValorDesconto = rtl::Decimal::fromInt(1);
  // This discount date is expected as 777777 at 174 and not as 010599; a title with no discount
  // has zeros there.
  b.DataDesconto = Date{1999, 5, 1};
  // The title's own number 124 is therefore left out, and the record shows 11 followed by fifteen
  // zeros.
  b.CarteiraEnvio = TRUDaCarteiraEnvio::tceBanco;  // modality 11: the bank numbers the title
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 6);
  // Only the first title has a message, and it gets a record of its own after the detail, which
  // makes five.
  ASSERT_EQ(l.size(), 5u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0], {{1, 46, "01REMESSA01COBRANCA       " "1234" "123456 " + std::string(9, ' ')},
                  {77, 18, "104C ECON FEDERAL "}, {95, 6, FormatDate(Date{2025, 3, 14}, "ddmmyy")}, {101, 3, "   "},
                  {390, 11, "00006" "000001"}},
           "header");
  conferir(l[1], {{1, 31, "1" "02" "11222333000181" "1234" "123456" "20" "00"}, {32, 25, PadRight("PARC-01", 25)},
                  {57, 17, "14" "000000000000123"}, {74, 11, "    " "110325" "0"}, {107, 4, "0101"},
                  {111, 10, "NF-1001   "}, {121, 19, "100325" "0000000015000"}, {140, 8, "10400000"}, {148, 3, "01N"},
                  {157, 4, "0100"}, {161, 13, "0000000000010"}, {174, 6, "000000"}, {219, 16, "01" "00011144477735"},
                  {275, 40, PadRight("RUA DAS FLORES, 12 ", 40)}, {327, 8, "01310100"}, {352, 16, "110325" "0000000300"},
                  {390, 11, "00" "10" "1" "000002"}},
           "detalhe com multa e protesto");
  // Generating the file writes the protest instruction back into the title, so the object is
  // changed by the call.
  EXPECT_EQ(a.Instrucao1, "01");
  // The message record repeats the assignor and the bank's number, so it can be matched to its
  // title, and prints the text in capitals.
  conferir(l[2], {{1, 28, "2" "02" "11222333000181" "1234" "123456 "}, {57, 17, "14" "000000000000123"},
                  {107, 4, "0101"}, {140, 43, "104" + PadRight("PRIMEIRA LINHA", 40)}, {395, 6, "000003"}},
           "mensagens");
  conferir(l[3], {{57, 17, "11" + std::string(15, '0')}, {28, 2, "20"}, {84, 1, "1"}, {157, 4, "0200"},
                  {174, 6, "777777"}, {392, 9, "30" "1" "000004"}},
           "detalhe com baixa");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
}

TEST_F(Caixa, Retorno400IdaEVolta) {
  // Details are accepted with 7 or 1 in the first column. Modality 14 is read as wallet RG and 24
  // as SR, and the reason at column 80 is ignored when it is 00.
  TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "1234" "123456"}, {47, "AUTO PECAS"}, {77, "104"},
                     {95, "120325"}, {390, "00006"}}),
      registro(400, {{1, "7"}, {32, "PARC-01"}, {57, "14" "000000000000123"}, {80, "00"}, {109, "21" "120325"},
                     {117, "NF-1001"}, {147, "100325" "0000000012345"}, {254, "0000000012345"}, {294, "130325"}}),
      registro(400, {{1, "1"}, {57, "24" "000000000000124"}, {80, "25"}, {109, "99"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret, false);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "000000000000123");
  EXPECT_EQ(a.Carteira(), "RG");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(b.Carteira(), "SR");
  EXPECT_EQ(b.MotivoRejeicaoComando, (std::vector<std::string>{"25"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Dígito do Nosso Número não confere"}));
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 15);
  // Index 30 is position 31, right after the agency in the header. The refused file must leave the
  // configured code untouched, as the last check confirms.
  ret[0].replace(30, 6, "654321");
  std::istringstream outro(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outro), ERUDaBoletoException);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "123456");
}

}  // namespace
}  // namespace boleto
