// SISPRIME: Uniprime's slip fields under bank 084, the instruction field with its day
// checks, the CNAB 400 detail and message record, and the CNAB 400 return.
#include "boleto/banks/RUDaUniprimeNortePR.h"
#include "boleto/banks/RUDaMotivosRejeicao400.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

// Exercises the slip fields, the instruction field and the CNAB 400 files of the bank class chosen
// by cobUniprimeNortePR. Slip fields are compared with independently calculated digits and
// barcodes. The instruction field is tested alone through the static CampoInstrucao and then
// inside a remittance, where an invalid protest term stops the whole file. Returns come from the
// helper retorno, which puts a header, a common identification and a trailer around the details
// each case supplies. The agreement 123456 set here is what a return header must carry, whereas
// the remittance header carries the assignor code 4271234.
class SISPRIME : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobUniprimeNortePR);
    boleto.Cedente().Convenio = "123456";
  }
};

TEST_F(SISPRIME, CamposDoBoletoComOBanco084) {
  EXPECT_EQ(boleto.Banco().Numero(), 84);
  EXPECT_EQ(boleto.Banco().Digito(), 1);
  EXPECT_EQ(banco().Nome, "SISPRIME");
  std::set<char> gerais;
  // The dates include both sides of the due date factor's return from 9999 to 1000, on 22 February
  // 2025, and the loop cycles through them while number and amount vary.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("09", std::to_string(n * 3571), 9.87 * n, vencimentos[n % 4]);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), referencia::dv11P("09" + t.NossoNumero())) << n;
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field is agency 3064, portfolio 09, eleven digits of number, account 1234567 and a
    // closing 0: 4 + 2 + 11 + 7 + 1 = 25 digits.
    EXPECT_EQ(cb, codigoBarras("084", t, "3064" "09" + t.NossoNumero() + "1234567" "0")) << n;
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
  // Number 2 in portfolio 09 has the letter P as its check digit, so the digit must be handled as
  // text and never converted to a number.
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("09", "2")), "09/00000000002-P");
  struct {
    TO tipo;
    int motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoDebitoTarifas, 13, "13-Tarifa titulo pago no banco cedente"},
                 {TO::toRetornoRegistroConfirmado, 27, "27-Valor/taxa de juros mora inválido"},
                 {TO::toRetornoRegistroRecusado, 45, "Nome do pagador nao informado"}};
  for (const auto& m : motivos) EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), m.texto);
}

TEST_F(SISPRIME, CampoDeInstrucao) {
  const Date sexta{2025, 3, 7};
  struct Caso {
    const char* instrucao;
    int diasProtesto;
    bool uteis;
    int diasNegativacao;
    // The field is a two-digit instruction followed by two digits of days. Ten days of protest
    // give 0110, no term gives 0300 and thirty days of negativation give 0730. An instruction set
    // on the title takes precedence over the days: 99 gives 9900 even with ten days of protest,
    // and spaces around 3 are ignored.
    const char* campo;
  } casos[] = {{"", 10, false, 0, "0110"}, {"", 0, true, 0, "0300"}, {"", 0, false, 30, "0730"},
               {"99", 10, false, 0, "9900"}, {"5", 10, false, 0, "0000"}, {" 3 ", 10, false, 0, "0300"}};
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo("09", "1", 10.0, sexta);
    t.Instrucao1 = c.instrucao;
    if (c.uteis) t.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
    t.SetDiasDeProtesto(c.diasProtesto);
    t.SetDiasDeNegativacao(c.diasNegativacao);
    EXPECT_EQ(TRUDaUniprimeNortePR::CampoInstrucao(t), c.campo) << c.instrucao << "/" << c.diasProtesto;
  }
  // Working days: from a Friday to the Monday ten days later there are six.
  TRUDaTitulo& uteis = titulo("09", "1", 10.0, sexta);
  uteis.SetTipoDiasProtesto(TRUDaTipoDiasIntrucao::diUteis);
  uteis.SetDataProtesto(Date{2025, 3, 17});
  // The count leaves out the Friday and the weekend and includes the final Monday: 10 to 14 March
  // and the 17th. Working days also change the instruction from 01 to 02.
  EXPECT_EQ(TRUDaUniprimeNortePR::CampoInstrucao(uteis), "0206");
  // Three and four days lie below the minimum of 5 and 56 lies just above the maximum of 55. The
  // term is derived here from the protest date, so the limits hold for a date as well as for a
  // number of days.
  for (int dias : {3, 4, 56}) {
    TRUDaTitulo& t = titulo("09", "1", 10.0, sexta);
    t.Instrucao1 = "1";
    t.SetDataProtesto(sexta.addDays(dias));
    EXPECT_THROW(TRUDaUniprimeNortePR::CampoInstrucao(t), ERUDaBoletoException) << dias;
  }
  TRUDaTitulo& limite = titulo("09", "1", 10.0, sexta);
  limite.SetDiasDeProtesto(55);
  EXPECT_EQ(TRUDaUniprimeNortePR::CampoInstrucao(limite), "0155");
}

TEST_F(SISPRIME, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("09", "123", 150.0);
  a.PercentualMulta = rtl::Decimal::fromDouble(2.5);
  a.SetDiasDeProtesto(10);
  a.Sacado().Complemento = "fundos";
  a.Mensagem = {"Linha um"};
  TRUDaTitulo& b = titulo("09", "124", 10.0);
  b.SetDiasDeProtesto(3);  // outside 5 to 55: the remittance stops, no file

  // Title a is valid, yet the remittance must fail as a whole because of b. Once b's term is
  // cleared the same list generates normally, so the failed attempt must leave the titles usable.
  try {
    remessa(L::c400);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_NE(std::string(e.what()).find("mínimo 05 a máximo 55 dias"), std::string::npos) << e.what();
  }
  b.SetDiasDeProtesto(0);
  const TStringList l = remessa(L::c400);
  // Title a yields a detail and a message record, b only a detail; with header and trailer that
  // makes five, numbered 1 to 5 in the last six positions.
  ASSERT_EQ(l.size(), 5u);
  for (std::size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(Len(l[i]), 400u) << i;
    EXPECT_EQ(col(l[i], 395, 6), IntZero(static_cast<std::int64_t>(i) + 1, 6)) << i;
  }
  conferir(l[0], {{27, 20, PadLeft("4271234", 20, '0')}, {77, 18, "084" + PadRight("SISPRIME", 15)}, {95, 6, "140325"}},
           "header");
  const std::string dv = banco().CalcularDigitoVerificador(a);
  // The fine of 2.5 percent is written as flag 2 and 0250, and the ten-day protest as 0110, the
  // same value CampoInstrucao gives on its own.
  conferir(l[1],
           {{1, 37, "1" + std::string(19, ' ') + "0" "009" "03064" "1234567" "8"}, {38, 25, PadRight("PARC-01", 25)},
            {63, 8, "084" "2" "0250"}, {71, 12, "00000000123" + dv}, {83, 26, std::string(10, ' ') + "2" + std::string(15, ' ')},
            {109, 12, "01" + PadRight("NF-1001", 10)}, {121, 19, "100325" "0000000015000"}, {140, 8, std::string(8, ' ')},
            {148, 9, "01" "N" "200225"}, {157, 4, "0110"}, {193, 13, std::string(13, ' ')},
            {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 40)},
            {275, 40, PadRight("RUA DAS FLORES 12 FUNDOS", 40)}, {315, 12, std::string(12, ' ')},
            {327, 8, "01310-10"}, {335, 20, PadRight("CENTRO", 20)}, {355, 38, PadRight("CURITIBA", 38)},
            {393, 2, "PR"}},
           "detalhe");
  conferir(l[2], {{1, 81, "2" + PadRight("LINHA UM", 80)}, {82, 313, std::string(313, ' ')}}, "mensagem");
  conferir(l[3], {{157, 4, "0300"}}, "detalhe 2");
  EXPECT_EQ(col(l[4], 1, 1), "9");
  // No CNAB 240 remittance.
  EXPECT_THROW(remessa(L::c240), ERUDaBoletoException);
}

TStringList retorno(const std::string& codigo, std::vector<std::string> detalhes) {
  // A return needs at least one detail, since the assignor's identification is read from it; an
  // empty list gets a blank one.
  if (detalhes.empty()) detalhes.push_back(registro(400, {{1, "1"}}));
  TStringList r = {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, codigo}, {77, "084SISPRIME"}, {95, "120325"},
                                  {109, "00042"}, {380, "130325"}})};
  for (std::string d : detalhes)
    r.push_back(d.replace(1, 36, "02" "11222333000181" "000" "0" "009" "03064" "1234567" "8"));
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(SISPRIME, Retorno400) {
  const std::string convenio = PadLeft("123456", 20, '0');
  lerRetorno(retorno(convenio,
                     {registro(400, {{1, "1"}, {71, "00000000123" "4"}, {38, "PARC-01"},
                                     {109, "03" "110325" "NF-1001"}, {147, "100325" "0000000015000"},
                                     {254, "0000000015000"}, {296, "130325"}, {319, "00" "16" "  " "00" "17"}}),
                      registro(400, {{1, "1"}, {109, "19"}, {295, "A"}}),
                      registro(400, {{1, "1"}, {109, "06"}, {147, "00"}, {319, "00"}})}));
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  // Only the eleven digits of the number are kept; the check digit 4 that follows them in the file
  // is left out.
  EXPECT_EQ(t.NossoNumero(), "00000000123");
  EXPECT_EQ(t.Carteira(), "09");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The first 00 is kept as a reason, but the later 00 and the blank pair are dropped, which
  // leaves three reasons from five pairs. The descriptions must stay aligned with this list.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"00", "16", "17"}));
  ASSERT_EQ(t.DescricaoMotivoRejeicaoComando.size(), 3u);
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando[0], "Sem Motivo");
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando[1], MotivoRejeicao400(TO::toRetornoRegistroRecusado, 16,
                                                                   TListaMotivos400::UniprimeNortePR));
  EXPECT_EQ(t.ValorRecebido.raw(), 1500000);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(boleto.ListadeBoletos()[1].MotivoRejeicaoComando, (std::vector<std::string>{"A"}));
  EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A - Aceito"}));
  // Occurrence 06 keeps its first reason even when empty.
  EXPECT_EQ(boleto.ListadeBoletos()[2].MotivoRejeicaoComando, (std::vector<std::string>{"00"}));

  // The header's code is checked against the agreement, not the assignor code.
  try {
    // This is the code the remittance header carries; in a return it must be refused, because it
    // differs from the agreement.
    lerRetorno(retorno(PadLeft("4271234", 20, '0'), {}));
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido");
  }
  // Reasons are numeric for occurrence 03, so letters in that field raise an exception instead of
  // being skipped.
  TStringList letra = retorno(convenio, {registro(400, {{1, "1"}, {109, "03"}, {319, "AB"}})});
  EXPECT_THROW(lerRetorno(letra), ERUDaBoletoException);
  // With this flag the header code 777, which matches no configured value, is accepted and stored
  // as the assignor's code. It comes last because the reading overwrites the assignor that the
  // earlier cases depend on.
  boleto.LeCedenteRetorno = true;
  lerRetorno(retorno("777", {}), false, "\n");
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "777");
  // The name is read where the bank puts it, over the account and digit.
  EXPECT_EQ(boleto.Cedente().Nome, "12345678");
  EXPECT_EQ(boleto.Cedente().Agencia(), "3064");
}

}  // namespace
}  // namespace boleto
