// Banco Sofisa through Itaú: the CNAB 400 header, 444-character detail and message
// record, wallet 109 only, CNAB 240 refused, the return read under number 637 with the
// bank's occurrence table, and its reason texts.
#include "boleto/banks/RUDaBancoSofisaItau.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Runs the bank class through the fixture's component, boleto, which SetUp configures and the
// tests then fill. For a remittance a test adds titles, calls remessa() and compares the returned
// lines by column; for a return it builds lines with registro() and passes them to lerRetorno().
// The number 341 stands in the barcode and the detail, 637 in the file header, so the return test
// also checks that 341 is back afterwards. GoogleTest builds a new fixture for each test, so
// nothing set in one reaches the next.
class SofisaItau : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoSofisaItau);
    // The return test's header repeats this account from column 27 as 3064, 00, 12345 and 6, so
    // the two must be changed together.
    boleto.Cedente().SetConta("12345");
    boleto.Cedente().ContaDigito = "6";
    boleto.Cedente().CodigoTransmissao = "SOFISA0001";
  }
  // The downcast holds because SetUp chose cobBancoSofisaItau; under another collection type the
  // reference would name a different class and using it would be undefined.
  TRUDaBancoSofisaItau& sofisa() { return static_cast<TRUDaBancoSofisaItau&>(banco()); }
};

TEST_F(SofisaItau, ConstantesECodigoDeBarrasDoItau) {
  EXPECT_EQ(boleto.Banco().Numero(), 341);
  EXPECT_EQ(sofisa().NumeroCorrespondente, 637);
  EXPECT_EQ(sofisa().Nome, "BANCO SOFISA SA");
  EXPECT_EQ(sofisa().GetLocalPagamento(), "Pagar preferencialmente nas agencias do BANCO SOFISA SA");
  TRUDaTitulo& t = titulo("109", "12345678");
  const std::string cb = sofisa().MontarCodigoBarras(t);
  EXPECT_EQ(cb.substr(0, 3), "341");
  // Offset 19 skips bank, currency, check digit, due factor and value (3 + 1 + 1 + 4 + 10), so the
  // free field opens with the wallet and the eight-digit title number.
  EXPECT_EQ(cb.substr(19, 11), "109" "12345678");
  EXPECT_EQ(sofisa().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
}

TEST_F(SofisaItau, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("109", "12345", 123.45, Date{2024, 1, 10});
  a.Mensagem = {"Primeira linha", "Segunda linha"};
  // Fifteen days after the due date: the detail expects 15 in columns 392 and 393 and instruction
  // 06 in 157 and 158.
  a.SetDataProtesto(Date{2024, 1, 25});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  // The fine date is written as days after the due date, 10 to 13 January giving 03 in columns 104
  // and 105. The 2 percent before it has four decimals, 20000.
  a.DataMulta = Date{2024, 1, 13};
  a.EspecieDoc = " NP ";
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.25);
  TRUDaTitulo& b = titulo("0109", "7", 50.0, Date{2024, 1, 10});
  // With 06 already in the second instruction the protest date does not add it again: columns 157
  // to 160 read 0006.
  b.Instrucao2 = "06";
  b.SetDataProtesto(Date{2024, 1, 20});
  b.PercentualMulta = rtl::Decimal::fromDouble(15.5);
  // A fixed fine is written in cents, so 15.5 becomes 1550.
  b.MultaValorFixo = true;
  b.EspecieDoc = "X";
  b.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
  b.CriarNFeNaLista().ChaveNFe = "41250311222333000181550010000012341000012345";

  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 9);
  // Header, detail and message of a, detail of b, trailer. Without message lines b gets no message
  // record.
  ASSERT_EQ(l.size(), 5u);
  // An entry is first column, width and expected text. Capitals reach a to z alone, so ç stays
  // small, and it fills one column although it takes two bytes.
  conferir(l[0],
           {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, PadRight("SOFISA0001", 20)},
            {47, 30, PadRight("AUTO PEçAS SILVA LTDA", 30)}, {77, 24, "637BANCO SOFISA SA" "140325"},
            {101, 300, std::string(294, ' ') + "000001"}},
           "header");
  EXPECT_EQ(Len(l[1]), 444u);
  conferir(l[1],
           {{1, 37, "102" "11222333000181" + PadRight("SOFISA0001", 20)}, {38, 25, PadRight("PARC-01", 25)},
            {63, 27, "00000000000" "0000000012345" "   "}, {90, 16, "2" "0000000020000" "03"}, {106, 5, "  401"},
            {111, 10, "NF-1001   "}, {121, 27, "100124" "0000000012345" "341" "00000"}, {148, 3, "02N"},
            {151, 10, "200225" "0600"}, {161, 13, "0000000000025"}, {174, 6, "000000"},
            {219, 16, "01" "00011144477735"}, {275, 40, PadRight("RUA DAS FLORES 12", 40)},
            {315, 12, PadRight("CENTRO", 12)}, {327, 8, "01310100"}, {352, 30, PadRight("JOSé DA SILVA", 30)},
            {382, 19, std::string(10, ' ') + "15" "0" "000002"}, {401, 44, std::string(44, '0')}},
           "detalhe");
  EXPECT_EQ(a.Instrucao1, "06");  // the protest instruction stays on the title
  EXPECT_EQ(l[2], "20" + PadRight("PRIMEIRA LINHA", 69) + PadRight("SEGUNDA LINHA", 69) + std::string(69 * 3, ' ') +
                      std::string(47, ' ') + "000003");
  conferir(l[3],
           {{90, 16, "2" "0000000001550" "00"}, {109, 2, "18"}, {148, 2, " X"}, {157, 4, "0006"},
            {392, 9, "10" "0" "000004"}, {401, 44, "41250311222333000181550010000012341000012345"}},
           "detalhe 2");
  EXPECT_EQ(b.Instrucao1, "");
  EXPECT_EQ(l[4], "9" + std::string(393, ' ') + "000005");
}

TEST_F(SofisaItau, RecusasDaRemessa) {
  for (const char* carteira : {"112", "109A", ""}) {
    // A refused title stays in the list, so without this the next pass would be stopped by the old
    // wallet and prove nothing about its own.
    boleto.ListadeBoletos().Clear();
    TRUDaTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira(carteira);
    try {
      remessa(TRUDaLayoutRemessa::c400);
      FAIL() << carteira;
    } catch (const ERUDaBoletoException& e) {
      EXPECT_STREQ(e.what(), "Carteira não permitida, aceita por enquanto apenas carteira 109(Código 4).");
    }
  }
  try {
    // The title left by the loop still has an empty wallet; getting the layout message shows that
    // the layout is refused before the wallet is looked at.
    remessa(TRUDaLayoutRemessa::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não permitido para o layout deste banco.");
  }
}

TEST_F(SofisaItau, Retorno400PeloNumeroCorrespondente) {
  const TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "3064" "00" "12345" "6"}, {47, "AUTO PECAS"}, {77, "637"},
                     {95, "120325"}, {109, "00009" "130325"}}),
      registro(400, {{1, "102" "11222333000181" "  COD-SOFISA-77"}, {38, "PARC-01"}, {63, "00012345"},
                     {83, "109"}, {109, "22" "120325" "NF-1001"}, {147, "100325" "0000000012345"}}),
      registro(400, {{1, "102" "11222333000181"}, {63, "00000007"}, {83, "109"}, {109, "41" "120325"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret);
  EXPECT_EQ(boleto.Banco().Numero(), 341);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "COD-SOFISA-77");
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "00012345");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoDadosAlterados);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "22-Seu número alterado");
  // raw() holds four decimals: 12345 cents, or 123.45, is 1234500.
  EXPECT_EQ(a.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Descricao(), "");
  // Itaú's own number passes the component but not this reader; the number is restored.
  TStringList itau = ret;
  // Offset 76 is column 77, the bank number of the header.
  itau[0].replace(76, 3, "341");
  // A marker: had the refused reading reached the first detail, COD-SOFISA-77 would have replaced
  // it.
  boleto.Cedente().CodigoCedente = "X";
  EXPECT_THROW(lerRetorno(itau), ERUDaBoletoException);
  EXPECT_EQ(boleto.Banco().Numero(), 341);
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "X");
  // The parent's refusal of another assignor also leaves the number restored.
  TStringList outro = ret;
  outro[0].replace(26, 4, "9999");
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  EXPECT_EQ(boleto.Banco().Numero(), 341);
}

TEST_F(SofisaItau, TextosDeOcorrenciaEMotivo) {
  EXPECT_EQ(sofisa().CodOcorrenciaToTipo(5), TO::toRetornoDadosAlterados);
  EXPECT_EQ(sofisa().CodOcorrenciaToTipo(0), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(sofisa().TipoOcorrenciaToDescricao(TO::toRetornoDebitoTarifas),
            "28-Débito de Tarifas/Custas – Correspondentes");
  EXPECT_EQ(sofisa().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "");
  // The same code reads differently by occurrence type: 07 is empty for a refused write-off and a
  // generic text for a settlement. Codes are matched as text, so 5 is not 05.
  struct {
    TO tipo;
    const char* codigo;
    const char* texto;
  } casos[] = {{TO::toRetornoBaixaRejeitada, "06", "Solicitação de baixa para título não registrado no sistema"},
               {TO::toRetornoBaixaRejeitada, "07", ""},
               {TO::toRetornoLiquidado, "07", "07 - Outros Motivos"},
               {TO::toRetornoInstrucaoRejeitada, "AY", "Título deve estar em aberto e vencido para acatar protesto"},
               {TO::toRetornoComandoRecusado, "AY", "Título em Aberto e Vencido para acatar protestol"},
               {TO::toRetornoRegistroRecusado, "05", "Data de Vencimento inválida ou fora do prazo mínimo"},
               {TO::toRetornoRegistroRecusado, "5", ""}};
  for (const auto& c : casos)
    EXPECT_EQ(sofisa().CodMotivoRejeicaoToDescricaoSofisa(c.tipo, c.codigo), c.texto) << c.codigo;
}

}  // namespace
}  // namespace boleto
