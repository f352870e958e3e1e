// Banco Sofisa through Santander: nosso-número digit, barcode and printed fields, wallet
// codes, the CNAB 400 detail with the NF-e key and the message record, the return, and
// CNAB 240 refused.
#include "boleto/banks/RUDaBancoSofisaSantander.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;
using L = TRUDaLayoutRemessa;

// Checks the bank class through the fixture's component: printed fields and barcode from single
// titles, code tables by direct calls, and whole files through remessa() and lerRetorno(). Titles
// pile up in boleto's list until it is cleared, and the code tables depend on
// boleto.LayoutRemessa, so the order of the steps inside a test matters. The local retorno()
// builds return files whose details already carry this assignor's document and agency; a test that
// wants a mismatch changes the finished lines.
class SofisaSantander : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobBancoSofisaSantander);
    boleto.Cedente().CodigoTransmissao = "TRANS0001";
    boleto.Cedente().Modalidade = "101";
  }
};

TEST_F(SofisaSantander, DigitoCodigoDeBarrasECampos) {
  struct {
    // The expected digits follow modulus 11 with weight 2 on the last figure: 1 gives 11 - 2 = 9
    // and 5 gives 11 - 10 = 1. For 6, 12 leaves 1 and 11 - 1 = 10 becomes 0, as does the 11 that 0
    // would give.
    const char* nn;
    const char* digito;
  } digitos[] = {{"0", "0"}, {"1", "9"}, {"5", "1"}, {"6", "0"}};
  for (const auto& d : digitos) EXPECT_EQ(banco().CalcularDigitoVerificador(titulo("101", d.nn)), d.digito) << d.nn;
  // Wallet 5 reads back as 0102; the remittance test goes the other way, writing wallet 102 as 5
  // in column 108.
  TRUDaTitulo& cinco = titulo("5", "1");
  EXPECT_EQ(banco().MontarCampoNossoNumero(cinco), "000000000001 9");
  EXPECT_EQ(cinco.Carteira(), "0102");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(cinco), "3064-3/4271234");
  // Without the agency digit the printed field loses the whole agency part, not just the digit.
  boleto.Cedente().AgenciaDigito.clear();
  EXPECT_EQ(banco().MontarCampoCodigoCedente(cinco), "4271234");
  std::set<char> gerais;
  // The first two dates lie on either side of the due factor's return from 9999 to 1000 on 22
  // February 2025.
  const Date vencimentos[] = {Date{2025, 2, 21}, Date{2025, 2, 22}, Date{2024, 12, 31}, Date{2027, 5, 9}};
  for (int n = 1; n < 30; ++n) {
    TRUDaTitulo& t = titulo("101", std::to_string(n * 92821), 3.33 * n, vencimentos[n % 4]);
    const std::string dv = referencia::dv11(t.NossoNumero());
    EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv) << n;
    const std::string cb = banco().MontarCodigoBarras(t);
    // The free field adds up to its 25 digits: 1 + 7 + 12 + 1 + 1 + 3.
    EXPECT_EQ(cb, codigoBarras("033", t, "9" "4271234" + t.NossoNumero() + dv + "0" "101")) << n;
    gerais.insert(cb[4]);
  }
  // cb[4] is the general check digit; several different values show that the barcodes compared did
  // not all share one.
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(SofisaSantander, Tabelas) {
  // The tables answer by this setting: the same kind of call that works here throws once it is
  // c240, at the end of the test.
  boleto.LayoutRemessa = L::c400;
  EXPECT_EQ(banco().CodOcorrenciaToTipo(10), TO::toRetornoLiquidado);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidado), "Liquidação Normal");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoDebitoTarifas), "28");
  // An unlisted type has no code, and asking for one throws, while asking for its description
  // gives an empty text.
  EXPECT_THROW(banco().TipoOcorrenciaToCod(TO::toRetornoOutrasOcorrencias), ERUDaBoletoException);
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoOutrasOcorrencias), "");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(98), TO::toRemessaNaoProtestar);
  struct {
    TO tipo;
    const char* motivo;
    const char* texto;
  } motivos[] = {{TO::toRetornoRemessaRejeitada, "10", "10 Logradouro não informado"},
                 {TO::toRetornoRemessaRejeitada, "AB", "AB Serviço de \"0\" ou \"5\" e banco cobrador <> zeros"},
                 {TO::toRetornoRemessaRejeitada, "JI",
                  "JI Espécie de Documento incompatível para produto de Cartão de Crédito"},
                 {TO::toRetornoRemessaRejeitada, "ZZ", "?? Código de motivo não reconhecido!"},
                 {TO::toRetornoInstrucaoRejeitada, "JT", "JT Título possui Agenda de Protesto/Devolução"},
                 {TO::toRetornoBaixaRejeitada, "06", "06 Solicitação de baixa para título não registrado no sistema"},
                 {TO::toRetornoLiquidado, "03", ""}};
  for (const auto& m : motivos)
    EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(m.tipo, std::string(m.motivo)), m.texto) << m.motivo;
  boleto.LayoutRemessa = L::c240;
  EXPECT_THROW(banco().CodOcorrenciaToTipo(2), ERUDaBoletoException);
  EXPECT_THROW(banco().TipoOcorrenciaToDescricao(TO::toRetornoLiquidado), ERUDaBoletoException);
}

TEST_F(SofisaSantander, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("102", "1", 150.0);
  // Protest falls 10 days after the due date and the fine date below 2 days after it, as columns
  // 392 and 104 expect.
  a.SetDataProtesto(Date{2025, 3, 20});
  a.Instrucao1 = "02";
  a.PercentualMulta = rtl::Decimal::fromDouble(5.5);
  a.MultaValorFixo = true;
  a.DataMulta = Date{2025, 3, 12};
  a.EspecieDoc = "BDP";
  TRUDaDadosNFe& n = a.CriarNFeNaLista();
  n.ChaveNFe = std::string(44, '7');
  // One key fits in columns 401 to 444: the first is written and this second one is left out.
  a.CriarNFeNaLista().ChaveNFe = std::string(44, '8');
  // The message record has room for five lines of 69 characters, so the sixth, seis, is not
  // written.
  a.Mensagem = {"Linha um", "2", "3", "4", "5", "seis"};
  TRUDaTitulo& b = titulo("3", "2", 10.0);
  b.EspecieDoc = "CH";
  b.PercentualMulta = rtl::Decimal::fromInt(2);

  const TStringList l = remessa(L::c400);
  ASSERT_EQ(l.size(), 5u);
  conferir(l[0], {{27, 20, PadRight("TRANS0001", 20)}, {77, 18, "637" "BANCO SOFISA SA"}, {395, 6, "000001"}}, "header");
  ASSERT_EQ(Len(l[1]), 444u);
  conferir(l[1],
           {{1, 37, "1" "02" "11222333000181" + PadRight("TRANS0001", 20)}, {38, 25, PadRight("PARC-01", 25)},
            {63, 24, std::string(11, '0') + "000000000001" "9"}, {87, 19, "   " "2" "0000000000550" "02"},
            {106, 5, "  " "5" "01"}, {140, 10, "033" "30643" "08"}, {150, 11, "N" "200225" "02" "06"},
            {275, 40, PadRight("RUA DAS FLORES 12", 40)}, {327, 8, "01310100"},
            {352, 30, PadRight("JOSé DA SILVA", 30)}, {382, 19, std::string(10, ' ') + "10" "0" "000002"},
            {401, 44, std::string(44, '7')}},
           "detalhe");
  EXPECT_EQ(a.Instrucao2, "06");  // the protest instruction, in the free one
  conferir(l[2],
           {{1, 71, "20" + PadRight("LINHA UM", 69)}, {279, 69, PadRight("5", 69)}, {348, 53, std::string(47, ' ') + "000003"}},
           "mensagem");
  // Without an NF-e key the detail ends at column 400 instead of being filled up to 444.
  EXPECT_EQ(Len(l[3]), 400u);
  conferir(l[3],
           {{90, 16, "2" "0000000020000" "00"}, {108, 1, "3"}, {143, 7, "00000" "CH"}, {157, 4, "0000"},
            {392, 2, "00"}},
           "detalhe 2");
  EXPECT_EQ(col(l[4], 395, 6), "000005");

  boleto.ListadeBoletos().Clear();
  titulo("12", "1");  // a two-digit wallet code does not fit position 108
  EXPECT_THROW(remessa(L::c400), ERUDaBoletoException);
  boleto.ListadeBoletos().Clear();
  titulo("101", "1").CriarNFeNaLista().ChaveNFe = "123";
  EXPECT_THROW(remessa(L::c400), ERUDaBoletoException);
  try {
    // The title with the short key is still in the list, yet the layout refusal is the one that
    // comes out.
    remessa(L::c240);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Não permitido para o layout deste banco.");
  }
}

// Joins a header under the given bank number, the details and a trailer; an empty list gets one
// blank detail so that there is a record to read.
TStringList retorno(const std::string& banco, std::vector<std::string> detalhes) {
  if (detalhes.empty()) detalhes.push_back(registro(400, {{1, "1"}}));
  TStringList r = {registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, banco}, {95, "120325"}})};
  for (std::string d : detalhes) {
    // Offsets count from zero: this fills columns 2 to 17 with the assignor's document, and the
    // next line fills 169 to 173 with agency 3064 and digit 3.
    d.replace(1, 16, "02" "11222333000181");
    r.push_back(d.replace(168, 5, "30643"));
  }
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

TEST_F(SofisaSantander, Retorno400) {
  // Reasons are two characters each from column 378. In 030005 the 00 is followed by 05, yet the
  // title keeps 03 alone.
  lerRetorno(retorno("637", {registro(400, {{1, "1"}, {63, "00000000001"}, {95, "CORRESP00001"},
                                            {108, "4" "03" "110325" "NF-1001"}, {147, "100325" "0000000015000"},
                                            {174, "31"}, {378, "030005"}, {386, "130325"}}),
                             registro(400, {{1, "1"}, {109, "00"}, {174, "07"}, {378, "03"}})}));
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(boleto.Cedente().Conta(), "0001234567");  // not replaced without LeCedenteRetorno
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "000000000001");
  EXPECT_EQ(t.Adicionais().NossoNumeroCorrespondente, "CORRESP00001");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRemessaRejeitada);
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"03"}));
  EXPECT_EQ(t.EspecieDoc, "CC");
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  const TRUDaTitulo& u = boleto.ListadeBoletos()[1];
  // The record does hold 03 in the reason columns, but its occurrence 00 is not a rejection.
  EXPECT_TRUE(u.MotivoRejeicaoComando.empty());
  EXPECT_EQ(u.EspecieDoc, "DM");  // left as it was
  EXPECT_EQ(u.OcorrenciaOriginal.Descricao(), "");  // an unlisted occurrence has no text, and does not fail

  TStringList outro = retorno("637", {});
  // Changed after retorno() has run, because that function would write the assignor's own document
  // over it.
  outro[1].replace(3, 14, "11444777000161");
  EXPECT_THROW(lerRetorno(outro), ERUDaBoletoException);
  boleto.LeCedenteRetorno = true;
  // With LeCedenteRetorno on the assignor is taken from the file, here one headed 033. It carries
  // no account, so the account set before ends up empty.
  lerRetorno(retorno("033", {}), false, "\n");
  EXPECT_EQ(boleto.Cedente().Agencia(), "3064");
  EXPECT_EQ(boleto.Cedente().AgenciaDigito, "3");
  EXPECT_EQ(boleto.Cedente().Conta(), "");
  // CNAB 240 returns are refused before anything is read.
  boleto.LeCedenteRetorno = false;
  EXPECT_THROW(lerRetorno({registro(240, {{1, "63700000"}, {143, "2"}}), registro(240, {{1, "63799999"}})}),
               ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
