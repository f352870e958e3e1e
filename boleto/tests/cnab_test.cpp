// Generic CNAB 240 and CNAB 400 records and return readers of the layout base.
#include <gtest/gtest.h>

#include "boleto/RUDaBoleto.h"
#include "registro.h"

namespace boleto {
namespace {

using rtl::Date;
using testing::col;
using testing::registro;

// Runs the base layout class directly, without a bank's overrides, as bank 033 with a made-up
// name. The expected columns below are built from these assignor values.
class Generico : public ::testing::Test {
 protected:
  void SetUp() override {
    banco.Numero = 33;
    banco.Nome = "Banco Teste";
    TRUDaCedente& c = boleto.Cedente();
    c.Nome = "Auto Peças Silva";
    c.SetCNPJCPF("11222333000181");
    c.Convenio = "123456";
    c.SetAgencia("321");
    c.AgenciaDigito = "4";
    c.SetConta("98765");
    // Two characters on purpose: the first is the account digit and the second is the joint agency
    // and account digit, which the header writer splits off.
    c.ContaDigito = "12";
    c.CodigoCedente = "5555";
  }
  TRUDaBoleto boleto;
  // A reference into boleto, so boleto must stay declared before it. Settings changed through
  // banco act on the object that boleto itself holds.
  TRUDaBancoClass& banco = boleto.Banco().BancoClass();
};

// One call returns the file header and the batch header in a single text, which is split into
// lines before the columns are compared.
TEST_F(Generico, Cabecalhos240CampoACampo) {
  banco.LayoutVersaoArquivo = 87;
  banco.LayoutVersaoLote = 45;
  banco.DensidadeGravacao = "1600";
  const auto linhas = SplitLines(banco.GerarRegistroHeader240(42));
  ASSERT_EQ(linhas.size(), 2u);
  const std::string& a = linhas[0];
  const std::string& l = linhas[1];
  ASSERT_EQ(Len(a), 240u);
  ASSERT_EQ(Len(l), 240u);
  EXPECT_EQ(col(a, 1, 8), "03300000");
  EXPECT_EQ(col(a, 18, 1), "2");
  EXPECT_EQ(col(a, 19, 14), "11222333000181");
  // The agreement code 123456 is filled with zeros on the left to its 20 columns.
  EXPECT_EQ(col(a, 33, 20), "00000000000000123456");
  EXPECT_EQ(col(a, 53, 6), "003214");
  EXPECT_EQ(col(a, 59, 14), "000000098765" "12");  // account, its digit "1", then the stored "2"
  // Writing the header also changes the assignor: the second character of "12" is stored here as a
  // side effect.
  EXPECT_EQ(boleto.Cedente().DigitoVerificadorAgenciaConta, "2");
  EXPECT_EQ(col(a, 133, 11), std::string(10, ' ') + "1");
  EXPECT_EQ(col(a, 144, 8), FormatDate(Date::today(), "ddmmyyyy"));
  EXPECT_EQ(col(a, 158, 14), "000042" "087" "01600");
  EXPECT_EQ(col(a, 172, 40), std::string(20, ' ') + "REMESSA-PRODUCAO    ");
  EXPECT_EQ(col(l, 1, 18), "03300011R01  045 2");
  // The batch header gives the document 15 columns, one more than the file header. That is why a
  // zero comes before the CNPJ and the account block starts at column 54 instead of 53.
  EXPECT_EQ(col(l, 18, 16), "2011222333000181");
  EXPECT_EQ(col(l, 54, 20), "00321" "4" "000000098765" "12");
  // The file number 42 takes eight columns here but six in the file header.
  EXPECT_EQ(col(l, 184, 24), "00000042" + FormatDate(Date::today(), "ddmmyyyy") + "00000000");
}

// Stands in for a bank that identifies the assignor by code in the headers instead of by account.
// The inherited constructors let it be built on the same boleto.
class ComCodigoCedente : public TRUDaBancoClass {
 public:
  using TRUDaBancoClass::TRUDaBancoClass;
  std::string CodigoCedenteHeader240() override { return "778899"; }
};

TEST_F(Generico, CodigoDoCedenteNoLugarDaConta) {
  ComCodigoCedente b(boleto.Banco());
  const auto linhas = SplitLines(b.GerarRegistroHeader240(1));
  // The code takes over the whole 14 columns of account and digits, filled with zeros on the left.
  EXPECT_EQ(col(linhas[0], 59, 14), "00000000778899");
  EXPECT_EQ(col(linhas[1], 60, 14), "00000000778899");
}

// Sets the counters by hand instead of writing titles, then checks the two trailers and that the
// counters are back at zero for the next file.
TEST_F(Generico, Trailers240ContamRegistrosEZeramContadores) {
  TStringList remessa = {"cabecalho", "titulo 1", "titulo 2"};
  banco.QtdRegsCobranca = 2;
  banco.VlrRegsCobranca = rtl::Decimal::fromDouble(1234.565);
  const auto linhas = SplitLines(banco.GerarRegistroTrailler240(remessa));
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(Len(linhas[0]), 240u);
  EXPECT_EQ(Len(linhas[1]), 240u);
  EXPECT_EQ(col(linhas[0], 1, 8), "03300015");
  // QtdRegsLote was left at zero. The 8 agrees with three records for each of the two titles plus
  // the batch header and trailer, and the file trailer adds two more to reach 10.
  EXPECT_EQ(col(linhas[0], 18, 12), "000008000002");
  // The amount 1234.565 has half a cent too many and must come out as 123456 cents, not 123457.
  EXPECT_EQ(col(linhas[0], 30, 17), "00000000000123456");
  EXPECT_EQ(col(linhas[1], 1, 35), "03399999" + std::string(9, ' ') + "000001000010000000");
  EXPECT_EQ(banco.QtdRegsLote, 0);
  EXPECT_EQ(banco.QtdRegsCobranca, 0);
  EXPECT_EQ(banco.VlrRegsCobranca, rtl::Decimal());
}

// A layout whose detail writer keeps the batch counters as the banks do; a title
// without a document number makes it fail half-way through the file.
class ContaRegistros : public TRUDaBancoClass {
 public:
  using TRUDaBancoClass::TRUDaBancoClass;
  // The counters go up before the check, so a refused title leaves them raised. The two records
  // return as one text joined by a line break, and thus fill a single entry of the remittance
  // list.
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override {
    QtdRegsLote += 2;
    ++QtdRegsCobranca;
    VlrRegsCobranca += t.ValorDocumento();
    if (t.NumeroDocumento.empty()) throw ERUDaBoletoException("sem documento");
    return registro(240, {{1, "P"}}) + "\r\n" + registro(240, {{1, "Q"}});
  }
};

// The first remittance stops at its second title, before a trailer could clear the counters, which
// then stand at 4 records, 2 titles and 150.00. The next one must start from zero; otherwise its
// batch trailer would show 8 records, 3 titles and 230.00.
TEST_F(Generico, RemessaDepoisDeUmaQueFalhouContaSoOsSeusTitulos) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  ContaRegistros b(boleto.Banco());
  auto novo = [&](const std::string& documento, double valor) {
    TRUDaTitulo& t = boleto.CriarTituloNaLista();
    t.NumeroDocumento = documento;
    t.SetValorDocumento(rtl::Decimal::fromDouble(valor));
  };
  novo("1", 100);
  novo("", 50);
  boleto.NomeArqRemessa = "teste.rem";
  std::string nome;
  EXPECT_THROW(b.GerarRegistrosRemessa(1, nome), ERUDaBoletoException);

  boleto.ListadeBoletos().Clear();
  novo("2", 80);
  const TStringList itens = b.GerarRegistrosRemessa(2, nome);
  // The entries are the pair of headers, the title's two records and the pair of trailers, so
  // three entries carry six records.
  ASSERT_EQ(itens.size(), 3u);
  const auto trailers = SplitLines(itens[2]);
  ASSERT_EQ(trailers.size(), 2u);
  // One title: two records of details, the batch header and trailer; one title of 80,00.
  EXPECT_EQ(col(trailers[0], 18, 29), "000004" "000001" "00000000000008000");
  EXPECT_EQ(col(trailers[1], 24, 6), "000006");
}

// Builds a return file header that matches the fixture's assignor by default. Passing another bank
// or CNPJ breaks one check at a time.
std::string cabecalho240(const std::string& banco = "033", const std::string& cnpj = "11222333000181") {
  return registro(240, {{1, banco + "00000"}, {18, "2" + cnpj}, {33, "00000000000000123456"}, {53, "003214"},
                        {59, "000000098765" "12"}, {73, "AUTO PECAS SILVA"}, {143, "2" "15032025"}, {158, "000077"}});
}

// Builds the segment that opens a title. The reason codes start at column 214 in slots of two
// characters, so "00  03" fills three slots.
std::string segmentoT(const std::string& ocorrencia, const std::string& nossoNumero,
                      const std::string& motivos = "") {
  return registro(240, {{1, "0330001300001T 06"},
                        {16, ocorrencia},
                        {46, nossoNumero},
                        {58, "2" "DOC-123"},
                        {74, "20032025" "000000000012345"},
                        {106, "SEU-NUMERO-1"},
                        {199, "000000000000250"},
                        {214, motivos}});
}

// Builds the segment that completes a title. The amounts differ from one another, 1.00 to 6.00 and
// 123.45, so that reading the wrong column shows up in the values.
std::string segmentoU() {
  return registro(240, {{1, "0330001300002U 06"},
                        {18, "000000000000100"},
                        {33, "000000000000200"},
                        {48, "000000000000300"},
                        {63, "000000000000400"},
                        {78, "000000000012345"},
                        {108, "000000000000500"},
                        {123, "000000000000600"},
                        {138, "21032025" "22032025"}});
}

// Feeds headers, a stray U, a T with its U and the trailers through the reader, then checks the
// one title that the last pair must produce.
TEST_F(Generico, Retorno240LeSegmentosTEU) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;  // set by the component from the file
  const TStringList linhas = {cabecalho240(), registro(240, {{1, "0330001100000"}}), segmentoU(),
                              segmentoT("06", "0000012345", "00  03"), segmentoU(),
                              registro(240, {{1, "0330001500000"}}), registro(240, {{1, "03399999"}})};
  banco.LerRetorno240(linhas);
  EXPECT_EQ(boleto.NumeroArquivo, 77);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 15}));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);  // the U before any T adds nothing
  TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.NossoNumero(), "0000012345");
  EXPECT_EQ(t.CaracTitulo, TRUDaCaracTitulo::tcVinculada);
  // Text fields keep the full width of their columns, trailing blanks included: 15 here and 25 for
  // SeuNumero.
  EXPECT_EQ(t.NumeroDocumento, "DOC-123        ");
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 20}));
  EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(t.SeuNumero, "SEU-NUMERO-1             ");
  EXPECT_EQ(t.ValorDespesaCobranca.raw(), 25000);
  // Of the slots 00, blank and 03, the zero and the blank one are dropped, so no empty reason
  // reaches the title.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"03"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando.size(), 1u);
  EXPECT_EQ(t.ValorMoraJuros.raw(), 10000);
  EXPECT_EQ(t.ValorDesconto.raw(), 20000);
  EXPECT_EQ(t.ValorAbatimento.raw(), 30000);
  EXPECT_EQ(t.ValorIOF.raw(), 40000);
  EXPECT_EQ(t.ValorRecebido.raw(), 1234500);
  EXPECT_EQ(t.ValorOutrasDespesas.raw(), 50000);
  EXPECT_EQ(t.ValorOutrosCreditos.raw(), 60000);
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 21}));
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 22}));
}

// The bank is checked before the file number is stored and the document after it, and neither
// refusal may clear the titles already in the list.
TEST_F(Generico, Retorno240RecusaBancoEDocumentoDiferentes) {
  boleto.CriarTituloNaLista();
  try {
    banco.LerRetorno240({cabecalho240("341"), registro(240, {})});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "não é um arquivo de retorno do Banco Teste");
  }
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);  // untouched
  EXPECT_THROW(banco.LerRetorno240({cabecalho240("033", "99888777000166"), registro(240, {})}),
               ERUDaBoletoException);
  EXPECT_EQ(boleto.NumeroArquivo, 77);  // stored before the document check
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

TEST_F(Generico, Retorno240ColunaDeCaracteristicaInvalida) {
  boleto.LayoutRemessa = TRUDaLayoutRemessa::c240;
  std::string ruim = segmentoT("06", "0000000002");
  // Index 57 is column 58, which the reader converts to a number. The X makes that fail in the
  // middle of a title.
  ruim[57] = 'X';
  const TStringList linhas = {cabecalho240(), segmentoT("06", "0000000001"), ruim, registro(240, {})};
  try {
    banco.LerRetorno240(linhas);
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "'X' is not a valid integer value (linha 3 do arquivo de retorno)");
  }
  // The second title was already in the list when its column failed, so it remains there too, only
  // partly read.
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);  // the first title stays
}

// With LeCedenteRetorno on, the header fills the assignor instead of being checked against it. A
// person's document that differs from the fixture's CNPJ is therefore accepted.
TEST_F(Generico, Retorno240PreencheOCedenteQuandoPedido) {
  boleto.LeCedenteRetorno = true;
  TRUDaCedente& c = boleto.Cedente();
  c.Nome.clear();
  const std::string h = registro(240, {{1, "03300000"}, {18, "1" "00011144477735"}, {33, "00000000000000123456"},
                                       {53, "00321" "4" "000000098765" "1"}, {73, "JOAO DA SILVA"}, {143, "2"}});
  banco.LerRetorno240({h, registro(240, {})});
  EXPECT_EQ(c.TipoInscricao, TRUDaPessoaCedente::pFisica);
  // The CPF comes with three zeros in front to fill 14 columns; the inscription type 1 tells the
  // reader to keep eleven digits.
  EXPECT_EQ(c.CNPJCPF(), "111.444.777-35");
  EXPECT_EQ(c.Nome, "JOAO DA SILVA");
  EXPECT_EQ(c.Convenio, "00000000000000123456");
  // Replaces the fixture's "12": the second digit's column is blank in this file and adds nothing.
  EXPECT_EQ(c.ContaDigito, "1");
}

// --- CNAB 400 ---------------------------------------------------------------------------

TEST_F(Generico, CabecalhoETrailer400) {
  banco.CodParametroMovimento = "MX";
  // The CNAB 400 writers append to this list, and the trailer takes its number from the list's
  // size.
  TStringList remessa;
  banco.GerarRegistroHeader400(9, remessa);
  ASSERT_EQ(remessa.size(), 1u);
  const std::string& h = remessa[0];
  ASSERT_EQ(Len(h), 400u);
  EXPECT_EQ(col(h, 1, 26), "01REMESSA01COBRANCA       ");
  EXPECT_EQ(col(h, 27, 20), "00000000000000005555");
  EXPECT_EQ(Copy(h, 47, 30), PadRight("AUTO PEÇAS SILVA", 30));
  EXPECT_EQ(Copy(h, 77, 18), "033BANCO TESTE    ");
  EXPECT_EQ(Copy(h, 95, 6), FormatDate(Date::today(), "ddmmyy"));
  // After one blank come the movement parameter MX and the file number 9 in seven digits.
  EXPECT_EQ(Copy(h, 108, 10), " MX0000009");
  EXPECT_EQ(Copy(h, 395, 6), "000001");
  boleto.DataArquivo = Date{2024, 12, 31};
  remessa.clear();
  banco.GerarRegistroHeader400(9, remessa);
  // With no date set the header used today's; a DataArquivo that has been set takes its place.
  EXPECT_EQ(Copy(remessa[0], 95, 6), "311224");
  remessa.push_back("detalhe 1");
  remessa.push_back("detalhe 2");
  remessa.push_back("detalhe 3");
  banco.GerarRegistroTrailler400(remessa);
  EXPECT_EQ(Len(remessa.back()), 400u);
  EXPECT_EQ(Copy(remessa.back(), 1, 1), "9");
  // The list holds the header and three details when the trailer is written, so the trailer is
  // record 5.
  EXPECT_EQ(Copy(remessa.back(), 395, 6), "000005");
}

TEST_F(Generico, RegistroDeMensagens400) {
  banco.TamanhoMaximoNossoNum = 11;
  // The record has one column for the account digit, so the two-character digit of the fixture is
  // replaced.
  boleto.Cedente().ContaDigito = "7";
  TRUDaTitulo& t = boleto.CriarTituloNaLista();
  t.SetCarteira("109");
  t.SetNossoNumero("123");
  t.Mensagem = {"primeira"};
  // The record carries messages from the second onwards, so a title with a single message produces
  // no record.
  EXPECT_EQ(banco.MontaInstrucoesCNAB400(t, 3), "");
  t.Mensagem = {"primeira", "Não receber após 30 dias", "juros de 1%"};
  const std::string r = banco.MontaInstrucoesCNAB400(t, 3);
  ASSERT_EQ(Len(r), 400u);
  EXPECT_EQ(col(r, 1, 1), "2");
  // Accents are removed but the case is kept, unlike the header, which writes the name in capitals
  // with its cedilla.
  EXPECT_EQ(col(r, 2, 80), PadRight("Nao receber apos 30 dias", 80));
  EXPECT_EQ(col(r, 82, 80), PadRight("juros de 1%", 80));
  // The record has four message slots of 80 columns; three messages leave the last two blank.
  EXPECT_EQ(col(r, 162, 160), std::string(160, ' '));
  EXPECT_EQ(col(r, 322, 38), std::string(38, '0'));
  EXPECT_EQ(col(r, 367, 16), "109" "00321" "0098765" "7");
  EXPECT_EQ(col(r, 383, 11), "00000000123");
  // The argument 3 is the number of records already written, so this one becomes number 4.
  EXPECT_EQ(col(r, 395, 6), "000004");
}

// Builds a return header with the assignor code that the fixture uses. The parameters allow a
// foreign code or a zeroed date; the credit date sits at column 380.
std::string cabecalho400(const std::string& codigo = "00000000000000005555", const std::string& data = "150325") {
  return registro(400, {{1, "02RETORNO01COBRANCA"}, {27, codigo}, {47, "AUTO PECAS SILVA"}, {77, "033"},
                        {95, data}, {109, "00012"}, {380, "170325"}});
}

// Builds a detail whose agency, account and digit take columns 26 to 37, right up to SeuNumero at
// 38. The acceptance mark at 295 is separate from the reasons at 319, because one occurrence reads
// the first instead of the second.
std::string detalhe400(const std::string& ocorrencia, const std::string& motivos, const std::string& aceite = " ") {
  return registro(400, {{1, "1"},
                        {2, "14" "11222333000181"},
                        {26, "0321" "0098765" "1"},
                        {22, "109"},
                        {38, "SEU-NUMERO"},
                        {71, "0000000042"},
                        {109, ocorrencia},
                        {111, "160325" "NUMDOC0001"},
                        {147, "200325" "0000000012345" "237" "1234"},
                        {176, "0000000000150"},
                        {254, "0000000012000"},
                        {295, aceite + "170325"},
                        {319, motivos}});
}

class Retorno400 : public Generico {
 protected:
  void SetUp() override {
    // Must run first: it fills the assignor and the bank that the next lines then adjust.
    Generico::SetUp();
    banco.TamanhoConta = 7;  // the first detail's account ends before SeuNumero
    boleto.Cedente().SetConta("98765");
  }
};

// The four details differ in occurrence and reasons, one for each way of reading them; the
// remaining fields are checked on the first title.
TEST_F(Retorno400, CamposDoDetalheEMotivos) {
  banco.LerRetorno400({cabecalho400(), detalhe400("  ", ""), detalhe400("02", "00" "00" "14"),
                       detalhe400("19", "55", "A"), detalhe400("03", "01" "  " "02"), registro(400, {{1, "9"}})});
  EXPECT_EQ(boleto.NumeroArquivo, 12);
  EXPECT_EQ(boleto.DataArquivo, (Date{2025, 3, 15}));
  EXPECT_EQ(boleto.DataCreditoLanc, (Date{2025, 3, 17}));
  EXPECT_EQ(boleto.Cedente().TipoInscricao, TRUDaPessoaCedente::pJuridica);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
  TRUDaTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.SeuNumero, PadRight("SEU-NUMERO", 25));
  EXPECT_EQ(t.NossoNumero(), "0000000042");
  EXPECT_EQ(t.DataOcorrencia, (Date{2025, 3, 16}));
  EXPECT_EQ(t.NumeroDocumento, "NUMDOC0001");
  EXPECT_EQ(t.Vencimento(), (Date{2025, 3, 20}));
  EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  EXPECT_EQ(t.Liquidacao.Banco, 237);
  EXPECT_EQ(t.Liquidacao.Agencia, "1234");
  EXPECT_EQ(t.ValorDespesaCobranca.raw(), 15000);
  // Column 254 feeds both the received and the paid amount, 1200.00 with four decimals.
  EXPECT_EQ(t.ValorRecebido.raw(), 1200000);
  EXPECT_EQ(t.ValorPago.raw(), 1200000);
  EXPECT_EQ(t.DataCredito, (Date{2025, 3, 17}));
  EXPECT_EQ(t.Carteira(), "109");
  // Blank reasons still give one entry, 00, with its own description.
  EXPECT_EQ(t.MotivoRejeicaoComando, (std::vector<std::string>{"00"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"Sem Motivo"}));
  // In 00, 00, 14 the zero of the first slot is kept as a reason and the later zero is skipped.
  EXPECT_EQ(boleto.ListadeBoletos()[1].MotivoRejeicaoComando, (std::vector<std::string>{"00", "14"}));
  // For occurrence 19 the reason is the acceptance mark of column 295, and the 55 in the reason
  // columns is ignored.
  EXPECT_EQ(boleto.ListadeBoletos()[2].MotivoRejeicaoComando, (std::vector<std::string>{"A"}));
  EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando, (std::vector<std::string>{"A - Aceito"}));
  EXPECT_EQ(boleto.ListadeBoletos()[3].MotivoRejeicaoComando, (std::vector<std::string>{"01", "02"}));
}

// A date of zeros counts as not given, so the value set beforehand survives the reading. The file
// has no detail, only a header and a trailer.
TEST_F(Retorno400, DataZeradaMantemADataDoArquivo) {
  boleto.DataArquivo = Date{2020, 1, 1};
  banco.LerRetorno400({cabecalho400("00000000000000005555", "000000"), registro(400, {{1, "9"}})});
  EXPECT_EQ(boleto.DataArquivo, (Date{2020, 1, 1}));
}

// The two checks are broken in turn: first the company code in the header, then, with that code
// right again, the account on the first detail. The title created beforehand shows that a refusal
// leaves the list alone.
TEST_F(Retorno400, CodigoDaEmpresaEContaConferidos) {
  boleto.CriarTituloNaLista();
  try {
    banco.LerRetorno400({cabecalho400("00000000000000009999"), detalhe400("06", ""), registro(400, {})});
    FAIL();
  } catch (const ERUDaBoletoException& e) {
    EXPECT_STREQ(e.what(), "Código da Empresa do arquivo inválido");
  }
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
  boleto.Cedente().SetConta("11111");
  EXPECT_THROW(banco.LerRetorno400({cabecalho400(), detalhe400("06", ""), registro(400, {})}), ERUDaBoletoException);
}

// Records which title the reader hands over with each type 4 record. The pointers refer to titles
// in boleto's list, so they are good only while those titles stay there.
class ComTransacao4 : public TRUDaBancoClass {
 public:
  using TRUDaBancoClass::TRUDaBancoClass;
  std::vector<TRUDaTitulo*> vistos;
  void LerOutroRegistroRetorno400(char tipo, TRUDaTitulo* t, std::string_view) override {
    if (tipo == '4') vistos.push_back(t);
  }
};

// A type 4 record may come before any title, and then the layout receives a null pointer; after a
// detail it receives that detail's title. An override must therefore handle null.
TEST_F(Retorno400, RegistroTipo4VaiParaOLayout) {
  ComTransacao4 b(boleto.Banco());
  // b is an object of its own, so the number and account size that the fixture gave to banco are
  // set again here.
  b.Numero = 33;
  b.TamanhoConta = 7;
  const std::string quatro = registro(400, {{1, "4"}});
  b.LerRetorno400({cabecalho400(), quatro, detalhe400("06", ""), quatro, registro(400, {})});
  ASSERT_EQ(b.vistos.size(), 2u);
  EXPECT_EQ(b.vistos[0], nullptr);
  EXPECT_EQ(b.vistos[1], &boleto.ListadeBoletos()[0]);
}

}  // namespace
}  // namespace boleto
