// Cresol through Bradesco and Cresol: nosso-número digit, barcodes and printed fields, the
// reason list by text code, the CNAB 400 remittance and return, Cresol's CNAB 240
// remittance and the CNAB 240 returns with their reason texts.
#include "boleto/banks/RUDaBancoCresol.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

// The first two dates stand on either side of 22 February 2025, when the due-date factor of the
// barcode drops from 9999 back to 1000.
const Date kVencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};

// Cresol's collection through Bradesco: files and barcodes carry 237, while 133 is kept as the
// correspondent. The convênio set here is the company code that the return must repeat.
class CresolSCRS : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoCresolSCRS);
    boleto.Cedente().Convenio = "123456";
  }
};

TEST_F(CresolSCRS, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(boleto.Banco().Numero(), 237);
  EXPECT_EQ(boleto.Banco().NumeroCorrespondente(), 133);
  // The digit covers the carteira as well as the number. With weights 2 to 7 repeating from the
  // right, 09 and number 1 sum to 9 x 7 + 2 = 65, remainder 10, digit 1. Number 2 sums to 67,
  // remainder 1; the result 10 has no single digit and becomes P.
  EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("09", "1")), "1");
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("09", "2")), "09/00000000002-P");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(titulo("09", "2")), "3064-3/1234567-8");
  // Collects the general check digit, the fifth character of each barcode. At least three
  // different values must turn up, or the sample would prove little about that digit.
  std::set<char> gerais;
  for (int n = 1; n < 30; ++n) {
    // The largest number, 29 x 15485863, has nine digits and fits the eleven of the title number.
    TRUDaTitulo& t = titulo("09", std::to_string(n * 15485863), 6.54 * n, kVencimentos[n % 4]);
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), referencia::dv11P("09" + t.NossoNumero())) << n;
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field comes to 25 digits: agency 4, carteira 2, number 11, account 7 and a final
    // zero.
    EXPECT_EQ(cb, codigoBarras("237", t, "3064" "09" + t.NossoNumero() + "1234567" "0")) << n;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  EXPECT_GE(gerais.size(), 3u);
  // An agency that is not a number counts as 0.
  boleto.Cedente().SetAgencia("30-64");
  TRUDaTitulo& t = titulo("09", "2");
  // Offset 19 is where the free field begins, with the agency in its first four digits.
  EXPECT_EQ(banco().MontarCodigoBarras(t).substr(19, 4), "0000");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "0000-3/1234567-8");
}

// Reasons are looked up by text, since codes such as A4 or G4 are not numbers. An unlisted code
// keeps its two characters and gets a general text, which depends on the occurrence: "Outros
// Motivos" for some, "Motivos não identificados" for others.
TEST_F(CresolSCRS, MotivosPorCodigoDeTexto) {
  struct {
    TO tipo;
    const char* motivo;
    const char* texto;
  } casos[] = {{TO::toRetornoRegistroRecusado, "A4", "A4-Sacado DDA"},
               {TO::toRetornoRegistroRecusado, "XY", "XY - Outros Motivos"},
               {TO::toRetornoRegistroRecusado, "00", "00-Ocorrência aceita, entrada confirmada"},
               {TO::toRetornoInstrucaoRejeitada, "52", "52-Registro de Título já liquidado Cart. 17"},
               {TO::toRetornoTituloEmSer, "05", "05 - Motivos não identificados"},
               {TO::toRetornoLiquidado, "00", "00-Ocorrência aceita, liquidação normal"},
               {TO::toRetornoLiquidado, "16", "16 - Outros Motivos"},
               {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "37",
                "37-Liquidado por meio de Central de Atendimento (Telefone)"},
               {TO::toRetornoBaixaRejeitada, "00", "00-Ocorrência aceita, baixa rejeitada"},
               {TO::toRetornoBaixadoInstAgencia, "14", "14-Titulo protestado"},
               {TO::toRetornoBaixadoInstAgencia, "13", "13 - Outros Motivos"},
               {TO::toRetornoDebitoTarifas, "20", "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
               {TO::toRetornoEntradaEmCartorio, "G4", "G4-Título aceito: falta título(agência cedente deverá enviá-lo)"},
               {TO::toRetornoOcorrenciasDoSacado, "M2", "M2-Não reconhecimento da dívida pelo sacado"},
               {TO::toRetornoRecebimentoInstrucaoProtestar, "D", "D-Desprezado"},
               {TO::toRetornoEntradaNegativacaoRejeitada, "S1", "S1 – Rejeitado pela empresa de negativação parceira."},
               {TO::toRetornoExclusaoNegativacaoRejeitada, "S2", "S2 - Motivos não identificados"},
               {TO::toRetornoOcorrenciaInfOutrosMotivos, "N5", "N5-Diversos"},
               {TO::toRetornoOcorrenciaInfOutrosMotivos, "N1", "N1 - Outros Motivos"},
               {TO::toRetornoVencimentoAlterado, "123", "12 - Outros Motivos"}};
  // The last case passes three characters and expects 12: only the first two are used. The single
  // letter D is found as it stands.
  for (const auto& c : casos)
    EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(c.tipo, std::string(c.motivo)), c.texto) << c.motivo;
  // The numbered form reads the same list, so CNAB 240 reasons have their texts.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 8), "08-Nosso Número Inválido");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(10), TO::toRemessaCancelarInstrucaoProtestoBaixa);
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(18), TO::toRemessaRegistrar);
}

// The first title has a fixed fine and three messages, the second one message and an unknown
// document type. Together they show when the extra message record is written.
TEST_F(CresolSCRS, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("09", "2", 150.0);
  a.MultaValorFixo = true;
  // The record has room only for a percentage, so the amount is converted: 3 / 150 = 0,02, written
  // as 0200 in columns 67-70.
  a.PercentualMulta = rtl::Decimal::fromInt(3);  // an amount: 2% of 150,00
  a.EspecieDoc = "DAM";
  a.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  a.Mensagem = {"Primeira", "Segunda", "Terceira"};
  TRUDaTitulo& b = titulo("09", "3", 10.0);
  // A single message calls for no type 2 record, so this title takes one line.
  b.Mensagem = {"Só uma"};
  // A document type without a code is upper-cased and written as it is.
  b.EspecieDoc = "xx";
  const TStringList l = remessa(L::c400);
  // Header, detail and message record of the first title, detail of the second, trailer.
  ASSERT_EQ(l.size(), 5u);
  for (std::size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(Len(l[i]), 400u) << i;
    EXPECT_EQ(col(l[i], 395, 6), IntZero(static_cast<std::int64_t>(i) + 1, 6)) << i;
  }
  conferir(l[0],
           {{12, 15, PadRight("COBRANCA", 15)}, {27, 20, PadLeft("123456", 20, '0')},
            {47, 30, std::string(9, ' ') + "AUTO PEÇAS SILVA LTDA"}, {77, 18, "237" + PadRight("BRADESCO", 15)},
            {95, 6, "140325"}, {101, 17, std::string(10, ' ') + "0000007"}},
           "header");
  conferir(l[1],
           {{1, 37, "1" + std::string(19, ' ') + "0" "009" "03064" "1234567" "8"}, {38, 25, PadRight("PARC-01", 25)},
            {63, 8, "   " "2" "0200"}, {71, 12, "00000000002P"}, {93, 1, "2"}, {106, 5, "2  11"},
            {111, 10, PadRight("NF-1001", 10)}, {121, 19, "100325" "0000000015000"}, {148, 3, "28 "},
            {157, 4, "    "}, {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 40)},
            {275, 40, PadRight("RUA DAS FLORES 12 CENTRO CURITIBA PR", 40)}, {327, 8, "01310-10"},
            {335, 60, std::string(60, ' ')}},
           "detalhe");
  // The type 2 record starts with the second message. Its end repeats carteira, agency, account
  // and number with the digit, which ties it to the detail before it.
  conferir(l[2],
           {{1, 81, "2" + PadRight("SEGUNDA", 80)}, {82, 80, PadRight("TERCEIRA", 80)}, {162, 160, std::string(160, ' ')},
            {322, 45, std::string(38, '0') + std::string(7, ' ')}, {367, 28, "009" "03064" "1234567" "8" "00000000002" "P"}},
           "mensagem");
  conferir(l[3], {{148, 2, "XX"}}, "detalhe 2");
  EXPECT_EQ(col(l[4], 1, 1), "9");
  try {
    // CNAB 240 is refused for this bank even though the same titles have just gone out in CNAB
    // 400.
    remessa(L::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNAB 240 não implementado para esse Banco!");
  }
}

// Builds a whole return file around the given details, with number 42 and a credit date of 13
// March in the header. Bank and company code are parameters so that tests can make either of them
// wrong.
TStringList retorno400(const std::string& banco, const std::string& codigo, std::vector<std::string> detalhes) {
  // With no details given, one otherwise blank type 1 record is used.
  if (detalhes.empty()) detalhes.push_back(registro(400, {{1, "1"}}));
  TStringList r = {registro(400, {{1, "02RETORNO01COBRANCA"}, {27, codigo}, {47, "AUTO PECAS"}, {77, banco},
                                  {95, "120325"}, {109, "00042"}, {380, "130325"}})};
  // The 36 characters overwrite columns 2-37 with the assignor's CNPJ, carteira, agency and
  // account, and keep the record's width. Details passed in may therefore place their own texts
  // only from column 38 on. The loop works on copies.
  for (std::string d : detalhes) r.push_back(d.replace(1, 36, "02" "11222333000181" "000" "0" "009" "03064" "1234567" "8"));
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

// Each of the four details exercises another way of reading reasons, and the refusals follow.
TEST_F(CresolSCRS, Retorno400) {
  const std::string codigo = PadLeft("123456", 20, '0');
  lerRetorno(retorno400("237", codigo,
                        {registro(400, {{1, "1"}, {71, "00000000002" "P"}, {109, "19"}, {295, "A"}}),
                         registro(400, {{1, "1"}, {109, "28"}, {319, "00" "03"}}),
                         registro(400, {{1, "1"}, {109, "06" "110325"}, {254, "0000000015000"}, {319, "00"}}),
                         registro(400, {{1, "1"}, {109, "03"}, {319, "A4" "  " "00" "48"}})}));
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
  const auto& l = boleto.ListadeBoletos();
  EXPECT_EQ(l[0].NossoNumero(), "00000000002");
  // The file has the carteira in three digits, 009; the title keeps two.
  EXPECT_EQ(l[0].Carteira(), "09");
  // For occurrence 19 the reason is the single letter in column 295, not the pairs that start at
  // column 319.
  EXPECT_EQ(l[0].MotivoRejeicaoComando, (std::vector<std::string>{"A"}));
  EXPECT_EQ(l[0].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A - Aceito"}));
  // For occurrence 28 a leading 00 is kept and described as no reason given.
  EXPECT_EQ(l[1].MotivoRejeicaoComando, (std::vector<std::string>{"00", "03"}));
  EXPECT_EQ(l[1].DescricaoMotivoRejeicaoComando[0], "Sem Motivo");
  EXPECT_EQ(l[2].MotivoRejeicaoComando, (std::vector<std::string>{"00"}));
  EXPECT_EQ(l[2].DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"00-Ocorrência aceita, liquidação normal"}));
  // The raw value counts ten-thousandths: 15000 cents are 150,00, held as 1500000.
  EXPECT_EQ(l[2].ValorRecebido.raw(), 1500000);
  EXPECT_EQ(l[2].DataOcorrencia, (Date{2025, 3, 11}));
  // Of the pairs A4, blank, 00 and 48 only the first and last remain. A 00 counts as a reason in
  // the first position, as in the previous title, but not after it.
  EXPECT_EQ(l[3].MotivoRejeicaoComando, (std::vector<std::string>{"A4", "48"}));
  EXPECT_EQ(l[3].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A4-Sacado DDA", "48-CEP Inválido"}));

  try {
    lerRetorno(retorno400("237", PadLeft("999", 20, '0'), {}));
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido");
  }
  // The correspondent's number in the header is not this layout's file.
  EXPECT_THROW(lerRetorno(retorno400("133", codigo, {})), ERUDaBoletoException);
  // The company code still matches, so this refusal comes from the account in the detail.
  boleto.Cedente().SetConta("7654321");
  EXPECT_THROW(lerRetorno(retorno400("237", codigo, {})), ERUDaBoletoException);
}

// The CNAB 240 reader passes reasons on as codes, and the texts come from the same list as in CNAB
// 400. The field 0800 is read in pairs: 08 gives its text and 00 adds nothing.
TEST_F(CresolSCRS, Retorno240ComTextosDosMotivos) {
  lerRetorno({registro(240, {{1, "23700000"}, {18, "211222333000181"}, {143, "2" "12032025"}}),
              registro(240, {{1, "23700011"}}),
              registro(240, {{1, "2370001300001T 03"}, {46, "00000000002"}, {58, "1"}, {214, "0800"}}),
              registro(240, {{1, "23700015"}}), registro(240, {{1, "23799999"}})});
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  EXPECT_EQ(boleto.ListadeBoletos()[0].DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"08-Nosso Número Inválido"}));
}

// Cresol under its own number, 133. It shares the digit rule and the free field with the form
// above but has its own CNAB 240 remittance.
class Cresol : public testing::FixtureBanco {
 protected:
  void SetUp() override { Configurar(TRUDaTipoCobranca::cobBancoCresol); }
};

TEST_F(Cresol, CamposDoBoleto) {
  EXPECT_EQ(boleto.Banco().Numero(), 133);
  EXPECT_EQ(boleto.Banco().Digito(), 3);
  // Printed without the carteira in front, yet the digit is still P because the carteira takes
  // part in the sum.
  EXPECT_EQ(banco().MontarCampoNossoNumero(titulo("09", "2")), "00000000002-P");
  TRUDaTitulo& t = titulo("09", "12345");
  EXPECT_EQ(banco().MontarCodigoBarras(t),
            codigoBarras("133", t, "3064" "09" "00000012345" "1234567" "0"));
}

TEST_F(Cresol, Remessa240CampoACampo) {
  // The number 0 is a case of its own: the record carries zeros in the digit's place too, where
  // the second title has 2 and P.
  TRUDaTitulo& a = titulo("09", "0", 150.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.1);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.EspecieDoc = "DMI";
  a.SetDiasDeProtesto(5);
  // Punctuation is removed, and a document of 14 digits counts as a company's. The title's Pessoa
  // is corrected along the way, as checked below.
  a.Sacado().CNPJCPF = "11.444.777/0001-61";  // a company, whatever Pessoa said
  a.TipoDesconto = TRUDaTipoDesconto::tdValorFixoAteDataInformada;
  a.ValorDesconto = rtl::Decimal::fromInt(3);
  a.DataDesconto = Date{2025, 3, 5};
  TRUDaTitulo& b = titulo("09", "2", 10.0);
  b.EspecieDoc = "FAT";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;

  const TStringList l = remessa(L::c240);
  // Two headers, P, Q and R for the first title, P and Q for the second and two trailers.
  ASSERT_EQ(l.size(), 9u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  EXPECT_EQ(col(l[0], 103, 30), PadRight("CRESOL CONFEDERAÇÃO", 30));
  EXPECT_EQ(col(l[0], 164, 3), "084");
  EXPECT_EQ(col(l[1], 14, 3), "042");
  // The header carries a longer name than the bank's own, so the name is changed only while the
  // header is written.
  EXPECT_EQ(banco().Nome, "Cresol");  // restored after the header
  // Unlike CrediSIS, amounts here have two decimals: interest of 0,10 becomes 10 and the discount
  // of 3 becomes 300. Five days of protest give code 1 and 05 in columns 221-223.
  conferir(l[2],
           {{1, 17, "1330001300001P 01"}, {18, 19, "03064" "0" "000001234567" "8"}, {37, 9, " 00000000"},
            {46, 12, std::string(12, '0')}, {58, 5, "0" "00" "2" "2"}, {63, 15, PadRight("NF-1001", 15)},
            {78, 23, "10032025" "000000000015000"}, {101, 9, "00000" " " "02" "N"}, {110, 9, "20022025" "1"},
            {119, 23, "11032025" "000000000000010"}, {142, 9, "1" "05032025"}, {151, 15, "000000000000300"},
            {196, 25, PadRight("PARC-01", 25)}, {221, 7, "1" "05" "0" "   "}, {228, 13, "09" + std::string(11, '0')}},
           "segmento P");
  // The interest code is filled in on the title while segment P is written.
  EXPECT_EQ(a.CodigoMora(), "1");
  conferir(l[3],
           {{1, 18, "1330001300002Q 012"}, {19, 15, "011444777000161"}, {34, 40, PadRight("José da Silva", 40)},
            {74, 40, PadRight("Rua das Flores 12 ", 40)}, {129, 8, "01310-10"}, {154, 16, std::string(16, '0')},
            {170, 71, std::string(40, ' ') + "000" + std::string(28, ' ')}},
           "segmento Q");
  EXPECT_EQ(a.Sacado().Pessoa, TRUDaPessoa::pJuridica);
  conferir(l[4],
           {{1, 17, "1330001300003R 01"}, {18, 48, "0" "00000000" + std::string(15, '0') + "0" "00000000" +
                                                       std::string(15, '0')},
            {66, 24, "2" "11032025" "000000000000200"}, {90, 110, std::string(110, ' ')},
            {200, 41, std::string(16, '0') + " " + std::string(12, '0') + "  0" + std::string(9, ' ')}},
           "segmento R");
  // Without discounts 2 and 3 and without a fine, P and Q only; the numbering continues.
  conferir(l[5], {{9, 9, "00004P 11"}, {46, 13, "00000000002P" "0"}, {107, 2, "99"}, {221, 3, "300"}}, "segmento P 2");
  conferir(l[6], {{9, 6, "00005Q"}}, "segmento Q 2");
  // The batch holds five segments plus its own header and trailer, seven records; the file trailer
  // below counts nine.
  EXPECT_EQ(col(l[7], 18, 6), "000007");
  EXPECT_EQ(col(l[8], 24, 6), "000009");

  // A second file numbers from 1 again and counts only its records.
  boleto.ListadeBoletos().Clear();
  // The bank object is the same as before, so counters left over from the first file would show in
  // the numbers checked here.
  titulo("09", "5", 10.0);
  const TStringList outra = remessa(L::c240);
  ASSERT_EQ(outra.size(), 6u);
  EXPECT_EQ(col(outra[2], 9, 5), "00001");
  // One title without a fine gives P and Q, which with the batch header and trailer make four
  // records.
  EXPECT_EQ(col(outra[4], 18, 6), "000004");

  boleto.ListadeBoletos().Clear();
  TRUDaTitulo& isento = titulo("09", "6", 10.0);
  isento.ValorMoraJuros = rtl::Decimal::fromDouble(1.5);
  // A title marked as free of interest but holding an interest value is contradictory, and the
  // remittance refuses it.
  isento.CodigoMoraJuros = TRUDaCodigoJuros::cjIsento;
  try {
    remessa(L::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    // Searches for the sentence inside the message, so any text around it is left open.
    EXPECT_NE(std::string(e.what()).find("Informar CodigoMoraJuros (cjValordia/cjTaxaMensal) !"), std::string::npos);
  }
}

// Segment T brings number, due date, face value and reason; segment U adds the amount received and
// the two dates. Both must end up in the same title.
TEST_F(Cresol, Retorno240) {
  lerRetorno({registro(240, {{1, "13300000"}, {18, "211222333000181"}, {143, "2" "12032025"}, {158, "000042"}}),
              registro(240, {{1, "13300011"}}),
              registro(240, {{1, "1330001300001T 03"}, {38, "00000000002"}, {58, "1" "NF-1001"},
                             {74, "10032025" "000000000015000"}, {106, "PARC-01"}, {214, "03"}}),
              registro(240, {{1, "1330001300002U 03"}, {78, "000000000015000"}, {138, "12032025" "13032025"}}),
              registro(240, {{1, "13300015"}}), registro(240, {{1, "13399999"}})});
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "00000000002");
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(t.ValorRecebido.raw(), 1500000);
  // The second date of segment U, in columns 146-153; the first, 12 March, is a different day, so
  // mixing them up would show.
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"03"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"03-Código do Segmento Inválido"}));
}

}  // namespace
}  // namespace boleto
