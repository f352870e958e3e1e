// Itaú: modulo-10 nosso-número digit, barcode and digitable line, code tables and texts,
// CNAB 400 records (1, 2, 5, 61, 62, 3) and return, CNAB 240 segments and return.

#include "boleto/banks/RUDaBancoItau.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Weights 2, 1, 2, ... from the right, products above 9 summed digit by digit.
std::string dvItau(const std::string& s) { return std::string(1, referencia::modulo10(s)); }

// Fixture with an assignor at agency 57, account 12345, digit 6. Its banco, titulo and remessa
// hide the base versions of the same names, so the tests below get the concrete bank type, a
// default wallet and a fixed remittance number without repeating them. The base versions remain
// reachable through a qualified call.
class Itau : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobItau, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("57");
    c.SetConta("12345");
    c.ContaDigito = "6";
    // The agency digit stays empty, so the expected records and printed fields carry the agency as
    // plain 0057 or 00057.
    c.AgenciaDigito = "";
    c.CodigoCedente = "";
    // Deliberately unlike the 14 March expected in the CNAB 400 header: a header dated from this
    // field would fail the comparison.
    boleto.DataArquivo = Date{2025, 3, 5};
  }
  // The cast gives access to members of TRUDaBancoItau itself. It is unchecked, so it holds only
  // while SetUp selects cobItau.
  TRUDaBancoItau& banco() { return static_cast<TRUDaBancoItau&>(boleto.Banco().BancoClass()); }
  // Wallet 109 unless a case names another.
  TRUDaTitulo& titulo(const std::string& nn, double valor = 100.0, Date vencimento = Date{2025, 3, 10},
                      const std::string& carteira = "109") {
    // The base takes the wallet first, this wrapper takes it last so that it can default. The
    // qualification is required, because an unqualified titulo would find only this overload and
    // not compile.
    return FixtureBanco::titulo(carteira, nn, valor, vencimento);
  }
  // Remittance number 9, every record checked for its layout's length.
  TStringList remessa(TRUDaLayoutRemessa layout) {
    TStringList l = FixtureBanco::remessa(layout, 9);
    // The ASSERT macros need a function that returns void, so a helper that returns the list has
    // to use EXPECT. A record of wrong length is reported with its text and the test goes on.
    for (const auto& r : l) EXPECT_EQ(Len(r), layout == TRUDaLayoutRemessa::c240 ? 240u : 400u) << r;
    return l;
  }
};

TEST_F(Itau, ConstantesEDigito) {
  EXPECT_EQ(boleto.Banco().Numero(), 341);
  EXPECT_EQ(boleto.Cedente().Agencia(), "0057");
  EXPECT_NO_THROW(banco().EhObrigatorioAgenciaDV());
  TRUDaTitulo& t = titulo("1");
  // For wallet 109 the digit covers agency, account without its digit, wallet and number. Doubling
  // every second digit from the right and summing gives 44, and 6 is what is missing to reach 50.
  EXPECT_EQ(banco().DoctoDigitoNossoNumero(t), "0057" "12345" "109" "00000001");
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), "6");
  t.SetCarteira("126");
  // Wallet 126 leaves agency and account out of the calculation. Over 12600000001 the sum is 2 + 3
  // + 2 + 2 = 9, hence digit 1.
  EXPECT_EQ(banco().DoctoDigitoNossoNumero(t), "126" "00000001");
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), "1");
  for (int n = 1; n < 40; ++n) {
    TRUDaTitulo& x = titulo(std::to_string(n * 37));
    // The reference function repeats the calculation over the same twelve leading digits, so a
    // weight or carry error in the bank class shows up on some of the 39 numbers.
    EXPECT_EQ(banco().CalcularDigitoVerificador(x), dvItau("005712345109" + x.NossoNumero())) << n;
  }
}

TEST_F(Itau, CodigoDeBarrasLinhaENossoNumero) {
  struct {
    const char* nn;
    double valor;
    Date vencimento;
    const char* carteira;
  } casos[] = {{"1234", 123.45, Date{2025, 2, 21}, "109"}, {"1235", 123.45, Date{2025, 2, 22}, "109"},
               {"99999999", 0.01, Date{2025, 2, 23}, "126"}, {"42", 98765.43, Date{2026, 7, 1}, "112"},
               {"7", 10.0, Date{2024, 12, 31}, "109"},       {"500", 250.0, Date{2025, 3, 10}, "157"}};
  std::set<char> gerais;
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo(c.nn, c.valor, c.vencimento, c.carteira);
    const std::string dv = banco().CalcularDigitoVerificador(t);
    // Free field: wallet 3, number 8, its digit 1, agency 4, account 5, account digit 1 and three
    // zeros, 25 digits in total. The number's digit comes from the bank class itself, which the
    // previous test checks on its own.
    const std::string livre = std::string(c.carteira) + t.NossoNumero() + dv + "0057" "12345" "6" "000";
    // The body has 43 digits: 4 for bank and currency, 4 for the due-date factor, 10 for the
    // amount in cents and 25 for the free field. The general check digit is missing because it is
    // calculated from these.
    const std::string corpo = "3419" +
                              referencia::fator(c.vencimento.year, static_cast<unsigned>(c.vencimento.month),
                                                static_cast<unsigned>(c.vencimento.day)) +
                              IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + livre;
    const std::string cb = banco().MontarCodigoBarras(t);
    // The check digit is inserted as the fifth character, which brings the barcode to 44 digits.
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << c.nn;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), std::string(c.carteira) + "/" + t.NossoNumero() + "-" + dv);
    gerais.insert(cb[4]);
  }
  // Titles keep the order of the table. The first is due on 21 February 2025, the last day of the
  // old factor range, and the second one day later, when the factor starts again at 1000.
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[0]).substr(5, 4), "9999");
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[1]).substr(5, 4), "1000");
  // At least three different check digits are needed over the six cases, otherwise a constant
  // digit could go unnoticed.
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_EQ(banco().MontarCampoCodigoCedente(boleto.ListadeBoletos()[0]), "0057/12345-6");
}

TEST_F(Itau, EspecieEProtesto) {
  TRUDaTitulo& t = titulo("1");
  // The two layouts use separate tables. CTR is known to CNAB 240 and CT to CNAB 400, and an
  // unknown kind gives 99. Lower-case dm is recognised by the first layout but counts as unknown
  // in the second.
  struct {
    const char* especie;
    const char* c240;
    const char* c400;
  } casos[] = {{"dm", "01", "99"}, {"DM", "01", "01"}, {"CT", "99", "06"}, {"CTR", "06", "99"}, {"PS", "99", "17"}};
  for (const auto& c : casos) {
    t.EspecieDoc = c.especie;
    // DefineEspecieDoc picks its table from LayoutRemessa, so the layout has to be set before each
    // call.
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
    EXPECT_EQ(banco().DefineEspecieDoc(t), c.c240) << c.especie;
    boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
    EXPECT_EQ(banco().DefineEspecieDoc(t), c.c400) << c.especie;
  }
  // A protest date equal to the due date asks for no protest, so there is no instruction code. One
  // day later the code depends on the kind of days: 82 for business days, 81 for calendar days.
  t.SetDataProtesto(t.Vencimento());
  EXPECT_EQ(banco().InstrucoesProtestoBaixa(t), "");
  t.SetDataProtesto(Date{2025, 3, 11});
  t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  EXPECT_EQ(banco().InstrucoesProtestoBaixa(t), "82");
  t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diCorridos);
  EXPECT_EQ(banco().InstrucoesProtestoBaixa(t), "81");
}

TEST_F(Itau, TabelasETextos) {
  // The code tables depend on LayoutRemessa, so the same calls are repeated after the switch to
  // c240 below and partly give other answers.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoLiquidadoParcialmente), "07");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoParcialmente),
            "07-Liquidação Parcial – Cobrança Inteligente");
  // A type without an entry falls back to code 02, both in the code and in the description.
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(7), TO::toRetornoLiquidadoParcialmente);
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "01");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaNaoProtestar), "10");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  // In this layout partial settlement has no entry and takes the fallback 02, although it is 07 in
  // CNAB 400. Reading code 7 gives toRetornoOutrasOcorrencias for the same reason.
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoLiquidadoParcialmente), "02");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoParcialmente), "02-Entrada Confirmada");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(7), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(94), TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar);
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "10");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(10), TO::toRemessaCancelarInstrucaoProtesto);
  // Every common code reads to a type whose code and description come back to it.
  for (int codigo = 2; codigo <= 93; ++codigo) {
    const TO tipo = banco().CodOcorrenciaToTipo(codigo);
    // Unknown codes share this one type, and its own code is the fallback 02, so a round trip from
    // code 7, for example, could not return to 7.
    if (tipo == TO::toRetornoOutrasOcorrencias) continue;
    EXPECT_EQ(StrToInt(banco().TipoOcorrenciaToCod(tipo)), codigo);
    // Copy counts from 1, so this takes the two-digit code and the hyphen, such as "06-".
    EXPECT_EQ(Copy(banco().TipoOcorrenciaToDescricao(tipo), 1, 3), IntZero(codigo, 2) + "-");
  }

  // Covers codes of one to four digits with their texts, and codes outside the table. Those get
  // the generic text behind two digits of the code: 9 becomes 09 and 1234 becomes 12.
  struct {
    TO tipo;
    int codigo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoBaixaRejeitada, 9, "09 - Outros Motivos"},
      {TO::toRetornoLiquidado, 5, "05 - Outros Motivos"},
      {TO::toRetornoInstrucaoCancelada, 1234, "12 - Outros Motivos"},
      {TO::toRetornoAlegacaoDoSacado, 1313, "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"},
      {TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3988,
       "VEDADA INTIMACAO POR EDITAL PARA PROTESTO FALIMENTAR"},
      {TO::toRetornoRegistroRecusado, 4, "ESTADO -SIGLA DO ESTADO INVÁLIDA"},
      {TO::toRetornoEntradaRejeitadaCarne, 4, "ESTADO -SIGLA DO ESTADO INVÁLIDA"},
      {TO::toRetornoInstrucaoRejeitada, 26, "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
      {TO::toRetornoNegativacaoExpressaInformacional, 6049, "INFORMAÇÃO DOS CORREIOS – MUDOU-SE"},
  };
  for (const auto& c : casos) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), c.texto) << c.codigo;
  // Each code the bank lists for a group has its own text.
  const std::pair<TO, std::vector<int>> grupos[] = {
      {TO::toRetornoBaixaRejeitada, {1, 4, 5, 6, 7, 8, 10, 11}},
      {TO::toRetornoCobrancaContratual, {16, 40, 41, 42}},
      {TO::toRetornoInstrucaoNegativacaoExpressaRejeitada, {6007, 6015, 6023, 6031, 6163, 6171, 6379}},
      {TO::toRetornoRegistroConfirmado, {1, 2, 3}},
      {TO::toRetornoChequeDevolvido, {11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 28, 29, 30, 31,
                                      32, 33, 34, 35, 36, 40, 41, 42, 43, 44, 45, 48, 49}}};
  // Only the absence of the generic text is checked, so this finds a listed code that lost its
  // entry but not one whose wording changed.
  for (const auto& [tipo, codigos] : grupos)
    for (int c : codigos)
      EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(tipo, c).find("Outros Motivos"), std::string::npos) << c;
  // The code is trimmed and compared without regard to case. An unknown one gives an empty text
  // instead of the generic reason.
  EXPECT_EQ(banco().CodigoLiquidacao_Descricao(" bl "), "ITAÚ BANKLINE");
  EXPECT_EQ(banco().CodigoLiquidacao_Descricao("ZZ"), "");
}

// --- CNAB 400 ----------------------------------------------------------------------------

TEST_F(Itau, Remessa400RegistrosCampoACampo) {
  // Title a has a fine and so brings a type 2 record. Title b has an e-mail, a guarantor and a
  // second discount, which end up in a type 5 record.
  TRUDaTitulo& a = titulo("1234", 123.45);
  a.Instrucao1 = "7";
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.15);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  TRUDaTitulo& b = titulo("1235", 50.0);
  b.Sacado().Email = "jose@exemplo.com.br";
  b.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pFisica;
  // The punctuation is dropped and the eleven digits are padded to 14, giving 00052998224725 in
  // the records.
  b.Sacado().SacadoAvalista().CNPJCPF = "529.982.247-25";
  b.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  b.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(2);
  b.Adicionais().DataDesconto2 = Date{2025, 3, 1};
  // 15 March is five days after the due date, matching the day count set next. It yields
  // instruction 81 in columns 157-158 and 05 in columns 392-393.
  b.SetDataProtesto(Date{2025, 3, 15});
  b.SetDiasDeProtesto(5);
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 6u);  // header, 1 + 2, 1 + 5, trailer
  conferir(l[0], {{1, 26, "01REMESSA01COBRANCA       "}, {27, 12, "0057" "00" "12345" "6"}, {39, 8, std::string(8, ' ')},
                  {47, 30, PadRight("AUTO PEÇAS SILVA LTDA", 30)}, {77, 18, "341BANCO ITAU SA  "}, {95, 6, FormatDate(Date{2025, 3, 14}, "ddmmyy")},
                  {101, 294, std::string(294, ' ')}, {395, 6, "000001"}},
           "header");
  // The number goes in without its check digit, and instruction 7 is padded to 07. The interest
  // amount 0.15 sits in columns 161 to 173, while its date stands far away from it in columns 386
  // to 391.
  conferir(l[1],
           {{1, 17, "1" "02" "11222333000181"}, {18, 12, "0057" "00" "12345" "6"}, {30, 8, "    0000"},
            {38, 25, PadRight("PARC-01", 25)}, {63, 8, "00001234"}, {71, 13, std::string(13, '0')}, {84, 3, "109"},
            {87, 22, std::string(21, ' ') + "I"}, {109, 2, "01"}, {111, 10, "NF-1001   "}, {121, 6, "100325"},
            {127, 13, "0000000012345"}, {140, 8, "341" "00000"}, {148, 3, "01N"}, {151, 6, "200225"},
            {157, 4, "0700"}, {161, 13, "0000000000015"}, {174, 6, "000000"}, {180, 39, std::string(39, '0')},
            {219, 16, "01" "00011144477735"}, {235, 30, PadRight("JOSÉ DA SILVA", 30)},
            {275, 40, PadRight("RUA DAS FLORES 12 ", 40)}, {315, 12, PadRight("CENTRO", 12)}, {327, 8, "01310100"},
            {335, 17, PadRight("CURITIBA", 15) + "PR"}, {352, 30, std::string(30, ' ')}, {382, 4, "    "},
            {386, 9, "110325" "00" " "}, {395, 6, "000002"}},
           "tipo 1");
  // Fine code 2, then a date of eight zeros because DataMulta was not set, then 2.00 as a 13-digit
  // value.
  conferir(l[2], {{1, 23, "2" "2" "00000000" "0000000000200"}, {24, 371, std::string(371, ' ')}, {395, 6, "000003"}},
           "tipo 2");
  conferir(l[3], {{2, 16, "03" "00052998224725"}, {157, 4, "8100"}, {392, 2, "05"}, {352, 30, PadRight("MARIA SOUZA", 30)}, {395, 6, "000004"}},
           "tipo 1 com avalista");
  // The guarantor's document appears again here, and the second discount stands with its date
  // before its amount: 1 March 2025, then 2.00.
  conferir(l[4], {{1, 1, "5"}, {2, 120, PadRight("JOSE@EXEMPLO.COM.BR", 120)}, {122, 16, "01" "00052998224725"},
                  {215, 139, std::string(139, ' ')}, {354, 19, "010325" "0000000000200"},
                  {373, 22, std::string(22, ' ')}, {395, 6, "000005"}},
           "tipo 5");
  EXPECT_EQ(b.Instrucao1, "81");  // the protest code became the first instruction
  // The trailer's own sequence number equals the number of records in the file.
  EXPECT_EQ(col(l[5], 1, 1) + col(l[5], 395, 6), "9000006");
}

TEST_F(Itau, Remessa400Carteira102EPix) {
  // Wallet 102 replaces the type 1 record by the pair 61 and 62, and the PIX data adds a type 3
  // record after them.
  TRUDaTitulo& t = titulo("77", 80.0, Date{2025, 3, 10}, "102");
  t.Mensagem = {"Primeira", "Segunda", "Terceira"};
  // The accent is removed and the text put in capitals before it reaches the record.
  t.SetLocalPagamento("Pagável em qualquer banco");
  t.Sacado().SacadoAvalista().CNPJCPF = "52998224725";
  t.Sacado().SacadoAvalista().NomeAvalista = "Maria";
  boleto.Cedente().PIX.Chave = "11222333000181";
  t.QrCode().emv = "000201";
  t.QrCode().txId = "TX123";
  const TStringList l = remessa(TRUDaLayoutRemessa::c400);
  ASSERT_EQ(l.size(), 5u);  // header, 61, 62, 3, trailer
  const std::string dv = banco().CalcularDigitoVerificador(t);
  // The two documents are filled differently: the payer's is padded with zeros on the left to 15
  // digits, the guarantor's is followed by four zeros. Swapping the two paddings would keep the
  // length and still break the field.
  conferir(l[1], {{1, 31, "61" "0057" "00" "12345" "6" "102" "00000077" + dv + "0" "R$  "},
                  {32, 13, "0000000008000"}, {45, 10, "PARC-01   "}, {55, 6, "100325"}, {61, 3, "01N"},
                  {70, 17, "01" "000011144477735"}, {203, 30, PadRight("MARIA", 30)},
                  {237, 55, PadRight("PAGAVEL EM QUALQUER BANCO", 55)}, {347, 17, "01" "52998224725" "0000"},
                  {395, 6, "000002"}},
           "tipo 61");
  // The messages take 69 columns apiece from column 3, so the third starts at 3 + 2 * 69 = 141.
  conferir(l[2], {{1, 2, "62"}, {3, 69, PadRight("PRIMEIRA", 69)}, {141, 69, PadRight("TERCEIRA", 69)},
                  {210, 138, std::string(138, ' ')}, {395, 6, "000003"}},
           "tipo 62");
  // The key comes from the assignor and the transaction id from the title.
  conferir(l[3], {{1, 1, "3"}, {2, 77, PadRight("11222333000181", 77)}, {79, 64, PadRight("TX123", 64)},
                  {395, 6, "000004"}},
           "tipo 3");
}

// Turns a remittance into the bank's answer: a header, one detail for each type 1 record with the
// given occurrence, one PIX record and a trailer. Copying from the remittance ties the tests to
// what was really written, so a field moved there surfaces when the return is read.
TStringList retorno400(const TStringList& rem, const std::string& ocorrencia) {
  TStringList r;
  r.push_back(registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "0057" "00" "12345" "6"}, {47, "AUTO PECAS"},
                             {77, "341BANCO ITAU SA"}, {95, "120325"}, {109, "00009" "130325"}}));
  for (const auto& d : rem) {
    // Types 2 and 5, the header and the trailer have no counterpart among the return details.
    if (col(d, 1, 1) != "1") continue;
    r.push_back(registro(400, {{1, "102" "11222333000181"},
                               {18, col(d, 18, 12)},
                               {38, col(d, 38, 25)},
                               {63, col(d, 63, 8)},
                               {83, col(d, 84, 3)},
                               {109, ocorrencia + "120325"},
                               {117, col(d, 111, 10)},
                               {147, col(d, 121, 6) + col(d, 127, 13) + "341" "0057"},
                               {174, "01" "0000000000250"},
                               {254, col(d, 127, 13)},
                               {296, "130325"},
                               {302, "1313"},
                               {325, "JOSE DA SILVA"},
                               {378, "0005"},
                               {393, "BL"}}));
  }
  // Stands after the last detail, so its content belongs to the last title read.
  r.push_back(registro(400, {{1, "3" "00020101021226800014BR.GOV.BCB.PIX"}}));
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(Itau, Retorno400IdaEVolta) {
  titulo("1234", 123.45);
  titulo("1235", 99.9).SeuNumero = "PARC-02";
  const TStringList ret = retorno400(remessa(TRUDaLayoutRemessa::c400), "06");
  std::string texto;
  // Cutting the trailing blanks makes the lines shorter than 400 columns, which the reader has to
  // accept.
  for (const auto& l : ret) texto += TrimRight(l) + "\r\n";
  std::istringstream in(texto);
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.NumeroArquivo, 9);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  // Two and not four: the titles read do not pile up on those created for the remittance.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(a.NossoNumero(), "00001234");
  EXPECT_EQ(a.Carteira(), "109");
  EXPECT_EQ(Trim(b.SeuNumero), "PARC-02");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"05"}));  // "00" is skipped
  // The kind is written as code 01 in columns 174-175 and translated back to DM.
  EXPECT_EQ(a.EspecieDoc, "DM");
  EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(b.ValorRecebido.raw(), 999000);
  // raw() has four decimal places, so 2.50 reads as 25000.
  EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
  EXPECT_EQ(a.Liquidacao.Banco, 341);
  EXPECT_EQ(a.CodigoLiquidacao, "BL");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "ITAÚ BANKLINE");
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(a.DataBaixa, (Date{2025, 3, 12}));
  // The single PIX record follows both details and is attached to the second title.
  EXPECT_EQ(b.QrCode().emv, "00020101021226800014BR.GOV.BCB.PIX");
  // The configured assignor is untouched by a checked return.
  EXPECT_EQ(boleto.Cedente().Nome, "Auto Peças Silva Ltda");
  EXPECT_EQ(boleto.Cedente().ContaDigito, "6");

  // An allegation of the payer carries one four-digit code.
  titulo("1");
  // Occurrence 25 makes the reader take 1313 from column 302 as one code, where the settlement
  // above split 0005 from column 378 into pairs.
  std::istringstream alegacao(Join(retorno400(remessa(TRUDaLayoutRemessa::c400), "25"), "\r\n"));
  boleto.LerRetorno(alegacao);
  EXPECT_EQ(boleto.ListadeBoletos()[0].MotivoRejeicaoComando, (std::vector<std::string>{"1313"}));
  EXPECT_EQ(boleto.ListadeBoletos()[0].DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"}));
}

TEST_F(Itau, Retorno400DeOutroCedenteNaoOSubstitui) {
  titulo("1");
  TStringList ret = retorno400(remessa(TRUDaLayoutRemessa::c400), "06");
  // replace counts from 0, so index 32 is column 33, where the five account digits of the header
  // begin.
  ret[0].replace(32, 5, "99999");
  std::istringstream in(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(in), ERUDaBoletoException);
  // The mismatch is refused before the configured account is overwritten.
  EXPECT_EQ(boleto.Cedente().Conta(), "12345");
  // A CPF in the file (code 01) is taken from columns 7-17 and, with the flag, replaces the assignor.
  ret[1].replace(1, 16, "01" "00052998224725");
  boleto.LeCedenteRetorno = true;
  // A new stream is needed because the failed read has already consumed the first one.
  std::istringstream outro(Join(ret, "\r\n"));
  boleto.LerRetorno(outro);
  EXPECT_EQ(boleto.Cedente().Conta(), "99999");
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pFisica);
  EXPECT_EQ(Digits(boleto.Cedente().CNPJCPF()), "52998224725");
}

// --- CNAB 240 ----------------------------------------------------------------------------

TEST_F(Itau, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("1234", 123.45);
  a.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  // Ten days after the due date, which segment P carries as the write-off term 10.
  a.DataBaixa = Date{2025, 3, 20};
  a.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnProtestarCorrido;
  a.SetDataProtesto(Date{2025, 3, 15});
  a.SetDiasDeProtesto(5);
  // The two-digit wallet is padded to 012 in the record. The write-off command gives movement 02
  // and leaves out segment R although a fine is set.
  TRUDaTitulo& b = titulo("1235", 50.0, Date{2025, 3, 10}, "12");
  b.PercentualMulta = rtl::Decimal::fromInt(2);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnNaoProtestar;
  const TStringList l = remessa(TRUDaLayoutRemessa::c240);
  ASSERT_EQ(l.size(), 9u);  // 2 headers, P Q R, P Q, 2 trailers
  conferir(l[0], {{1, 17, "34100000" + std::string(9, ' ')}, {18, 15, "2" "11222333000181"}, {33, 20, std::string(20, ' ')},
                  {53, 20, "00057" " " "000000012345" " " "6"}, {73, 30, PadRight("Auto Peças Silva Ltda", 30)},
                  {103, 30, PadRight("BANCO ITAU SA", 30)}, {143, 1, "1"}, {158, 14, "000009" "040" "00000"},
                  {172, 69, std::string(54, ' ') + "000" + std::string(12, ' ')}},
           "header de arquivo");
  conferir(l[1], {{1, 17, "34100011R01  030 "}, {18, 16, "2" "011222333000181"}, {34, 20, std::string(20, ' ')},
                  {54, 20, "00057" " " "000000012345" " " "6"}, {184, 8, "00000009"}},
           "header de lote");
  // Columns 221 to 226 read as protest code 1, 05 days, write-off code 1 and 10 days. Dates have
  // eight digits here and amounts fifteen, unlike CNAB 400.
  conferir(l[2], {{1, 17, "3410001300001P 01"}, {18, 20, "0" "0057" " " "0000000" "12345" " " "6"},
                  {38, 12, "109" "00001234" + banco().CalcularDigitoVerificador(a)}, {50, 13, std::string(8, ' ') + "00000"},
                  {63, 15, PadRight("NF-1001", 15)}, {78, 23, "10032025" "000000000012345"}, {101, 9, "00000" "0" "01" "N"},
                  {110, 9, "20022025" "0"}, {119, 8, "00000000"}, {127, 15, std::string(15, '0')}, {142, 9, "000000000"},
                  {196, 25, PadRight("PARC-01", 25)}, {221, 6, "1" "05" "1" "10"}, {227, 14, std::string(13, '0') + " "}},
           "segmento P");
  // Names and addresses keep their mixed case in this layout, whereas the CNAB 400 records hold
  // capitals.
  conferir(l[3], {{1, 17, "3410001300002Q 01"}, {18, 16, "1" "000011144477735"}, {34, 30, PadRight("José da Silva", 30)},
                  {74, 40, PadRight("Rua das Flores 12 ", 40)}, {114, 15, PadRight("Centro", 15)}, {129, 8, "01310100"},
                  {137, 17, PadRight("Curitiba", 15) + "PR"}, {154, 16, "1" + std::string(15, '0')},
                  {210, 31, "000" + std::string(28, ' ')}},
           "segmento Q");
  // The fine is a percentage, code 2, with a zero date since none was set, and 2.5 is written as
  // 250.
  conferir(l[4], {{1, 17, "3410001300003R 01"}, {18, 48, "0" + std::string(23, '0') + "0" + std::string(23, '0')},
                  {66, 24, "2" "00000000" "000000000000250"}, {90, 110, std::string(110, ' ')},
                  {200, 41, std::string(16, '0') + " " + std::string(12, '0') + "  0" + std::string(9, ' ')}},
           "segmento R");
  // The sequence number runs on through the lot instead of starting again with a title, so the
  // second title begins at 00004.
  conferir(l[5], {{9, 9, "00004P 02"}, {38, 3, "012"}, {221, 6, "3" "00" "0" "00"}}, "segmento P sem R");
  EXPECT_EQ(col(l[6], 9, 6), "00005Q");
  // Seven records are the five segments plus the lot's header and trailer. The amount is 123.45 +
  // 50.00 = 173.45 in cents.
  conferir(l[7], {{1, 8, "34100015"}, {18, 29, "000007" "000002" "00000000000017345"}}, "trailer de lote");
  // One lot and nine records, which counts the file header and this trailer too.
  conferir(l[8], {{1, 8, "34199999"}, {18, 18, "000001" "000009" "000000"}}, "trailer de arquivo");
  // The counters start again with the next remittance.
  const TStringList outra = remessa(TRUDaLayoutRemessa::c240);
  EXPECT_EQ(col(outra[2], 9, 5), "00001");
  EXPECT_EQ(col(outra[7], 18, 12), "000007" "000002");
}

TEST_F(Itau, Retorno240IdaEVolta) {
  titulo("1234", 123.45);
  const TStringList rem = remessa(TRUDaLayoutRemessa::c240);
  // After the two headers, the third record is segment P, and the return below takes the account,
  // number, due date and amount from it.
  const std::string& p = rem[2];
  TStringList ret = {
      registro(240, {{1, "34100000"}, {18, "2" "11222333000181"}, {53, "00057" " " "000000012345" " " "6"},
                     {143, "2" "12032025"}, {158, "000009"}}),
      registro(240, {{1, "34100011T"}}),
      registro(240, {{1, "3410001300001T 06"}, {18, col(p, 18, 20)}, {38, col(p, 38, 12)}, {58, "0" "NF-1001"},
                     {74, col(p, 78, 23)}, {106, "PARC-01"}, {214, "0305"}}),
      registro(240, {{1, "3410001300002U 06"}, {78, col(p, 86, 15)}, {138, "12032025" "13032025"}}),
      registro(240, {{1, "34100015"}}),
      registro(240, {{1, "34199999"}})};
  lerRetorno(ret, false);
  // Segments T and U together describe one title: T brings number, document and reasons, U the
  // paid amount and the dates.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00001234");
  EXPECT_EQ(t.Carteira(), "109");
  EXPECT_EQ(Trim(t.NumeroDocumento), "NF-1001");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  // The reason field 0305 is split into two-digit codes.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"03", "05"}));
}

}  // namespace
}  // namespace boleto
