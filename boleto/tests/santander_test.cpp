// Santander: nosso-número digit, barcode free field and digitable line, species and
// protest rules, code tables, CNAB 240 (P, Q, R, Y, S) and CNAB 400 (1, 2) remittances
// and both returns.

#include "boleto/banks/RUDaBancoSantander.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Fixture with the data this bank needs beyond agency and account. The transmission code ends in
// the assignor's code 1234567 and identifies the assignor in the remittance headers of both
// layouts.
class Santander : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobSantander, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    // The account has eight digits before its check digit. The CNAB 400 record splits it, so its
    // last digit, 3, turns up again far from the rest.
    c.SetConta("13000123");
    c.ContaDigito = "4";
    c.CodigoCedente = "1234567";
    c.CodigoTransmissao = "306400001234567";
    c.Modalidade = "101";
  }
  // The cast is unchecked and relies on the billing type set in SetUp.
  TRUDaBancoSantander& banco() { return static_cast<TRUDaBancoSantander&>(boleto.Banco().BancoClass()); }
};

TEST_F(Santander, DigitoNossoNumeroECampos) {
  EXPECT_EQ(boleto.Banco().Numero(), 33);
  // The layout is chosen before anything is computed, since several answers of this class depend
  // on it.
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  TRUDaTitulo& t = titulo("101", "1234567");
  // Weights 2 to 8 from the right over 1234567 give 14 + 18 + 20 + 20 + 18 + 14 + 8 = 112. The
  // remainder is 2 and the digit 11 - 2 = 9.
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), "9");
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "000001234567 9");
  for (int n = 1; n < 40; ++n) {
    TRUDaTitulo& x = titulo("101", std::to_string(n * 7919));
    // The digit is taken over the last seven of the twelve digits. The largest number tried, 39 *
    // 7919 = 308841, fits in seven, so the cut loses nothing.
    EXPECT_EQ(banco().CalcularDigitoVerificador(x), dv11(PadLeft(Right(x.NossoNumero(), 7), 7, '0'))) << n;
  }
  // Version "V1" changes what the number looks like: it is printed without its digit.
  boleto.Configuracoes().WebService.VersaoDF = "V1";
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "000001234567");
  // The number still takes 13 columns of the 25, but now as a zero and the twelve digits, where
  // otherwise the digit follows the twelve. A digit left at the end would shift the number by one
  // column.
  EXPECT_EQ(banco().DefineCampoLivreCodigoBarras(t), "9" "1234567" "0" "000001234567" "0" "101");
  // Leaves "V1" again, so the checks that follow run under the ordinary rule.
  boleto.Configuracoes().WebService.VersaoDF = "1.2";
  t.SetCarteira("5");
  // The result is dropped on purpose. The call matters for the title itself, whose portfolio reads
  // "101" afterwards although "5" was set.
  banco().MontarCampoNossoNumero(t);
  EXPECT_EQ(t.Carteira(), "101");
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "3064-3/1234567");
  t.CaracTitulo = TRUDaCaracTitulo::tcVinculada;
  EXPECT_EQ(banco().CodigoCaracTitulo(t), "5");
}

TEST_F(Santander, CodigoDeBarrasELinha) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  // The first three due dates surround the restart of the due-date factor: 9999, then 1000, then
  // 1001. The amounts run from one cent to 98765.43 to try the zero filling.
  const struct {
    const char* nn;
    double valor;
    Date vencimento;
  } casos[] = {{"1234567", 123.45, Date{2025, 2, 21}}, {"1234568", 123.45, Date{2025, 2, 22}},
               {"99", 0.01, Date{2025, 2, 23}},         {"777777", 98765.43, Date{2026, 7, 1}},
               {"42", 10.0, Date{2024, 12, 31}},        {"500", 250.0, Date{2025, 3, 10}}};
  std::set<char> gerais;
  for (const auto& c : casos) {
    TRUDaTitulo& t = titulo("101", c.nn, c.valor, c.vencimento);
    const std::string nn = t.NossoNumero();
    // Assignor code, number, digit, a zero and the portfolio: 1 + 7 + 12 + 1 + 1 + 3 = 25 columns.
    const std::string livre = "9" "1234567" + nn + dv11(Right(nn, 7)) + "0" "101";
    // These 43 characters are the barcode without its general digit, which is computed over them
    // and then inserted after the fourth, behind bank and currency.
    const std::string corpo = "0339" +
                              referencia::fator(c.vencimento.year, static_cast<unsigned>(c.vencimento.month),
                                                static_cast<unsigned>(c.vencimento.day)) +
                              IntZero(t.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + livre;
    const std::string cb = banco().MontarCodigoBarras(t);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << c.nn;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &t), referencia::linhaDigitavel(cb));
    // Collects the general digits so that the end of the test can require at least three different
    // ones; a constant digit would then fail.
    gerais.insert(cb[4]);
  }
  // A literal check on the title due on 22 February 2025. The factor starts at index 5, after
  // bank, currency and general digit.
  EXPECT_EQ(banco().MontarCodigoBarras(boleto.ListadeBoletos()[1]).substr(5, 4), "1000");
  EXPECT_GE(gerais.size(), 3u);
}

TEST_F(Santander, EspecieProtestoETabelas) {
  TRUDaTitulo& t = titulo("101", "1");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  // In this layout a kind of document may come as letters, "DM" for "02", or as the code itself,
  // "12". Anything unknown is refused.
  t.EspecieDoc = "DM";
  EXPECT_EQ(banco().DefineEspecieDoc(t), "02");
  t.EspecieDoc = "12";
  EXPECT_EQ(banco().DefineEspecieDoc(t), "12");
  t.EspecieDoc = "XX";
  EXPECT_THROW(banco().DefineEspecieDoc(t), ERUDaBoletoException);
  t.Instrucao2 = "7";
  EXPECT_THROW(banco().DefineCodigoProtesto(t), ERUDaBoletoException);
  EXPECT_EQ(t.Instrucao1, "0");  // no protest: the first instruction is reset before the refusal
  // Both instructions are emptied because the refused call above has already changed the first
  // one.
  t.Instrucao1.clear();
  t.Instrucao2.clear();
  t.SetDataProtesto(Date{2025, 3, 15});
  t.SetDiasDeProtesto(5);
  // The four characters are the protest code "1", two digits of days, "05", and a final "2".
  EXPECT_EQ(banco().DefineCodigoProtesto(t), "1052");
  // The same type answers "19" here and "25" further down, once the layout is CNAB 400, so a code
  // means nothing without its layout.
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoRecebimentoInstrucaoProtestar), "19");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 9), "Nosso numero duplicado");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, 70), "");
  // In CNAB 240 the text of a code depends on the occurrence: 4 is a way of payment for a paid
  // title and an unlisted reason for an automatic write-off.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 4), "04-Compensação eletrônica");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaAutomatica, 4), "04 - Outros Motivos");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoTituloDDAReconhecidoPagador),
            "35-Título DDA Reconhecido Pelo Sacado");

  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  TRUDaTitulo& u = titulo("101", "2");
  u.SetDataProtesto(Date{2025, 3, 15});
  // Here the result is only the days, and the protest instruction "06" is written into the title
  // as a side effect. The call must therefore come before Instrucao1 is put into the record.
  EXPECT_EQ(banco().DefineCodigoProtesto(u), "05");
  EXPECT_EQ(u.Instrucao1, "06");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoRecebimentoInstrucaoProtestar), "25");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(17), TO::toRetornoLiquidadoEmCartorio);
  EXPECT_EQ(banco().CodOcorrenciaToTipo(99), TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TO::toRemessaConcederDesconto), "01");
  EXPECT_EQ(banco().CodOcorrenciaToTipoRemessa(10), TO::toRemessaConcederDesconto);
  // This layout has one table of three-digit codes, which also answers for a paid title.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 1), "001-NOSSO NUMERO NAO NUMERICO");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 23), "023 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, 261), "261-VL.OUTROS INV.P.COD.MORA = 1(D3P)");
  // Every type a reader can meet answers with a code that reads back to it.
  for (auto layout : {TRUDaLayoutRemessa::c240, TRUDaLayoutRemessa::c400}) {
    boleto.LayoutRemessa = layout;
    for (int codigo = 1; codigo <= 99; ++codigo) {
      const TO tipo = banco().CodOcorrenciaToTipo(codigo);
      // Codes without a type of their own all end in this one, so they cannot be traced back and
      // are left out.
      if (tipo == TO::toRetornoOutrasOcorrencias) continue;
      // Types are compared and not codes, because two codes may share a type and then only one of
      // them can be written back.
      EXPECT_EQ(banco().CodOcorrenciaToTipo(static_cast<int>(StrToInt(banco().TipoOcorrenciaToCod(tipo)))), tipo)
          << codigo;
    }
  }
}

// --- CNAB 240 ----------------------------------------------------------------------------

TEST_F(Santander, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("101", "1234567", 123.45);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.DataMulta = Date{2025, 3, 11};
  a.ValorMoraJuros = rtl::Decimal::fromDouble(0.5);
  a.DataMoraJuros = Date{2025, 3, 11};
  a.DataBaixa = Date{2025, 3, 20};
  // Three messages need two kinds of segment: the first two go into R and the third into S.
  a.Mensagem = {"Linha um", "Linha dois", "Linha tres"};
  // The QR data and the key below are what segment Y is made of. Title b has none and gets no such
  // segment.
  a.QrCode().emv = "000201";
  a.QrCode().txId = "TX1";
  boleto.Cedente().PIX.TipoChavePIX = TRUDaPIXTipoChave::tchCNPJ;
  boleto.Cedente().PIX.Chave = "11222333000181";
  TRUDaTitulo& b = titulo("101", "2", 10.0);
  b.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  // Less than half a cent rounds to 0.00, so the write-off must be written as a title without
  // interest: "3" and a zero date at column 118.
  b.ValorMoraJuros = rtl::Decimal::fromDouble(0.004);
  const TStringList l = remessa(TRUDaLayoutRemessa::c240, 4);
  ASSERT_EQ(l.size(), 10u);  // 2 headers, P Q R Y S, P, 2 trailers
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  const std::string hoje = FormatDate(Date{2025, 3, 14}, "ddmmyyyy");
  // The file header identifies the assignor by the 15 columns of the transmission code; agency and
  // account appear later, in segment P.
  conferir(l[0], {{1, 17, "03300000" + std::string(8, ' ') + "2"}, {18, 15, "011222333000181"},
                  {33, 15, "306400001234567"}, {48, 25, std::string(25, ' ')}, {73, 30, PadRight("Auto Peças Silva Ltda", 30)},
                  {103, 30, PadRight("BANCO SANTANDER", 30)}, {143, 9, "1" + hoje}, {152, 15, "      000004040"},
                  {167, 74, std::string(74, ' ')}},
           "header de arquivo");
  conferir(l[1], {{1, 33, "03300011R01  030 2011222333000181"}, {54, 15, "306400001234567"},
                  {184, 16, "00000004" + hoje}},
           "header de lote");
  // Account and digit are written twice, nine columns and one each time. "1" at 118 announces
  // daily interest, with its date and 0.50 as 50 cents. The "10" at 226 is the term for writing
  // off, from the due date, 10 March, to 20 March.
  conferir(l[2], {{1, 17, "0330001300001P 01"}, {18, 25, "3064" "3" "013000123" "4" "013000123" "4"},
                  {43, 15, "  " "0000012345679"},  // nosso número and digit without leading zeros, zero-filled to 13
                  {58, 3, "121"}, {63, 15, PadRight("NF-1001", 15)}, {78, 23, "10032025" "000000000012345"},
                  {101, 9, "0000" "0" " " "02" "N"}, {110, 9, "20022025" "1"}, {119, 23, "11032025" "000000000000050"},
                  {142, 9, "0" "00000000"}, {196, 25, PadRight("PARC-01", 25)}, {221, 4, "0002"},
                  {225, 16, "0" "10" "00" + std::string(11, ' ')}},
           "segmento P");
  // The postal code is two fields, five and three digits, that meet without a hyphen.
  conferir(l[3], {{1, 17, "0330001300002Q 01"}, {18, 16, "1" "000011144477735"}, {129, 8, "01310" "100"},
                  {154, 16, "1" + std::string(15, '0')}, {210, 12, std::string(12, '0')}},
           "segmento Q");
  conferir(l[4], {{1, 17, "0330001300003R 01"}, {66, 24, "2" "11032025" "000000000000200"},
                  {100, 80, PadRight("Linha um", 40) + PadRight("Linha dois", 40)}},
           "segmento R");
  // "2" is the kind of key for a company document. The key has 77 columns, so the transaction id
  // begins at 82 + 77 = 159.
  conferir(l[5], {{1, 19, "0330001300004Y 0103"}, {81, 1, "2"}, {82, 77, PadRight("11222333000181", 77)},
                  {159, 35, PadRight("TX1", 35)}},
           "segmento Y");
  conferir(l[6], {{1, 18, "0330001300005S 012"}, {19, 200, PadRight("Linha tres", 200)}}, "segmento S");
  // Segments are numbered through the whole lot, so the second title goes on with 00006 and does
  // not start again.
  conferir(l[7], {{1, 17, "0330001300006P 02"}, {118, 9, "3" "00000000"}}, "segmento P da baixa");
  // Eight records: the lot's header, six segments and this trailer. The file trailer adds its own
  // pair and says 10.
  conferir(l[8], {{1, 23, "03300015" + std::string(9, ' ') + "000008"}}, "trailer de lote");
  conferir(l[9], {{1, 29, "03399999" + std::string(9, ' ') + "000001" "000010"}}, "trailer de arquivo");
  // A second file from the same object starts the segment numbers at 00001 again.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c240, 4)[2], 9, 5), "00001");
}

TEST_F(Santander, Retorno240IdaEVolta) {
  titulo("101", "1234567", 123.45);
  const TStringList rem = remessa(TRUDaLayoutRemessa::c240, 4);
  // The return is built from fields cut out of the remittance just written, so due date and amount
  // must survive the way out and back. rem has to outlive this reference.
  const std::string& p = rem[2];
  TStringList ret = {
      registro(240, {{1, "03300000"}, {17, "2"}, {19, "11222333000181"}, {33, "3064" "3" "013000123" "4"},
                     {53, "001234567"}, {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000004"}}),
      registro(240, {{1, "03300011T"}}),
      registro(240, {{1, "0330001300001T 03"}, {41, "000001234567"}, {54, "5" "NF-1001"}, {70, col(p, 78, 23)},
                     {101, "PARC-01"}, {128, "1" "0000" "11144477735" "JOSE DA SILVA"}, {194, "000000000000250"},
                     {209, "0005" "08"}}),
      registro(240, {{1, "0330001300002U 03"}, {93, col(p, 86, 15)}, {138, "12032025" "13032025"}}),
      registro(240, {{1, "03300015"}}),
      registro(240, {{1, "03399999"}})};
  std::string texto;
  // Trailing blanks are removed, so the reader has to cope with records shorter than 240
  // characters.
  for (const auto& l : ret) texto += TrimRight(l) + "\r\n";
  std::istringstream in(texto);
  boleto.LerRetorno(in);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "000001234567");
  // The single "5" of column 54 is stored with three digits.
  EXPECT_EQ(t.Carteira(), "005");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The reasons are read in pairs from column 209: "00", "05" and "08". The zero pair is filling
  // and is dropped.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"05", "08"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"Codigo de movimento invalido", "Nosso numero invalido"}));
  EXPECT_EQ(t.Sacado().CNPJCPF, "11144477735");
  // raw() counts ten-thousandths, so 1234500 is 123.45.
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 12);
  // The configured assignor stays as it was; another assignor's file is refused.
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "1234567");
  // Index 37 is column 38, the nine-digit account in the file header. Agency and document stay
  // right, so the account alone causes the refusal.
  ret[0].replace(37, 9, "999999999");
  std::istringstream outro(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outro), ERUDaBoletoException);
}

// --- CNAB 400 ----------------------------------------------------------------------------

TEST_F(Santander, Remessa400CampoACampo) {
  TRUDaTitulo& a = titulo("101", "1234567", 123.45);
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.SetDataProtesto(Date{2025, 3, 13});
  a.Mensagem = {"Não receber após 30 dias"};
  titulo("101", "1234568", 10.0);
  titulo("101", "1234569", 20.0);
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 4);
  // Each title takes two records, a detail and a message record, even when it has no message: 1 +
  // 3 * 2 + 1 = 8.
  ASSERT_EQ(l.size(), 8u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  // The transmission code is filled with zeros on the left to 20 columns here, while the detail
  // has the 15 digits first and five zeros after them.
  conferir(l[0], {{1, 26, "01REMESSA01COBRANCA       "}, {27, 20, "00000306400001234567"}, {77, 18, "033SANTANDER      "},
                  {95, 6, FormatDate(Date{2025, 3, 14}, "ddmmyy")}, {101, 16, std::string(16, '0')}, {392, 9, "000000001"}},
           "header");
  // The number goes out with seven digits and its check digit, not twelve. "4" and "0200" at 78
  // are the fine of 2%. "I34" at 383 carries the last digit of the account, 3, and its check
  // digit, 4. Three days from due date to protest give "06" at 157 and "03" at 392.
  conferir(l[1], {{1, 17, "1" "02" "11222333000181"}, {18, 20, "306400001234567" "00000"}, {38, 25, PadRight("PARC-01", 25)},
                  {63, 8, "1234567" "9"}, {71, 7, "000000 "}, {78, 5, "40200"}, {83, 15, std::string(15, '0')},
                  {98, 4, "    "}, {102, 6, "000000"}, {108, 3, "501"}, {111, 10, "NF-1001   "}, {121, 6, "100325"},
                  {127, 13, "0000000012345"}, {140, 8, "033" "30643"}, {148, 3, "01N"}, {151, 6, "200225"},
                  {157, 4, "0600"}, {219, 16, "01" "00011144477735"}, {235, 40, PadRight("JOSÉ DA SILVA", 40)},
                  {275, 40, PadRight("RUA DAS FLORES 12", 40)}, {327, 8, "01310100"}, {382, 4, " I34"},
                  {392, 3, "03 "}, {395, 6, "000002"}},
           "detalhe");
  // Messages lose their accents and go out in capitals. An absent second line still has its number
  // "02" and 50 blanks.
  conferir(l[2], {{1, 1, "2"}, {18, 20, "00000306400001234567"}, {48, 52, "01" + PadRight("NAO RECEBER APOS 30 DIAS", 50)},
                  {100, 2, "02"}, {152, 52, "02" + std::string(50, ' ')}, {383, 3, "I34"}, {395, 6, "000003"}},
           "mensagens");
  EXPECT_EQ(col(l[4], 395, 6), "000005");
  // The count covers all 8 records and not the 3 titles. The total is 123.45 + 10.00 + 20.00 =
  // 153.45.
  conferir(l[7], {{1, 20, "9" "000008" "0000000015345"}, {21, 374, std::string(374, '0')}, {395, 6, "000008"}},
           "trailer");
  // The total starts again with the next file.
  EXPECT_EQ(col(remessa(TRUDaLayoutRemessa::c400, 4)[7], 8, 13), "0000000015345");
}

TEST_F(Santander, Retorno400IdaEVolta) {
  titulo("101", "1234567", 123.45);
  const TStringList rem = remessa(TRUDaLayoutRemessa::c400, 4);
  const std::string& d = rem[1];
  // The account is split as in the remittance: "1300012" follows the agency, and its last digit
  // and check digit, "34", are at 384. The reasons are three groups of three from column 137, the
  // middle one blank.
  TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {47, "AUTO PECAS"}, {77, "033SANTANDER"}, {95, "120325"},
                     {109, "001234567"}, {392, "004"}}),
      registro(400, {{1, "102" "11222333000181" "3064" "1300012"},
                     {38, col(d, 38, 25)},
                     {63, "1234567"},
                     {108, "5" "03" "120325" + col(d, 111, 10)},
                     {135, "03" "001" "   " "005"},
                     {147, col(d, 121, 6) + col(d, 127, 13)},
                     {174, "01" "0000000000250"},
                     {202, "0000000000010"},
                     {254, col(d, 127, 13) + "0000000000020"},
                     {294, "N"},
                     {296, "130325" "JOSE DA SILVA"},
                     {384, "34"}}),
      registro(400, {{1, "9"}})};
  std::string texto;
  for (const auto& l : ret) texto += TrimRight(l) + "\r\n";
  std::istringstream in(texto);
  boleto.LerRetorno(in);
  EXPECT_EQ(boleto.NumeroArquivo, 4);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  const TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  // Seven digits in the file become the twelve the title stores.
  EXPECT_EQ(t.NossoNumero(), "000001234567");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // The blank group between the two codes adds no entry.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"001", "005"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando,
            (std::vector<std::string>{"001-NOSSO NUMERO NAO NUMERICO", "005-CODIGO DA CARTEIRA NAO NUMERICO"}));
  EXPECT_EQ(t.EspecieDoc, "DM");
  // 0.10 at column 202 and 0.20 at 267 make 0.30, which is 3000 in ten-thousandths.
  EXPECT_EQ(t.ValorMoraJuros.raw(), 3000);  // the two interest fields together
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.Aceite, TRUDaAceiteTitulo::atNao);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 13}));
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "1234567");
  // The layout also reads a header that carries the bank's other number.
  ret[0].replace(76, 3, "353");
  // The layout's reader is called directly on the lines, past LerRetorno. The count stays at 1, so
  // this way too the old titles are replaced and not added to.
  banco().LerRetorno400(ret);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

}  // namespace
}  // namespace boleto
