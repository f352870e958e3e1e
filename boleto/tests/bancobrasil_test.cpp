// Banco do Brasil: nosso número by agreement length, barcode and digitable line,
// occurrence tables, CNAB 400 and CNAB 240 remittance, and returns read back.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "boleto/banks/RUDaBancoBrasil.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Nosso-número digit of the bank: weights 9, 8, ..., 2 from the right, the remainder
// of the sum by 11 itself, 10 written "X".
std::string dvNossoNumero(const std::string& s) {
  // Worked by hand, 12340000001 sums 1*9 + 4*2 + 3*9 + 2*8 + 1*7 = 67, and 67 % 11 = 1, so the
  // digit is "1". The string must hold digits only, since each character is turned into a number
  // by subtracting '0'.
  int soma = 0, peso = 9;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    // After weight 2 the cycle restarts at 9, so in an 11-digit number the eighth digit from the
    // right weighs 2 and the ninth weighs 9 again.
    peso = peso == 2 ? 9 : peso - 1;
  }
  int r = soma % 11;
  return r == 10 ? "X" : std::to_string(r);
}

// Fixture shared by the cases below: one assignor with a 7-digit agreement at this bank, plus
// typed access to the bank class. Googletest builds a new fixture for each case, so a case may
// change the agreement, the layout or the clock without affecting the next one.
class BancoBrasil : public testing::FixtureBanco {
 protected:
  // Configurar has to come first, because it selects the bank whose rules the assignor's data
  // below is then given for. Cases that need another agreement length overwrite Convenio after
  // this has run.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoDoBrasil);
    boleto.Relogio = nullptr;  // these cases run on the machine's clock, as file names show
    TRUDaCedente& c = boleto.Cedente();
    c.SetConta("10207");
    c.ContaDigito = "7";
    c.Convenio = "1234567";
    c.CodigoCedente = "";
  }
  // The downcast is unchecked, so it holds only while the configured bank is served by
  // TRUDaBancoBrasil, the API billing type included. The object is looked up again on each call,
  // so no reference is kept across a change of billing type.
  TRUDaBancoBrasil& bb() { return static_cast<TRUDaBancoBrasil&>(boleto.Banco().BancoClass()); }
  // Hides the base method of the same name to add the postal code that the remittance checks
  // expect. The base call must stay qualified, or this method would call itself without end. The
  // title belongs to the boleto's list, so the reference must not be used after that list is
  // cleared.
  TRUDaTitulo& titulo(const std::string& carteira, const std::string& nn, double valor = 100.0) {
    TRUDaTitulo& t = FixtureBanco::titulo(carteira, nn, valor);
    t.Sacado().CEP = "80010-000";
    return t;
  }
};

TEST_F(BancoBrasil, ConstantesDoBanco) {
  EXPECT_EQ(boleto.Banco().Numero(), 1);
  EXPECT_EQ(boleto.Banco().Digito(), 9);
  EXPECT_EQ(bb().TamanhoConta, 12);
  // The 5-digit account 10207 is stored left-filled with zeros to the 12 positions of
  // TamanhoConta, which is why later checks find 00010207 in 8-digit fields and the whole value in
  // CNAB 240.
  EXPECT_EQ(boleto.Cedente().Conta(), "000000010207");
  EXPECT_EQ(bb().CodigosMoraAceitos, "123");
}

TEST_F(BancoBrasil, TamanhoDoNossoNumeroPeloConvenio) {
  // The length complements the agreement: 4 + 7 and 6 + 5 digits make 11, while 7 + 10 make 17.
  // The exceptions depend on the wallet and on the number given: with a 6-digit agreement, wallet
  // 16 allows 17 digits for an 11-digit number but 11 for "1".
  struct {
    const char* convenio;
    const char* carteira;
    const char* nn;
    int tamanho;
  } casos[] = {{"1234", "18", "1", 7},           {"12345", "18", "1", 5},         {"123456", "17", "1", 5},
               {"123456", "11", "1", 11},        {"123456", "16", "12345678901", 17}, {"123456", "16", "1", 11},
               {"1234567", "17", "1", 10},       {"1234567", "17", "12345678901", 17}};
  for (const auto& c : casos) {
    boleto.Cedente().Convenio = c.convenio;
    EXPECT_EQ(bb().CalcularTamMaximoNossoNumero(c.carteira, c.nn, ""), c.tamanho) << c.convenio << "/" << c.carteira;
  }
  // Both refusals are checked by their exact text. FAIL is reached only when nothing was thrown,
  // and it leaves the test at once.
  boleto.Cedente().Convenio = "";
  try {
    bb().CalcularTamMaximoNossoNumero("17", "1", "");
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco do Brasil requer que o Convênio do Cedente seja informado.");
  }
  // A valid agreement is put back first, otherwise the missing agreement would be reported again
  // and the check of the empty wallet would not be reached.
  boleto.Cedente().Convenio = "1234";
  try {
    bb().CalcularTamMaximoNossoNumero("", "1", "");
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Banco do Brasil requer que a carteira seja informada antes do Nosso Número.");
  }
}

TEST_F(BancoBrasil, ConvenioSemRegraRecusadoAoDarONossoNumero) {
  boleto.Cedente().Convenio = "12345678";
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  // The wallet goes in before the number because the length rule depends on it; with the wallet
  // empty, another exception would be raised instead of the one about the 8 digits.
  t.SetCarteira("17");
  try {
    t.SetNossoNumero("1");
    FAIL() << "an 8-digit agreement has no nosso-número rule";
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(),
                 "Banco do Brasil não tem regra de Nosso Número para convênio de 8 dígitos: o convênio tem no "
                 "máximo 7 dígitos.");
  }
  // The refused number leaves the title as it was, with an empty nosso número rather than a partly
  // formatted one.
  EXPECT_EQ(t.NossoNumero(), "");
  // Through the online channel an agreement shorter than seven digits leaves blanks and
  // the agency in the barcode: refused instead of printed.
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasilAPI);
  boleto.Cedente().Convenio = "1234";
  // Creating the title must succeed here: only the barcode call is inside the expectation, so an
  // exception raised any earlier would fail the case.
  TRUDaTitulo& api = titulo("17", "1");
  EXPECT_THROW(bb().MontarCodigoBarras(api), ERUDaBoletoException);
}

TEST_F(BancoBrasil, NossoNumeroImpressoPorConvenio) {
  boleto.Cedente().Convenio = "1234";
  TRUDaTitulo& t4 = titulo("18", "1");
  // The agreement 1234 is followed by the number filled to 7 digits, 0000001. The check digit is
  // computed over these 11 digits together, not over the title's own number alone.
  EXPECT_EQ(bb().FormatarNossoNumero(t4), "12340000001");
  EXPECT_EQ(bb().MontarCampoNossoNumero(t4), "12340000001-" + dvNossoNumero("12340000001"));

  boleto.Cedente().Convenio = "123456";
  TRUDaTitulo& t6 = titulo("17", "42");
  EXPECT_EQ(bb().MontarCampoNossoNumero(t6), "12345600042-" + dvNossoNumero("12345600042"));
  TRUDaTitulo& livre = titulo("16", "12345678901234567");
  EXPECT_EQ(bb().MontarCampoNossoNumero(livre), "12345678901234567");  // no check digit

  boleto.Cedente().Convenio = "1234567";
  TRUDaTitulo& t7 = titulo("17", "99");
  // With a 7-digit agreement the 17 digits, 1234567 and 0000000099, are printed without hyphen or
  // check digit.
  EXPECT_EQ(bb().MontarCampoNossoNumero(t7), "12345670000000099");
}

TEST_F(BancoBrasil, DigitoDoNossoNumeroEhORestoComX) {
  boleto.Cedente().Convenio = "1234";
  bool viuX = false, viuZero = false;
  // The search stops as soon as both special digits have been seen. The agreement 1234 contributes
  // 58 to the sum: n = 2 adds 18, giving 76 % 11 = 10, written "X"; n = 7 adds 63, giving 121 % 11
  // = 0. The limit of 200 only keeps the loop finite if the rule changes.
  for (int n = 1; n < 200 && !(viuX && viuZero); ++n) {
    TRUDaTitulo& t = titulo("18", std::to_string(n));
    const std::string esperado = dvNossoNumero(bb().FormatarNossoNumero(t));
    EXPECT_EQ(bb().CalcularDigitoVerificador(t), esperado) << n;
    viuX = viuX || esperado == "X";
    viuZero = viuZero || esperado == "0";
  }
  EXPECT_TRUE(viuX);
  EXPECT_TRUE(viuZero);
}

// Expected barcode: bank, currency, factor and amount, then the free field by agreement
// length, with the general digit inserted at position 5.
std::string codigoEsperado(const std::string& livre, const std::string& fator, const std::string& valor) {
  // The body has 43 digits: 4 for bank and currency, 4 for the factor, 10 for the amount and 25
  // for the free field. The general digit is computed without itself and then inserted after the
  // fourth digit, which makes 44.
  std::string corpo = "0019" + fator + valor + livre;
  return corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4);
}

TEST_F(BancoBrasil, CodigoDeBarrasELinhaPorConvenio) {
  const std::string fator = referencia::fator(2025, 3, 10);
  const std::string valor = "0000012345";
  struct {
    const char* convenio;
    const char* carteira;
    const char* nn;
    // Free field by agreement length, 25 digits in each row: 4+7+4+8+2 and 6+5+4+8+2 carry agency
    // and account; 6+17+2 has no room for them and ends in 21 instead of the wallet; 6+7+10+2
    // starts with six zeros and also leaves agency and account out.
    std::string livre;
  } casos[] = {
      {"1234", "18", "1", std::string("1234") + "0000001" + "3064" + "00010207" + "18"},
      {"123456", "18", "42", std::string("123456") + "00042" + "3064" + "00010207" + "18"},
      {"123456", "16", "12345678901234567", std::string("123456") + "12345678901234567" + "21"},
      {"1234567", "17", "99", std::string("000000") + "1234567" + "0000000099" + "17"},
      // An agreement typed with blanks around it is the same agreement.
      {"1234567 ", "17", "99", std::string("000000") + "1234567" + "0000000099" + "17"},
      {" 123456", "18", "42", std::string("123456") + "00042" + "3064" + "00010207" + "18"},
  };
  for (const auto& c : casos) {
    boleto.Cedente().Convenio = c.convenio;
    TRUDaTitulo& t = titulo(c.carteira, c.nn, 123.45);
    // Guards the table itself: a free field of the wrong length would shift the expected barcode
    // and make the comparison below report a misleading difference.
    ASSERT_EQ(c.livre.size(), 25u);
    const std::string cb = bb().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoEsperado(c.livre, fator, valor)) << c.convenio;
    // The digitable line is checked against one derived from the same barcode by the reference
    // code, so an error in the barcode is reported by the check above and not mixed up with this
    // one.
    EXPECT_EQ(bb().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb)) << c.convenio;
    // The printed nosso número begins with the agreement, without its blanks.
    EXPECT_EQ(bb().MontarCampoNossoNumero(t).substr(0, Trim(c.convenio).size()), Trim(c.convenio)) << c.convenio;
  }
  // The CNAB 240 headers write it zero-filled, not with its blank.
  boleto.Cedente().Convenio = "1234567 ";
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  const std::string cabecalhos = bb().GerarRegistroHeader240(1);
  EXPECT_EQ(testing::col(cabecalhos, 33, 9), "001234567");
  // The call returns the file header and the batch header in one string. The first takes 240
  // characters plus CR LF, so the second starts after 242, and its agreement sits at column 34,
  // one further than in the file header.
  EXPECT_EQ(testing::col(cabecalhos, 242 + 34, 9), "001234567");
}

TEST_F(BancoBrasil, CobrancaPelaAPI) {
  boleto.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasilAPI);
  TRUDaCedente& c = boleto.Cedente();
  c.SetAgencia("3064");
  c.SetConta("10207");
  c.AgenciaDigito.clear();
  c.ContaDigito.clear();
  // Through the API the mandatory-data check passes with the agency and account digits empty, and
  // the printed assignor code further down then has no hyphenated digits.
  EXPECT_NO_THROW(boleto.ChecarDadosObrigatorios());
  TRUDaTitulo& t = titulo("17", "99", 123.45);
  // The API form has 20 digits: 000, the 7-digit agreement and the number filled to 10. Only this
  // form changes; the barcode below keeps the free field used for a 7-digit agreement outside the
  // API.
  EXPECT_EQ(bb().FormatarNossoNumero(t), "00012345670000000099");
  EXPECT_EQ(bb().MontarCampoNossoNumero(t), "00012345670000000099");
  EXPECT_EQ(bb().MontarCodigoBarras(t),
            codigoEsperado("000000" "1234567" "0000000099" "17", referencia::fator(2025, 3, 10), "0000012345"));
  EXPECT_EQ(bb().MontarCampoCodigoCedente(t), "3064/10207");
}

TEST_F(BancoBrasil, CamposImpressos) {
  TRUDaTitulo& t = titulo("17", "1");
  EXPECT_EQ(bb().MontarCampoCodigoCedente(t), "3064-3/10207-7");
  EXPECT_EQ(bb().MontarCampoCarteira(t), "17");
  boleto.Cedente().Modalidade = "019";
  EXPECT_EQ(bb().MontarCampoCarteira(t), "17/019");
  boleto.Cedente().SetConta("10-207");
  EXPECT_EQ(bb().MontarCampoCodigoCedente(t), "3064-3/0-7");
  boleto.Cedente().ContaDigito.clear();
  EXPECT_THROW(boleto.ChecarDadosObrigatorios(), ERUDaBoletoException);
}

// --- occurrence tables -------------------------------------------------------------

TEST_F(BancoBrasil, TabelasDeOcorrencia) {
  // The tables depend on the layout in force, so the same code is asked for under both. Code 23
  // gives toRetornoEntradaEmCartorio here and toRetornoEncaminhadoACartorio under CNAB 400, and
  // motive 14 of a requested write-off is described here but falls under other motives there.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(bb().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoSemRegistro),
            "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado");
  EXPECT_EQ(bb().CodOcorrenciaToTipo(23), TO::toRetornoEntradaEmCartorio);
  // A return code without a meaning of its own maps to other occurrences instead of raising an
  // error, so reading can go on past it.
  EXPECT_EQ(bb().CodOcorrenciaToTipo(99), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(bb().TipoOcorrenciaToCod(TO::toRetornoRegistroRecusado), "03");
  EXPECT_EQ(bb().TipoOcorrenciaToCod(TO::toRetornoAceiteSacado), "02");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 14), "14-Protestado");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 20), "20 - Outros Motivos");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaAutomatica, 5), "05-Compensacao convencional");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 0), "00-Por meio magnético");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 105),
            "Registro Rejeitado – Título já Liquidado");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoExclusaoNegativacao, 15),
            "09-Exclusão negativação recusada - motivos diversos");

  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(bb().TipoOcorrenciaToDescricao(TO::toRetornoLiquidadoSemRegistro), "05-Liquidado sem registro");
  EXPECT_EQ(bb().CodOcorrenciaToTipo(23), TO::toRetornoEncaminhadoACartorio);
  // Under CNAB 400 type and code are not inverses: toRetornoTituloPagoEmCheque is written as 46,
  // yet 46 is read as toRetornoChequePendenteCompensacao. The same happens with 22 below, so code
  // must not rely on converting a type to its code and back.
  EXPECT_EQ(bb().TipoOcorrenciaToCod(TO::toRetornoTituloPagoEmCheque), "46");
  EXPECT_EQ(bb().CodOcorrenciaToTipo(46), TO::toRetornoChequePendenteCompensacao);
  EXPECT_EQ(bb().TipoOcorrenciaToCod(TO::toRetornoEnderecoSacadoAlterado), "22");
  EXPECT_EQ(bb().CodOcorrenciaToTipo(22), TO::toRetornoRecebimentoInstrucaoAlterarEnderecoSacado);
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaSolicitada, 14), "14 - Outros Motivos");
  // For a refused command an undescribed motive gives an empty text, unlike the requested
  // write-off above, which gives the number followed by "Outros Motivos".
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 78), "");
  EXPECT_EQ(bb().CodMotivoRejeicaoToDescricao(TO::toRetornoComandoRecusado, 63), "63-DV do nosso número inválido");
  EXPECT_EQ(bb().CodOcorrenciaToTipoRemessa(31), TO::toRemessaOutrasOcorrencias);
  EXPECT_EQ(bb().CodOcorrenciaToTipoRemessa(77), TO::toRemessaRegistrar);
}

// --- CNAB 400 -----------------------------------------------------------------------

TStringList remessa400(TRUDaBoleto& b) {
  // The layout is not set here, so the caller must leave it at CNAB 400. The 3 passed below is the
  // file number that the header shows as 0000003.
  std::ostringstream out;
  b.DirArqRemessa = "/tmp";
  b.NomeArqRemessa = "bb.rem";
  b.GerarRemessaStream(3, out);
  TStringList linhas = SplitLines(AnsiToUtf8(out.str()));
  // Length is counted in characters after conversion to UTF-8, where an accented letter takes two
  // bytes but one column. EXPECT is used because the fatal ASSERT macros cannot be used in a
  // function that returns a value.
  for (const auto& l : linhas) EXPECT_EQ(Len(l), 400u) << l;
  return linhas;
}

TEST_F(BancoBrasil, Remessa400ConvenioDe7Digitos) {
  TRUDaTitulo& t = titulo("17", "99", 123.45);
  t.PercentualMulta = rtl::Decimal::fromInt(2);
  t.DataMulta = Date{2025, 3, 11};
  const TStringList l = remessa400(boleto);
  ASSERT_EQ(l.size(), 4u);  // header, detail 7, fine record 5, trailer
  const std::string& h = l[0];
  EXPECT_EQ(col(h, 1, 46), "01REMESSA01COBRANCA       " "3064" "3" "00010207" "7" "000000");
  EXPECT_EQ(col(h, 77, 18), "001BANCO DO BRASIL");
  EXPECT_EQ(col(h, 101, 7), "0000003");
  // The 7-digit agreement has a place of its own at column 130, while the header's usual agreement
  // field, at 41 to 46, is zeros.
  EXPECT_EQ(col(h, 130, 7), "1234567");
  const std::string& d = l[1];
  EXPECT_EQ(col(d, 1, 17), "7" "02" "11222333000181");
  EXPECT_EQ(col(d, 18, 14), "3064" "3" "00010207" "7");
  EXPECT_EQ(col(d, 32, 7), "1234567");
  // Agreement and number fill 17 columns from 64 with no check digit. A 6-digit agreement uses a
  // type-1 detail instead, with 11 digits and the check digit from column 63.
  EXPECT_EQ(col(d, 64, 17), "12345670000000099");
  EXPECT_EQ(col(d, 107, 4), "1701");
  // Due date as ddmmyy, then the amount in cents over 13 digits: 123.45 becomes 0000000012345.
  EXPECT_EQ(col(d, 121, 19), "100325" "0000000012345");
  EXPECT_EQ(col(d, 148, 9), "01N200225");
  EXPECT_EQ(col(d, 235, 37), PadRight("JOSÉ DA SILVA", 37));  // upper case
  EXPECT_EQ(col(d, 275, 40), PadRight("RUA DAS FLORES, 12, ", 40));
  EXPECT_EQ(col(d, 327, 8), "80010000");
  EXPECT_EQ(col(d, 395, 6), "000002");
  const std::string& m = l[2];
  // The fine record carries the start date 11 March and the 2 per cent with two implied decimals,
  // hence 200 in a 12-digit field.
  EXPECT_EQ(col(m, 1, 22), "599" "2" "110325" "000000000200");
  EXPECT_EQ(col(m, 395, 6), "000003");
  // Records are numbered through the whole file and the header is number 1, so the fine record
  // takes a number too and the trailer of this single-title file is the fourth.
  EXPECT_EQ(col(l[3], 395, 6), "000004");
}

TEST_F(BancoBrasil, Remessa400ConvenioDe6DigitosComDigito) {
  boleto.Cedente().Convenio = "123456";
  TRUDaTitulo& t = titulo("18", "42");
  t.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  const TStringList l = remessa400(boleto);
  ASSERT_EQ(l.size(), 3u);  // no fine record for a write-off
  const std::string& d = l[1];
  EXPECT_EQ(col(d, 1, 1), "1");
  EXPECT_EQ(col(d, 32, 6), "123456");
  // The 11 digits 12345600042 sum to 147 by the bank's weights, and 147 % 11 = 4, so the field
  // reads 123456000424.
  EXPECT_EQ(col(d, 63, 12), "12345600042" + dvNossoNumero("12345600042"));
  EXPECT_EQ(col(d, 109, 2), "02");
  EXPECT_EQ(col(d, 392, 2), "00");  // write-off: days written as zeros
}

TEST_F(BancoBrasil, Remessa400CarteiraNumeradaPeloBanco) {
  titulo("11", "5");
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  titulo("17", "6");
  const TStringList l = remessa400(boleto);
  EXPECT_EQ(col(l[1], 64, 17), std::string(17, '0'));
  // Each registered title yields a detail and a fine record, so the second title's detail is at
  // index 3, not 2. Its number 6 is replaced by zeros because here the bank issues the slip.
  EXPECT_EQ(col(l[3], 64, 17), std::string(17, '0'));
  boleto.Cedente().Convenio = "123456";
  const TStringList c = remessa400(boleto);
  EXPECT_EQ(col(c[1], 63, 12), std::string(11, '0') + " ");  // the twenty zeros cut to 11, blank digit
}

TEST_F(BancoBrasil, Remessa400InstrucoesDeProtesto) {
  struct {
    // Days from the due date of 10 March to the protest. Four days go as the first instruction,
    // 04, with the days field blank; ten go as the second instruction, 06, with the number of days
    // in columns 392 and 393.
    int dias;
    const char* instrucao;
    const char* diasCampo;
  } casos[] = {{4, "0400", "  "}, {10, "0006", "10"}};
  for (const auto& c : casos) {
    // Emptying the list keeps this case's title at index 1 of the file; otherwise the previous
    // title's detail would be checked again.
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = titulo("17", "1");
    t.SetDataProtesto(Date{2025, 3, 10}.addDays(c.dias));
    const TStringList l = remessa400(boleto);
    EXPECT_EQ(col(l[1], 157, 4), c.instrucao) << c.dias;
    EXPECT_EQ(col(l[1], 392, 2), c.diasCampo) << c.dias;
  }
  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& t = titulo("17", "1");
  t.Instrucao1 = "07";
  // The leading blank must not make this pass for a different instruction: the repeated 07 is
  // refused and no file is accepted.
  t.Instrucao2 = " 07";
  EXPECT_THROW(remessa400(boleto), ERUDaBoletoException);
}

TEST_F(BancoBrasil, Remessa400Movimento39EMensagem) {
  TRUDaTitulo& t = titulo("17", "1");
  t.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarPrazoLimiteRecebimento;
  t.DataBaixa = Date{2025, 3, 20};
  t.Instrucao1 = "09";
  t.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  t.Sacado().SacadoAvalista().CNPJCPF = "52998224725";
  t.Mensagem = {"não receber após 30 dias"};
  const TStringList l = remessa400(boleto);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(col(l[1], 157, 4), "0000");
  // The new limit, 20 March, is ten days after the due date of 10 March, and the field carries it
  // as 010 followed by zeros.
  EXPECT_EQ(col(l[1], 174, 6), "010000");
  // Writing the file changes the title itself: the instruction 09 given above is replaced by 00,
  // so a caller who needs the original value must keep a copy.
  EXPECT_EQ(t.Instrucao1, "00");
  EXPECT_EQ(col(l[1], 88, 1), "A");
  // The title has both a guarantor and a message; the message, in upper case, takes the whole
  // 40-column field.
  EXPECT_EQ(col(l[1], 352, 40), PadRight("NÃO RECEBER APÓS 30 DIAS", 40));
}

// The bank's side of the round trip: a CNAB 400 return built from the remittance records,
// each title settled (occurrence 06) with its amount paid on the 12th.
TStringList retorno400(const TStringList& remessa) {
  // The header copies agency and account from the remittance, since reading compares them with the
  // assignor's data, and moves the agreement from column 130 to column 150.
  TStringList r;
  const std::string& h = remessa[0];
  r.push_back(registro(400, {{1, "02RETORNO01COBRANCA"},
                             {27, col(h, 27, 14)},
                             {47, "AUTO PECAS SILVA LTDA"},
                             {77, "001BANCO DO BRASIL"},
                             {95, "120325"},
                             {101, "0000003"},
                             {150, col(h, 130, 7)}}));
  for (std::size_t i = 1; i + 1 < remessa.size(); ++i) {
    const std::string& d = remessa[i];
    // Fine records, type 5, have no counterpart in the return. Type-1 details are skipped as well,
    // so this helper gives titles only for 7-digit agreements.
    if (col(d, 1, 1) != "7") continue;
    // Return columns differ from the remittance's: due date and amount move from 121 and 127 to
    // 147 and 153, and the amount is repeated at 254 as the sum paid. Column 176 holds the credit
    // date, 13 March, followed by a fee of 2.50.
    r.push_back(registro(400, {{1, "7" + col(d, 2, 37)},
                               {39, col(d, 39, 25)},
                               {64, col(d, 64, 17)},
                               {107, col(d, 107, 2) + "06" + "120325" + col(d, 111, 10)},
                               {147, col(d, 121, 6) + col(d, 127, 13)},
                               {176, "130325" "0000250"},
                               {254, col(d, 127, 13)}}));
  }
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(BancoBrasil, Remessa400ERetornoIdaEVolta) {
  titulo("17", "101", 123.45);
  titulo("17", "102", 99.9).SeuNumero = "PARC-02";
  std::vector<std::string> codigos;
  // The barcodes are taken before the list is cleared, as the issued titles are gone by the time
  // the return is read.
  for (auto& t : boleto.ListadeBoletos()) codigos.push_back(bb().MontarCodigoBarras(*t));
  const TStringList remessa = remessa400(boleto);
  std::istringstream in(Join(retorno400(remessa), "\r\n") + "\r\n");
  boleto.ListadeBoletos().Clear();
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.LayoutRemessa, TRUDaLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 3);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // The 17 digits in the file are split again: the agreement is dropped and the last ten remain as
  // the title's number.
  EXPECT_EQ(a.NossoNumero(), "0000000101");
  EXPECT_EQ(b.NossoNumero(), "0000000102");
  EXPECT_EQ(a.Carteira(), "17");
  EXPECT_EQ(Trim(b.SeuNumero), "PARC-02");
  EXPECT_EQ(Trim(a.NumeroDocumento), "NF-1001");
  EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
  // raw() counts ten-thousandths, so 123.45 is 1234500 and the fee of 2.50 checked below is 25000.
  EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(b.ValorRecebido.raw(), 999000);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.CodigoLiquidacao, "06");
  EXPECT_EQ(bb().TamanhoMaximoNossoNum, 10);
  // The titles read back identify the same slips: their barcodes are the ones issued.
  EXPECT_EQ(bb().MontarCodigoBarras(boleto.ListadeBoletos()[0]), codigos[0]);
  EXPECT_EQ(bb().MontarCodigoBarras(boleto.ListadeBoletos()[1]), codigos[1]);
}

TEST_F(BancoBrasil, RemessaLeORelogioUmaVezPorArquivo) {
  int leituras = 0;
  // A second before midnight at the first reading, the next day at any later one.
  boleto.Relogio = [&] {
    // A second reading within one file would mix two days, for example a name of the 14th with a
    // header of the 15th. The count is reset before each generation so that both start from the
    // same instant.
    ++leituras;
    return leituras == 1 ? rtl::DateTime{{2025, 3, 14}, {23, 59, 59}} : rtl::DateTime{{2025, 3, 15}, {0, 0, 1}};
  };
  titulo("17", "1");
  // The folder does not exist and need not: with a stream the path is only composed and returned.
  // With the file name empty, it is made from day and month plus 01, giving cb140301.rem.
  boleto.DirArqRemessa = "/nenhuma/pasta";
  boleto.NomeArqRemessa.clear();
  struct {
    TRUDaLayoutRemessa layout;
    // The line is a zero-based index into the records, while the column counts from 1 as in the
    // layouts. The CNAB 240 rows look at the date in both the file header and the batch header.
    std::size_t linha;
    std::size_t coluna;
    std::string data;
  } casos[] = {{TRUDaLayoutRemessa::c240, 0, 144, "14032025" "235959"},
               {TRUDaLayoutRemessa::c240, 1, 192, "14032025"},
               {TRUDaLayoutRemessa::c400, 0, 95, "140325"}};
  for (const auto& c : casos) {
    boleto.LayoutRemessa = c.layout;
    std::ostringstream primeira, segunda;
    leituras = 0;
    const std::string nome = boleto.GerarRemessaStream(8, primeira);
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(nome, "/nenhuma/pasta/cb140301.rem");
    EXPECT_EQ(col(SplitLines(primeira.str())[c.linha], c.coluna, c.data.size()), c.data);
    // The same clock gives the same file, byte for byte.
    leituras = 0;
    boleto.GerarRemessaStream(8, segunda);
    EXPECT_EQ(segunda.str(), primeira.str());
  }
}

TEST_F(BancoBrasil, RemessaERetornoEmArquivos) {
  namespace fs = std::filesystem;
  // The process id keeps runs going on at the same time apart, and removing the folder first
  // discards what an earlier run may have left. The folder is not created here: GerarRemessa has
  // to do it.
  const fs::path dir = fs::temp_directory_path() / ("vorlen_bb_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  titulo("17", "301", 10.0);
  boleto.DirArqRemessa = dir.string();
  const std::string nome = boleto.GerarRemessa(5);
  EXPECT_EQ(fs::path(nome).filename().string(), "cb" + FormatDate(Date::today(), "ddmm") + "01.rem");
  std::ifstream in(nome, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TStringList remessa = SplitLines(AnsiToUtf8(bytes));
  ASSERT_EQ(remessa.size(), 4u);
  // The stream is a temporary, so it is closed and flushed at the end of this statement, before
  // LerRetorno opens the file.
  std::ofstream(dir / "retorno.ret", std::ios::binary) << Utf8ToAnsi(Join(retorno400(remessa), "\r\n"));
  boleto.NomeArqRetorno = "retorno.ret";
  boleto.DirArqRetorno = dir.string();
  boleto.LerRetorno();
  // The issued title was not removed before reading, so a count of one also shows that the return
  // does not add to the titles already in the list.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), "0000000301");
  EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  fs::remove_all(dir);
}

// Files larger than the blocks they are written and read in: every record of the
// remittance comes out whole and numbered in turn, the file and the stream get the same
// bytes, and the return read back gives every title, accented control numbers included.
TEST_F(BancoBrasil, RemessaERetornoDeMilharesDeTitulosEmArquivos) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vorlen_bb_muitos_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  constexpr int kTitulos = 3000;  // a return of about 1.2 MB
  for (int i = 0; i < kTitulos; ++i) {
    // Amounts rise by one cent per title, from 10.00 to 39.99, and a third of the control numbers
    // are accented, so a record lost, repeated or cut between blocks shows up as a wrong value at
    // a known index.
    TRUDaTitulo& t = titulo("17", std::to_string(i + 1), 10.0 + i / 100.0);
    t.SeuNumero = (i % 3 == 0 ? "Parc-Ç-" : "Parc-") + std::to_string(i);
  }
  boleto.DirArqRemessa = dir.string();
  boleto.NomeArqRemessa = "muitos.rem";
  const std::string nome = boleto.GerarRemessa(5);
  std::ifstream arquivo(nome, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  std::ostringstream stream;
  boleto.GerarRemessaStream(5, stream);
  EXPECT_EQ(stream.str(), bytes);

  const TStringList remessa = SplitLines(AnsiToUtf8(bytes));
  // Header and trailer plus a detail and a fine record per title: 2 + 2 * 3000 = 6002 records.
  ASSERT_EQ(remessa.size(), static_cast<std::size_t>(2 + 2 * kTitulos));
  for (std::size_t i = 0; i < remessa.size(); ++i) {
    ASSERT_EQ(Len(remessa[i]), 400u) << "registro " << i + 1;
    ASSERT_EQ(col(remessa[i], 395, 6), IntZero(static_cast<std::int64_t>(i) + 1, 6)) << "registro " << i + 1;
  }

  // The return shaped by the ASCII helper with "#" in place of the accented letter.
  auto trocar = [](std::string l, const std::string& de, const std::string& para) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // would not be replaced again endlessly.
    for (std::size_t p = l.find(de); p != std::string::npos; p = l.find(de, p + para.size())) l.replace(p, de.size(), para);
    return l;
  };
  TStringList semAcento;
  for (const auto& l : remessa) semAcento.push_back(trocar(l, "Ç", "#"));
  std::string retorno;
  // One character stands for one character, so the columns stay aligned, and the conversion below
  // turns the restored letter into a single byte, keeping records at 400 bytes.
  for (const auto& l : retorno400(semAcento)) retorno += trocar(l, "#", "Ç") + "\r\n";
  std::ofstream(dir / "muitos.ret", std::ios::binary) << Utf8ToAnsi(retorno);
  // Ensures the case still tests what it is meant to: 3002 records of 402 bytes with CR LF make
  // 1,206,804 bytes, above the 1,048,576 required here.
  ASSERT_GT(fs::file_size(dir / "muitos.ret"), 1u << 20);
  boleto.ListadeBoletos().Clear();
  boleto.NomeArqRetorno = "muitos.ret";
  boleto.DirArqRetorno = dir.string();
  boleto.LerRetorno();
  ASSERT_EQ(boleto.ListadeBoletos().Count(), kTitulos);
  for (int i = 0; i < kTitulos; ++i) {
    const TRUDaTitulo& t = boleto.ListadeBoletos()[i];
    ASSERT_EQ(t.NossoNumero(), IntZero(i + 1, 10)) << "título " << i;
    ASSERT_EQ(Trim(t.SeuNumero), (i % 3 == 0 ? "PARC-Ç-" : "PARC-") + std::to_string(i)) << "título " << i;
    ASSERT_EQ(t.ValorDocumento().raw(), 100000 + i * 100) << "título " << i;
    ASSERT_EQ(t.ValorRecebido.raw(), 100000 + i * 100) << "título " << i;
  }
  fs::remove_all(dir);
}

TEST_F(BancoBrasil, Retorno400MotivoInvalidoParaNaLinha) {
  titulo("17", "101");
  titulo("17", "102");
  TStringList ret = retorno400(remessa400(boleto));
  // A 6-digit agreement: type-1 details whose motive (81-82) must be a number.
  boleto.Cedente().Convenio = "123456";
  // Index 40 is column 41, the header's 6-digit agreement field. It must match the agreement just
  // set, because the return was built from a remittance with 7 digits.
  ret[0].replace(40, 6, "123456");
  ret[1] = registro(400, {{1, "1" + col(ret[1], 2, 36)}, {69, "00101"}, {81, "14"}, {107, "1703"}});
  ret[2] = registro(400, {{1, "1" + col(ret[2], 2, 36)}, {69, "00102"}, {81, "XX"}, {107, "1703"}});
  std::istringstream in(Join(ret, "\r\n"));
  try {
    boleto.LerRetorno(in);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "'XX' is not a valid integer value (linha 3 do arquivo de retorno)");
  }
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  // The five digits show that this title came from the return, as the issued one had ten. What was
  // read before the bad line stays in the list after the exception.
  EXPECT_EQ(t.NossoNumero(), "00101");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoComandoRecusado);
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"14-Sacado interligado com o sacador"}));
}

TEST_F(BancoBrasil, Retorno400DeOutraAgenciaRecusado) {
  titulo("17", "101");
  TStringList ret = retorno400(remessa400(boleto));
  // Index 26 is column 27, so only the agency changes and the refusal cannot come from another
  // field.
  ret[0].replace(26, 4, "9999");
  std::istringstream in(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(in), ERUDaBoletoException);
}

// --- CNAB 240 -----------------------------------------------------------------------

TStringList remessa240(TRUDaBoleto& b) {
  // The layout stays at CNAB 240 on the boleto after this returns; a caller that goes on to CNAB
  // 400 has to set it back.
  b.LayoutRemessa = TRUDaLayoutRemessa::c240;
  std::ostringstream out;
  b.DirArqRemessa = "/tmp";
  b.NomeArqRemessa = "bb240.rem";
  b.GerarRemessaStream(8, out);
  TStringList linhas = SplitLines(AnsiToUtf8(out.str()));
  for (const auto& l : linhas) EXPECT_EQ(Len(l), 240u) << l;
  return linhas;
}

TEST_F(BancoBrasil, Remessa240UmTitulo) {
  TRUDaTitulo& t = titulo("17", "99", 123.45);
  t.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  const TStringList l = remessa240(boleto);
  // File header, batch header, segments P, Q and R, batch trailer and file trailer. The trailers
  // count accordingly: 5 records in the batch with its own header and trailer, 7 in the file.
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(col(l[0], 1, 8), "00100000");
  EXPECT_EQ(col(l[0], 33, 20), "001234567" "0014" "17" "000" "  ");
  EXPECT_EQ(col(l[0], 53, 20), "03064" "3" "000000010207" "7" " ");
  EXPECT_EQ(col(l[0], 73, 30), PadRight("AUTO PECAS SILVA LTDA", 30));
  EXPECT_EQ(col(l[0], 158, 14), "000008" "030" "00000");
  EXPECT_EQ(col(l[0], 223, 6), "CSP000");
  EXPECT_EQ(col(l[1], 14, 3), "020");
  const std::string& p = l[2];
  EXPECT_EQ(col(p, 1, 17), "0010001300001P 01");
  EXPECT_EQ(col(p, 38, 20), PadRight("12345670000000099", 20));
  EXPECT_EQ(col(p, 78, 23), "10032025" "000000000012345");
  EXPECT_EQ(col(p, 107, 2), "02");
  EXPECT_EQ(col(p, 118, 1), "1");
  EXPECT_EQ(col(p, 221, 3), "300");
  // Generating the file also writes to the title: it now holds the kind code sent at column 107
  // and the interest code sent at column 118.
  EXPECT_EQ(t.EspecieDoc, "02");
  EXPECT_EQ(t.CodigoMora(), "1");
  EXPECT_EQ(col(l[3], 1, 18), "0010001300002Q 011");
  EXPECT_EQ(col(l[3], 19, 15), "000011144477735");
  EXPECT_EQ(col(l[4], 14, 1), "R");
  EXPECT_EQ(col(l[5], 18, 6), "000005");
  EXPECT_EQ(col(l[6], 18, 12), "000001000007");
}

TEST_F(BancoBrasil, Remessa240SegmentoSEVersao) {
  boleto.Banco().BancoClass().LayoutVersaoArquivo = 87;
  titulo("17", "1").SetCodigoMora("3");
  TRUDaTitulo& t = titulo("17", "2");
  t.CarteiraEnvio = TRUDaCarteiraEnvio::tceBancoEmail;
  t.Sacado().Email = "jose@exemplo.com.br";
  t.Adicionais().CodigoNegativacao = TRUDaCodigoNegativacao::cnNaoProtestar;
  t.SetDiasDeProtesto(10);
  const TStringList l = remessa240(boleto);
  ASSERT_EQ(l.size(), 11u);
  // The version chosen above also changes other fields: the batch goes from 020 to 045, and the
  // CSP000 of the default version gives way to blanks.
  EXPECT_EQ(col(l[0], 164, 3), "087");
  EXPECT_EQ(col(l[0], 223, 6), "      ");
  EXPECT_EQ(col(l[1], 14, 3), "045");
  // Sequence numbers run on through the batch: 1-3 for the first title, 4-7 for the second.
  EXPECT_EQ(col(l[5], 9, 6), "00004P");
  EXPECT_EQ(col(l[8], 9, 6), "00007S");
  EXPECT_EQ(col(l[8], 18, 3 + 19), "800jose@exemplo.com.br");
  // The ten days set on the title do not reach the file: with cnNaoProtestar the field reads 300,
  // as for a title without protest.
  EXPECT_EQ(col(l[5], 221, 3), "300");
  EXPECT_EQ(col(l[9], 18, 6), "000009");
  EXPECT_EQ(col(l[10], 24, 6), "000011");
}

TEST_F(BancoBrasil, Remessa240DepoisDeUmaQueFalhouContaSoOsSeusRegistros) {
  TRUDaTitulo& comEmail = titulo("17", "1");
  comEmail.CarteiraEnvio = TRUDaCarteiraEnvio::tceBancoEmail;
  comEmail.Sacado().Email = "jose@exemplo.com.br";
  titulo("17", "2").SetCarteira("");  // without a wallet the nosso número cannot be written
  // The failure comes at the second title, after the first has produced four segments, S included.
  // If those counts survived, the next file would not start at 00001 and its trailers would be too
  // high.
  EXPECT_THROW(remessa240(boleto), ERUDaBoletoException);

  boleto.ListadeBoletos().Clear();
  titulo("17", "3");
  const TStringList l = remessa240(boleto);
  ASSERT_EQ(l.size(), 7u);
  EXPECT_EQ(col(l[2], 9, 6), "00001P");
  EXPECT_EQ(col(l[5], 18, 6), "000005");
  EXPECT_EQ(col(l[6], 18, 12), "000001000007");
}

// The bank's side of the CNAB 240 round trip: segments T and U built from P.
TStringList retorno240(const TStringList& remessa) {
  TStringList r;
  std::string h = remessa[0];
  // Index 142 is column 143, where the header tells a return, 2, from a remittance.
  h[142] = '2';
  r.push_back(h);
  r.push_back(remessa[1]);
  int seq = 0;
  for (const auto& p : remessa) {
    // Only segment P yields a pair, since it alone has the number, due date and amount needed; Q
    // and R are passed over. The sequence counter is shared, so the first title gets T 1 and U 2.
    if (col(p, 8, 1) != "3" || col(p, 14, 1) != "P") continue;
    // Fields move between segments: document number from 63 to 59, due date and amount from 78 to
    // 74, control number from 196 to 106. The fee is 1.80, and the motives at 214 are
    // two-character codes with an empty pair between A4 and 05.
    r.push_back(registro(240, {{1, "0010001" "3" + IntZero(++seq, 5) + "T 06"},
                               {38, col(p, 38, 20)},
                               {58, "1"},
                               {59, col(p, 63, 15)},
                               {74, col(p, 78, 23)},
                               {106, col(p, 196, 25)},
                               {199, "000000000000180"},
                               {214, "A4  05"}}));
    // Segment U repeats the amount of P as both paid and credited, then gives the occurrence date,
    // 11 March, and the credit date, 12 March.
    r.push_back(registro(240, {{1, "0010001" "3" + IntZero(++seq, 5) + "U 06"},
                               {78, col(p, 86, 15)},
                               {93, col(p, 86, 15)},
                               {138, "11032025" "12032025"}}));
  }
  r.push_back(registro(240, {{1, "00100015"}}));
  r.push_back(registro(240, {{1, "00199999"}}));
  return r;
}

TEST_F(BancoBrasil, CnpjAlfanumericoNaRemessaENoRetorno) {
  // Typed in lower case and without punctuation, the document is stored in upper case with its
  // mask; the file fields below carry it without the mask.
  boleto.Cedente().SetCNPJCPF("12abc34501de35");
  EXPECT_EQ(boleto.Cedente().CNPJCPF(), "12.ABC.345/01DE-35");
  TRUDaTitulo& t = titulo("17", "301");
  t.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  t.Sacado().CNPJCPF = "AB.CDE.FGH/IJKL-80";
  t.Sacado().SacadoAvalista().CNPJCPF = "12.ABC.345/01DE-35";
  const TStringList l = remessa240(boleto);
  EXPECT_EQ(col(l[0], 18, 15), "2" "12ABC34501DE35");
  EXPECT_EQ(col(l[1], 18, 16), "2" "012ABC34501DE35");
  EXPECT_EQ(col(l[3], 18, 16), "2" "0ABCDEFGHIJKL80");
  EXPECT_EQ(col(l[3], 154, 16), "1" "012ABC34501DE35");
  std::istringstream in(Utf8ToAnsi(Join(retorno240(l), "\r\n")));
  boleto.ListadeBoletos().Clear();
  boleto.LerRetorno(in);  // the file's document is the assignor's, letters included
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);

  // Both the generation and the reading above left CNAB 240 in force. The file made next is built
  // from the title read back from the return.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  const TStringList l400 = remessa400(boleto);
  EXPECT_EQ(col(l400[1], 4, 14), "12ABC34501DE35");
}

TEST_F(BancoBrasil, Remessa240ERetornoIdaEVolta) {
  titulo("17", "201", 50.0);
  titulo("17", "202", 75.25).SeuNumero = "PARC-02";
  const TStringList remessa = remessa240(boleto);
  std::istringstream in(Utf8ToAnsi(Join(retorno240(remessa), "\r\n")));  // files come in Windows-1252
  // Set to the wrong layout on purpose, so the CNAB 240 checked below can only have come from the
  // file being read.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  boleto.ListadeBoletos().Clear();
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.LayoutRemessa, TRUDaLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 8);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(a.NossoNumero(), "0000000201");
  EXPECT_EQ(b.NossoNumero(), "0000000202");
  EXPECT_EQ(Trim(b.SeuNumero), "PARC-02");
  EXPECT_EQ(Trim(a.NumeroDocumento), "NF-1001");
  EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(b.ValorDocumento().raw(), 752500);
  EXPECT_EQ(b.ValorPago.raw(), 752500);
  EXPECT_EQ(a.ValorDespesaCobranca.raw(), 18000);
  EXPECT_EQ(a.DataOcorrencia, (Date{2025, 3, 11}));
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 12}));
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06 – Liquidação");
  EXPECT_EQ(a.CodigoLiquidacao, "06");
  // The blank pair between the two codes is skipped and leaves no empty entry, so the descriptions
  // keep the same indexes as the codes.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"A4", "05"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando[1], "05-Compensacao convencional");
  EXPECT_EQ(bb().TamanhoMaximoNossoNum, 10);
}

TEST_F(BancoBrasil, Retorno240DeOutroCedenteRecusado) {
  titulo("17", "201");
  TStringList ret = retorno240(remessa240(boleto));
  // Index 18 is column 19, just after the digit for the kind of person, so the 14 characters of
  // the document are replaced and the rest of the header still matches the assignor.
  ret[0].replace(18, 14, "99888777000166");
  std::istringstream in(Utf8ToAnsi(Join(ret, "\r\n")));
  try {
    boleto.LerRetorno(in);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF: 99888777000166 do arquivo não corresponde aos dados do Cedente!");
  }
}

}  // namespace
}  // namespace boleto
