// ABC Brasil: nosso-número digit, barcode and printed fields, the code tables of both
// layouts, the CNAB 240 and CNAB 400 remittances field by field and their returns.
#include "boleto/banks/RUDaBancoABCBrasil.h"
#include "fiscal/util/ValidadorDocumento.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

// Checks the ABC Brasil bank class by comparing its digits, code tables and CNAB files with
// literal values. Remittance tests fill titles, have the fixture generate the lines and compare
// slices given as first column (from 1), length and expected text. Return tests go the other way:
// they build records from texts placed at columns, have them read and look at the titles that
// result. Both directions share the boleto and its LayoutRemessa, which decides the meaning of an
// occurrence code, so a test sets the layout before asking for one.
class ABCBrasil : public testing::FixtureBanco {
 protected:
  // These values are distinct so that each can be recognised in the output: the operation appears
  // in the free field of the barcode, the agreement in the CNAB 240 headers, the modality in
  // segment P and the transmission code in the CNAB 400 records.
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoABCBrasil);
    TRUDaCedente& c = boleto.Cedente();
    c.Operacao = "98765";
    c.Convenio = "ABC0001";
    c.Modalidade = "21";
    c.CodigoTransmissao = "TRANSM0001";
  }
  // The cast is unchecked and holds because SetUp selected ABC Brasil; a test that switches the
  // bank must not call this afterwards.
  TRUDaBancoABCBrasil& abc() { return static_cast<TRUDaBancoABCBrasil&>(banco()); }
  // i feeds the amount, the day of issue and the last digit of the key. Keep it between 1 and 9:
  // the key is 43 ones plus i, and a second digit would push it past 44 characters.
  void nota(TRUDaTitulo& t, int i) {
    TRUDaDadosNFe& n = t.CriarNFeNaLista();
    n.NumNFe = "NF" + std::to_string(i);
    n.ValorNFe = rtl::Decimal::fromInt(10 * i);
    n.EmissaoNFe = Date{2025, 3, i};
    n.ChaveNFe = std::string(43, '1') + std::to_string(i);
  }
};

TEST_F(ABCBrasil, DigitoCodigoDeBarrasECampos) {
  EXPECT_EQ(abc().Nome, "ABC Brasil");
  EXPECT_EQ(boleto.Banco().Numero(), 246);
  EXPECT_EQ(abc().LocalPagamento(), "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso");
  boleto.Cedente().SetAgencia("1234");
  boleto.Cedente().AgenciaDigito = "5";
  TRUDaTitulo& e = titulo("110", "7");
  // Modulo 10 over 1234, 110 and 0000000007: with weights 2 and 1 alternating from the right, the
  // digits of the products add up to 22, and 30 - 22 = 8.
  EXPECT_EQ(abc().CalcularDigitoVerificador(e), "8");
  EXPECT_EQ(abc().MontarCampoNossoNumero(e), "12345/110/0000000007-8");
  // Agency 4, wallet 3, operation 7, nosso número 10 and check digit 1 make the 25 positions of
  // the free field.
  EXPECT_EQ(abc().DefineCampoLivreCodigoBarras(e), "1234" "110" "0098765" "0000000007" "8");
  EXPECT_EQ(abc().MontarCampoCodigoCedente(e), "12345/4271234");
  std::set<char> gerais;
  // 21 and 22 February 2025 lie on either side of the restart of the due date factor, which goes
  // from 9999 back to 1000. The other dates fall before and after that point.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo(n % 2 ? "110" : "121", std::to_string(n * 4099), 3.21 * n, vencimentos[n % 4]);
    const std::string nn = PadLeft(t.NossoNumero(), 10, '0');
    // The expected digit comes from the reference helper and not from the class, so an error in
    // the class cannot confirm itself.
    const std::string dv(1, referencia::modulo10("1234" + t.Carteira() + nn));
    EXPECT_EQ(abc().CalcularDigitoVerificador(t), dv) << n;
    const std::string cb = abc().MontarCodigoBarras(t);
    EXPECT_EQ(cb, codigoBarras("246", t, "1234" + t.Carteira() + "0098765" + nn + dv)) << n;
    EXPECT_EQ(abc().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    // Index 4 is the fifth position of the barcode, the general check digit.
    gerais.insert(cb[4]);
  }
  // Needs at least three different general digits over the 29 titles, so a constant digit could
  // not pass.
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(ABCBrasil, TabelasDeOcorrenciaPorLayout) {
  struct {
    L layout;
    int codigo;
    TO tipo;
  } retorno[] = {{L::c240, 17, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro},
                 {L::c400, 17, TO::toRetornoLiquidadoEmCartorio},
                 {L::c240, 24, TO::toRetornoRetiradoDeCartorio},
                 {L::c400, 24, TO::toRetornoCustasCartorio},
                 {L::c240, 26, TO::toRetornoInstrucaoRejeitada},
                 {L::c400, 26, TO::toRetornoRecebimentoInstrucaoSustarProtesto},
                 {L::c240, 35, TO::toRetornoTituloDDAReconhecidoPagador},
                 {L::c400, 35, TO::toRetornoOutrasOcorrencias},
                 {L::c240, 51, TO::toRetornoOutrasOcorrencias},
                 {L::c400, 51, TO::toRetornoTituloDDAReconhecidoPagador},
                 {L::c240, 53, TO::toRetornoTituloDDARecusadoCIP},
                 {L::c400, 53, TO::toRetornoTituloDDARecusadoCIP},
                 {L::c240, 9, TO::toRetornoBaixaAutomatica},
                 {L::c400, 98, TO::toRetornoConfirmacaoAlteracaoJurosMora},
                 {L::c240, 77, TO::toRetornoOutrasOcorrencias}};
  for (const auto& c : retorno) {
    // The same number means different things per layout: 17 is a payment after write-off in CNAB
    // 240 and a payment at the notary's office in CNAB 400. Without this line the lookup would use
    // the table of the previous case.
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(abc().CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo;
  }
  struct {
    L layout;
    TO tipo;
    const char* codigo;
  } codigos[] = {{L::c240, TO::toRetornoRecebimentoInstrucaoProtestar, "19"},
                 {L::c400, TO::toRetornoRecebimentoInstrucaoProtestar, "25"},
                 {L::c240, TO::toRetornoBaixaPorProtesto, "25"},
                 {L::c400, TO::toRetornoLiquidadoEmCartorio, "17"},
                 {L::c240, TO::toRetornoRegistroConfirmado, "02"}};
  for (const auto& c : codigos) {
    // The reverse lookup depends on the layout as well: the protest instruction is 19 in CNAB 240
    // and 25 in CNAB 400.
    boleto.LayoutRemessa = c.layout;
    EXPECT_EQ(abc().TipoOcorrenciaToCod(c.tipo), c.codigo) << c.codigo;
  }
  // The checks down to the next change of layout run under CNAB 240.
  boleto.LayoutRemessa = L::c240;
  EXPECT_EQ(abc().TipoOcorrenciaToDescricao(TO::toRetornoBaixaAutomatica), "09-Baixa");
  try {
    abc().TipoOcorrenciaToCod(TO::toRetornoTituloJaBaixado);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Tipo de Ocorrência de Retorno não suportada!");
  }
  // This type has code 17 under CNAB 400, as the table above shows, but none under CNAB 240, so
  // here the lookup throws.
  EXPECT_THROW(abc().TipoOcorrenciaToCod(TO::toRetornoLiquidadoEmCartorio), ERUDaBoletoException);
  // A type of a valid return that has no text of its own still shows a text.
  EXPECT_EQ(abc().TipoOcorrenciaToDescricao(TO::toRetornoTituloJaBaixado), "Ocorrência desconhecida");
  boleto.LayoutRemessa = L::c400;
  // The texts follow the code: under CNAB 400 these types take the texts of 24 and 25.
  EXPECT_EQ(abc().TipoOcorrenciaToDescricao(TO::toRetornoCustasCartorio),
            "24-Retirada de Cartório e Manutenção em Carteira");
  EXPECT_EQ(abc().TipoOcorrenciaToDescricao(TO::toRetornoRecebimentoInstrucaoProtestar),
            "25-Protestado e Baixado (Baixa por Ter Sido Protestado)");

  boleto.LayoutRemessa = L::c240;
  // The text of a reason depends on the occurrence type. Reason 99 gives an empty text for a
  // refused entry, a fee description for a fee debit and the generic text for a title in
  // portfolio.
  struct {
    TO tipo;
    const char* motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoRegistroRecusado, "08", "NOSSO NÚMERO INVÁLIDO/DV INVÁLIDO"},
                 {TO::toRetornoRegistroRecusado, "41", "PEDIDO DE CANCEL/SUSTAÇÃO  P/ TÍTULO SEM INSTRUÇÃO"},
                 {TO::toRetornoInstrucaoRejeitada, "HD", "TÍTULO COM ACEITE"},
                 {TO::toRetornoAlteracaoDadosRejeitados, "G1", "ENDEREÇO DO SACADOR INCOMPLETO ( LEI 12.039)"},
                 {TO::toRetornoRegistroRecusado, "99", ""},
                 {TO::toRetornoRegistroRecusado, "77", ""},
                 {TO::toRetornoLiquidado, "04", "Compensação Eletrônica"},
                 {TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "15", "Título Excluído"},
                 {TO::toRetornoBaixaAutomatica, "16", ""},
                 {TO::toRetornoDebitoTarifas, "99", "Tarifa Sobre Instruções de Protesto/Sustação – Mês anterior"},
                 {TO::toRetornoDebitoTarifas, "14", ""},
                 {TO::toRetornoTituloEmSer, "99", "99 - Outros Motivos"},
                 // no code of its own: the reasons read as others instead of stopping the reading
                 {TO::toRetornoProtestado, "12", "12 - Outros Motivos"}};
  for (const auto& m : motivos)
    EXPECT_EQ(abc().CodMotivoRejeicaoToDescricao(m.tipo, std::string(m.motivo)), m.texto) << m.motivo;
}

TEST_F(ABCBrasil, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("110", "123", 150.0);
  // This occurrence shows up as movement 07 in columns 16 and 17 of the title's segments.
  a.OcorrenciaOriginal.Tipo = TO::toRemessaConcederDesconto;
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.25);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.ValorDesconto = rtl::Decimal::fromInt(5);
  a.DataDesconto = Date{2025, 3, 5};
  // Five days after the due date of 10/03, written as the term 05 in segment P.
  a.SetDataProtesto(Date{2025, 3, 15});
  // A blank instruction with a protest date set is filled in by the remittance, as the check on
  // Instrucao1 further down shows.
  a.Instrucao1 = " ";
  // 30 days after the due date, written as 030 at the end of the write-off field.
  a.DataBaixa = Date{2025, 4, 9};
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.Aceite = TRUDaAceiteTitulo::atSim;
  a.Mensagem = {"Não receber após 30 dias", "Juros de 1% ao mês"};
  a.Sacado().Complemento = "ap 3";
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pJuridica;
  a.Sacado().SacadoAvalista().CNPJCPF = "11.444.777/0001-61";
  a.Sacado().SacadoAvalista().NomeAvalista = "Oficina Central";
  // The test goes on reading a after this second title is added, so the list has to keep its
  // titles in place as it grows.
  TRUDaTitulo& b = titulo("110", "124", 20.5);
  b.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  b.SetDataProtesto(b.Vencimento());  // on the due date: no protest
  b.Instrucao1 = "2";
  b.Mensagem = {"Uma linha"};
  // Three invoices, one more than a segment Y holds.
  for (int i = 1; i <= 3; ++i) nota(b, i);

  const TStringList l = remessa(L::c240);
  // Two headers, segments P, Q, R and S for the first title, P, Q, R, S and Y for the second, and
  // two trailers: 2 + 4 + 5 + 2 = 13.
  ASSERT_EQ(l.size(), 13u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  // Date, time and file number come from the fixture's fixed values, which keeps the header
  // repeatable. Column 143 holds 1 for a remittance; the return files built below carry 2 there.
  conferir(l[0],
           {{1, 17, "24600000" + std::string(9, ' ')}, {18, 15, "211222333000181"},
            {33, 40, PadRight("ABC0001", 20) + PadRight("ABC0001", 20)}, {73, 30, PadRight("AUTO PECAS SILVA LTDA", 30)},
            {103, 30, PadRight("BANCO ABC BRASIL", 30)}, {133, 11, std::string(10, ' ') + "1"},
            {144, 14, "14032025" "090807"}, {158, 14, "000007" "040" "00000"}, {172, 69, std::string(69, ' ')}},
           "header de arquivo");
  conferir(l[1],
           {{1, 18, "24600011R01  030 2"}, {19, 15, "011222333000181"}, {34, 20, PadRight("ABC0001", 20)},
            {74, 30, PadRight("AUTO PECAS SILVA LTDA", 30)}, {104, 80, std::string(80, ' ')},
            {184, 24, "00000007" "14032025" "00000000"}, {208, 33, std::string(33, ' ')}},
           "header de lote");
  const std::string dvA = abc().CalcularDigitoVerificador(a);
  // Amounts are in cents, padded with zeros: 150.00 becomes 15000 and the daily interest of 0.25
  // becomes 25.
  conferir(l[2],
           {{1, 17, "2460001300001P 07"}, {18, 20, PadRight("ABC0001", 20)}, {38, 9, "5" "000" "00" "021"},
            {47, 11, "0000000123" + dvA}, {58, 5, "11222"}, {63, 15, PadRight("PARC-01", 15)},
            {78, 8, "10032025"}, {86, 15, "000000000015000"}, {101, 9, "00000" "0" "02" "S"},
            {110, 9, "20022025" "1"}, {119, 8, "11032025"}, {127, 15, "000000000000025"},
            {142, 9, "1" "05032025"}, {151, 15, "000000000000500"}, {196, 25, PadRight("0000000123" + dvA, 25)},
            {221, 7, "1" "05" "2" "030"}, {228, 13, "09" + std::string(10, '0') + " "}},
           "segmento P");
  // Generating the file writes the instructions back into the title, so a caller finds them
  // changed after the remittance.
  EXPECT_EQ(a.Instrucao1, "1");
  EXPECT_EQ(a.Instrucao2, "2");
  // The CPF has 11 digits and is padded on the left to 15. Names and addresses keep their accents
  // and case in this layout, unlike in CNAB 400.
  conferir(l[3],
           {{1, 18, "2460001300002Q 071"}, {19, 15, "000011144477735"}, {34, 40, PadRight("José da Silva", 40)},
            {74, 40, PadRight("Rua das Flores 12ap 3", 40)}, {114, 15, PadRight("Centro", 15)},
            {129, 8, "01310100"}, {137, 17, PadRight("Curitiba", 15) + "PR"}, {154, 16, "2" "011444777000161"},
            {170, 40, PadRight("Oficina Central", 40)}, {210, 31, "000" + std::string(28, ' ')}},
           "segmento Q");
  // Fine of 2% without a date: no date (zeros), never day 0 of the calendar.
  conferir(l[4],
           {{1, 17, "2460001300003R 07"}, {18, 48, "0" + std::string(23, '0') + "0" + std::string(23, '0')},
            {66, 24, "2" "00000000" "000000000020000"}, {90, 151, std::string(151, ' ')}},
           "segmento R");
  conferir(l[5],
           {{1, 20, "2460001300004S 07101"}, {21, 70, PadRight("Não receber após 30 dias", 70)},
            {91, 70, PadRight("Juros de 1% ao mês", 70)}, {161, 80, "01" + std::string(78, ' ')}},
           "segmento S");
  // The record number runs on across titles: the first one used 00001 to 00004, so this one starts
  // at 00005. The linked characteristic is written as 5.
  conferir(l[6], {{9, 9, "00005P 01"}, {58, 1, "5"}, {221, 7, "3" "00" "2" "000"}}, "segmento P 2");
  // The 2 set by the test was replaced by 3, the code for no protest, because the protest date
  // equals the due date.
  EXPECT_EQ(b.Instrucao1, "3");
  // With no guarantor, the document type and number are all zeros.
  conferir(l[7], {{9, 10, "00006Q 011"}, {154, 16, "0" + std::string(15, '0')}}, "segmento Q 2");
  conferir(l[8], {{66, 24, "0" "00000000" + std::string(15, '0')}}, "segmento R 2");
  // A single message fills the first 70 columns and leaves the second 70 blank.
  conferir(l[9], {{21, 140, PadRight("Uma linha", 140)}}, "segmento S 2");
  // Three NF-e: one segment Y with the first two.
  conferir(l[10],
           {{1, 19, "2460001300009Y 0152"}, {20, 15, PadRight("NF1", 15)}, {35, 15, "000000000001000"},
            {50, 8, "01032025"}, {58, 44, std::string(43, '1') + "1"}, {102, 15, PadRight("NF2", 15)},
            {117, 15, "000000000002000"}, {132, 8, "02032025"}, {140, 44, std::string(43, '1') + "2"},
            {184, 57, std::string(57, ' ')}},
           "segmento Y");
  // The lot counts its own header and trailer: 13 lines less the two of the file give 11. Titles
  // and amounts are added up per characteristic, simple ones first and linked ones next.
  conferir(l[11],
           {{1, 17, "24600015" + std::string(9, ' ')}, {18, 6, "000011"},
            {24, 23, "000001" "00000000000015000"}, {47, 23, "000001" "00000000000002050"},
            {70, 46, "000000" + std::string(17, '0') + "000000" + std::string(17, '0')},
            {116, 125, std::string(125, ' ')}},
           "trailer de lote");
  // The file trailer counts one lot and all 13 lines, its own included.
  conferir(l[12], {{1, 17, "24699999" + std::string(9, ' ')}, {18, 18, "000001" "000013" "000000"}}, "trailer");

  // A second file from the same object counts only its own titles.
  boleto.ListadeBoletos().Clear();
  titulo("110", "125", 10.0);
  const TStringList outra = remessa(L::c240);
  ASSERT_EQ(outra.size(), 8u);
  EXPECT_EQ(col(outra[2], 9, 5), "00001");
  // Six lines in the lot (header, P, Q, R, S and trailer), one title and 10.00 in cents.
  EXPECT_EQ(col(outra[6], 18, 29), "000006" "000001" "00000000000001000");
  EXPECT_EQ(col(outra[7], 24, 6), "000008");
}

TEST_F(ABCBrasil, Remessa240Recusas) {
  struct {
    const char* instrucao1;
    const char* instrucao2;
    Date protesto;
    const char* mensagem;
  } casos[] = {{"5", "", Date{2025, 3, 20}, "Código de protesto informado incorretamente!"},
               {"", "4", Date{}, "Código de Baixa/Devolução informado incorretamente!"},
               // 150 days of protest do not fit the two-digit term: refused, not cut to 15.
               {"1", "", Date{2025, 8, 7}, "Prazo de protesto"}};
  for (const auto& c : casos) {
    // Removes the title refused in the previous round; it would otherwise be written again and
    // raise its own error first.
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = titulo("110", "1");
    t.Instrucao1 = c.instrucao1;
    t.Instrucao2 = c.instrucao2;
    t.SetDataProtesto(c.protesto);
    try {
      remessa(L::c240);
      FAIL() << c.mensagem;
    } catch (const ERUDaBoletoException& e) {
      // Looks for part of the message, so the text around it is free to carry further details.
      EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
    }
  }
  boleto.ListadeBoletos().Clear();
  // The characteristic is converted to a code when the file is written, and this one is refused in
  // CNAB 240.
  titulo("110", "1").CaracTitulo = TRUDaCaracTitulo::tcVendor;
  EXPECT_THROW(remessa(L::c240), ERUDaBoletoException);
}

// Wraps detail records in the headers and trailers of a return file. The tax number goes in with
// 14 digits and no mask, and the bank code in the first three columns lets a test turn the file
// into another bank's. With no details it is still a complete file.
TStringList retorno240(const std::string& cnpj, const std::vector<std::string>& detalhes) {
  TStringList r = {registro(240, {{1, "24600000"}, {18, "2" + cnpj}, {33, "ABC0001"}, {73, "AUTO PECAS SILVA"},
                                  {143, "2" "12032025"}, {158, "000042"}}),
                   registro(240, {{1, "24600011"}})};
  r.insert(r.end(), detalhes.begin(), detalhes.end());
  r.push_back(registro(240, {{1, "24600015"}}));
  r.push_back(registro(240, {{1, "24699999"}}));
  return r;
}

TEST_F(ABCBrasil, Retorno240) {
  // Segment T opens a title and the U after it completes that title with amounts and dates. The
  // second title has no U, so these five records make three titles.
  const TStringList ret = retorno240(
      "11222333000181",
      {registro(240, {{1, "2460001300001T 03"}, {47, "0000000123" "4" "1" "SEU-123"},
                      {74, "10032025" "000000000015000"}, {133, "1" "000011144477735" "JOSE DA SILVA"},
                      {199, "000000000000350"}, {214, "0800  "}}),
       registro(240, {{1, "2460001300002U 03"}, {18, "000000000000100" "000000000000200" "000000000000300"},
                      {63, "000000000000010" "000000000015100"}, {108, "000000000000020" "000000000000030"},
                      {138, "12032025" "13032025"}}),
       // Occurrence 15 has no code of its own: its reason must not stop the reading.
       registro(240, {{1, "2460001300003T 15"}, {47, "0000000124"}, {214, "12"}}),
       registro(240, {{1, "2460001300004T 53"}, {47, "0000000125"}, {214, "AB123456"}}),
       registro(240, {{1, "2460001300005U 53"}, {138, "00000000" "31022025"}})});
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "4271234");  // checked, not overwritten
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "0000000123");
  // The single wallet digit 1 at column 58 is read as the three-digit 001.
  EXPECT_EQ(t.Carteira(), "001");
  // The number keeps the blanks of its field; code that searches by it has to allow for the
  // padding.
  EXPECT_EQ(t.SeuNumero, PadRight("SEU-123", 15));
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  // raw() counts ten-thousandths: 15000 cents are 150.00, which is 1500000.
  EXPECT_EQ(t.ValorDocumento().raw(), 1500000);
  EXPECT_EQ(t.ValorDespesaCobranca.raw(), 35000);
  EXPECT_EQ(t.Sacado().CNPJCPF, "000011144477735");
  EXPECT_EQ(t.Sacado().NomeSacado, "JOSE DA SILVA");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The reason field holds pairs of characters, here 08, 00 and blanks. Zeros and blanks are
  // dropped in this layout.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"08"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"NOSSO NÚMERO INVÁLIDO/DV INVÁLIDO"}));
  EXPECT_EQ(t.ValorMoraJuros.raw(), 10000);
  EXPECT_EQ(t.ValorDesconto.raw(), 20000);
  EXPECT_EQ(t.ValorAbatimento.raw(), 30000);
  EXPECT_EQ(t.ValorIOF.raw(), 1000);
  EXPECT_EQ(t.ValorPago.raw(), 1510000);
  // The record gives one amount of 151.00, and the paid and received values both take it.
  EXPECT_EQ(t.ValorRecebido.raw(), 1510000);
  EXPECT_EQ(t.ValorOutrasDespesas.raw(), 2000);
  EXPECT_EQ(t.ValorOutrosCreditos.raw(), 3000);
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 12}));
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& protestado = boleto.ListadeBoletos()[1];
  // Code 15 is read as protested although the type has no code when asked for in reverse, so the
  // description falls back to the generic text.
  EXPECT_EQ(protestado.OcorrenciaOriginal.Tipo, TO::toRetornoProtestado);
  EXPECT_EQ(protestado.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"12 - Outros Motivos"}));
  const TRUDaTitulo& dda = boleto.ListadeBoletos()[2];
  // For occurrence 53 the field is kept whole as one reason instead of being cut into pairs.
  EXPECT_EQ(dda.MotivoRejeicaoComando, (std::vector<std::string>{"AB123456"}));
  EXPECT_TRUE(dda.DataOcorrencia.isNull());
  EXPECT_TRUE(dda.DataCredito.isNull());  // 31/02 is no date

  // Another assignor's file, or another bank's, is refused before the list is touched.
  try {
    // The tax number in this header differs from the one configured on the assignor, which is
    // enough for refusal.
    lerRetorno(retorno240("11444777000161", {}));
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "CNPJ\\CPF do arquivo inválido");
  }
  TStringList outroBanco = retorno240("11222333000181", {});
  // Overwrites the bank number in the file header while the tax number still matches, so the bank
  // check alone has to refuse it.
  outroBanco[0].replace(0, 3, "237");
  EXPECT_THROW(lerRetorno(outroBanco), ERUDaBoletoException);

  // Read without checks, the file's assignor is taken, on LF-only lines kept whole.
  boleto.LeCedenteRetorno = true;
  lerRetorno(retorno240("11444777000161", {}), false, "\n");
  // This file has no details, and the three titles of the first reading are gone as well.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "ABC0001");
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS SILVA");
  // The mask is removed before comparing, so the check does not depend on how the setter stores
  // the number.
  EXPECT_EQ(fiscal::DocumentoSemMascara(boleto.Cedente().CNPJCPF()), "11444777000161");
}

TEST_F(ABCBrasil, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("110", "123", 150.0);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // With the flag on, 2% of 150.00 goes out as the amount 3.00, code 1 and 300 cents. The second
  // title has the same percentage without the flag and is written with code 2.
  a.MultaValorFixo = true;
  a.SetDiasDeProtesto(0);
  // The protest date is set after the days are cleared, and the term comes out as 05, counted from
  // the due date of 10/03.
  a.SetDataProtesto(Date{2025, 3, 15});
  a.EspecieDoc = "dm";
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.05);
  a.Mensagem = {"Não receber após o vencimento", "Segunda linha"};
  a.Sacado().Complemento = "fundos";
  a.Sacado().SacadoAvalista().Pessoa = TRUDaPessoa::pFisica;
  a.Sacado().SacadoAvalista().CNPJCPF = "111.444.777-35";
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  a.Sacado().SacadoAvalista().Logradouro = "Av. Brasil";
  a.Sacado().SacadoAvalista().Numero = "100";
  a.Sacado().SacadoAvalista().Bairro = "Água Verde";
  a.Sacado().SacadoAvalista().CEP = "80240-000";
  a.Sacado().SacadoAvalista().Cidade = "Curitiba";
  a.Sacado().SacadoAvalista().UF = "PR";
  // Four invoices need two records, since one holds three.
  for (int i = 1; i <= 4; ++i) nota(a, i);
  TRUDaTitulo& b = titulo("121", "124", 250.5);
  b.PercentualMulta = rtl::Decimal::fromInt(2);
  b.EspecieDoc = "CHQ";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarValorTitulo;
  b.Sacado().Pessoa = TRUDaPessoa::pJuridica;
  b.Sacado().CNPJCPF = "11.444.777/0001-61";
  // When a title has informative lines they go into the message record, and the ordinary message
  // set on the next line is left out.
  b.Adicionais().Informativo = {"Informativo"};
  b.Mensagem = {"ignorada"};
  // A title of one cent, with a wallet and a document kind that have no code, checks the fallbacks
  // and still has to count in the total.
  TRUDaTitulo& c = titulo("5", "125", 0.01);
  c.EspecieDoc = "XY";

  const TStringList l = remessa(L::c400);
  // Header, five records for the first title (detail, final beneficiary, message and two of
  // invoices), two for the second, one for the third, and the trailer.
  ASSERT_EQ(l.size(), 10u);
  for (std::size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(Len(l[i]), 400u) << i;
    // Every record ends with its position in the file, counted from 1 at the header.
    EXPECT_EQ(col(l[i], 395, 6), IntZero(static_cast<std::int64_t>(i) + 1, 6)) << i;
  }
  conferir(l[0],
           {{1, 26, "01REMESSA01" + PadRight("COBRANCA", 15)}, {27, 20, PadRight("TRANSM0001", 20)},
            {47, 30, PadRight("AUTO PEçAS SILVA LTDA", 30)}, {77, 18, "246" + PadRight("ABC BRASIL", 15)},
            {95, 6, "140325"}, {101, 294, std::string(294, ' ')}},
           "header");
  const std::string dvA = abc().CalcularDigitoVerificador(a);
  // Text is written in capitals without accents, and the guarantor's name is aligned to the right
  // of its 30 columns. Column 392 holds the protest term of 5 days.
  conferir(l[1],
           {{1, 17, "103" "00011144477735"}, {18, 20, PadRight("TRANSM0001", 20)}, {38, 25, PadRight("PARC-01", 25)},
            {63, 11, "0000000123" + dvA}, {74, 16, std::string(16, ' ')}, {90, 16, "1" "0000000000300" "01"},
            {106, 5, "  4" "01"}, {111, 10, PadRight("NF-1001", 10)}, {121, 6, "100325"},
            {127, 13, "0000000015000"}, {140, 10, "246" "0000" "0" "DM"}, {150, 7, "N" "200225"},
            {157, 4, "0000"}, {161, 13, "0000000000005"}, {174, 6, "000000"}, {180, 39, std::string(39, '0')},
            {219, 16, "01" "00011144477735"}, {235, 30, PadRight("JOSE DA SILVA", 30)},
            {275, 40, PadRight("RUA DAS FLORES 12 FUNDOS", 40)}, {315, 12, PadRight("CENTRO", 12)},
            {327, 8, "01310100"}, {335, 17, PadRight("CURITIBA", 15) + "PR"},
            {352, 30, PadLeft("MARIA SOUZA", 30)}, {382, 13, std::string(10, ' ') + "05" "0"}},
           "detalhe");
  // Carries the guarantor's address, which the detail has no room for. A CPF is marked 03 here,
  // while the detail marks the payer's CPF with 01.
  conferir(l[2],
           {{1, 1, "5"}, {122, 16, "03" "00011144477735"}, {138, 40, PadRight("AV. BRASIL 100 ", 40)},
            {178, 12, PadRight("AGUA VERDE", 12)}, {190, 8, "80240000"}, {198, 17, PadRight("CURITIBA", 15) + "PR"},
            {215, 180, std::string(180, ' ')}},
           "beneficiário final");
  conferir(l[3],
           {{1, 71, "20" + PadRight("NAO RECEBER APOS O VENCIMENTO", 69)}, {72, 69, PadRight("SEGUNDA LINHA", 69)},
            {141, 254, std::string(254, ' ')}},
           "mensagem");
  const std::string chave1 = std::string(43, '1') + "1";
  // An invoice takes 80 columns: number 15, amount 13, date 8 and key 44. The three therefore
  // start at columns 2, 82 and 162.
  conferir(l[4],
           {{1, 81, "4" + PadRight("NF1", 15) + "0000000001000" "01032025" + chave1},
            {82, 15, PadRight("NF2", 15)}, {162, 15, PadRight("NF3", 15)}, {242, 153, std::string(153, ' ')}},
           "notas 1");
  // The fourth invoice is alone in this record. The two unused places have a blank number and 65
  // zeros for amount, date and key.
  conferir(l[5],
           {{2, 15, PadRight("NF4", 15)}, {82, 80, std::string(15, ' ') + std::string(65, '0')},
            {162, 80, std::string(15, ' ') + std::string(65, '0')}},
           "notas 2");
  // The wallet sets column 108: 121 gives 6, where 110 gave 4 in the first detail. The change of
  // amount gives occurrence 47.
  conferir(l[6],
           {{2, 16, "02" "11222333000181"}, {90, 16, "2" "0000000020000" "01"}, {108, 3, "6" "47"},
            {148, 2, "03"}, {157, 2, "10"}, {219, 16, "02" "11444777000161"}, {352, 30, std::string(30, ' ')},
            {392, 2, "00"}},
           "detalhe 2");
  conferir(l[7], {{1, 71, "20" + PadRight("INFORMATIVO", 69)}}, "mensagem do informativo");
  // A kind outside the table is written as typed; wallet 5 has no code.
  conferir(l[8], {{90, 16, "0" + std::string(13, '0') + "00"}, {108, 1, "0"}, {148, 2, "XY"}}, "detalhe 3");
  // The total adds the three titles in cents: 15000 + 25050 + 1 = 40051. The count of 10 includes
  // the header and the trailer.
  conferir(l[9], {{1, 20, "9" "000010" "0000000040051"}, {21, 374, std::string(374, '0')}}, "trailer");

  // A protest term of three digits is refused rather than cut.
  boleto.ListadeBoletos().Clear();
  // From 10/03 to 07/08 there are 150 days, which the two columns of the term cannot hold.
  titulo("110", "1").SetDataProtesto(Date{2025, 8, 7});
  EXPECT_THROW(remessa(L::c400), ERUDaBoletoException);
}

// A return whose details carry the assignor at 2-37 (the reader takes it from the first).
TStringList retorno400(const std::string& codigo, std::vector<std::string> detalhes) {
  // The assignor is read from the details, so a file without any would leave nothing to check; one
  // minimal record is added in that case.
  if (detalhes.empty()) detalhes.push_back(registro(400, {{1, "1"}, {108, "1"}}));
  TStringList r = {registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS SILVA"}, {77, "246"}, {95, "120325"}})};
  // Position 1 counts from zero, so the record type in column 1 survives and columns 2 to 37 are
  // replaced. After the 2 + 14 characters of the document, the code is left with 20 columns.
  for (std::string d : detalhes) r.push_back(d.replace(1, 36, PadRight("02" "11222333000181" + codigo, 36)));
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(ABCBrasil, Retorno400) {
  const std::string codigo = "4271234";
  const TStringList ret = retorno400(
      codigo,
      {registro(400, {{1, "1"}, {38, "PARC-01"}, {63, "0000000123"}, {83, "110"},
                      {108, "2" "03" "110325" "NF-1001"}, {147, "100325" "0000000015000"}, {174, "31"},
                      {176, "0000000000350"}, {215, "0000000000010" "0000000000020" "0000000000030"},
                      {254, "0000000015100" "0000000000040"}, {378, "08" "00" "  "}, {386, "130325"}}),
       registro(400, {{1, "1"}, {63, "0000000124"}, {108, "1" "17" "000000"}, {378, "08"}})});
  lerRetorno(ret);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "0000000123");
  EXPECT_EQ(t.SeuNumero, PadRight("PARC-01", 25));
  EXPECT_EQ(t.Carteira(), "110");
  EXPECT_EQ(t.NumeroDocumento, PadRight("NF-1001", 10));
  // Column 108 holds the characteristic as a digit, and 2 stands for a linked title.
  EXPECT_EQ(t.CaracTitulo, TRUDaCaracTitulo::tcVinculada);
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // Unlike in CNAB 240, a blank pair is kept as a reason with an empty description; the 00 between
  // them is dropped.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"08", "  "}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"NOSSO NÚMERO INVÁLIDO/DV INVÁLIDO", ""}));
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 11}));
  // The two-digit kind 31 of the file is turned back into its letters.
  EXPECT_EQ(t.EspecieDoc, "CC");
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 10}));
  EXPECT_EQ(t.ValorDocumento().raw(), 1500000);
  EXPECT_EQ(t.ValorDespesaCobranca.raw(), 35000);
  EXPECT_EQ(t.ValorIOF.raw(), 1000);
  EXPECT_EQ(t.ValorAbatimento.raw(), 2000);
  EXPECT_EQ(t.ValorDesconto.raw(), 3000);
  EXPECT_EQ(t.ValorRecebido.raw(), 1510000);
  EXPECT_EQ(t.ValorMoraJuros.raw(), 4000);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& u = boleto.ListadeBoletos()[1];
  // Code 17 is read with the CNAB 400 table, where it means payment at the notary's office.
  EXPECT_EQ(u.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoEmCartorio);
  EXPECT_TRUE(u.MotivoRejeicaoComando.empty());  // reasons are read only for refusals
  EXPECT_TRUE(u.DataOcorrencia.isNull());

  try {
    // The expected message quotes the code with its 20 columns, blanks included, so the padding is
    // part of the comparison.
    lerRetorno(retorno400("9999999", {}));
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_EQ(std::string(e.what()), "O Código de cedente do arquivo " + PadRight("9999999", 20) +
                                         " não é o mesmo do componente 4271234.");
  }
  // A characteristic that is not a digit stops the reading naming the line.
  TStringList ruim = retorno400(codigo, {registro(400, {{1, "1"}, {108, "X"}})});
  EXPECT_THROW(lerRetorno(ruim), ERUDaBoletoException);
  // From here on the assignor in the file replaces the configured one, so a code that was refused
  // above as different is accepted.
  boleto.LeCedenteRetorno = true;
  lerRetorno(retorno400("7654321", {}));
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "7654321");
  EXPECT_EQ(boleto.Cedente().Nome, "AUTO PECAS SILVA");
}

}  // namespace
}  // namespace boleto
