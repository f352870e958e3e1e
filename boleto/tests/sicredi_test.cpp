// Sicredi: nosso número with year and generation code, barcode, file names, code tables
// and motive texts, CNAB 400 (1, 2, 5E, 6, 7, 8) and CNAB 240 (P, Q, R, Y) and returns.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "boleto/banks/RUDaBancoSicredi.h"
#include "fixture_banco.h"

namespace boleto {
namespace {

using rtl::Date;
using referencia::dv11;
using testing::col;
using testing::registro;
using TO = TRUDaTipoOcorrencia;

// Checks the Sicredi bank class by comparing its output with values worked out in the test. SetUp
// configures one assignor, and its agency 0165, digit 2, account 12345 and code 00623 reappear in
// the expected numbers, file names and records. The remittance tests add titles, generate a file
// and compare fields by one-based position and width. The return tests build fixed-width records,
// read them and inspect the resulting titles, then alter the assignor code in the header and
// expect a refusal. Changing SetUp therefore means recomputing expectations in many tests.
class Sicredi : public testing::FixtureBanco {
 protected:
  void SetUp() override {
    Configurar(TRUDaTipoCobranca::cobSicred, AgoraManha());
    TRUDaCedente& c = boleto.Cedente();
    c.SetAgencia("0165");
    c.AgenciaDigito = "2";
    c.SetConta("12345");
    c.ContaDigito = "6";
    c.CodigoCedente = "00623";
  }
  // The static_cast is unchecked, so it holds only while Configurar selects cobSicred. It gives
  // the tests the bank's own members, such as NossoNumeroEmitido, without a cast in each call.
  TRUDaBancoSicredi& banco() { return static_cast<TRUDaBancoSicredi&>(boleto.Banco().BancoClass()); }
};

TEST_F(Sicredi, NossoNumeroCodigoDeBarrasELinha) {
  TRUDaTitulo& t = titulo("1", "1");
  // The check digit covers more than the printed number: agency 0165, 02, assignor code 00623,
  // year 25, generation code 2 and sequence 00001 go into the modulus 11 together. A change to the
  // agency or the assignor code therefore changes the digit even when the sequence stays the same.
  const std::string dv = dv11("0165" "02" "00623" "25" "2" "00001");
  EXPECT_EQ(banco().CalcularDigitoVerificador(t), dv);
  EXPECT_EQ(banco().MontarCampoNossoNumero(t), "25/200001-" + dv);
  EXPECT_EQ(banco().MontarCampoCodigoCedente(t), "0165.02.00623");
  // The bank numbers built here carry generation code 2 after the year; setting 1 on the title is
  // refused at once, not later when the slip is built.
  EXPECT_THROW(t.SetCodigoGeracao("1"), ERUDaBoletoException);
  const struct {
    const char* nn;
    double valor;
    Date vencimento;
    // The due dates 21 and 22 February 2025 straddle the day the barcode's due date factor passes
    // from 9999 back to 1000. Others fall in 2024 and 2026 while the expected prefix stays 25, so
    // the year in the number must not be taken from the due date.
    const char* modalidade;
  } casos[] = {{"1", 123.45, Date{2025, 2, 21}, ""},     {"2", 123.45, Date{2025, 2, 22}, "3"},
               {"3", 0.01, Date{2025, 2, 23}, "1"},      {"99999", 98765.43, Date{2026, 7, 1}, ""},
               {"45", 10.0, Date{2024, 12, 31}, ""},     {"77", 250.0, Date{2025, 3, 10}, ""}};
  std::set<char> gerais;
  std::set<std::string> digitos;
  for (const auto& c : casos) {
    boleto.Cedente().Modalidade = c.modalidade;
    TRUDaTitulo& x = titulo("1", c.nn, c.valor, c.vencimento);
    // Year 25, generation code 2, five digits of sequence and the check digit make the nine
    // characters used in the barcode: number 45 gives 25200045 plus its digit.
    const std::string nn = "252" + x.NossoNumero() + banco().CalcularDigitoVerificador(x);
    digitos.insert(banco().CalcularDigitoVerificador(x));
    // An empty modality counts as 1. The free field is then 1 + 1 + 9 + 4 + 2 + 5 + 2 = 24 digits,
    // and its own modulus 11 digit brings it to the 25 the barcode reserves.
    std::string livre = std::string(*c.modalidade ? c.modalidade : "1") + "1" + nn + "0165" "02" "00623" "10";
    livre += dv11(livre);
    // Bank and currency (4), due date factor (4), amount in cents (10) and free field (25) make 43
    // digits. The general digit is computed over these and inserted as the fifth, giving 44;
    // 123.45 enters as 0000012345.
    const std::string corpo = "7489" +
                              referencia::fator(c.vencimento.year, static_cast<unsigned>(c.vencimento.month),
                                                static_cast<unsigned>(c.vencimento.day)) +
                              IntZero(x.ValorDocumento().scaled(2, rtl::Rounding::HalfEven), 10) + livre;
    const std::string cb = banco().MontarCodigoBarras(x);
    EXPECT_EQ(cb, corpo.substr(0, 4) + referencia::digitoGeral(corpo) + corpo.substr(4)) << c.nn;
    EXPECT_EQ(banco().MontarLinhaDigitavel(cb, &x), referencia::linhaDigitavel(cb));
    gerais.insert(cb[4]);
  }
  // Several different digits must turn up among the cases; otherwise a calculation stuck on one
  // value could agree with a few of them by chance.
  EXPECT_GE(gerais.size(), 3u);
  EXPECT_GE(digitos.size(), 3u);
  // A bank-numbered title without its number has no printed number and no barcode.
  boleto.Cedente().ResponEmissao = TRUDaResponEmissao::tbBancoEmite;
  // Number 0 stands for a title not yet numbered. The printed field comes back empty, while the
  // barcode raises an exception, since it cannot be built without the number.
  TRUDaTitulo& semNumero = titulo("1", "0");
  EXPECT_EQ(banco().MontarCampoNossoNumero(semNumero), "");
  EXPECT_THROW(banco().MontarCodigoBarras(semNumero), ERUDaBoletoException);
}

// The name depends on the files already in the remittance folder, so the test creates a file after
// each call to move on to the next extension. Without that write the same name would come back.
TEST_F(Sicredi, NomeDoArquivoDeRemessa) {
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs apart, and clearing the folder first matters because a
  // leftover file would shift the whole sequence of extensions.
  const fs::path dir = fs::temp_directory_path() / ("vorlen_sicredi_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  boleto.DirArqRemessa = dir.string();
  const Date hoje = Date{2025, 3, 14};
  // The month takes one character, with O, N and D for October to December. For 14 March the base
  // is 00623314. The date has to match the clock set in SetUp.
  const std::string base = std::string("00623") + "123456789OND"[hoje.month - 1] + FormatDate(hoje, "dd");
  // The first file of the day ends in .crm, the second to ninth in .rm2 to .rm9 and the tenth in
  // .rm0. The eleventh call finds no name left and must throw.
  std::vector<std::string> esperados = {".crm", ".rm2", ".rm3", ".rm4", ".rm5", ".rm6", ".rm7", ".rm8", ".rm9", ".rm0"};
  for (const auto& e : esperados) {
    const std::string nome = banco().CalcularNomeArquivoRemessa();
    EXPECT_EQ(fs::path(nome).filename().string(), base + e);
    std::ofstream(nome) << "x";
  }
  try {
    banco().CalcularNomeArquivoRemessa();
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Número máximo de 10 arquivos de remessa alcançado");
  }
  fs::remove_all(dir);
}

// The same bank object answers from different tables depending on LayoutRemessa, so the layout
// must be set before the lookups. The same discount type, for instance, is B in CNAB 400 and 2 in
// CNAB 240.
TEST_F(Sicredi, TabelasETextos) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c400;
  EXPECT_EQ(banco().TipoDescontoToString(TRUDaTipoDesconto::tdPercentualAteDataInformada), "B");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoBaixadoInstAgencia), "10");
  EXPECT_EQ(banco().TipoOcorrenciaToDescricao(TO::toRetornoAceiteSacado), "35-Aceite do Pagador");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, std::string("00")),
            "00-Ocorrência aceita, entrada confirmada");
  // A one-digit motive is padded to two before it is shown, so 7 becomes 07. A code the table
  // lacks still gives a text here, while an occurrence without a table of its own falls to
  // "Motivos não identificados".
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroConfirmado, std::string("7")), "07 - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoAlteracaoDadosRejeitados, std::string("ZZ")),
            "ZZ - Outros Motivos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoProtestado, std::string("05")),
            "05 - Motivos não identificados");
  // The motive's text depends on the occurrence as well as on the code: C6 differs in letter case
  // between a settlement and a rejected write-off, and 15 has two wordings below. Merging these
  // tables would change texts.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoLiquidado, std::string("C6")), "C6-Título já Liquidado");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixaRejeitada, std::string("C6")), "C6-Título já liquidado");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("A3")),
            "A3-Agência depositária divergente: atualiza o cadastro de praças da agência cedente");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoInstrucaoRejeitada, std::string("15")),
            "15-Cooperativa/carteira/agência/conta/nosso número inválidos");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoAlteracaoDadosRejeitados, std::string("15")),
            "15-Agência\\Carteira\\Conta\\nosso número inválidos");
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  EXPECT_EQ(banco().TipoDescontoToString(TRUDaTipoDesconto::tdPercentualAteDataInformada), "2");
  EXPECT_EQ(banco().TipoOcorrenciaToCod(TO::toRetornoBaixadoInstAgencia), "10");
  EXPECT_EQ(banco().CodOcorrenciaToTipo(10), TO::toRetornoBaixadoInstAgencia);
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("08")),
            "08 - Nosso número inválido");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("70")),
            "70 - Outros motivos");
  // Unknown codes do not share one fallback in CNAB 240: 70 yields "Outros motivos", whereas the
  // alphanumeric Z9 yields an empty text.
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("Z9")), "");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoRegistroRecusado, std::string("P6")),
            "P6 -  txid em duplicidade/invalido");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixado, std::string("01")), "01 - Por saldo");
  EXPECT_EQ(banco().CodMotivoRejeicaoToDescricao(TO::toRetornoBaixado, std::string("14")), "14 - Protestado");
  for (auto layout : {TRUDaLayoutRemessa::c240, TRUDaLayoutRemessa::c400}) {
    boleto.LayoutRemessa = layout;
    // The round trip compares occurrence types, not codes, so two codes may map to one type as
    // long as the code written for that type reads back to it. Codes that fall into the catch-all
    // type are skipped because they have no single code to return to.
    for (int codigo = 1; codigo <= 99; ++codigo) {
      const TO tipo = banco().CodOcorrenciaToTipo(codigo);
      if (tipo == TO::toRetornoOutrasOcorrencias) continue;
      EXPECT_EQ(banco().CodOcorrenciaToTipo(static_cast<int>(StrToInt(banco().TipoOcorrenciaToCod(tipo)))), tipo)
          << codigo;
    }
  }
}

// --- CNAB 400 ----------------------------------------------------------------------------

TEST_F(Sicredi, Remessa400CampoACampo) {
  // References to both titles are used after later additions and after the remittance, so titulo
  // must return references that adding a title does not invalidate.
  TRUDaTitulo& a = titulo("1", "1", 123.45);
  a.SetCodigoMora("1");
  a.EspecieDoc = "DM";
  // Titles here fall due on 10 March, so this protest date is three days later and becomes 0603 in
  // the type 1 record: instruction 06 with 03 days.
  a.SetDataProtesto(Date{2025, 3, 13});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.Mensagem = {"Primeira", "Segunda"};
  // Five informative lines are one more than a 5E record holds, which forces the second 5E checked
  // below.
  a.Adicionais().Informativo = {"i1", "i2", "i3", "i4", "i5"};
  a.Sacado().SacadoAvalista().NomeAvalista = "Maria Souza";
  a.Sacado().SacadoAvalista().CNPJCPF = "529.982.247-25";
  a.Sacado().SacadoAvalista().Logradouro = "Av. Brasil";
  a.Sacado().SacadoAvalista().CEP = "80010-000";
  a.Sacado().SacadoAvalista().UF = "PR";
  a.Sacado().SacadoAvalista().Cidade = "Curitiba";
  a.Adicionais().ValorDesconto2 = rtl::Decimal::fromInt(3);
  a.Adicionais().DataDesconto2 = Date{2025, 3, 1};
  // The PIX key belongs to the assignor, not to one title. Title b sets no QR code data of its own
  // and still gets a type 8 record.
  boleto.Cedente().PIX.Chave = "11222333000181";
  a.QrCode().emv = "000201";
  a.QrCode().txId = "TX1";
  TRUDaTitulo& b = titulo("1", "2", 50.0);
  b.SetDataProtesto(Date{2025, 3, 12});
  const std::string dv = banco().CalcularDigitoVerificador(a);
  const TStringList l = remessa(TRUDaLayoutRemessa::c400, 3);
  ASSERT_EQ(l.size(), 11u);  // header, 1 2 5E 5E 6 7 8, 1 8, trailer
  for (const auto& r : l) EXPECT_EQ(Len(r), 400u);
  conferir(l[0], {{1, 45, "01REMESSA01COBRANCA       " "00623" "11222333000181"}, {77, 18, "748SICREDI        "},
                  {95, 8, FormatDate(Date{2025, 3, 14}, "yyyymmdd")}, {111, 7, "0000003"}, {391, 10, "2.00000001"}},
           "header");
  // Amounts and rates are written without a separator: the 2 percent fine is 0200 and 123.45 is
  // 0000000012345. The guarantor's data, set with punctuation and mixed case, come out as digits
  // and capitals.
  conferir(l[1], {{1, 19, "1AAA H" + std::string(10, ' ') + "AAA"}, {48, 9, "252" "00001" + dv},
                  {57, 22, std::string(6, ' ') + FormatDate(Date{2025, 3, 14}, "yyyymmdd") + " N B    "},
                  {93, 4, "0200"}, {109, 12, "01" "PARC-01   "}, {121, 19, "100325" "0000000012345"},
                  {149, 12, "AN" "200225" "0603"}, {193, 26, "0000" "000000000" "0000000000000"},
                  {219, 16, "10" "00011144477735"}, {235, 40, PadRight("JOSE DA SILVA", 40)},
                  {275, 40, PadRight("RUA DAS FLORES,12,CENTRO,CURITIBA,PR", 40)}, {327, 8, "01310100"},
                  {335, 60, "00000" + PadRight("52998224725", 14) + PadRight("MARIA SOUZA", 41)}, {395, 6, "000002"}},
           "tipo 1");
  // Generating the file changes the title itself: interest code 1 and species DM are replaced by
  // the bank's letters. Code that reads these properties after a remittance sees the converted
  // values.
  EXPECT_EQ(a.CodigoMora(), "A");
  EXPECT_EQ(a.EspecieDoc, "A");
  conferir(l[2], {{1, 21, "2" + std::string(11, ' ') + "252" "00001" + dv}, {22, 80, PadRight("PRIMEIRA", 80)},
                  {342, 10, "PARC-01   "}, {395, 6, "000003"}},
           "tipo 2");
  conferir(l[3], {{1, 19, "5E" "00623" "PARC-01   " " A"}, {20, 8, "01I1    "}, {266, 8, "04I4    "}, {395, 6, "000004"}},
           "5E");
  // The numbering of the lines continues from the first 5E, and empty slots keep their numbers: 05
  // at position 20, 06 at 102 and 08 at 266, each slot being 82 wide.
  conferir(l[4], {{1, 19, "5E" "00623" "PARC-01   " " A"}, {20, 8, "05I5    "}, {102, 2, "06"}, {266, 2, "08"}},
           "segundo 5E");
  // The bank number is padded on the left in this record but on the right in type 8, both to 15
  // characters, so the two cannot share one formatting step.
  conferir(l[5], {{1, 31, "6" + PadLeft("25200001" + dv, 15) + "PARC-01   " "00000"}, {32, 14, "00052998224725"},
                  {46, 41, PadRight("MARIA SOUZA", 41)}, {152, 10, "80010-00PR"}},
           "tipo 6");
  conferir(l[6], {{1, 1, "7"}, {55, 19, "010325" "0000000000300"}}, "tipo 7");
  conferir(l[7], {{1, 18, "8" + PadRight("25200001" + dv, 15) + " H"}, {31, 45, "PARC-01   " + PadLeft("TX1", 35)}},
           "tipo 8");
  EXPECT_EQ(col(l[8], 157, 4), "0000");  // protest two days after the due date: not written
  EXPECT_EQ(col(l[8], 1, 1) + col(l[9], 1, 1), "18");
  // The count 000011 is also the trailer's own sequence number, since it is the last of the eleven
  // records.
  EXPECT_EQ(l[10], "91748" "00623" + std::string(384, ' ') + "000011");
}

// A type 8 record has no title of its own: it follows a type 1 record and its txId lands on the
// title that record created. Its place in the list is therefore significant.
TEST_F(Sicredi, Retorno400IdaEVolta) {
  TStringList ret = {
      registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00623" "11222333000181"}, {77, "748SICREDI"},
                     {95, "20250312"}, {111, "0000003"}}),
      registro(400, {{1, "1"}, {14, "A"}, {48, "252000013"}, {109, "06" "120325"}, {117, "PARC-01"},
                     {147, "100325" "0000000012345"}, {175, "C" "0000000000250"}, {254, "0000000012345"},
                     {319, "00" "  " "A8"}, {329, "20250313"}}),
      registro(400, {{1, "8"}, {21, "TX1"}, {57, "pix.exemplo/qr"}, {135, "000201"}}),
      registro(400, {{1, "1"}, {14, "A"}, {48, "252000021"}, {109, "19"}, {295, "D"}}),
      registro(400, {{1, "9"}})};
  lerRetorno(ret, false);
  EXPECT_EQ(boleto.NumeroArquivo, 3);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 12}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
  TRUDaTitulo& a = boleto.ListadeBoletos()[0];
  EXPECT_EQ(a.NossoNumero(), "252000013");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.EspecieDoc, "NP");
  // Raw amounts have four decimals, so 250 cents in the file become 2.5000, held as 25000, and
  // 12345 cents become 1234500.
  EXPECT_EQ(a.ValorDespesaCobranca.raw(), 25000);
  EXPECT_EQ(a.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(a.DataCredito, (Date{2025, 3, 13}));
  // The motives are read in pairs of characters from position 319, and the blank pair between 00
  // and A8 is dropped instead of becoming an empty entry.
  EXPECT_EQ(a.MotivoRejeicaoComando, (std::vector<std::string>{"00", "A8"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando[0], "00-Ocorrência aceita, liquidação normal");
  EXPECT_EQ(Trim(a.QrCode().txId), "TX1");
  const TRUDaTitulo& b = boleto.ListadeBoletos()[1];
  // For occurrence 19 the reason is the single letter at position 295, not the pairs at 319.
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"D - Desprezado"}));
  // The titles hold nine-digit numbers, yet the maximum length must still be five after the
  // reading, because titles issued next are numbered with five digits.
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 5);
  EXPECT_EQ(boleto.Cedente().Agencia(), "0165");  // the configured assignor stays
  // Offset 26 is position 27, where the header carries the assignor code. With 99999 there the
  // file belongs to another assignor and reading stops with this message.
  ret[0].replace(26, 5, "99999");
  std::istringstream outro(Join(ret, "\r\n"));
  try {
    boleto.LerRetorno(outro);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Agencia\\Conta do arquivo inválido");
  }
}

// --- CNAB 240 ----------------------------------------------------------------------------

TEST_F(Sicredi, Remessa240CampoACampo) {
  TRUDaTitulo& a = titulo("1", "1", 123.45);
  // One day after the due date is accepted in this layout and written as 1 and 01 in segment P,
  // while the CNAB 400 test drops a two-day term.
  a.SetDataProtesto(Date{2025, 3, 11});
  a.PercentualMulta = rtl::Decimal::fromInt(2);
  a.EspecieDoc = "dmi";
  TRUDaTitulo& b = titulo("1", "2", 50.0);
  // This occurrence changes the movement code to 75, and the five days to 15 March come out as 905
  // at position 221 of its segment P.
  b.OcorrenciaOriginal.Tipo = TO::toRemessaExcluirNegativacaoSerasa;
  b.SetDataProtesto(Date{2025, 3, 15});
  const std::string dv = banco().CalcularDigitoVerificador(a);
  TStringList l = remessa(TRUDaLayoutRemessa::c240, 3);
  // File header, batch header, segments P, Q and R for two titles and two trailers make ten
  // records. The batch trailer counts eight, without the file's header and trailer; the file
  // trailer counts all ten.
  ASSERT_EQ(l.size(), 10u);
  for (const auto& r : l) EXPECT_EQ(Len(r), 240u);
  conferir(l[0], {{1, 17, "74800000" + std::string(9, ' ')}, {18, 15, "2" "11222333000181"},
                  {53, 20, "00165" " " "000000012345" "6" " "}, {103, 30, PadRight("SICREDI", 30)},
                  {158, 14, "000003" "081" "01600"}},
           "header de arquivo");
  conferir(l[1], {{1, 17, "74800011R01  040 "}, {54, 20, "00165" " " "000000012345" "6" " "}}, "header de lote");
  conferir(l[2], {{1, 17, "7480001300001P 01"}, {18, 20, "00165" " " "000000012345" "6" " "},
                  {38, 20, PadRight("25200001" + dv, 20, '0')}, {58, 5, "11122"}, {107, 3, "99N"},
                  {221, 9, "1" "01" "1" "000" "09"}},
           "segmento P");
  conferir(l[3], {{1, 17, "7480001300002Q 01"}, {18, 16, "1" "000011144477735"}, {34, 40, PadRight("JOSE DA SILVA", 40)},
                  {74, 40, PadRight("RUA DAS FLORES, 12", 40)}, {129, 8, "01310100"}},
           "segmento Q");
  conferir(l[4], {{1, 17, "7480001300003R 01"}, {66, 24, "2" "00000000" "000000000000200"}}, "segmento R");
  conferir(l[5], {{1, 17, "7480001300004P 75"}, {221, 3, "905"}}, "segmento P do cancelamento");
  conferir(l[8], {{1, 23, "74800015" + std::string(9, ' ') + "000008"}}, "trailer de lote");
  conferir(l[9], {{1, 29, "74899999" + std::string(9, ' ') + "000001" "000010"}}, "trailer de arquivo");
  // With a PIX key: four segments per title, the Y segment keeps its letter case.
  boleto.Cedente().PIX.Chave = "chave@exemplo.com.br";
  // The same titles are generated again, now with one Y segment each. The file grows to twelve
  // records and the batch count to ten.
  l = remessa(TRUDaLayoutRemessa::c240, 3);
  ASSERT_EQ(l.size(), 12u);
  conferir(l[5], {{1, 19, "7480001300004Y 0104"}, {82, 77, PadRight("chave@exemplo.com.br", 77)}}, "segmento Y");
  EXPECT_EQ(col(l[10], 18, 6), "000010");
}

// One title is spread over segments T, U and Y, read in that order: T brings the number, payer and
// motives, U the amounts and dates, and Y the PIX data.
TEST_F(Sicredi, Retorno240IdaEVolta) {
  TStringList ret = {
      registro(240, {{1, "74800000"}, {18, "2" "11222333000181" "00623"}, {54, "0165" "2" "000000012345" "6"},
                     {73, "AUTO PECAS"}, {143, "2" "12032025"}, {158, "000003"}}),
      registro(240, {{1, "74800011R"}, {200, "13032025"}}),
      registro(240, {{1, "7480001300001T 02"}, {38, "252000013"}, {58, "1" "NF-1001"}, {74, "10032025" "000000000012345"},
                     {106, "PARC-01"}, {133, "1" "0000" "11144477735" "JOSE"}, {214, "A4" "  " "P1"}}),
      registro(240, {{1, "7480001300002U 02"}, {93, "000000000012345"}, {138, "12032025"}}),
      registro(240, {{1, "7480001300003Y 0104"}, {82, "pix.exemplo/qr"}, {159, "TX1"}}),
      registro(240, {{1, "74800015"}}),
      registro(240, {{1, "74899999"}})};
  lerRetorno(ret, false);
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 13}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
  TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "025200001");  // eight characters read, kept at nine digits
  // The receivable keeps the sequence of five it was issued with, whichever way it was read.
  EXPECT_EQ(banco().NossoNumeroEmitido(t.NossoNumero()), "00001");
  boleto.LerNossoNumeroCompleto = true;
  EXPECT_EQ(banco().NossoNumeroEmitido("252000013"), "00001");
  EXPECT_EQ(banco().NossoNumeroEmitido("1234"), "1234");
  boleto.LerNossoNumeroCompleto = false;
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(t.Sacado().CNPJCPF, "11144477735");
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 12}));  // no credit date: the occurrence date
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"A4", "P1"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A4 - Sacado DDA", "P1 -  Confirmado COM QrCode"}));
  EXPECT_EQ(t.QrCode().url, "pix.exemplo/qr");
  EXPECT_EQ(banco().TamanhoMaximoNossoNum, 5);
  // Offset 32 is position 33, where the CNAB 240 header holds the assignor code after the
  // registration type and number.
  ret[0].replace(32, 5, "99999");
  std::istringstream outro(Join(ret, "\r\n"));
  EXPECT_THROW(boleto.LerRetorno(outro), ERUDaBoletoException);
}

}  // namespace
}  // namespace boleto
