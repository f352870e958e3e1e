// Banco Alfa: title number digit over wallet and number, barcode free field, printed
// fields, the CNAB 400 detail and message records under the base header and trailer, the
// CNAB 240 remittance it refuses, returns through the base reader with the agency in four
// positions and this bank's code tables.
#include "boleto/banks/RUDaBancoAlfa.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Fixture for the remittance, bar code and table tests. Expected values are built here from
// literals and the referencia helpers, apart from the bank class, so a wrong rule in the class
// cannot confirm itself.
class Alfa : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoAlfa);
    // Written in mixed case on purpose to the tests' benefit: the header record is expected to
    // carry it as AUTO PECAS SILVA LTDA.
    boleto.Cedente().Nome = "Auto Pecas Silva Ltda";
    boleto.Cedente().Operacao = "OP1234";
  }
  // The cast is unchecked, so it holds only while the collection type configured in SetUp is
  // cobBancoAlfa. A test that configures another bank must not call banco().
  TRUDaBancoAlfa& banco() { return static_cast<TRUDaBancoAlfa&>(boleto.Banco().BancoClass()); }
  // What the bank computes the digit over: "00" for the wallets 11, 21, 31 and 41, else
  // the wallet, then the number in 11 digits.
  static std::string baseDigito(const std::string& carteira, const std::string& nn) {
    const bool zeros = carteira == "11" || carteira == "21" || carteira == "31" || carteira == "41";
    // The number may have at most 11 digits, because the subtraction is unsigned and would wrap
    // around for a longer one. Wallet 11 with number 123 gives "00" + "00000000123", while wallet
    // 09 gives "09" + "00000000123".
    return (zeros ? std::string("00") : carteira) + std::string(11 - nn.size(), '0') + nn;
  }
};

TEST_F(Alfa, DigitoDoNossoNumeroCodigoDeBarrasECampos) {
  // The worked examples: remainders 5, 2, 1 and 0.
  struct {
    const char* carteira;
    const char* nn;
    const char* digito;
  } exemplos[] = {{"11", "123", "6"}, {"09", "123", "9"}, {"11", "6", "0"}, {"11", "14", "0"}};
  // Weights run 2 to 7 from the right and start again. For 11/123 the sum is 3*2 + 2*3 + 1*4 = 16,
  // remainder 5, digit 11 - 5 = 6. Wallet 09 adds 9*7 = 63, so 79 leaves 2 and the digit is 9.
  // Number 6 sums to 12, remainder 1, and number 14 sums to 11, remainder 0; both would give a
  // two-digit result and become "0".
  for (const auto& e : exemplos) {
    TRUDaTitulo& t = titulo(e.carteira, e.nn);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), e.digito) << e.carteira << "/" << e.nn;
  }
  // Index 0 is still the first example, 11/123, since later titles do not displace it. The printed
  // number has 10 digits, although the check digit is computed over 11.
  EXPECT_EQ(banco().MontarCampoNossoNumero(boleto.ListadeBoletos()[0]), "0000000123-6");

  std::set<std::string> digitos, gerais;
  // The first two dates stand on either side of the FEBRABAN due date factor's turn from 9999 on
  // 21 February 2025 back to 1000 the next day, so both ranges of the factor reach the bar code.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2026, 7, 1}};
  const char* carteiras[] = {"11", "21", "09", "41", "31", "06"};
  // The largest number is 59 * 7919 = 467221, six digits, which keeps the padding counts below
  // positive. The wallet follows n % 6 and the due date n % 4, so the pairs vary from one step to
  // the next.
  for (int n = 1; n < 60; ++n) {
    const std::string carteira = carteiras[n % 6];
    const std::string nn = std::to_string(n * 7919);
    TRUDaTitulo& t = titulo(carteira, nn, 7.5 * n, vencimentos[n % 4]);
    const std::string dv = referencia::dv11(baseDigito(carteira, nn), 7);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << carteira << "/" << nn;
    digitos.insert(dv);
    // The free field must come to 25 characters: agency 4, wallet 2, number 10, digit 1, account 7
    // and a fixed zero. For n = 1 it is 3064, 21, 0000007919, the digit, 1234567 and 0. The real
    // wallet is written here even where the digit was computed over "00".
    const std::string livre = "3064" + carteira + std::string(10 - nn.size(), '0') + nn + dv + "1234567" + "0";
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("025", t, livre)) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    // Index 4 is the fifth position of the bar code, its general check digit.
    gerais.insert(cb.substr(4, 1));
  }
  // Guards on the sweep itself: without a title whose digit is "0", or with too few different
  // general digits, the comparisons above could pass without touching those cases.
  EXPECT_TRUE(digitos.count("0"));
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_EQ(banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), "3064/12345678");
  EXPECT_EQ(banco().LocalPagamento(), "Pagável em qualquer Banco, mesmo após o vencimento.");

  // A five-digit agency gives its first four digits to the free field and the printed field.
  boleto.Cedente().SetAgencia("12345");
  TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  // The free field starts at index 19, because it is the last 25 of the 44 positions.
  EXPECT_EQ(banco().MontarCodigoBarras(a).substr(19, 4), "1234");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(a), "1234/12345678");

  // A slip the bank numbers: zeros and digit 0 in the free field.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  // Title 0 still has the number 123, so the zeros come from the emission setting and not from an
  // empty number. Agency 1234 is left over from the step above.
  EXPECT_EQ(banco().MontarCodigoBarras(a).substr(19), "1234" "11" "0000000000" "0" "1234567" "0");
}

TEST_F(Alfa, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("11", "123", 123.45);
  pagadorOficina(a, "80010-000");
  a.Sacado().Complemento = "Sala 2";
  a.Sacado().SacadoAvalista().CNPJCPF = "111.444.777-35";
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Avalista";
  // Five days after the due date of 10 March, which the detail record shows as instruction 06
  // followed by the term 05 at position 157.
  a.SetDataProtesto(Date{2025, 3, 15});
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.ValorDesconto = rtl::Decimal::fromDouble(1.25);
  a.DataDesconto = Date{2025, 3, 5};
  a.ValorAbatimento = rtl::Decimal::fromDouble(2.0);
  // Daily interest, discount and this value are written in cents: 0.1 becomes 0000000010 in the
  // ten positions from 83.
  a.Adicionais().ValorDescontoAntDia = rtl::Decimal::fromDouble(0.1);
  a.EspecieDoc = "DM";
  a.CarteiraEnvio = TRUDaCarteiraEnvio::tceCedente;
  // A single message line produces no message record. Title b has three lines and gets one, which
  // carries its second and third lines.
  a.Mensagem = {"Uma linha só"};
  TRUDaTitulo& b = titulo("09", "14", 50.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarVencimento;
  b.EspecieDoc = "CH";
  b.Aceite = TRUDaAceiteTitulo::atSim;
  b.CarteiraEnvio = TRUDaCarteiraEnvio::tceBanco;
  b.Mensagem = {"Linha um", "Não receber após 30 dias", "Juros de 1% ao mês"};

  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  // Header, detail of a, detail of b, the message record of b and the trailer.
  ASSERT_EQ(l.size(), 5u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  EXPECT_EQ(l[0], registro(400, {{1, "01REMESSA01COBRANCA       00000000000004271234AUTO PECAS SILVA LTDA"},
                                 {77, "025BANCO ALFA S.A.140325"}, {108, " 320000007"}, {395, "000001"}}));
  const std::string dvA = referencia::dv11(baseDigito("11", "123"), 7);
  // The agency is padded to five digits, 03064, and the masks of the postal code and of the CPF
  // are dropped, with the CPF padded to 15 digits. The complement is joined to the street, and the
  // sender's choice of who mails the slip gives 2 at position 93.
  EXPECT_EQ(l[1], registro(400, {{1, "1"}, {21, "0" "011" "03064" "1234567" "8" "PARC-01"},
                                 {63, "025" "00000" "00000000123" + dvA + "0000000010" "2" " " "OP1234"},
                                 {109, "01" "NF-1001   " "100325" "0000000012345" "000" "00000" "01" "N" "200225"
                                       "0605" "0000000000050" "050325" "0000000000125" "0000000000000"
                                       "0000000000200" "02" "11444777000161" "OFICINA CENTRAL"},
                                 {275, "RUA A 5 SALA 2"}, {327, "80010000" "000011144477735"},
                                 {352, "MARIA AVALISTA"}, {395, "000002"}}));
  // Wallet 09 enters the sum as it stands: 4*2 + 1*3 + 9*7 = 74, remainder 8, digit 3, so the
  // field reads 000000000143.
  const std::string dvB = referencia::dv11(baseDigito("09", "14"), 7);
  Campo detalheB[] = {{22, 3, "009"}, {71, 12, "00000000014" + dvB}, {93, 1, "1"}, {109, 2, "06"},
                      {148, 3, "05A"}, {157, 4, "0000"}, {174, 6, "000000"}, {395, 6, "000003"}};
  // Just the columns where b departs from a are compared: the occurrence, species with acceptance,
  // mailing code, and the protest term and discount date, which are zeros because b sets neither.
  for (const auto& c : detalheB) EXPECT_EQ(col(l[2], c.pos, c.len), c.valor) << "detalhe b, posição " << c.pos;
  // The message record repeats wallet, agency, account and number to tie it to its title, and
  // takes a sequence number of its own, so the trailer is 5 and not 4. Accents are removed and
  // letters raised to capitals.
  EXPECT_EQ(l[3], registro(400, {{1, "2" "NAO RECEBER APOS 30 DIAS"}, {82, "JUROS DE 1% AO MES"},
                                 {367, "009" "03064" "1234567" "8" "00000000014" + dvB + "000004"}}));
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
}

TEST_F(Alfa, RemessaCasosDosCampos) {
  // Species, the bank-numbered slip and a due date of 0.
  TRUDaTitulo& t = titulo("21", "77");
  struct {
    const char* especie;
    const char* codigo;
  } especies[] = {{"DM", "01"}, {"NP", "02"}, {" RC ", "03"}, {"NS", "04"}, {"CH", "05"}, {"DS", "99"}, {"", "99"}};
  // Blanks around the species are ignored, as " RC " shows, and a species without a code of its
  // own, such as DS, gives 99.
  for (const auto& e : especies) {
    t.EspecieDoc = e.especie;
    EXPECT_EQ(banco().DefineEspecieDoc(t), e.codigo) << e.especie;
  }
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  t.SetVencimento(Date{});
  TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 3u);
  // Number and digit are both zeros: the 77 set on the title must not reach the file when the bank
  // does the numbering.
  EXPECT_EQ(col(l[1], 71, 12), "000000000000");
  EXPECT_EQ(col(l[1], 121, 6), "000000");

  // Wallet 21 computes the digit over "00" and the number.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbCliEmite;
  // 7*2 + 7*3 = 35 leaves 2, so the digit is 9. The emission setting has to be put back first, as
  // it is shared by every title of the assignor.
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), referencia::dv11("00" "00000000077", 7));

  // A protest term that does not fit its two digits is refused, not cut; so is a write-off term.
  t.SetVencimento(Date{2025, 3, 10});
  // 113 days after the due date of 10 March, too many for the two-digit field.
  t.SetDataProtesto(Date{2025, 7, 1});
  std::ostringstream recusada;
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  try {
    boleto.GerarRemessaStream(8, recusada);
    FAIL() << "prazo de protesto cortado";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_NE(std::string(e.what()).find("Dias de protesto acima de 99"), std::string::npos) << e.what();
  }
  // The upper limit itself is accepted and fills the field as 06 plus 99.
  t.SetDataProtesto(Date{2025, 6, 17});  // 99 days
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400)[1], 157, 4), "0699");
  // Cleared so that the refusal below can come only from the write-off term, 175 days after the
  // due date.
  t.SetDataProtesto(Date{});
  t.DataBaixa = Date{2025, 9, 1};
  EXPECT_THROW(remessa(TRUDaLayoutRemessa::c400), ERUDaBoletoException);
  // Cleared as well, so that the term cannot be what stops the CNAB 240 file.
  t.DataBaixa = Date{};

  try {
    remessa(TRUDaLayoutRemessa::c240);
    FAIL() << "remessa CNAB 240 escrita";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
}

// Adds builders for return records whose agency, account and assignor code agree with the
// configured assignor by default; a test changes one argument to make a file that does not match.
class AlfaRetorno : public Alfa {
 protected:
  std::string header(const std::string& banco = "025") const {
    return registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000004271234"}, {47, "AUTO PECAS SILVA LTDA"},
                          {77, banco}, {95, "120325"}, {109, "00007"}});
  }
  static std::string detalhe(const std::string& ocorrencia, const std::string& motivos, const std::string& nn,
                             const std::string& conta = "1234567") {
    // The agency sits in four digits from position 26, followed by the account at 30 and its digit
    // at 37. Reasons are packed from position 319 in pairs of digits, and the title number at 71
    // comes without its check digit.
    return registro(400, {{1, "102" "11222333000181"}, {26, "3064" + conta + "8"}, {38, "PARC-01"},
                          {71, nn}, {109, ocorrencia + "120325" "NF-1001"}, {147, "100325" "0000000012345"},
                          {254, "0000000012345"}, {319, motivos}});
  }
};

TEST_F(AlfaRetorno, LeituraPeloLeitorDaBase) {
  const TStringList ret = {header(), detalhe("06", "15", "00000000123"), detalhe("03", "0765", "00000000124"),
                           detalhe("32", "77", "00000000125"), detalhe("99", "01", "00000000126"), "9"};
  for (bool cortar : {true, false}) {
    for (const char* fim : {"\r\n", "\n"}) {
      // The same file is read four times into the same object, and the count must be four after
      // each reading, so titles of an earlier reading may not pile up.
      lerRetorno(ret, cortar, fim);
      ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
      const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
      EXPECT_EQ(a.NossoNumero(), "00000000123");
      EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
      EXPECT_EQ(a.ValorRecebido, rtl::Decimal::fromDouble(123.45));
      EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"15- Titulo pago com cheque"}));
      const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
      EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
      // "0765" is two reasons, 07 and 65, in file order. The blanks after them add no entries.
      EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
                (std::vector<std::string>{"07– Agência/conta/Digito - |Inválido", "65– Título rejeitado na operação - Cevar."}));
      EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando,
                (std::vector<std::string>{"77- Transferência para desconto não permitida para a carteira"}));
      // An occurrence the table lacks is read as another occurrence, the file goes on.
      EXPECT_EQ(boleto.ListadeBoletos()[3].OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
      EXPECT_EQ(boleto.ListadeBoletos()[3].DescricaoMotivoRejeicaoComando,
                (std::vector<std::string>{"01 - Outros Motivos"}));
      // The return has four agency digits and the remittance five, so a reading must leave the
      // size at 5 for whatever is written next.
      EXPECT_EQ(banco().TamanhoAgencia, 5);
    }
  }
  // A short file and a header alone.
  lerRetorno({header(), "9"});
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(banco().TamanhoAgencia, 5);
}

TEST_F(AlfaRetorno, ArquivoDeOutroCedenteOuBancoRecusado) {
  // Another bank's file, another account: refused, and the agency size is the remittance's again.
  struct {
    TStringList linhas;
    const char* mensagem;
  } casos[] = {{{header("237"), detalhe("06", "", "00000000123"), "9"}, "banco diferente"},
               {{header(), detalhe("06", "", "00000000123", "7654321"), "9"}, "não correspondem aos dados do Cedente"}};
  for (const auto& c : casos) {
    try {
      lerRetorno(c.linhas);
      FAIL() << c.mensagem;
    } catch (const ERUDaBoletoException& e) {
      EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
    }
    // Checked after the catch, since the size must be restored when the reading ends in an
    // exception too.
    EXPECT_EQ(banco().TamanhoAgencia, 5);
  }
  // The refused file with account 7654321 has not altered the assignor.
  EXPECT_EQ(boleto.Cedente().Conta(), "1234567");
  // Read for the file's assignor, the file's account replaces the configured one.
  boleto.LeCedenteRetorno = true;
  // The very lines refused above are now accepted, so the setting alone decides between comparing
  // the account and taking it over.
  lerRetorno(casos[1].linhas);
  EXPECT_EQ(boleto.Cedente().Conta(), "7654321");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

TEST_F(Alfa, TabelasDeCodigos) {
  struct {
    TO tipo;
    const char* cod;
    const char* texto;
  } retorno[] = {{TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
                 {TO::toRetornoLiquidadoPorConta, "07", "07-Liquidação por conta"},
                 {TO::toRetornoTituloEmSer, "11", "11-Em Ser – Arquivo de títulos pendentes"},
                 {TO::toRetornoInstrucaoRejeitada, "32", "32-Instrução Rejeitada"},
                 {TO::toRetornoCancelamentoDadosRateio, "69", "69-Cancelamento dos dados do rateio"},
                 {TO::toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"}};
  for (const auto& c : retorno) {
    EXPECT_EQ(banco().TipoOcorrenciaToCod(c.tipo), c.cod);
    EXPECT_EQ(banco().TipoOcorrenciaToDescricao(c.tipo), c.texto);
    // This type also gives 02, but 02 reads back as toRetornoRegistroConfirmado, so the mapping
    // cannot be reversed for it.
    if (c.tipo != TO::toRetornoOutrasOcorrencias) {
      EXPECT_EQ(banco().CodOcorrenciaToTipo(static_cast<int>(StrToIntDef(c.cod, 0))), c.tipo);
    }
  }
  EXPECT_EQ(banco().CodOcorrenciaToTipo(29), TO::toRetornoOutrasOcorrencias);

  struct {
    TO tipo;
    const char* cod;
  } remessaCodigos[] = {{TO::toRemessaBaixar, "02"},
                        {TO::toRemessaAlterarExclusivoCliente, "07"},
                        {TO::toRemessaAlterarNumeroTituloBeneficiario, "08"},
                        {TO::toRemessaNaoProtestar, "10"},
                        {TO::toRemessaSustarProtestoBaixarTitulo, "18"},
                        {TO::toRemessaSustarProtestoManterCarteira, "19"},
                        {TO::toRemessaAlterarOutrosDados, "31"}};
  for (const auto& c : remessaCodigos) {
    EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(c.tipo), c.cod);
    EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(static_cast<int>(StrToIntDef(c.cod, 0))), c.tipo);
  }
  // Types without a remittance code fall back to 01, and unknown codes read as toRemessaRegistrar,
  // so a missing table entry shows up as a plain registration and not as an error.
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaRegistrar), "01");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaProtestoFinsFalimentares), "01");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(3), TO::toRemessaRegistrar);

  struct {
    TO tipo;
    int codigo;
    const char* texto;
  } motivos[] = {{TO::toRetornoBaixadoInstAgencia, 0, "00- Baixado conforme instrucoes na agencia"},
                 {TO::toRetornoBaixadoViaArquivo, 10, "10- Baixa comandada pelo cliente"},
                 {TO::toRetornoBaixaRejeitada, 77, "77- Transferencia para desconto nao permitido para a carteira"},
                 {TO::toRetornoDebitoTarifas, 3, "03- Tarifa de sustação"},
                 {TO::toRetornoDebitoTarifas, 4, "04- Tarifa de protesto"},
                 {TO::toRetornoDebitoTarifas, 8, "08- Custas de protesto"},
                 {TO::toRetornoLiquidado, 15, "15- Titulo pago com cheque"},
                 {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, 15, "15- Pago com cheque"},
                 {TO::toRetornoLiquidadoEmCartorio, 15, "15- Pago com cheque"},
                 {TO::toRetornoRegistroConfirmado, 0, "00-Ocorrencia aceita"},
                 {TO::toRetornoRegistroRecusado, 2, "02– Código do registro detalhe inválido"},
                 {TO::toRetornoRegistroRecusado, 65, "65– Título rejeitado na operação - Cevar."},
                 {TO::toRetornoAlteracaoOutrosDadosRejeitada, 1, "01- Código do Banco inválido"},
                 // codes outside their type's list, and a type without one
                 {TO::toRetornoBaixadoViaArquivo, 0, "00 - Outros Motivos"},
                 {TO::toRetornoDebitoTarifas, 2, "02 - Outros Motivos"},
                 {TO::toRetornoRegistroRecusado, 123, "12 - Outros Motivos"},
                 {TO::toRetornoVencimentoAlterado, 5, "05 - Outros Motivos"}};
  // The text depends on the type as well as the code: 15 reads "Titulo pago com cheque" for
  // toRetornoLiquidado but "Pago com cheque" for a registry settlement. The fallback keeps two
  // characters of the code, so 123 becomes "12 - Outros Motivos".
  for (const auto& m : motivos) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), m.texto) << m.codigo;
  // Every code of each list has a text in its list's form.
  struct {
    TO tipo;
    std::vector<int> codigos;
    // Separators differ between lists, a hyphen with or without a space or a longer dash, and the
    // comparison is exact. A new code must follow the form of its own list.
    const char* separador;
  } listas[] = {
      {TO::toRetornoAlteracaoOutrosDadosRejeitada,
       {1, 4, 5, 8, 15, 16, 17, 18, 24, 29, 30, 31, 33, 34, 38, 39, 40, 42, 60, 85}, "- "},
      {TO::toRetornoBaixadoInstAgencia, {0, 14, 15, 16, 20}, "- "},
      {TO::toRetornoBaixaRejeitada, {4, 7, 8, 10, 15, 40, 42, 60, 77, 85}, "- "},
      {TO::toRetornoDesagendamentoDebitoAutomatico, {81, 82}, "- "},
      {TO::toRetornoEntradaRejeitaCEPIrregular, {48}, "- "},
      {TO::toRetornoInstrucaoRejeitada, {1,  2,  4,  5,  7,  8,  10, 15, 16, 17, 18, 20, 21, 22, 24, 28, 29, 30, 31,
                                         33, 34, 36, 38, 39, 40, 41, 42, 45, 46, 47, 48, 50, 53, 60, 77, 85, 86}, "- "},
      {TO::toRetornoRegistroConfirmado, {0,  1,  4,  15, 17, 21, 24, 38, 39, 43, 45, 46, 47, 48, 50,
                                         53, 54, 67, 68, 69, 70, 71, 72, 73, 75, 76, 86, 89, 90}, "-"},
      {TO::toRetornoRegistroRecusado, {2,  3,  4,  5,  7,  8,  9,  10, 16, 18, 20, 21, 22, 24,
                                       38, 44, 50, 63, 65, 68, 69, 70, 71, 72, 73, 74, 75}, "– "}};
  for (const auto& l : listas)
    for (int codigo : l.codigos) {
      const std::string texto = banco().CodMotivoRejeicaoToDescricao(l.tipo, codigo);
      const std::string prefixo = IntZero(codigo, 2) + l.separador;
      EXPECT_EQ(texto.substr(0, prefixo.size()), prefixo) << codigo;
      // Requires more than three bytes after the prefix, so an entry with a code but no wording
      // fails.
      EXPECT_GT(texto.size(), prefixo.size() + 3) << codigo;
      EXPECT_EQ(texto.find("Outros Motivos"), std::string::npos) << codigo;
    }
}

}  // namespace
}  // namespace boleto
