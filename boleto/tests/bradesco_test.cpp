// Bradesco: nosso número digit, barcode and digitable line, code tables and motive
// texts, CNAB 400 records (types 1, 2, 7), CNAB 240 segments P, Q, R, and returns read back.
#include "boleto/banks/RUDaBancoBradesco.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11P;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// The tests take the assignor, the titles and the remessa helper from the base fixture and change
// just the fields they are about. The expected records therefore share agency 3064, account
// 1234567-8 and assignor code 4271234. No layout is chosen here; tests that depend on one set it
// or pass it to remessa.
class Bradesco : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBradesco, AgoraManha());
  }
  // Valid because SetUp configured cobBradesco; the static cast itself checks nothing.
  TRUDaBancoBradesco& banco() { return static_cast<TRUDaBancoBradesco&>(boleto.Banco().BancoClass()); }
};

TEST_F(Bradesco, ConstantesEGuardaDoTitulo) {
  EXPECT_EQ(boleto.Banco().Numero(), 237);
  EXPECT_EQ(boleto.Banco().Digito(), 2);
  EXPECT_EQ(banco().Nome, "BRADESCO");
  EXPECT_EQ(banco().LayoutVersaoArquivo, 84);
  EXPECT_EQ(banco().LayoutVersaoLote, 42);
  TRUDaTitulo& t = titulo("9", "123");
  EXPECT_EQ(t.NossoNumero(), "00000000123");
  EXPECT_EQ(t.Carteira(), "09");
  // The number field holds eleven digits. Shorter numbers are filled with zeros on the left, but a
  // twelfth digit is refused and not cut off.
  EXPECT_THROW(t.SetNossoNumero("123456789012"), ERUDaBoletoException);
}

TEST_F(Bradesco, DigitoDoNossoNumero) {
  // Wallet and number are weighted 2 to 7 from the right, repeating. For 09 and 123 the sum is 6 +
  // 6 + 4 + 63 = 79, remainder 2, digit 9. Number 2 gives 67, remainder 1, so P; number 10 gives
  // 66, remainder 0, so 0.
  struct {
    const char* carteira;
    const char* nn;
    const char* digito;
  } casos[] = {{"09", "2", "P"}, {"19", "1", "P"}, {"09", "10", "0"}, {"09", "123", "9"}, {"09", "6", "2"}};
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo("9", c.nn);
    // The wallet is part of the digit: number 1 gives P under wallet 19, because the leading 1
    // adds 2 to the sum.
    t.SetCarteira(c.carteira);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), c.digito) << c.carteira << "/" << c.nn;
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), std::string(c.carteira) + "/" + t.NossoNumero() + "-" + c.digito);
  }
  // Against the independent computation over a range of numbers.
  for (int n = 1; n < 60; ++n) {
    TRUDaTitulo& t = titulo("9", std::to_string(n));
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv11P("09" + t.NossoNumero())) << n;
  }
}

TEST_F(Bradesco, CodigoDeBarrasLinhaDigitavelENossoNumero) {
  struct {
    const char* nn;
    double valor;
    Date vencimento;
  } casos[] = {{"123", 123.45, Date{2025, 2, 21}}, {"124", 123.45, Date{2025, 2, 22}},
               {"2", 1500.0, Date{2025, 2, 23}},   {"99999999999", 0.01, Date{2024, 12, 31}},
               {"777", 98765.43, Date{2026, 7, 1}}, {"5", 10.0, Date{2025, 3, 10}}};
  // Collects the general digits met, so the end of the test can tell that the cases differ in that
  // digit and do not all agree on one value.
  std::set<char> digitosGerais;
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo("9", c.nn, c.valor, c.vencimento);
    const std::string fator = referencia::fator(c.vencimento.year, static_cast<unsigned>(c.vencimento.month),
                                                static_cast<unsigned>(c.vencimento.day));
    // The 25 positions of the free field: agency 4, wallet 2, number 11, account 7 and a closing
    // zero. Neither the digit of the number nor that of the account goes in.
    const std::string livre = "3064" "09" + t.NossoNumero() + "1234567" "0";
    // These are 43 digits; the general digit is computed over them and then becomes the fifth
    // position. An amount of 123.45 enters as 0000012345, in cents.
    const std::string corpo = "2379" + fator + IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + livre;
    const std::string esperado = corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4);
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, esperado) << c.nn;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb)) << c.nn;
    EXPECT_EQ(banco().MontarCampoNossoNumero(t), "09/" + t.NossoNumero() + "-" + dv11P("09" + t.NossoNumero()));
    digitosGerais.insert(cb[4]);
  }
  EXPECT_EQ(referencia::fator(2025, 2, 21), "9999");
  // Index 1 is the title due on 22/02/2025. Its factor restarts at 1000 the day after 9999, and a
  // plain day count would need a fifth digit here.
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[1]).substr(5, 4), "1000");
  EXPECT_GE(digitosGerais.size(), 3u);
  // Only the last seven characters of a longer account go into the free field.
  boleto.Cedente().SetConta("ABC-99887766");
  TRUDaTitulo& t = titulo("9", "1");
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(t), "3064" "09" "00000000001" "9887766" "0");
}

TEST_F(Bradesco, NossoNumeroDaRemessa) {
  // Both are output parameters and keep the last result, so each call below has to overwrite the
  // two of them.
  std::string nn, dv;
  TRUDaTitulo& zeros = titulo("9", "0");
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  banco().NossoNumeroEDigitoRemessa(nn, dv, zeros);
  EXPECT_EQ(nn, "00000000000");
  // With the bank issuing the slip and no number given yet, the digit is a plain 0. The normal
  // calculation over wallet 09 and eleven zeros would give 3 (63 leaves remainder 8), so this case
  // must bypass it.
  EXPECT_EQ(dv, "0");
  TRUDaTitulo& t = titulo("9", "123");
  banco().NossoNumeroEDigitoRemessa(nn, dv, t);
  // The bank issuing the slip does not by itself blank the number: once a title has one, it goes
  // out with its calculated digit.
  EXPECT_EQ(nn + dv, "00000000123" "9");
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbCliEmite;
  TRUDaTitulo& vazio = boleto.CriarTituloNaLista();
  banco().NossoNumeroEDigitoRemessa(nn, dv, vazio);
  // A title never given a number yields an empty text, not eleven zeros, while the digit is still
  // 0.
  EXPECT_EQ(nn, "");
  EXPECT_EQ(dv, "0");
}

TEST_F(Bradesco, ConversaoDaMulta) {
  TRUDaTitulo& t = titulo("9", "1", 200.0);
  // PercentualMulta holds either a rate or an amount, and MultaValorFixo tells which. As an
  // amount, 5.00 on a title of 200.00 becomes 2.5 %; as a rate, 5 comes back unchanged.
  t.PercentualMulta = rtl::Decimal::fromInt(5);
  t.MultaValorFixo = true;
  EXPECT_EQ(banco().ConverterMultaEmPercentual(t), rtl::Decimal::fromDouble(2.5));
  t.MultaValorFixo = false;
  EXPECT_EQ(banco().ConverterMultaEmPercentual(t), rtl::Decimal::fromDouble(5));
  TRUDaTitulo& zero = titulo("9", "2", 0.0);
  zero.PercentualMulta = rtl::Decimal::fromInt(5);
  zero.MultaValorFixo = true;
  // A title without a value has no percentage to express, so the result is zero and no division by
  // the document value takes place.
  EXPECT_EQ(banco().ConverterMultaEmPercentual(zero), rtl::Decimal::fromDouble(0));
}

TEST_F(Bradesco, TabelasDeOcorrencia) {
  // The code depends on the layout as well as on the type: a refused instruction is 26 in CNAB 240
  // and 32 in CNAB 400. Two types may share a code, as the confirmed entry and
  // toRetornoAceiteSacado do with 02, so not every type can be recovered from its code.
  struct {
    TRUDaLayoutRemessa layout;
    TO tipo;
    const char* codigo;
    const char* descricao;
  } tipos[] = {
      {TRUDaLayoutRemessa::c240, TO::toRetornoComandoRecusado, "26", "26-Instrução Rejeitada"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoComandoRecusado, "32", "32-Instrução Rejeitada"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoRegistroConfirmado, "02", "02-Entrada Confirmada"},
      {TRUDaLayoutRemessa::c240, TO::toRemessaTransferenciaCarteira, "48",
       "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança"},
      {TRUDaLayoutRemessa::c240, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "46",
       "46-Instrução para Cancelar Protesto Confirmada"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20",
       "20-Confirmação Recebimento Instrução Sustação de Protesto"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoProtestoImediatoFalencia, "25",
       "25-Confirmação Recebimento Instrução de Protesto Falimentar"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoLiquidado, "06", "06-Liquidação Normal"},
      {TRUDaLayoutRemessa::c400, TO::toRetornoAceiteSacado, "02", "02-Entrada Confirmada"},
  };
  for (const auto& c : tipos) {
    // The tables are chosen by the component's current layout, so it has to be set before each
    // lookup; nothing in the call itself names it.
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(banco().TipoOcorrenciaToCod(c.tipo), c.codigo) << c.codigo;
    EXPECT_EQ(banco().TipoOcorrenciaToDescricao(c.tipo), c.descricao) << c.codigo;
  }
  // The reverse direction. The same number can mean different things: 15 is a write-off in CNAB
  // 240 and a settlement at the notary's in CNAB 400, and 26 has no meaning of its own in CNAB
  // 400, so it falls into the catch-all type.
  struct {
    TRUDaLayoutRemessa layout;
    int codigo;
    TO tipo;
  } codigos[] = {{TRUDaLayoutRemessa::c240, 26, TO::toRetornoComandoRecusado},
                 {TRUDaLayoutRemessa::c400, 32, TO::toRetornoComandoRecusado},
                 {TRUDaLayoutRemessa::c400, 26, TO::toRetornoOutrasOcorrencias},
                 {TRUDaLayoutRemessa::c240, 48, TO::toRemessaTransferenciaCarteira},
                 {TRUDaLayoutRemessa::c240, 15, TO::toRetornoBaixadoFrancoPagamento},
                 {TRUDaLayoutRemessa::c400, 15, TO::toRetornoLiquidadoEmCartorio},
                 {TRUDaLayoutRemessa::c400, 6, TO::toRetornoLiquidado},
                 {TRUDaLayoutRemessa::c240, 99, TO::toRetornoOutrasOcorrencias}};
  for (const auto& c : codigos) {
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(banco().CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
    // Every type a reader can meet answers with a code that reads back to it.
    if (c.tipo != TO::toRetornoOutrasOcorrencias) {
      // Goes from code to type, to code text and back to type. The catch-all type is left out
      // because many codes lead to it and no single code can stand for them.
      EXPECT_EQ(banco().CodOcorrenciaToTipo(static_cast<int>(StrToInt(banco().TipoOcorrenciaToCod(c.tipo)))), c.tipo);
    }
  }
  // An unknown remittance code reads as a plain registration, unlike an unknown return code, which
  // reads as toRetornoOutrasOcorrencias.
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(99), TO::toRemessaRegistrar);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(69), TO::toRemessaCancelarRateioCredito);
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaRegistrar), "01");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "11");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaBaixaTituloNegativadoSemProtesto), "46");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  // The same request to cancel a protest instruction that is 11 in CNAB 240 just above. Mixing up
  // the layouts would send the bank a different command.
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaCancelarInstrucaoProtesto), "19");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaAlterarValorTitulo), "20");
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaDispensarJuros), "01");
}

TEST_F(Bradesco, TextosDeMotivo) {
  // A motive has meaning only together with the occurrence type: P1 has a text for a confirmed
  // entry and none for a settlement. Without a text, the motive is returned as given, followed by
  // " - Outros Motivos". A single digit finds the two-digit row, so 0 reads as 00, and some texts
  // do not begin with their code.
  struct {
    TO tipo;
    const char* motivo;
    const char* texto;
  } casos[] = {
      {TO::toRetornoRegistroConfirmado, "P1", "P1-Registrado com QR CODE PIX"},
      {TO::toRetornoLiquidado, "P1", "P1 - Outros Motivos"},
      {TO::toRetornoRegistroConfirmado, "00", "00-Ocorrencia aceita"},
      {TO::toRetornoRegistroConfirmado, "0", "00-Ocorrencia aceita"},
      {TO::toRetornoRegistroRecusado, "7", "Agencia\\Conta\\Digito invalido"},
      {TO::toRetornoRegistroRecusado, "02", "02-Codigo do registro detalhe invalido"},
      {TO::toRetornoDebitoTarifas, "99", "99-TR Tít. Baixado por decurso prazo"},
      {TO::toRetornoDebitoTarifas, "108", "108 - Outros Motivos"},
      {TO::toRetornoDebitoTarifas, "110", "110-Tarifa reg/pagto Bradesco Expresso"},
      {TO::toRetornoLiquidado, "AB", "AB - Outros Motivos"},
      {TO::toRetornoBaixaRejeitada, "77", "70-Transferencia para desconto nao permitido para a carteira"},
      {TO::toRetornoBaixadoViaArquivo, "10", "10=Baixa comandada pelo cliente"},
      {TO::toRetornoComandoRecusado, "94", "94-Título Penhorado – Instrução Não Liberada pela Agência"},
      {TO::toRetornoOcorrenciasDoSacado, "116", "116-Pagador aceita/reconhece o faturamento"},
      {TO::toRetornoTituloEmSer, "00", "00 - Outros Motivos"},
      // The rows Bradesco words otherwise than the shared CNAB 400 list.
      {TO::toRetornoDebitoTarifas, "13", "13-Tarifa título pago no Bradesco"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "83",
       "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
      {TO::toRetornoDesagendamentoDebitoAutomatico, "84", "84-Cancelado pelo Pagador e baixado, conforme negociação"},
      {TO::toRetornoOcorrenciasDoSacado, "78", "78-Pagador alega que faturamento e indevido"},
      {TO::toRetornoRegistroRecusado, "45", "Nome do pagador nao informado"},
      {TO::toRetornoRegistroConfirmado, "76",
       "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno para as "
       "empresas cadastradas nessa condição"},
      // A code of three digits, one past the list, and one that is not a whole number.
      {TO::toRetornoDebitoTarifas, "107", "107-Extrato de protesto"},
      {TO::toRetornoDebitoTarifas, "1000", "1000 - Outros Motivos"},
      {TO::toRetornoDebitoTarifas, "1 2", "1 2 - Outros Motivos"},
  };
  // The explicit string picks the overload that takes the characters as they stand in the return,
  // so that values such as P1 or "1 2" can be looked up. The call with a number at the end of the
  // test goes to the other overload.
  for (const auto& c : casos)
    EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(c.tipo, std::string(c.motivo)), c.texto) << c.motivo;
  // The shared list keeps its own wording of those rows.
  EXPECT_EQ(MotivoRejeicao400(TO::toRetornoOcorrenciasDoSacado, 78), "78-Sacado alega que faturamento e indevido");
  EXPECT_EQ(MotivoRejeicao400(TO::toRetornoRegistroRecusado, 45), "Nome cedente nao informado");
  // A motive of a CNAB 240 return has no text.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, 0), "");
}

// --- CNAB 400 ----------------------------------------------------------------------------

TEST_F(Bradesco, Remessa400RegistrosCampoACampo) {
  // Title a has three messages and no guarantor, title b one message and a guarantor. The first
  // message fits in the type 1 record; from the second on a type 2 record is needed, and the
  // guarantor brings a type 7. That is how each title comes to two records.
  TRUDaTitulo& a = titulo("9", "123", 123.45);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.15);
  a.ValorDesconto = rtl::Decimal::fromInt(5);
  a.DataDesconto = Date{2025, 3, 1};
  a.Mensagem = {"Não receber após o vencimento", "Linha dois", "Linha três"};
  a.Sacado().Mensagem = "Aos cuidados";
  TRUDaTitulo& b = titulo("9", "124", 500.0);
  // Here the 10 is an amount, because of the flag on the next line; the record must carry it as a
  // percentage.
  b.PercentualMulta = rtl::Decimal::fromInt(10);
  b.MultaValorFixo = true;
  // A discount date before the year 2000 counts as no date, and the record gets six zeros.
  b.DataDesconto = Date{1999, 12, 31};
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  b.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  b.Sacado().SacadoAvalista().Logradouro = "Av. Brasil";
  b.Sacado().SacadoAvalista().Numero = "100";
  b.Sacado().SacadoAvalista().Bairro = "Jardim";
  b.Sacado().SacadoAvalista().CEP = "80010-000";
  b.Sacado().SacadoAvalista().Cidade = "Curitiba";
  b.Sacado().SacadoAvalista().UF = "PR";
  b.Mensagem = {"Só uma linha"};

  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  ASSERT_EQ(l.size(), 6u);  // header, 1 + 2, 1 + 7, trailer
  // Counted in characters, since the names and messages keep their accents and a byte count would
  // be higher.
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  const std::string& h = l[0];
  EXPECT_EQ(col(h, 1, 26), "01REMESSA01COBRANCA       ");
  EXPECT_EQ(col(h, 27, 20), "00000000000004271234");
  EXPECT_EQ(col(h, 47, 30), PadRight("AUTO PEÇAS SILVA LTDA", 30));
  EXPECT_EQ(col(h, 77, 18), "237BRADESCO       ");
  // The file date comes from the fixed clock given to Configurar, so the expected value does not
  // change with the day of the run.
  EXPECT_EQ(col(h, 95, 6), FormatDate(Date{2025, 3, 14}, "ddmmyy"));
  EXPECT_EQ(col(h, 108, 3), " MX");
  EXPECT_EQ(col(h, 111, 7), "0000007");
  EXPECT_EQ(col(h, 395, 6), "000001");

  const std::string& d = l[1];
  struct Campo {
    std::size_t pos, len;
    std::string valor;
  };
  // Positions count from 1, as in the layout. Numbers are filled with zeros on the left and texts
  // with blanks on the right. At 66 the 2 marks a fine and 0200 is 2.00 %; interest of 0.15 is
  // written at 161 as 15 in cents.
  const Campo tipo1[] = {
      {1, 21, "1" + std::string(20, '0')}, {22, 3, "009"}, {25, 5, "03064"}, {30, 7, "1234567"}, {37, 1, "8"},
      {38, 25, PadRight("PARC-01", 25)}, {63, 3, "000"}, {66, 5, "20200"}, {71, 12, "00000000123" "9"},
      {83, 10, "0000000000"}, {93, 1, "2"}, {94, 12, std::string(12, ' ')}, {106, 3, "2  "}, {109, 2, "01"},
      {111, 10, "NF-1001   "}, {121, 6, "100325"}, {127, 13, "0000000012345"}, {140, 8, "00000000"},
      {148, 3, "01N"}, {151, 6, "200225"}, {157, 4, "0000"}, {161, 13, "0000000000015"}, {174, 6, "010325"},
      {180, 13, "0000000000500"}, {193, 26, std::string(26, '0')}, {219, 2, "01"}, {221, 14, "00011144477735"},
      {235, 40, PadRight("JOSé DA SILVA", 40)}, {275, 40, PadRight("RUA DAS FLORES 12  CENTRO", 40)},
      {315, 12, PadRight("AOS CUIDADOS", 12)}, {327, 8, "01310100"},
      {335, 60, PadRight("NãO RECEBER APóS O VENCIMENTO", 60)}, {395, 6, "000002"}};
  // Upper-casing changes the plain letters and leaves accented lower-case ones alone, hence JOSé
  // and NãO in the expected texts. A full upper-casing would change the bytes of the file.
  for (const auto& c : tipo1) EXPECT_EQ(col(d, c.pos, c.len), c.valor) << "tipo 1, posição " << c.pos;

  const std::string& m = l[2];
  // The record has room for four messages of 80 characters, positions 2 to 321, and takes them
  // from the second message on. With three messages, two slots are filled and the other 160
  // positions stay blank. Position 367 starts the key of wallet, agency, account and number that
  // ties the record to its title.
  const Campo tipo2[] = {{1, 1, "2"},
                         {2, 80, PadRight("LINHA DOIS", 80)},
                         {82, 80, PadRight("LINHA TRêS", 80)},
                         {162, 160, std::string(160, ' ')},
                         {322, 38, std::string(38, '0')},
                         {360, 7, std::string(7, ' ')},
                         {367, 15, "009" "03064" "1234567"},
                         {382, 13, "8" "00000000123" "9"},
                         {395, 6, "000003"}};
  for (const auto& c : tipo2) EXPECT_EQ(col(m, c.pos, c.len), c.valor) << "tipo 2, posição " << c.pos;

  const std::string& e = l[3];
  EXPECT_EQ(col(e, 66, 5), "20200");  // a fixed 10.00 on 500.00 is 2 %
  EXPECT_EQ(col(e, 109, 2), "02");
  EXPECT_EQ(col(e, 174, 6), "000000");  // 31/12/1999 is before 2000
  EXPECT_EQ(col(e, 335, 60), PadRight("Só UMA LINHA", 60));
  EXPECT_EQ(col(e, 395, 6), "000004");
  const std::string& g = l[4];
  // The guarantor's address is followed by the same key as in the type 2 record. The digit comes
  // from the independent helper: number 124 under wallet 09 sums 81, remainder 4, digit 7.
  const Campo tipo7[] = {{1, 1, "7"},
                         {2, 45, PadRight("AV. BRASIL 100 JARDIM", 45)},
                         {47, 8, "80010000"},
                         {55, 20, PadRight("CURITIBA", 20)},
                         {75, 2, "PR"},
                         {77, 290, std::string(290, ' ')},
                         {367, 28, "009" "03064" "1234567" "8" "00000000124" + dv11P("0900000000124")},
                         {395, 6, "000005"}};
  for (const auto& c : tipo7) EXPECT_EQ(col(g, c.pos, c.len), c.valor) << "tipo 7, posição " << c.pos;
  EXPECT_EQ(col(l[5], 1, 1), "9");
  EXPECT_EQ(col(l[5], 395, 6), "000006");
}

TEST_F(Bradesco, Remessa400SegueAContaDoCedente) {
  // The agency and account fields follow the assignor from one remittance to the next.
  titulo("9", "1");
  // One title and one component serve all rows, and the last row repeats the first, so account
  // fields remembered from an earlier remittance would show. Punctuation is dropped before
  // filling: 98.765-4 becomes 0987654. A blank digit is written as 0, and a lower-case x as X.
  struct {
    const char* agencia;
    const char* conta;
    const char* digito;
    const char* campos;  // positions 25 to 37
  } casos[] = {{"3064", "1234567", "8", "03064" "1234567" "8"},
               {"3064", "1234567", " ", "03064" "1234567" "0"},
               {"0012-9", "987", "x", "00129" "0000987" "X"},
               {"0012-9", "98.765-4", "5", "00129" "0987654" "5"},
               {"3064", "1234567", "8", "03064" "1234567" "8"}};
  for (const auto& c : casos) {
    boleto.Cedente().SetAgencia(c.agencia);
    boleto.Cedente().SetConta(c.conta);
    boleto.Cedente().ContaDigito = c.digito;
    const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
    EXPECT_EQ(col(l[1], 25, 13), c.campos) << c.agencia << " " << c.conta << " [" << c.digito << "]";
  }
}

TEST_F(Bradesco, Remessa400ComNFeTem444Caracteres) {
  TRUDaTitulo& t = titulo("9", "1");
  const std::string chave = "41250311222333000181550010000012341000012345";
  // The invoice key is added after position 400 of the type 1 record, making it 444 characters
  // long. Just the title that has a key gets the longer line; the next one stays at 400.
  t.CriarNFeNaLista().ChaveNFe = chave;
  titulo("9", "2");
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 7);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(Len(l[1]), 444u);
  EXPECT_EQ(col(l[1], 401, 44), chave);
  EXPECT_EQ(Len(l[2]), 400u);
  // A key of the wrong size is refused, naming the title and the field.
  TRUDaTitulo& curta = titulo("9", "3");
  curta.CriarNFeNaLista().ChaveNFe = "4125";
  // Caught by hand because the text matters: it must name the title, the record, the field with
  // its position, the length found and the length required, so that a user can find the wrong
  // data.
  try {
    remessa(TRUDaLayoutRemessa::c400, 7);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(),
                 "Título nosso número 00000000003 documento NF-1001: registro detalhe tipo 1 não gerado: campo Chave "
                 "da NF-e (posição 401) com 4 caracteres; o layout exige 44");
  }
}

TEST_F(Bradesco, RegistroDeTamanhoErradoNaoEhEscrito) {
  // The account digit goes into the type-2 record as stored: two characters are refused.
  titulo("9", "1").Mensagem = {"a", "b"};
  // A type 2 record is what fails here, and it exists because the title has two messages; with a
  // single one position 382 would never be written.
  boleto.Cedente().ContaDigito = "8X";
  try {
    remessa(TRUDaLayoutRemessa::c400, 7);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(),
                 "Título nosso número 00000000001 documento NF-1001: registro mensagens tipo 2 não gerado: campo "
                 "Dígito da conta (posição 382) com 2 caracteres; o layout exige 1");
  }
}

// The bank's answer to a CNAB 400 remittance: each title settled (06) on the 12th,
// with a PIX record after the first.
TStringList retorno400(const TStringList& remessa, bool comPix) {
  // The identifying fields are copied from the remittance at the positions where the return layout
  // wants them, so a test can compare what is read with what it first sent. The fixed values are
  // the dates, the 2.50 expense, the occurrence and the motive.
  TStringList r;
  r.push_back(registro(400, {{1, "02RETORNO01COBRANCA"},
                             {27, col(remessa[0], 27, 20)},
                             {47, "AUTO PECAS SILVA LTDA"},
                             {77, "237BRADESCO"},
                             {95, "120325"},
                             {109, "00007"},
                             {380, "130325"}}));
  // Leaves out the header and the trailer. Of the records between them, types 2 and 7 are skipped
  // below, so each title is answered once.
  for (std::size_t i = 1; i + 1 < remessa.size(); ++i) {
    const std::string& d = remessa[i];
    if (col(d, 1, 1) != "1") continue;
    // Due date and amount move from positions 121 and 127 of the remittance to 147 and 153 of the
    // return. The amount is written again at 254 as the amount received, so the title counts as
    // paid in full.
    r.push_back(registro(400, {{1, "102" "11222333000181"},
                               {21, col(d, 21, 17)},
                               {38, col(d, 38, 25)},
                               {71, col(d, 71, 12)},
                               {109, "06" "120325" + col(d, 111, 10)},
                               {147, col(d, 121, 6) + col(d, 127, 13)},
                               {176, "0000000000250"},
                               {254, col(d, 127, 13)},
                               {296, "130325"},
                               {319, "00"}}));
    // A size of two means the header and the first detail are in place. The PIX record must come
    // right after its title, because it has no number of its own to identify one.
    if (comPix && r.size() == 2)
      r.push_back(registro(400, {{1, "4"}, {29, "pix.exemplo.com/qr/v2/abc"}, {106, "TXID0001"}}));
  }
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(Bradesco, Retorno400IdaEVoltaComPix) {
  boleto.Cedente().Cidade = "Curitiba";
  titulo("9", "101", 123.45);
  titulo("9", "102", 99.9).SeuNumero = "PARC-02";
  // The remittance has to be generated before the return is read: the read replaces the titles in
  // the list with those of the file.
  const TStringList ret = retorno400(remessa(TRUDaLayoutRemessa::c400, 7), true);
  // CRLF endings and lines whose trailing blanks were dropped.
  std::string texto;
  for (const auto& l : ret) texto += TrimRight(l) + "\r\n";
  std::istringstream in(texto);
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.LayoutRemessa, TRUDaLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 7);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(a.NossoNumero(), "00000000101");
  EXPECT_EQ(b.NossoNumero(), "00000000102");
  EXPECT_EQ(a.Carteira(), "09");
  EXPECT_EQ(Trim(b.SeuNumero), "PARC-02");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"00-Titulo pago com dinheiro"}));
  // Raw values have four decimals while the file has two, so 12345 cents become 1234500.
  EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(b.ValorRecebido.raw(), 999000);
  EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(a.QrCode().url, "pix.exemplo.com/qr/v2/abc");
  EXPECT_EQ(a.QrCode().txId, "TXID0001");
  // The type 4 record carries just the address and the identifier; the EMV text is not in the file
  // and has to be composed while reading.
  EXPECT_FALSE(a.QrCode().emv.empty());
  EXPECT_EQ(boleto.ListadeBoletos()[1].QrCode().url, "");
}

TEST_F(Bradesco, Retorno400DeOutroCedente) {
  titulo("9", "101");
  TStringList ret = retorno400(remessa(TRUDaLayoutRemessa::c400, 7), false);
  // The index counts from 0, so 26 is layout position 27, where the assignor code starts. The
  // change of ret[1] likewise turns positions 2 and 3 from 02, a company, into 01, a person.
  ret[0].replace(26, 20, "00000000000009999999");
  boleto.Cedente().TipoInscricao = TRUDaPessoaCedente::pJuridica;
  ret[1].replace(1, 2, "11");
  std::istringstream in(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(in), ERUDaBoletoException);
  // A refused file must leave the configured assignor as it was.
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "4271234");
  // Without the flag the assignor's registration type stays as configured.
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pJuridica);
  boleto.LeCedenteRetorno = true;
  // A new stream is needed, because the first one has already been consumed by the refused read.
  std::istringstream de_novo(Join(ret, "\r\n"));
  boleto.LerRetorno(de_novo);
  // With the flag on, the code is taken over as the file has it, with its leading zeros, and the
  // registration type comes from the first detail.
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "00000000000009999999");
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pFisica);
}

// --- CNAB 240 ----------------------------------------------------------------------------

TEST_F(Bradesco, Remessa240SegmentosCampoACampo) {
  // Three titles that differ in the segments they need: a has a fine and c a second discount, so
  // both get a segment R; b has neither and stops at P and Q.
  TRUDaTitulo& a = titulo("9", "2", 123.45);  // digit "P"
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.DataBaixa = Date{2025, 3, 20};
  // With this number empty, the field at position 196 of segment P falls back to the document
  // number NF-1001; title b keeps PARC-01 there.
  a.SeuNumero.clear();
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  a.Sacado().SacadoAvalista().CNPJCPF = "529.982.247-25";
  TRUDaTitulo& b = titulo("9", "3", 50.0);
  // Protest and write-off both fall on the due date, which tests a count of zero days.
  b.SetDataProtesto(Date{2025, 3, 10});
  b.DataBaixa = Date{2025, 3, 10};
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.222.333/0001-81";
  TRUDaTitulo& c = titulo("9", "4", 80.0);
  c.Adicionais().TipoDesconto2 = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  c.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(3);
  c.Adicionais().DataDesconto2 = Date{2025, 3, 5};

  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 7);
  ASSERT_EQ(l.size(), 12u);  // 2 headers, P Q R, P Q, P Q R, 2 trailers
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(col(l[0], 1, 3), "237");
  // File number, layout version and density stand side by side here. The version is the 84 of the
  // bank class filled to three digits, as its batch version 42 is in the next header.
  EXPECT_EQ(col(l[0], 158, 14), "000007" "084" "06250");
  EXPECT_EQ(col(l[1], 14, 3), "042");

  struct Campo {
    std::size_t pos, len;
    std::string valor;
  };
  const std::string& p = l[2];
  // Number and digit share the twelve positions from 46, so a P may stand in the last one. At 224,
  // 1010 is a 1 followed by 010: the write-off on 20/03 is ten days after the due date of 10/03.
  const Campo segP[] = {
      {1, 17, "2370001300001P 01"}, {18, 6, "030643"}, {24, 13, "000001234567" "8"}, {37, 9, " 00900000"},
      {46, 12, "00000000002P"}, {58, 5, "11122"}, {63, 15, PadRight("NF-1001", 15)}, {78, 8, "10032025"},
      {86, 15, "000000000012345"}, {101, 9, "000000" "02" "N"}, {110, 8, "20022025"}, {118, 9, "1" "11032025"},
      {127, 15, "000000000000050"}, {142, 9, "0" "00000000"}, {151, 45, std::string(45, '0')},
      {196, 25, PadRight("NF-1001", 25)}, {221, 3, "300"}, {224, 4, "1010"}, {228, 12, "09" + std::string(10, '0')},
      {240, 1, " "}};
  for (const auto& f : segP) EXPECT_EQ(col(p, f.pos, f.len), f.valor) << "P, posição " << f.pos;
  const std::string& q = l[3];
  // The payer's document is written without punctuation and filled to 15 digits after its kind,
  // and the postal code is split into 5 and 3. The guarantor of the title goes into this same
  // segment, from position 154, and needs no record of its own as in CNAB 400.
  const Campo segQ[] = {{1, 17, "2370001300002Q 01"},
                        {18, 16, "1" "000011144477735"},
                        {34, 40, PadRight("José da Silva", 40)},
                        {74, 40, PadRight("Rua das Flores 12  Centro", 40)},
                        {114, 15, PadRight("Centro", 15)},
                        {129, 8, "01310" "100"},
                        {137, 17, PadRight("Curitiba", 15) + "PR"},
                        {154, 16, "0" "000052998224725"},
                        {170, 40, PadRight("Maria Souza", 40)},
                        {210, 31, "000" + std::string(28, ' ')}};
  for (const auto& f : segQ) EXPECT_EQ(col(q, f.pos, f.len), f.valor) << "Q, posição " << f.pos;
  const std::string& r = l[4];
  // The two empty discounts take 24 positions each, so the fine starts at 66. It is a 2 for
  // percentage, the day after the due date, and 2.00 written as 200.
  const Campo segR[] = {{1, 17, "2370001300003R 01"},
                        {18, 48, "0" + std::string(23, '0') + "0" + std::string(23, '0')},
                        {66, 24, "2" "11032025" "000000000000200"},
                        {90, 38, std::string(38, ' ')},
                        {128, 8, "00000000"},
                        {136, 64, std::string(64, ' ')},
                        {200, 16, "00000000" "000" "00000"},
                        {216, 25, " " + std::string(12, '0') + "  3" + std::string(9, ' ')}};
  for (const auto& f : segR) EXPECT_EQ(col(r, f.pos, f.len), f.valor) << "R, posição " << f.pos;

  // The sequence runs through the whole batch and does not restart for each title: a used 1 to 3,
  // b takes 4 and 5, c takes 6 to 8.
  EXPECT_EQ(col(l[5], 9, 6), "00004P");
  EXPECT_EQ(col(l[5], 196, 32), PadRight("PARC-01", 25) + "300" "2000");  // protest 0 days, write-off on due date
  EXPECT_EQ(col(l[6], 18, 16), "2" "011222333000181");
  EXPECT_EQ(col(l[7], 9, 6), "00006P");
  EXPECT_EQ(col(l[9], 9, 6), "00008R");
  // The second discount comes first in the segment: a 1 for a fixed amount until a date, then
  // 05/03/2025 and 3.00 in cents. The fine that follows stays zero, as this title has none.
  EXPECT_EQ(col(l[9], 18, 24), "1" "05032025" "000000000000300");
  EXPECT_EQ(col(l[9], 66, 24), "0" "00000000" + std::string(15, '0'));
  EXPECT_EQ(col(l[10], 18, 6), "000010");  // batch: 8 segments + header + trailer
  // One batch and twelve records, counting the two file records along with the ten of the batch.
  EXPECT_EQ(col(l[11], 18, 12), "000001" "000012");

  // A second remittance numbers its segments from 1 again.
  const TStringList outra = remessa(TRUDaLayoutRemessa::c240, 7);
  EXPECT_EQ(col(outra[2], 9, 6), "00001P");
  EXPECT_EQ(col(outra[10], 18, 6), "000010");
}

TEST_F(Bradesco, Retorno240IdaEVolta) {
  titulo("9", "101", 123.45);
  titulo("9", "102", 99.9);
  const TStringList rem = remessa(TRUDaLayoutRemessa::c240, 7);
  TStringList ret;
  ret.push_back(registro(240, {{1, "23700000"}, {18, "2" "11222333000181"}, {53, "03064" "3" "000001234567" "8"},
                               {73, "AUTO PECAS SILVA LTDA"}, {143, "2" "12032025"}, {158, "000007"}}));
  ret.push_back(registro(240, {{1, "23700011T"}}));
  int n = 0;
  for (const auto& l : rem) {
    // A segment P holds all that is needed to answer a title, so Q and any other line of the
    // remittance is passed over.
    if (col(l, 14, 1) != "P") continue;
    // The bank answers with a pair of segments, T for identification and U for amounts. The same
    // data sits elsewhere in T: the document number moves from 63 to 59, due date and amount from
    // 78 to 74, and the title's own number from 196 to 106.
    ret.push_back(registro(240, {{1, "2370001300" + IntZero(++n, 3) + "T 06"},
                                 {18, col(l, 18, 19)},
                                 {38, col(l, 38, 3)},
                                 {46, col(l, 46, 12)},
                                 {58, "1" + col(l, 63, 15)},
                                 {74, col(l, 78, 23)},
                                 {106, col(l, 196, 25)},
                                 {199, "000000000000250"},
                                 {214, "0000000000"}}));
    // U takes the next sequence number after its T, and the reader joins the two into one title.
    // It gives the amount received and, from 138, the occurrence and credit dates.
    ret.push_back(registro(240, {{1, "2370001300" + IntZero(++n, 3) + "U 06"},
                                 {78, col(l, 86, 15)},
                                 {138, "12032025" "13032025"}}));
  }
  ret.push_back(registro(240, {{1, "23700015"}}));
  ret.push_back(registro(240, {{1, "23799999"}}));
  std::string texto;
  for (const auto& l : ret) texto += TrimRight(l) + "\r\n";
  std::istringstream in(texto);
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.LayoutRemessa, TRUDaLayoutRemessa::c240);
  // Four segments were read but they describe two titles; a reader that opened a title for each
  // segment would count four.
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  EXPECT_EQ(a.NossoNumero(), "00000000101");
  EXPECT_EQ(b.NossoNumero(), "00000000102");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(b.ValorDocumento().raw(), 999000);
  EXPECT_EQ(b.ValorRecebido.raw(), 999000);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(Trim(a.SeuNumero), "PARC-01");
  // A file of another assignor's CNPJ is refused while the flag is off.
  ret[0].replace(18, 14, "99999999000191");
  std::istringstream outro(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outro), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
