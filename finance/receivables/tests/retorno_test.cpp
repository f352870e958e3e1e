// The bank's settlement of receivables on the private server: slips of three
// receivables remitted through a bank's CNAB layout, the bank's return for them written
// in its published layout (liquidations with their paid amounts and dates), read back by
// the slip component and settled by the return screen to the cent: overpaid with its
// interest, paid exactly, under-paid left open ("Divergente"), another agreement's title
// not found; each settled once with one cash entry, however often or from however many
// connections the run is repeated. Then the online query's matching and settle rules.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaBoletoUtil.h"
#include "boleto/tests/registro.h"
#include "finance/receivables/FBoletoArquivoRetorno.h"
#include "finance/receivables/FBoletoOnLineRetorno.h"
#include "finance/receivables/RetornoBoleto.h"
#include "platform/testing/testing.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using boleto::TRUDaBoleto;
using boleto::TRUDaLayoutRemessa;
using boleto::TRUDaTipoCobranca;
using boleto::TStringList;
using boleto::testing::col;
using boleto::testing::registro;
using rtl::Decimal;
// Parses an amount in display form, comma as the decimal mark ("100,00"). The result is
// dereferenced without a check, so the text must be a valid amount. SQL values in this file use a
// point instead ("100.00").
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Paid amounts by the remittance's title order, in cents.
using Pagos = std::vector<std::int64_t>;
// Amount fields carry no decimal mark: they are whole cents padded on the left with zeros to the
// field's width, so 10500 at width 13 becomes 0000000010500, that is 105,00.
std::string centavos(std::int64_t v, int largura) { return boleto::IntZero(v, largura); }

// Turns each title record of the remittance into one paid record of the return, copying the
// title's identification column by column so that what is read back is what was remitted. `pagos`
// is consumed in the order of those records and must hold at least one amount for each; the
// remittance must hold its header, since record 0 is read at once.
TStringList retornoBradesco400(const TStringList& remessa, const Pagos& pagos) {
  TStringList r;
  r.push_back(registro(400, {{1, "02RETORNO01COBRANCA"}, {27, col(remessa[0], 27, 20)}, {47, "AUTO PECAS SILVA LTDA"},
                             {77, "237BRADESCO"}, {95, "120325"}, {109, "00007"}, {380, "130325"}}));
  std::size_t n = 0;
  // Leaves out the header and the trailer. The bound is written as i + 1 < size because size() - 1
  // would wrap around on an empty list.
  for (std::size_t i = 1; i + 1 < remessa.size(); ++i) {
    const std::string& d = remessa[i];
    // Records of another type between the titles are passed over before n moves, so the paid
    // amounts stay aligned with the titles.
    if (col(d, 1, 1) != "1") continue;
    // The occurrence date at 111 (12/03/25) and the date at 296 (13/03/25) differ on purpose: the
    // tests expect 2025-03-12 in Quitacao, so reading the wrong one shows. Due date and value sit
    // at 121 and 127 in the remittance and side by side from 147 in the return.
    r.push_back(registro(400, {{1, "102" "11222333000181"}, {21, col(d, 21, 17)}, {38, col(d, 38, 25)},
                               {71, col(d, 71, 12)}, {109, "06" "120325" + col(d, 111, 10)},
                               {147, col(d, 121, 6) + col(d, 127, 13)}, {176, "0000000000250"},
                               {254, centavos(pagos[n++], 13)}, {296, "130325"}, {319, "00"}}));
  }
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

// Same scheme for the second layout of 400 columns, with its own positions. The branch, account
// and digit in the header are literals and must agree with those the matching row of kBancos sets
// on the component.
TStringList retornoItau400(const TStringList& rem, const Pagos& pagos) {
  TStringList r;
  r.push_back(registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "0057" "00" "12345" "6"}, {47, "AUTO PECAS"},
                             {77, "341BANCO ITAU SA"}, {95, "120325"}, {109, "00009" "130325"}}));
  std::size_t n = 0;
  for (const auto& d : rem) {
    // Header and trailer are excluded here by their record type alone, so the loop can run over
    // the whole remittance.
    if (col(d, 1, 1) != "1") continue;
    // Some fields change column between the two directions: the three characters at 84 of the
    // remittance go to 83 of the return, and the ten at 111 go to 117. Copying them to the same
    // column would shift what the reader picks up.
    r.push_back(registro(400, {{1, "102" "11222333000181"}, {18, col(d, 18, 12)}, {38, col(d, 38, 25)},
                               {63, col(d, 63, 8)}, {83, col(d, 84, 3)}, {109, "06" "120325"},
                               {117, col(d, 111, 10)}, {147, col(d, 121, 6) + col(d, 127, 13) + "341" "0057"},
                               {174, "01" "0000000000250"}, {254, centavos(pagos[n++], 13)}, {296, "130325"},
                               {302, "1313"}, {325, "JOSE DA SILVA"}, {378, "0005"}, {393, "BL"}}));
  }
  r.push_back(registro(400, {{1, "9"}}));
  return r;
}

// In the 240 layout a payment takes two records: a T segment that identifies the title and a U
// segment with its amounts and dates. Both are built from the title's P segment, and the
// remittance's own file and batch headers are reused.
TStringList retornoBrasil240(const TStringList& remessa, const Pagos& pagos) {
  TStringList r;
  std::string h = remessa[0];
  // Offset 142 is column 143, the code that tells a return file from a remittance; with the
  // remittance's value left there the copied header would still announce a remittance.
  h[142] = '2';
  r.push_back(h);
  r.push_back(remessa[1]);
  int seq = 0;
  std::size_t n = 0;
  for (const auto& p : remessa) {
    // Column 8 holds the record type and column 14 the segment. Only P segments start a title
    // here; counting the title's other segments as well would use up the paid amounts too early.
    if (col(p, 8, 1) != "3" || col(p, 14, 1) != "P") continue;
    // The sequence number runs on through both segments, so the first title takes 00001 for T and
    // 00002 for U, and four titles end at 00008.
    r.push_back(registro(240, {{1, "0010001" "3" + boleto::IntZero(++seq, 5) + "T 06"}, {38, col(p, 38, 20)},
                               {58, "1"}, {59, col(p, 63, 15)}, {74, col(p, 78, 23)}, {106, col(p, 196, 25)},
                               {199, "000000000000180"}, {214, "A4  05"}}));
    // One amount is taken per title, after its T segment, and written twice in the U segment: as
    // the amount paid at 78 and as the amount credited at 93.
    const std::string pago = centavos(pagos[n++], 15);
    r.push_back(registro(240, {{1, "0010001" "3" + boleto::IntZero(++seq, 5) + "U 06"}, {78, pago}, {93, pago},
                               {138, "12032025" "13032025"}}));
  }
  r.push_back(registro(240, {{1, "00100015"}}));
  r.push_back(registro(240, {{1, "00199999"}}));
  return r;
}

// Caixa's return (SIGCB): the file header with the beneficiary's code of six digits and
// its digit at 59, the title in the bank at 40 (modality, then 15 digits), the payment
// with the paid amount at 78 and the credited one at 93 of the segment U.
TStringList retornoCaixa240(const TStringList& remessa, const Pagos& pagos) {
  TStringList r;
  // The file's code at 143, counted in the characters of the record (the name holds a "Ç").
  std::string h = boleto::Utf8ToAnsi(remessa[0]);
  // Patched while the header is in the single-byte encoding, where offset and column agree. In
  // UTF-8 a "Ç" takes two bytes and this offset would fall one column too early; the record is
  // converted back afterwards like the others in the list.
  h[142] = '2';
  r.push_back(boleto::AnsiToUtf8(h));
  r.push_back(remessa[1]);
  int seq = 0;
  std::size_t n = 0;
  for (const auto& p : remessa) {
    if (col(p, 8, 1) != "3" || col(p, 14, 1) != "P") continue;
    // The title's number moves one column: 17 characters from 41 of the remittance to 40 of the
    // return. The title's own document number is taken with 11 characters, not the 15 of the other
    // 240 layouts here.
    r.push_back(registro(240, {{1, "1040001" "3" + boleto::IntZero(++seq, 5) + "T 06"}, {40, col(p, 41, 17)},
                               {59, col(p, 63, 11)}, {74, col(p, 78, 23)}, {97, "104" "03064"},
                               {106, col(p, 196, 25)}, {133, "1" "000011144477735" "JOSE DA SILVA"},
                               {199, "000000000000180"}, {214, "02" "01"}}));
    const std::string pago = centavos(pagos[n++], 15);
    r.push_back(registro(240, {{1, "1040001" "3" + boleto::IntZero(++seq, 5) + "U 06"}, {78, pago}, {93, pago},
                               {138, "12032025" "13032025"}}));
  }
  r.push_back(registro(240, {{1, "10400015"}}));
  r.push_back(registro(240, {{1, "10499999"}}));
  return r;
}

// Sicredi's return: the file header with the beneficiary's code of five digits at 33, the
// title's nosso número at 38 as the remittance wrote it (year, generation byte, the
// sequence the receivable keeps and its check digit), the payment with the paid amount
// at 78 and the credited one at 93 of the segment U.
TStringList retornoSicredi240(const TStringList& remessa, const Pagos& pagos) {
  TStringList r;
  // Counted in the characters of the record (the name may hold a "Ç").
  std::string h = boleto::Utf8ToAnsi(remessa[0]);
  // Offset 32 is column 33. The five digits must equal the CodigoCedente that this bank's row in
  // kBancos sets; replacing exactly five characters keeps the record's length and the columns
  // after it.
  h.replace(32, 5, "00623");
  h[142] = '2';
  r.push_back(boleto::AnsiToUtf8(h));
  r.push_back(remessa[1]);
  int seq = 0;
  std::size_t n = 0;
  for (const auto& p : remessa) {
    if (col(p, 8, 1) != "3" || col(p, 14, 1) != "P") continue;
    // The title's number keeps its column and its full width of 20, so the year, generation byte
    // and check digit come back with it, and it is the reader that has to reduce it to the
    // sequence the receivable stores.
    r.push_back(registro(240, {{1, "7480001" "3" + boleto::IntZero(++seq, 5) + "T 06"}, {38, col(p, 38, 20)},
                               {58, "1"}, {59, col(p, 63, 15)}, {74, col(p, 78, 23)}, {97, "748" "01650"},
                               {106, col(p, 196, 25)}, {133, "1" "000011144477735" "JOSE DA SILVA"},
                               {199, "000000000000180"}, {214, "00"}}));
    const std::string pago = centavos(pagos[n++], 15);
    r.push_back(registro(240, {{1, "7480001" "3" + boleto::IntZero(++seq, 5) + "U 06"}, {78, pago}, {93, pago},
                               {138, "12032025" "13032025"}}));
  }
  r.push_back(registro(240, {{1, "74800015"}}));
  r.push_back(registro(240, {{1, "74899999"}}));
  return r;
}

// One row of the bank table: what the component needs to issue the remittance, and the function
// that plays the bank and answers it. `ajusta` may be null, in which case the common beneficiary
// data is used unchanged.
struct Banco {
  const char* nome;
  TRUDaTipoCobranca tipo;
  TRUDaLayoutRemessa layout;
  const char* carteira;
  TStringList (*retorno)(const TStringList&, const Pagos&);
  void (*ajusta)(boleto::TRUDaCedente&);
};

// Fixture with the registry rows that a settlement refers to, plus helpers that create the two
// sides to be matched: receivables in the database and titles in the slip component.
class RetornoBancario : public BaseDocumento {
 protected:
  // The base's set-up comes before the inserts. The keys are fixed because other code in this file
  // names them: receber() writes client 3 and TipoConta 4, contaDoConvenio() updates agreement 1,
  // and agreement 2 is the one that must not match.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tcli (Controle, Nome) VALUES (3, 'OFICINA CENTRAL')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'BANCO', 'C')");
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, ContaCredito) VALUES (4, 'BOLETO', 1)");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2025-03-01', 'Aberto')");
    // The agreement of the returns (Bradesco, branch 3064, account 1234567) and another
    // agreement of the same account.
    c().execute("INSERT INTO tconveniobancario (Controle, Nome, Banco, Agencia, Conta, Convenio) VALUES (1, 'PROPRIO', "
                "237, '3064', '1234567', '1234567'), (2, 'OUTRO', 237, '3064', '1234567', '7654321')");
  }
  // A receivable of 100,00 on agreement `convenio` with its nosso número.
  std::int64_t receber(const std::string& nn, int convenio = 1, const char* valor = "100.00") {
    // Static, so the numbering goes on across receivables and tests of the process and no two
    // share a Numero. The tests rely on that when they compare NumOrigem of the cash entries with
    // it or count its distinct values.
    static int numero = 0;
    // Returns the key of the new row, which the tests use to look the receivable up later. Valor
    // and Total are bound to the same amount, so an open receivable starts with no interest and a
    // Total equal to its value.
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontasr (Cliente, Documento, Numero, Emissao, Vencimento, Valor, Credito, Juros, "
                    "ValorJuros, Total, TipoConta, ConvenioBancario, NossoNumero, NumParcela, QtdParcela) VALUES (3, "
                    "'CR', :pN, '2025-02-20', '2025-03-10', :pV, 0, 0, 0, :pV, 4, :pCB, :pNN, '01', '01')",
                    {{"pN", boleto::IntZero(++numero, 6)}, {"pV", valor}, {"pCB", convenio}, {"pNN", nn}})
            .lastInsertId);
  }
  static void configura(TRUDaBoleto& b, const Banco& banco) {
    b.Banco().SetTipoCobranca(banco.tipo);
    // A fixed clock, so the remittance's date and time do not depend on the day the test runs.
    b.Relogio = [] { return rtl::DateTime{{2025, 3, 14}, {9, 30, 15}}; };
    auto& c = b.Cedente();
    c.Nome = "Auto Peças Silva Ltda";
    c.TipoInscricao = boleto::TRUDaPessoaCedente::pJuridica;
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("3064");
    c.AgenciaDigito = "3";
    c.SetConta("1234567");
    c.ContaDigito = "8";
    c.CodigoCedente = "4271234";
    // Runs after the common values so that a bank's row can override them, even with empty text.
    // Convenio is set after it, so the agreement code stays 1234567 for every bank, as agreement 1
    // of the registry has it.
    if (banco.ajusta) banco.ajusta(c);
    c.Convenio = "1234567";
  }
  // The agreement of the returns as the screens load it: the component's bank, branch
  // and account are the agreement's (stored as typed, without the layout's zeros).
  void contaDoConvenio(TRUDaBoleto& b) {
    // Going through a number drops the leading zeros, so "0057" is stored as "57". The text must
    // start with digits: std::stoll throws on an empty or non-numeric one.
    const auto digitos = [](const std::string& s) { return std::to_string(std::stoll(s)); };
    c().execute("UPDATE tconveniobancario SET Banco = :pB, Agencia = :pA, Conta = :pC WHERE Controle = 1",
                {{"pB", std::int64_t{b.Banco().Numero()}},
                 {"pA", digitos(b.Cedente().Agencia())},
                 {"pC", digitos(b.Cedente().Conta())}});
  }
  // Adds a title to the component's list. Titles differ only in the wallet and number passed in;
  // value and due date are those receber() gives a receivable by default, so a difference seen
  // after settling comes from the payment.
  static void titulo(TRUDaBoleto& b, const char* carteira, const std::string& nn) {
    auto& t = b.CriarTituloNaLista();
    t.SetCarteira(carteira);
    t.SetNossoNumero(nn);
    t.SetVencimento({2025, 3, 10});
    t.SetValorDocumento(d("100,00"));
    t.DataDocumento = {2025, 2, 20};
    t.NumeroDocumento = "NF-1001";
    t.SeuNumero = "PARC-01";
    t.Sacado().Pessoa = boleto::TRUDaPessoa::pFisica;
    t.Sacado().NomeSacado = "Jose da Silva";
    t.Sacado().CNPJCPF = "111.444.777-35";
    t.Sacado().Logradouro = "Rua das Flores";
    t.Sacado().Numero = "12";
    t.Sacado().Bairro = "Centro";
    t.Sacado().Cidade = "Curitiba";
    t.Sacado().UF = "PR";
    t.Sacado().CEP = "80010-000";
  }
  // Condenses a receivable's settlement into one comparable text: "2025-03-12|5.00|5.00|105.00"
  // when settled with interest, "-|0.00|0.00|100.00" when open. IFNULL is needed because CONCAT_WS
  // skips nulls, which would drop the first field instead of showing it as empty.
  std::string linha(std::int64_t k) {
    return campo("SELECT CONCAT_WS('|', IFNULL(Quitacao, '-'), Juros, ValorJuros, Total) FROM tcontasr WHERE Controle = "
                 ":pC",
                 {{"pC", k}});
  }
  const receber::OpcoesCaixa caixa_{true, false};
  const rtl::Time hora_{15, 0, 0, 0};
  // The account as a return file would give it, padded with zeros, while the registry holds 3064
  // and 1234567. Tests that pass it therefore also require the match to ignore leading zeros.
  const receber::ContaCobranca conta_{237, "03064", "0001234567", "1234567"};
};

// Other tests take rows by position (0 and 2), so a new bank belongs at the end; inserting one
// earlier would change the bank those tests run with.
const Banco kBancos[] = {
    {"Bradesco 400", TRUDaTipoCobranca::cobBradesco, TRUDaLayoutRemessa::c400, "9", retornoBradesco400, nullptr},
    {"Itau 400", TRUDaTipoCobranca::cobItau, TRUDaLayoutRemessa::c400, "109", retornoItau400,
     [](boleto::TRUDaCedente& c) {
       // Branch 57, account 12345 and digit 6 are what retornoItau400 writes in its header; change
       // both together, or the return will name another account than the agreement's.
       c.SetAgencia("57");
       c.SetConta("12345");
       c.ContaDigito = "6";
       c.AgenciaDigito = "";
       c.CodigoCedente = "";
     }},
    {"Banco do Brasil 240", TRUDaTipoCobranca::cobBancoDoBrasil, TRUDaLayoutRemessa::c240, "17", retornoBrasil240,
     [](boleto::TRUDaCedente& c) {
       c.SetConta("10207");
       c.ContaDigito = "7";
       c.CodigoCedente = "";
     }},
    {"Caixa 240", TRUDaTipoCobranca::cobCaixaEconomica, TRUDaLayoutRemessa::c240, "RG", retornoCaixa240,
     [](boleto::TRUDaCedente& c) { c.CodigoCedente = "427123"; }},
    // The receivable keeps the sequence of five the title was issued with; the return
    // gives it with the year and generation byte before it.
    {"Sicredi 240", TRUDaTipoCobranca::cobSicred, TRUDaLayoutRemessa::c240, "1", retornoSicredi240,
     [](boleto::TRUDaCedente& c) {
       // CodigoCedente has to stay equal to the five digits retornoSicredi240 puts into the
       // header.
       c.SetAgencia("0165");
       c.AgenciaDigito = "2";
       c.SetConta("12345");
       c.ContaDigito = "6";
       c.CodigoCedente = "00623";
     }},
};

// The whole round trip for each bank: receivables are stored, their titles remitted, the
// remittance answered by the bank's function, the answer read by the component and settled through
// the screen.
TEST_F(RetornoBancario, ARemittedSlipsReturnSettlesTheirReceivablesToTheCent) {
  for (const auto& banco : kBancos) {
    SCOPED_TRACE(banco.nome);
    // Each bank starts from empty tables. The same title numbers are used again for the next one,
    // and rows left over would be matched or counted with it.
    c().execute("DELETE FROM tcontasr");
    c().execute("DELETE FROM tcaixa");
    // 105,00 on 100,00; exactly 100,00; 98,00 (under-paid); and a title of another agreement.
    const auto mais = receber("0000000201"), exato = receber("0000000202"), menos = receber("0000000203");
    // The number is in the file like the others, but the receivable belongs to agreement 2, so
    // this row must come out as not found although a receivable with that number exists.
    const auto outro = receber("0000000204", 2);
    TRUDaBoleto b;
    configura(b, banco);
    contaDoConvenio(b);
    // The titles are numbered without zeros while the receivables hold ten digits, so the match
    // has to work on the number's value. Their order fixes which paid amount each gets below.
    for (const char* nn : {"201", "202", "203", "204"}) titulo(b, banco.carteira, nn);
    b.LayoutRemessa = banco.layout;
    b.DirArqRemessa = "/tmp";
    b.NomeArqRemessa = "contar.rem";
    std::ostringstream rem;
    b.GerarRemessaStream(7, rem);
    // The component writes single-byte text; it is converted to UTF-8 for the functions that build
    // the return, and their answer is converted back before LerRetorno reads it.
    const TStringList remessa = boleto::SplitLines(boleto::AnsiToUtf8(rem.str()));
    std::string texto;
    // Amounts in cents in the order of the titles: 201 gets 105,00, 202 gets 100,00, 203 gets
    // 98,00 and 204 gets 100,00.
    for (const auto& l : banco.retorno(remessa, {10500, 10000, 9800, 10000})) texto += l + "\r\n";
    // Emptied so that the four titles counted after reading come from the return and not from the
    // remittance still in the list.
    b.ListadeBoletos().Clear();
    std::istringstream in(boleto::Utf8ToAnsi(texto));
    b.LerRetorno(in);
    ASSERT_EQ(b.ListadeBoletos().Count(), 4);

    TF_BoletoArquivoRetorno tela(c(), b, caixa_);
    tela.hora = [this] { return hora_; };
    int atualizacoes = 0;
    tela.aposQuitar = [&] { ++atualizacoes; };
    tela.show();
    const auto& r = tela.retorno();
    ASSERT_EQ(r.linhas.size(), 4u);
    std::vector<std::string> situacoes;
    for (const auto& l : r.linhas) situacoes.push_back(receber::TextoSituacao(l.situacao));
    EXPECT_EQ(situacoes, (std::vector<std::string>{"Em aberto", "Em aberto", "Divergente", "Não localizado"}));
    // The total covers every listed title, matched or not: 105 + 100 + 98 + 100 = 403.
    EXPECT_EQ(r.soma, d("403,00"));
    EXPECT_EQ(tela.PanelBoletos->text(), "4 Boletos");
    EXPECT_EQ(tela.PanelTotal->text(), "Total 403,00");
    EXPECT_EQ(tela.ListView1->topLevelItem(2)->background(0).color(), QColor(255, 204, 153));
    // Unmatched: no receivable columns, the payer's document as the file gives it.
    EXPECT_EQ(tela.ListView1->topLevelItem(3)->text(1), QString::fromStdString(b.ListadeBoletos()[3].Sacado().CNPJCPF));
    EXPECT_EQ(tela.ListView1->topLevelItem(3)->text(3), "");
    EXPECT_EQ(tela.ListView1->topLevelItem(0)->text(1), "OFICINA CENTRAL");
    s_.clear();
    tela.BotaoQuitarTudo->click();
    // The summary adds up the receivables' original values: two of 100,00 give 200,00, although
    // 205,00 was paid. The interest shows up in the receivable and its cash entry only.
    EXPECT_EQ(s_.lastText(), "Quitações realizadas com sucesso.\r\rQuantidade de cobranças listadas: 4.\r\rQuantidade "
                             "de contas a receber quitadas com sucesso: 2.\r\rValor total das contas a receber "
                             "quitadas com sucesso: 200,00.\r\rQuantidade de contratos atualizados com sucesso: "
                             "0.\r\rValor total dos contratos atualizados com sucesso: 0,00.");
    EXPECT_EQ(atualizacoes, 1);
    // 105,00 paid on 100,00: the excess of 5,00 is recorded as interest and Total rises to the
    // amount paid.
    EXPECT_EQ(linha(mais), "2025-03-12|5.00|5.00|105.00");
    EXPECT_EQ(linha(exato), "2025-03-12|0.00|0.00|100.00");
    EXPECT_EQ(linha(menos), "-|0.00|0.00|100.00");
    EXPECT_EQ(linha(outro), "-|0.00|0.00|100.00");
    // Each cash entry must carry the number, settlement date and final total of one settled
    // receivable. Both sides are ordered by key, so the entries must also have been written in the
    // receivables' order.
    EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', NumOrigem, Data, Credito) ORDER BY Controle) FROM tcaixa"),
              campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, Quitacao, Total) ORDER BY Controle) FROM tcontasr "
                    "WHERE Quitacao IS NOT NULL"));
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "2");
    // Again: nothing more.
    tela.BotaoQuitarTudo->click();
    // The second click on the same open screen must find nothing left to do, and the count of cash
    // entries below must stay at two.
    EXPECT_EQ(s_.lastText(), "Nenhuma quitação foi realizada.");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "2");
    tela.close();
  }
}

// Drives the screen with a long list to check two things together: that the wait screen advances
// and events are processed during the run, and that the saved result is still right. The titles go
// straight into the component's list, with no file in between.
TEST_F(RetornoBancario, SettlingALongReturnShowsTheTitlesSettledAndTheirAmountWhileTheWindowRepaints) {
  // 400 paid titles: one of another agreement (not found), one under-paid (left open),
  // the others paid 100,50 on receivables of 100,00.
  constexpr int kTitulos = 400;
  TRUDaBoleto b;
  configura(b, kBancos[0]);
  contaDoConvenio(b);
  for (int i = 1; i <= kTitulos; ++i) {
    const std::string nn = boleto::IntZero(i, 10);
    // Title 7 belongs to the other agreement and title 9 is paid 98,00, which leaves 398 titles to
    // settle at 100,50 each, 39.999,00 in all.
    receber(nn, i == 7 ? 2 : 1);
    titulo(b, kBancos[0].carteira, std::to_string(i));
    // titulo() returns nothing, so the title it has just appended is fetched as the last of the
    // list to add its payment.
    auto& t = b.ListadeBoletos()[b.ListadeBoletos().Count() - 1];
    t.ValorRecebido = t.ValorPago = d(i == 9 ? "98,00" : "100,50");
    t.DataOcorrencia = {2025, 3, 12};
  }
  // The screen's events processed as the real wait does, and a timer of the window's
  // thread that notes, each time it fires, how far the wait screen's bar had gone.
  struct Servico : ui::ScriptedService {
    // The click below does not return until the settling is over, so the timer can fire during it
    // only through the event processing done here.
    void processEvents() override { QApplication::processEvents(); }
  } servico;
  ui::ScopedService comServico{servico};
  TF_BoletoArquivoRetorno tela(c(), b, caixa_);
  tela.hora = [this] { return hora_; };
  tela.show();
  ASSERT_EQ(tela.retorno().linhas.size(), static_cast<std::size_t>(kTitulos));
  int disparos = 0, noMeio = 0;
  QTimer relogio;
  relogio.setInterval(1);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    ++disparos;
    // The last pair reported is the position and the total. A tick counts as midway only if a wait
    // screen is open and the position lies strictly between zero and the total, which leaves out
    // ticks before the first title and after the last.
    const auto& p = servico.waitProgress();
    if (servico.openWaitScreens() > 0 && !p.empty() && p.back().first > 0 && p.back().first < p.back().second)
      ++noMeio;
  });
  relogio.start();
  // Forgets what was recorded while the screen was opened, so the messages and progress checked
  // below belong to the click alone.
  servico.clear();
  tela.BotaoQuitarTudo->click();
  relogio.stop();
  EXPECT_GT(disparos, 0) << "the window's thread processed no events while the titles were settled";
  EXPECT_GT(noMeio, 0) << "no tick came with part of the file settled";
  EXPECT_EQ(servico.openWaitScreens(), 0);
  EXPECT_EQ(servico.waitMessages(), std::vector<std::string>{"Quitando contas a receber aguarde..."});
  const auto& detalhes = servico.waitDetails();
  // The first text, the last one and at least one between them: fewer would mean the user saw no
  // movement.
  ASSERT_GE(detalhes.size(), 3u);
  EXPECT_EQ(detalhes.front(), "Títulos quitados: 0 de 400 - Valor pago: 0,00");
  EXPECT_EQ(detalhes.back(), "Títulos quitados: 398 de 400 - Valor pago: 39.999,00");
  ASSERT_FALSE(servico.waitProgress().empty());
  // The bar and the text count differently: the bar counts titles gone through and reaches 400,
  // while the text stops at 398 because the unmatched and the under-paid title are not settled.
  EXPECT_EQ(servico.waitProgress().back(), (std::pair<int, int>{kTitulos, kTitulos}));
  // Saved as before: each covered title settled with its cash entry, the others open.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), SUM(Total)) FROM tcontasr WHERE Quitacao = '2025-03-12'"),
            "398|39999.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), SUM(Credito)) FROM tcaixa"), "398|39999.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE Quitacao IS NULL"), "2");
  EXPECT_EQ(tela.ListView1->topLevelItem(0)->text(0), "Quitado");
  // Rows are numbered from zero, so this is title 9, the one paid 98,00, which keeps its state.
  EXPECT_EQ(tela.ListView1->topLevelItem(8)->text(0), "Divergente");
  EXPECT_NE(servico.lastText().find("Quantidade de contas a receber quitadas com sucesso: 398."), std::string::npos)
      << servico.lastText();
  tela.close();
}

// Covers the side effects of settling beyond the receivable itself: the recurring contract behind
// it, and a receivable already written off when its payment arrives.
TEST_F(RetornoBancario, AContractIsAdvancedOnceAndAWrittenOffReceivableIsSettledKeepingItsWriteOff) {
  c().execute("INSERT INTO tcontrato (Controle, Cliente, Frequencia, Valor, DataProxRec) VALUES (5, 3, 'Mensal', 150, "
              "'2025-01-31'), (6, 3, 'Anual', 900, '2025-06-01')");
  const auto mensal = receber("0000000301"), anual = receber("0000000302"), baixada = receber("0000000303");
  c().execute("UPDATE tcontasr SET Recorrente = 5 WHERE Controle = :pC", {{"pC", mensal}});
  c().execute("UPDATE tcontasr SET Recorrente = 6 WHERE Controle = :pC", {{"pC", anual}});
  c().execute("UPDATE tcontasr SET Baixada = '2025-03-01' WHERE Controle = :pC", {{"pC", baixada}});
  std::vector<receber::TituloPago> t;
  for (const char* nn : {"301", "302", "303"}) {
    receber::TituloPago p;
    p.nossoNumero = nn;
    p.recebido = p.pago = p.valorDocumento = d("100,00");
    p.pagamento = rtl::Date{2025, 3, 12};
    t.push_back(p);
  }
  auto r = receber::ListaRetorno(c(), t, conta_);
  EXPECT_EQ(receber::TextoSituacao(r.linhas[2].situacao), std::string("Baixado"));
  const auto s = receber::QuitaRetorno(c(), r, caixa_, hora_);
  // This counter is not the number of cash entries: three are written in this run, as checked
  // below, while the summary reports one receivable and, separately, one contract.
  EXPECT_EQ(s.quitadas, 1);
  EXPECT_EQ(s.somaQuitadas, d("100,00"));
  EXPECT_EQ(s.contratos, 1);
  EXPECT_EQ(s.somaContratos, d("150,00"));
  // The yearly contract is not advanced and only leaves this notice; its receivable is still
  // settled.
  EXPECT_EQ(s.avisos, std::vector<std::string>{"Recorrente encontrada com frequencia diferente de Mensal."});
  // The former next date becomes the last one, and the next date moves from 31 January to 5
  // February.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', DataUltRec, DataProxRec) FROM tcontrato WHERE Controle = 5"),
            "2025-01-31|2025-02-05");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Quitacao, Baixada) FROM tcontasr WHERE Controle = :pC", {{"pC", baixada}}),
            "2025-03-12|2025-03-01");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "3");
  // Read again and settled again: the contract is not advanced twice.
  auto denovo = receber::ListaRetorno(c(), t, conta_);
  const auto s2 = receber::QuitaRetorno(c(), denovo, caixa_, hora_);
  EXPECT_EQ(receber::TextoResumo(s2, 3), "");
  EXPECT_EQ(campo("SELECT DataProxRec FROM tcontrato WHERE Controle = 5"), "2025-02-05");
}

// Both connections hold a list saying that all forty are open, so each must find out at the moment
// of settling whether the other has been there first; the state in its list is already out of
// date.
TEST_F(RetornoBancario, TwoWorkstationsSettlingOneReturnSettleEachTitleOnce) {
  std::vector<receber::TituloPago> t;
  for (int i = 1; i <= 40; ++i) {
    const std::string nn = boleto::IntZero(i, 10);
    receber(nn);
    receber::TituloPago p;
    p.nossoNumero = nn;
    p.recebido = p.pago = p.valorDocumento = d("100,00");
    p.pagamento = rtl::Date{2025, 3, 12};
    t.push_back(p);
  }
  // Both list the same open receivables first, then settle at once.
  db::Connection outra;
  // The second workstation needs a connection of its own: one connection cannot serve two threads
  // at once, and the competition being tested is between two database sessions.
  outra.connect(db_.params());
  auto* c2 = &outra;
  auto r1 = receber::ListaRetorno(c(), t, conta_);
  auto r2 = receber::ListaRetorno(*c2, t, conta_);
  receber::ResumoRetorno s1, s2;
  // Each thread works with its own connection, list and summary; what they share is only read. The
  // summaries may be read only after both joins.
  std::thread a([&] { s1 = receber::QuitaRetorno(c(), r1, caixa_, hora_); });
  std::thread b([&] { s2 = receber::QuitaRetorno(*c2, r2, caixa_, hora_); });
  a.join();
  b.join();
  // How the forty are divided between the two depends on timing, so only the sum is checked. A
  // title counted by both would push it above forty.
  EXPECT_EQ(s1.quitadas + s2.quitadas, 40);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "40");
  // Together with the count above this rules out one title entered twice while another is missing.
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT NumOrigem) FROM tcaixa"), "40");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE Quitacao IS NULL"), "0");
}

TEST_F(RetornoBancario, EveryTitleOfALongReturnMatchesItsReceivableWhateverItsZeros) {
  // More titles than one query reads, the receivables' numbers stored with as many zeros
  // as their ranges gave them and the bank's with others.
  std::vector<receber::TituloPago> t;
  std::vector<std::int64_t> esperado;
  // Adds a title and the key it must match, at the same index in both vectors; a key of 0 stands
  // for no match.
  const auto pago = [&](const std::string& nn, std::int64_t k) {
    receber::TituloPago p;
    p.nossoNumero = nn;
    p.recebido = p.pago = p.valorDocumento = d("100,00");
    p.pagamento = rtl::Date{2025, 3, 12};
    t.push_back(p);
    esperado.push_back(k);
  };
  for (int i = 1; i <= 450; ++i) {
    // Stored widths alternate with i: ten digits, seven digits, then no zeros. With the bank's
    // side padded to twelve on odd i, title 5 is stored as "0000005" and arrives as
    // "000000000005", while title 4 is stored as "0000000004" and arrives as "4".
    const std::string guardado = i % 3 == 0 ? std::to_string(i) : boleto::IntZero(i, i % 3 == 1 ? 10 : 7);
    const auto k = receber(guardado);
    pago(i % 2 ? boleto::IntZero(i, 12) : std::to_string(i), k);
  }
  // One number held by two receivables of the agreement: the later one (highest number).
  receber("0000000777");
  // Equal to the number above once zeros are ignored. Its key is the higher one, so it is the
  // expected match.
  const auto nova = receber("777");
  receber("0000000778", 2);  // another agreement's
  pago("777", nova);
  pago("778", 0);
  pago("999", 0);
  pago("", 0);
  pago("123456789012345678", 0);  // longer than any stored number
  // The vector is counted from zero, so index 4 holds the receivable of title 5. A number that
  // appears twice in the file must match both times.
  pago("0005", esperado[4]);      // a title of the first block again
  pago("449", esperado[448]);     // and one of the last block
  const auto r = receber::ListaRetorno(c(), t, conta_);
  ASSERT_EQ(r.linhas.size(), t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(r.linhas[i].controle, esperado[i]) << "título " << i << " [" << t[i].nossoNumero << "]";
    EXPECT_EQ(r.linhas[i].situacao == receber::Situacao::NaoLocalizado, esperado[i] == 0) << i;
  }
  // Unmatched and repeated titles count in the sum: 450 + 7 = 457 titles of 100,00 make 45.700,00.
  EXPECT_EQ(r.soma, d("100,00").times(Decimal::fromInt(static_cast<std::int64_t>(t.size())), 2));
}

// Each negative case differs from a matching one in a single respect, so a comparison left out of
// the match makes exactly that case fail.
TEST_F(RetornoBancario, TitlesMatchTheirAgreementByBankBranchAccountAndTheCodeWhereItHasOne) {
  // Agreements of the registry: one without an agreement code (the registry leaves it
  // optional), and others that differ from the return's in one thing each.
  c().execute("INSERT INTO tconveniobancario (Controle, Nome, Banco, Agencia, Conta, Convenio) VALUES "
              "(3, 'SEM CODIGO', 341, '0057', '12345', NULL), (4, 'OUTRA CONTA', 341, '0057', '54321', NULL), "
              "(5, 'OUTRO BANCO', 1, '0057', '12345', NULL), (6, 'OUTRA AGENCIA', 341, '0058', '12345', NULL), "
              "(7, 'MESMO CODIGO OUTRA CONTA', 237, '3064', '7654321', '1234567')");
  // `convenio` is the agreement the receivable is stored under, `conta` what the return says, and
  // `casa` whether the two must be taken as the same account.
  struct Caso {
    const char* nn;
    int convenio;
    receber::ContaCobranca conta;
    bool casa;
  } casos[] = {
      {"601", 3, {341, "57", "012345", ""}, true},        // no code on either side, zeros aside
      {"602", 4, {341, "57", "12345", ""}, false},        // the account differs
      {"603", 5, {341, "57", "12345", ""}, false},        // the bank differs
      {"604", 6, {341, "57", "12345", ""}, false},        // the branch differs
      {"605", 3, {341, "57", "12345", "999"}, false},     // the return names a code the agreement lacks
      {"606", 7, {237, "3064", "1234567", "1234567"}, false},  // the code is shared, the account is not
      {"607", 1, {237, "3064", "1234567", "1234567"}, true},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nn);
    const auto r = receber(k.nn, k.convenio);
    // The fixture's method and the namespace share the name receber. Before :: the language looks
    // up only namespaces and types, so this finds the namespace, while the call above finds the
    // method.
    receber::TituloPago p;
    p.nossoNumero = k.nn;
    p.recebido = p.pago = p.valorDocumento = d("100,00");
    p.pagamento = rtl::Date{2025, 3, 12};
    const auto l = receber::ListaRetorno(c(), {p}, k.conta);
    ASSERT_EQ(l.linhas.size(), 1u);
    EXPECT_EQ(l.linhas[0].controle, k.casa ? r : 0);
    EXPECT_EQ(receber::TextoSituacao(l.linhas[0].situacao), std::string(k.casa ? "Em aberto" : "Não localizado"));
  }
}

TEST_F(RetornoBancario, TheOnlineQueryMatchesByCharacters11To20AndSettlesOnlyCoveredTitles) {
  // The first ten characters are skipped: 0003128557 goes and 0000000401 stays. A text of 13
  // characters leaves its last three, and one that ends before the eleventh gives an empty number.
  EXPECT_EQ(receber::NossoNumeroDoBanco("00031285570000000401"), "0000000401");
  EXPECT_EQ(receber::NossoNumeroDoBanco("0003128557401"), "401");
  EXPECT_EQ(receber::NossoNumeroDoBanco("401"), "");
  // One receivable for each rule of the online settlement: covered, under-paid, paid zero, paid
  // without a date and written off. The sixth title below has no receivable.
  const auto pago = receber("0000000401"), menos = receber("0000000402"), nada = receber("0000000403"),
             semData = receber("0000000404"), baixada = receber("0000000405");
  c().execute("UPDATE tcontasr SET Baixada = '2025-03-01' WHERE Controle = :pC", {{"pC", baixada}});
  struct Caso {
    const char* numero;
    const char* pago;
    bool comData;
  } casos[] = {{"00031285570000000401", "100,00", true}, {"00031285570000000402", "98,00", true},
               {"00031285570000000403", "0,00", true}, {"00031285570000000404", "100,00", false},
               {"00031285570000000405", "100,00", true}, {"00031285570000000999", "100,00", true}};
  std::vector<receber::TituloPago> t;
  for (const auto& k : casos) {
    receber::TituloPago p;
    p.nossoNumero = k.numero;
    p.valorDocumento = d("100,00");
    p.recebido = p.pago = d(k.pago);
    // Without this the title keeps no payment date, and then it must not be settled even though it
    // is fully paid.
    if (k.comData) p.pagamento = rtl::Date{2025, 3, 12};
    t.push_back(p);
  }
  // The last argument selects the online rules, by which the long number of the bank is cut down
  // before matching. The same choice has to be passed to QuitaRetorno below.
  auto r = receber::ListaRetorno(c(), t, conta_, true);
  std::vector<std::string> situacoes;
  for (const auto& l : r.linhas) situacoes.push_back(receber::TextoSituacao(l.situacao));
  // Being listed as open does not mean being settled: the titles paid 0,00 and paid without a date
  // show "Em aberto", yet the run below leaves them alone.
  EXPECT_EQ(situacoes, (std::vector<std::string>{"Em aberto", "Divergente", "Em aberto", "Em aberto", "Baixado",
                                                 "Não localizado"}));
  const auto s = receber::QuitaRetorno(c(), r, caixa_, hora_, true);
  EXPECT_EQ(s.quitadas, 1);
  EXPECT_EQ(linha(pago), "2025-03-12|0.00|0.00|100.00");
  // The written-off receivable stays open here, whereas the file return settles such a one; the
  // difference comes with the online rules.
  for (const auto k : {menos, nada, semData, baixada}) EXPECT_EQ(linha(k), "-|0.00|0.00|100.00") << k;
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "1");
}

// The bank's list query as a driver answers it: pages of titles by the continuation
// index, the last page without continuation; a page can be a refusal instead.
struct Pagina {
  std::vector<std::tuple<std::string, const char*, const char*, bool>> titulos;  // number, value, paid, movement date
  bool recusa = false;
};
// Stands in for the bank's web service. It keeps references to the pages and to the list of
// requests, so both must outlive it, and a test can change the pages between queries.
class DriverConsulta : public boleto::TBoletoWSDriver {
 public:
  DriverConsulta(TRUDaBoleto& b, const std::vector<Pagina>& paginas, std::vector<boleto::TRUDaBoletoWSFiltroConsulta>& pedidos)
      : b_(b), paginas_(paginas), pedidos_(pedidos) {}
  bool Enviar() override {
    const auto& f = b_.Configuracoes().WebService.Filtro;
    // The filter is copied before anything can fail, so a refused request is recorded too.
    pedidos_.push_back(f);
    // Continuation indexes go in steps of 100: index 0 asks for the first page and 100 for the
    // second.
    const std::size_t i = static_cast<std::size_t>(f.indiceContinuidade) / 100;
    // Thrown before any title of this page is added, so what the list holds at that point comes
    // from earlier pages.
    if (paginas_[i].recusa) throw std::runtime_error("acesso negado pelo banco");
    for (const auto& [numero, valor, pago, comData] : paginas_[i].titulos) {
      auto& r = b_.CriarRetornoWebNaLista();
      r.CodRetorno = "200";
      r.HTTPResultCode = 200;
      // The continuation is repeated on each title of the page. A page without titles therefore
      // adds no answer and announces no next page.
      r.indicadorContinuidade = i + 1 < paginas_.size();
      r.proximoIndice = r.indicadorContinuidade ? static_cast<int>((i + 1) * 100) : 0;
      auto& t = r.DadosRet.TituloRet;
      t.NossoNumero = numero;
      t.ValorDocumento = d(valor);
      t.ValorPago = d(pago);
      t.Vencimento = {2025, 3, 10};
      if (comData) t.DataMovimento = {2025, 3, 12};
      t.CodigoEstadoTituloCobranca = "6";
      t.EstadoTituloCobranca = "LIQUIDADO";
    }
    return true;
  }
  int CodRetorno() const override { return 0; }
  std::string Msg() const override { return {}; }

 private:
  TRUDaBoleto& b_;
  const std::vector<Pagina>& paginas_;
  std::vector<boleto::TRUDaBoletoWSFiltroConsulta>& pedidos_;
};

// Runs the online screen from the query to the settlement, then three queries that end
// differently: a criterion refused locally, a page refused by the bank and an empty answer.
TEST_F(RetornoBancario, TheOnlineScreenFollowsTheBanksContinuationLogsTheAnswerAndSettlesCoveredTitles) {
  const auto a = receber("0000000501"), b2 = receber("0000000502"), c3 = receber("0000000503");
  std::vector<Pagina> paginas{
      {{{"00031285570000000501", "100,00", "100,00", true}, {"00031285570000000502", "100,00", "98,00", true}}},
      {{{"00031285570000000503", "100,00", "105,00", true}}}};
  std::vector<boleto::TRUDaBoletoWSFiltroConsulta> pedidos;
  TRUDaBoleto b;
  configura(b, kBancos[2]);
  contaDoConvenio(b);
  // The driver is made on demand. Pages and requests are captured by reference, so the changes
  // made to `paginas` further down take effect in later queries.
  b.CriarBoletoWS = [&](TRUDaBoleto& x) { return std::make_unique<DriverConsulta>(x, paginas, pedidos); };
  testing_support::TempDir pasta;
  int cargas = 0;
  TF_BoletoOnLineRetorno tela(c(), b, [&] { ++cargas; return std::string(); }, (pasta / "Boleto").string(), caixa_);
  // One fixed instant explains two later checks: the default period is the day before, 12 March,
  // and the log's name carries the date and time down to the milliseconds.
  tela.agora = [] { return rtl::DateTime{{2025, 3, 13}, {8, 1, 2, 345}}; };
  tela.show();
  tela.BotaoConsultar->click();
  EXPECT_EQ(cargas, 1);
  ASSERT_EQ(pedidos.size(), 2u) << "the second page by the bank's next index";
  EXPECT_EQ(pedidos[0].indicadorSituacao, boleto::TRUDaIndicadorSituacaoBoleto::isbBaixado);
  EXPECT_EQ(pedidos[0].dataMovimento.DataInicio, (rtl::Date{2025, 3, 12})) << "yesterday by default";
  EXPECT_EQ(pedidos[0].dataMovimento.DataFinal, (rtl::Date{2025, 3, 12}));
  EXPECT_EQ(pedidos[1].indiceContinuidade, 100);
  ASSERT_EQ(tela.DBGrid1->topLevelItemCount(), 3);
  EXPECT_EQ(tela.PanelBoletos->text(), "3 Boletos");
  // The sum runs over both pages: 100 + 98 + 105 = 303.
  EXPECT_EQ(tela.PanelTotal->text(), "Total 303,00");
  EXPECT_EQ(tela.DBGrid1->topLevelItem(1)->text(0), "Divergente");
  EXPECT_EQ(tela.DBGrid1->topLevelItem(1)->background(3).color(), QColor(255, 255, 153));
  EXPECT_EQ(tela.arquivoLog(), (pasta / "Boleto" / "2025.03.13.08.01.02.345-RetornoConsulta.txt").string());
  const std::string log = testing_support::readFile(tela.arquivoLog());
  // The log writes a true flag as -1 and a false one as 0, so both values prove that both pages
  // were logged. Titles are numbered from zero across pages, which gives the only title of the
  // second page the index 002.
  for (const char* linha : {"Cod_Retorno=200", "indicadorContinuidade=-1", "proximoIndice=100",
                            "indicadorContinuidade=0", "[Boletos Index = 002]", "numeroBoletoBB = 00031285570000000503",
                            "valorPago = 105.00", "dataMovimento = 12/03/2025"})
    EXPECT_NE(log.find(linha), std::string::npos) << linha << "\n" << log;
  s_.clear();
  tela.BotaoQuitarTudo->click();
  EXPECT_EQ(linha(a), "2025-03-12|0.00|0.00|100.00");
  EXPECT_EQ(linha(b2), "-|0.00|0.00|100.00");
  EXPECT_EQ(linha(c3), "2025-03-12|5.00|5.00|105.00");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), "2");

  // A state code that is not a number: refused before the bank is asked.
  pedidos.clear();
  tela.ComboBoxCampos->setCurrentIndex(2);
  tela.EditCriterioRapido->setText("abc");
  tela.BotaoConsultar->click();
  EXPECT_TRUE(pedidos.empty());
  // The earlier results are gone as well: a refused criterion must not leave titles on screen that
  // do not answer it.
  EXPECT_EQ(tela.DBGrid1->topLevelItemCount(), 0);
  // The bank refusing the second page: the first page's titles stay listed.
  tela.ComboBoxCampos->setCurrentIndex(0);
  paginas[1].recusa = true;
  s_.clear();
  tela.BotaoConsultar->click();
  EXPECT_NE(s_.lastText().find("acesso negado pelo banco"), std::string::npos) << s_.lastText();
  // Two titles are those of the first page; the refusal is reported, but what had already arrived
  // is kept.
  EXPECT_EQ(tela.DBGrid1->topLevelItemCount(), 2);
  // An answer without titles: no log, zero titles.
  paginas = {Pagina{}};
  tela.BotaoConsultar->click();
  EXPECT_EQ(tela.PanelBoletos->text(), "0 Boletos");
  EXPECT_EQ(tela.PanelTotal->text(), "Total 0,00");
}

// Kills a settling process at random moments and lets a second run finish the job. Whatever the
// first had saved, the end state must equal that of one undisturbed run: no title lost, none
// entered twice and no contract moved twice.
TEST_F(RetornoBancario, ARunKilledAtAnyPointAndRunAgainSettlesEveryPaidTitleOnce) {
  constexpr int kTitulos = 30;
  std::vector<receber::TituloPago> t;
  for (int i = 1; i <= kTitulos; ++i) {
    const std::string nn = boleto::IntZero(i, 10);
    const auto k = receber(nn);
    // Every second title has a contract, so a kill can also fall between the steps of a receivable
    // that has one to advance. That makes 15 contracts for 30 titles.
    if (i % 2 == 0) {
      c().execute("INSERT INTO tcontrato (Controle, Cliente, Frequencia, Valor, DataProxRec) VALUES (:pC, 3, 'Mensal', "
                  "100, '2025-01-31')",
                  {{"pC", i}});
      c().execute("UPDATE tcontasr SET Recorrente = :pR WHERE Controle = :pC", {{"pR", i}, {"pC", k}});
    }
    receber::TituloPago p;
    p.nossoNumero = nn;
    p.recebido = p.pago = p.valorDocumento = d("101,00");
    p.pagamento = rtl::Date{2025, 3, 12};
    t.push_back(p);
  }
  // Takes the three tables back to the state before any settlement, so every round begins with
  // thirty open receivables and contracts due on 31 January.
  const auto reinicia = [this] {
    c().execute("DELETE FROM tcaixa");
    c().execute("UPDATE tcontasr SET Quitacao = NULL, Juros = 0, ValorJuros = 0, Total = 100");
    c().execute("UPDATE tcontrato SET DataUltRec = NULL, DataProxRec = '2025-01-31'");
  };
  // A complete run is timed first, because the moments for the kills are chosen relative to how
  // long this machine takes.
  const auto t0 = std::chrono::steady_clock::now();
  {
    auto r = receber::ListaRetorno(c(), t, conta_);
    receber::QuitaRetorno(c(), r, caixa_, hora_);
  }
  const auto umaCorrida =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  std::mt19937 sorteio(2511);
  // From zero to about twice a full run: kills fall before the first title, among the titles and
  // after the end. The fixed seed repeats the draws for the same range, but the range follows the
  // measured time.
  std::uniform_int_distribution<long> quando(0, 2 * umaCorrida + 1);
  int parciais = 0;
  for (int rodada = 0; rodada < 10; ++rodada) {
    SCOPED_TRACE(rodada);
    reinicia();
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      int status = 0;
      try {
        // The child opens a connection of its own. The parent's was inherited by fork, and two
        // processes talking over one socket would mix up their exchanges with the server.
        db::Connection k;
        k.connect(db_.params());
        auto r = receber::ListaRetorno(k, t, conta_);
        receber::QuitaRetorno(k, r, caixa_, hora_);
      } catch (...) {
        // No exception may leave this block: it would carry the child on into the test framework's
        // code, as a second copy of the test run.
        status = 1;
      }
      // Ends the child without running destructors or exit handlers, which in a copied process
      // would act on resources the parent is still using, its database connection among them.
      _exit(status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(quando(sorteio)));
    kill(filho, SIGKILL);
    int status = 0;
    // Reaps the child, so that it is gone before the table is counted. If it had finished by
    // itself, the signal changes nothing and this wait still collects it.
    waitpid(filho, &status, 0);
    const int antes = std::stoi(campo("SELECT COUNT(*) FROM tcontasr WHERE Quitacao IS NOT NULL"));
    // Counts the rounds in which the kill really fell in the middle, with some titles settled and
    // others not.
    if (antes > 0 && antes < kTitulos) ++parciais;
    auto r = receber::ListaRetorno(c(), t, conta_);
    receber::QuitaRetorno(c(), r, caixa_, hora_);
    // 101,00 paid on 100,00 gives a Total of 101, the same in titles settled by the killed run and
    // by the one that followed.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr WHERE Quitacao = '2025-03-12' AND Total = 101"),
              std::to_string(kTitulos));
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa"), std::to_string(kTitulos));
    EXPECT_EQ(campo("SELECT COUNT(DISTINCT NumOrigem) FROM tcaixa"), std::to_string(kTitulos));
    // A contract advanced twice would no longer have 31 January as its last date, so both dates
    // together show exactly one step for each of the fifteen.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontrato WHERE DataUltRec = '2025-01-31' AND DataProxRec = '2025-02-05'"),
              std::to_string(kTitulos / 2));
  }
  // Printed and not asserted: how many kills fall midway depends on the machine's timing. A count
  // of zero would mean the rounds tested only untouched and finished runs.
  std::printf("[ falhas   ] run of %ld us; %d of 10 killed runs had settled part of the file\n",
              static_cast<long>(umaCorrida), parciais);
}

}  // namespace
