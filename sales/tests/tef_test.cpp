// Card payments at the counter: the operation kept in Venda.ini, the card receivables an
// approval leaves, and the TEF screen driving the card framework against a file-exchange
// payment manager played by a thread, with the receipt printer writing to a file.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include <pty.h>
#include <unistd.h>

#include "BaseDocumento.h"
#include "platform/os/paths.h"
#include "platform/testing/testing.h"
#include "sales/FTEF.h"
#include "sales/RegistroTEF.h"
#include "sales/VendaClass.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/tests/fakes.h"

using namespace vendas;
using rtl::Decimal;

namespace {

// The parse result is dereferenced unchecked, so pass only literals it can read, written with a
// decimal point as in "2.5".
Decimal D(const char* t) { return *Decimal::parsePlain(t); }

TEST(VendaTEF, TotalsChangeAndTheStateFileReadBack) {
  testing_support::TempDir d;
  TVenda v(d / "Venda.ini");
  v.ValorInicial = D("100");
  v.TotalDesconto = D("10");
  v.TotalAcrescimo = D("2.5");
  TPagamento& p = v.Pagamentos().New();
  p.ValorPago = D("95");
  // 100 less the discount of 10 plus the surcharge of 2.5.
  EXPECT_EQ(v.TotalVenda(), D("92.5"));
  // Change is the amount paid less the total: 95 - 92.5 = 2.5. It is not held at zero, so paying
  // 90 gives -2.5, the amount still missing.
  EXPECT_EQ(v.Troco(), D("2.5"));
  p.ValorPago = D("90");
  EXPECT_EQ(v.Troco(), D("-2.5"));
  // A cancelled payment stays in the list and is still saved, but no longer counts in the amount
  // paid.
  p.Cancelada = true;
  EXPECT_TRUE(v.TotalPago().isZero());

  // Three payments, one cancelled, written and read back under the Brazilian locale.
  v.NumOperacao = 41;
  v.Status = TStatusVenda::stsEmPagamento;
  v.DHInicio = {{2026, 3, 2}, {10, 30, 5}};
  TPagamento& c = v.Pagamentos().New();
  c.TipoPagamento = "03";
  c.ValorPago = D("1234.5678");
  c.NSU = "555";
  c.Rede = "REDE1";
  c.RedeCNPJ = "01.027.058/0001-91";
  c.Saque = D("20");
  c.Confirmada = true;
  // Only the type is set, so this payment shows what the other fields read back as, among them
  // Confirmada as false.
  v.Pagamentos().New().TipoPagamento = "01";
  v.Gravar();
  const std::string texto = testing_support::readFile(d / "Venda.ini");
  // The amount goes to the file with a decimal point and all four places, so nothing is lost when
  // it is read back.
  EXPECT_NE(texto.find("Valor=1234.5678"), std::string::npos) << texto;
  // Each payment has its own section, numbered from 001 in list order; the cancelled one keeps its
  // number too.
  EXPECT_NE(texto.find("[Pagto003]"), std::string::npos);
  TVenda l(d / "Venda.ini");
  l.Ler();
  EXPECT_EQ(l.NumOperacao, 41);
  EXPECT_EQ(l.Status, TStatusVenda::stsEmPagamento);
  EXPECT_EQ(l.DHInicio, v.DHInicio);
  EXPECT_EQ(l.ValorInicial, D("100"));
  EXPECT_EQ(l.TotalAcrescimo, D("2.5"));
  ASSERT_EQ(l.Pagamentos().Count(), 3);
  EXPECT_TRUE(l.Pagamentos()[0].Cancelada);
  EXPECT_EQ(l.Pagamentos()[1].TipoPagamento, "03");
  EXPECT_EQ(l.Pagamentos()[1].ValorPago, D("1234.5678"));
  EXPECT_EQ(l.Pagamentos()[1].RedeCNPJ, "01.027.058/0001-91");
  EXPECT_EQ(l.Pagamentos()[1].Saque, D("20"));
  EXPECT_TRUE(l.Pagamentos()[1].Confirmada);
  EXPECT_FALSE(l.Pagamentos()[2].Confirmada);
  // The total is rounded to cents although the payment keeps 1234.5678. The cancelled 90 is left
  // out and the third payment adds nothing.
  EXPECT_EQ(l.TotalPago(), D("1234.57"));

  // Found at four places; cancelled payments are found too.
  EXPECT_NE(l.Pagamentos().AcharPagamento("REDE1", "555", D("1234.5678")), nullptr);
  // One unit in the fourth place is enough to miss, so a caller must search with the stored value
  // and not with one rounded to cents.
  EXPECT_EQ(l.Pagamentos().AcharPagamento("REDE1", "555", D("1234.5679")), nullptr);
  EXPECT_TRUE(l.Pagamentos().CancelarPagamento("REDE1", "555", D("1234.5678")));
  // The return value tells whether a payment matched; here only the NSU differs.
  EXPECT_FALSE(l.Pagamentos().ConfirmarPagamento("REDE1", "556", D("1234.5678")));

  EXPECT_EQ(DescricaoTipoPagamento("03"), "Cartão de Crédito");
  // The code has to match as text, leading zero included; an unknown code gives an empty
  // description.
  EXPECT_EQ(DescricaoTipoPagamento("3"), "");
}

TEST(VendaTEF, AGapEndsThePaymentsAndMissingKeysTakeTheirDefaults) {
  testing_support::TempDir d;
  // Pagto002 is absent, so reading stops after Pagto001 and never reaches Pagto003. Status 9
  // matches no known state and becomes stsLivre, and the amount is accepted with a decimal comma.
  testing_support::writeFile(d / "Venda.ini",
                             "[Venda]\nNumOperacao=7\nStatus=9\n[Pagto001]\nValor=10,50\n[Pagto003]\nValor=1\n");
  TVenda v(d / "Venda.ini");
  v.Ler();
  EXPECT_EQ(v.NumOperacao, 7);
  EXPECT_EQ(v.Status, TStatusVenda::stsLivre);
  EXPECT_FALSE(v.DHInicio.isNull());  // now
  ASSERT_EQ(v.Pagamentos().Count(), 1);
  EXPECT_EQ(v.Pagamentos()[0].TipoPagamento, "99");
  EXPECT_EQ(v.Pagamentos()[0].ValorPago, D("10.5"));
  // A file that does not exist reads as an empty sale with operation number 0 and raises no error.
  TVenda nada(d / "nao-existe.ini");
  nada.Ler();
  EXPECT_EQ(nada.NumOperacao, 0);
  EXPECT_EQ(nada.Pagamentos().Count(), 0);
}

// Builds an approval whose instalment count and instalment list are given separately, so a test
// can make them disagree. Each listed instalment carries only its amount, which leaves the due
// dates to be worked out from the transaction date and the days in DadosPagamentoTEF.
std::unique_ptr<tef::TRUDaTEFDResp> resposta(const char* valor, int parcelas, std::vector<const char*> valores) {
  auto p = std::make_unique<tef::TRUDaTEFDResp>();
  tef::TRUDaTEFDResp& r = *p;
  r.ValorTotal = D(valor);
  r.NSU = "555";
  r.CodigoAutorizacaoTransacao = "A1";
  r.DataHoraTransacaoLocal = {{2024, 1, 10}, {9, 0, 0}};
  r.QtdParcelas = parcelas;
  for (const char* v : valores) r.Parcelas.push_back({{}, D(v), ""});
  return p;
}

TEST(VendaTEF, CardReceivablesOfAnApproval) {
  DadosPagamentoTEF d;
  d.DiasPV = 30;
  d.DiasDV = 30;
  d.TaxaCusto = D("2.5");
  const auto tres = RecebiveisCartao(*resposta("120", 3, {"40", "40", "40"}), d);
  ASSERT_EQ(tres.size(), 3u);
  // Steps of 30 days from 10 January 2024, not calendar months: 30, 60 and 90 days later, with 29
  // February inside the second step.
  const rtl::Date esperadas[] = {{2024, 2, 9}, {2024, 3, 10}, {2024, 4, 9}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tres[i].NumParcela, "0" + std::to_string(i + 1));
    EXPECT_EQ(tres[i].QtdParcela, "03");
    EXPECT_EQ(tres[i].ValorBruto, D("40"));
    // The 2.5 percent fee is taken from each instalment: 40 - 1 = 39.
    EXPECT_EQ(tres[i].ValorLiquido, D("39"));
    EXPECT_EQ(tres[i].Previsao, esperadas[i]);
  }
  // No instalments: one row of the whole value.
  const auto um = RecebiveisCartao(*resposta("100", 0, {}), d);
  ASSERT_EQ(um.size(), 1u);
  EXPECT_EQ(um[0].ValorBruto, D("100"));
  EXPECT_EQ(um[0].ValorLiquido, D("97.5"));
  EXPECT_EQ(um[0].QtdParcela, "01");
  // More instalments counted than listed.
  EXPECT_THROW(RecebiveisCartao(*resposta("120", 3, {"40", "40"}), d), std::runtime_error);
}

// Runs the TEF screen on the test database with a temporary work folder and a fake manager. A test
// writes TEF.ini with tefIni, sets gp_.Responder, starts gp_, builds the screen with tela and
// calls IniciarOperacao; it then checks the screen, the tables and the request headers the manager
// received.
class TEFTela : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    // The screen looks for TEF.ini and keeps Venda.ini in the work folder, so this has to point at
    // the temporary folder before any screen is built.
    os::setWorkFolder(pasta_.path());
    c().execute("INSERT INTO tvenda (Documento, Numero, Data, Total, Valor) VALUES ('NC', '000123', '2024-01-10', 100, "
                "100)");
    recebimento_ = linhaPagamento("100");
  }
  // The card line as the payment's save leaves it for the TEF screen: pending, held by
  // this session.
  std::int64_t linhaPagamento(const char* valor) {
    // The generated key is the line's Controle, which the screen receives as Pagamento.Recebimento
    // and the card rows store in Recebimento.
    const auto k = static_cast<std::int64_t>(
        c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor, Troco, Tef) VALUES "
                    "('NC', '000123', 1, :pV, 0, 'P')",
                    {{"pV", std::string(valor)}})
            .lastInsertId);
    // The hold is taken through c(), the same connection the screen is given in tela, so the
    // screen works on a line its own session holds.
    TravaLinhaTEF(c(), k);
    return k;
  }
  // An empty porta leaves the receipt printer without a port, which does not stop the payment. The
  // maximum change is written with cents on purpose, to show that only its whole part is used.
  void tefIni(const std::string& porta) {
    testing_support::writeFile(pasta_ / "TEF.ini", "[PosPrinter]\nPorta=" + porta +
                                                       "\nPaginaDeCodigo=6\nColunas=32\n[TEF]\nGP=17\nMaxCartoes=3\n"
                                                       "TrocoMaximo=50.75\n");
  }
  // The screen, set for a VENDA of `valor` paid by credit, its manager played by gp_.
  std::unique_ptr<TF_TEF> tela(const char* valor) {
    // TEF.ini must already be written at this point: its settings can be read from the screen
    // before the operation starts.
    auto t = std::make_unique<TF_TEF>(c());
    // Ties the screen's PayGo driver to the fake manager, so requests are answered by gp_.
    gp_.Configura(t->RUDaTEFD1().TEFPayGo());
    // Drops the minimum time the final message is held, which would otherwise slow every test.
    t->RUDaTEFD1().EsperaMinimaMensagemFinal = 0;
    t->Operacao = "VENDA";
    t->CodigoOperacao = "03";
    // The amount asked of the manager is set apart from the value stored in the payment line; the
    // cash-back case uses 100 here against a line of 120.
    t->AValor = D(valor);
    t->Pagamento.Documento = "NC";
    t->Pagamento.Numero = "000123";
    // recebimento_ is read now, so a test that needs a new payment line must create it before
    // calling tela.
    t->Pagamento.Recebimento = static_cast<int>(recebimento_);
    t->Pagamento.DiasPV = 30;
    t->Pagamento.DiasDV = 30;
    t->Pagamento.TaxaCusto = D("2.5");
    return t;
  }
  // An approved credit answer for `valor` (cents, as the manager writes them).
  static std::string aprovada(const std::string& centavos, const std::string& extra = "") {
    return "009-000 = 0\r\n010-000 = REDE1\r\n012-000 = 555\r\n013-000 = AUT9\r\n016-000 = 1001090000\r\n"
           "040-000 = VISA\r\n027-000 = FIN1\r\n003-000 = " + centavos + "\r\n028-000 = 1\r\n029-001 = \"VIA 4111111111111111\"\r\n" + extra;
  }
  std::vector<std::string> headers() { return gp_.Headers(); }
  // Counts how many requests with this header the manager has received so far, which shows whether
  // an approval was confirmed (CNF) or undone (NCN).
  int quantos(const std::string& h) {
    auto v = headers();
    return static_cast<int>(std::count(v.begin(), v.end(), h));
  }

  testing_support::TempDir pasta_;
  // Declared after pasta_ because its folder lies inside it; destruction runs in reverse, so the
  // manager goes before the folder is removed.
  tef_teste::FakeGerenciador gp_{pasta_ / "gp"};
  std::int64_t recebimento_ = 0;
};

TEST_F(TEFTela, ApprovalRegistersTheReceivablesFlagsTheLineAndPrintsTheReceipt) {
  // The port may be a plain path, so the receipt bytes end up in a file the test can read back.
  tefIni((pasta_ / "impressora").string());
  // A sale request gets its own amount back from field 003, so the approval matches exactly; every
  // other request, such as the confirmation, is simply answered with status 0.
  gp_.Responder = [](const tef::TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return aprovada(req.LeInformacao(3, 0));
    return std::string("009-000 = 0\r\n");
  };
  gp_.Iniciar();
  auto t = tela("100");
  // TEF.ini says 50.75; the cents are dropped, not rounded up to 51.
  EXPECT_EQ(t->Configuracao().TrocoMaximo, D("50"));
  t->IniciarOperacao();
  EXPECT_TRUE(t->Pago()) << t->Log();
  EXPECT_EQ(t->StatusVenda(), TStatusVenda::stsFinalizada);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor WHERE Recebimento = :pR", {{"pR", recebimento_}}), "1");
  EXPECT_EQ(campo("SELECT Valor FROM tcartaor WHERE Recebimento = :pR", {{"pR", recebimento_}}), "100.00");
  // The whole card row: what the reversal reads back, gross and net of the 2,5 % fee.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', NumDoc, NumAut, NumParcela, QtdParcela, ValorBruto, ValorLiquido, TaxaCusto, "
                  "Data, Previsao) FROM tcartaor WHERE Recebimento = :pR",
                  {{"pR", recebimento_}}),
            "555|AUT9|01|01|100.00|97.50|2.50|" + campo("SELECT Data FROM tcartaor WHERE Recebimento = :pR",
                                                        {{"pR", recebimento_}}) +
                "|" + campo("SELECT DATE_ADD(Data, INTERVAL 30 DAY) FROM tcartaor WHERE Recebimento = :pR",
                            {{"pR", recebimento_}}));
  EXPECT_EQ(campo("SELECT CONCAT(Tef, '|', Bandeira) FROM trecebimento WHERE Controle = :pR", {{"pR", recebimento_}}),
            "S|VISA");
  // Approving the only line covers the sale's total of 100, so the sale itself becomes paid along
  // with the line.
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda WHERE Numero = '000123'"), "T");
  // Exactly one confirmation: a second would show the same approval being settled twice.
  EXPECT_EQ(quantos("CNF"), 1);
  // The receipt went to the printer as ESC/POS in code page 1252; the card number is
  // masked in the screen's log.
  const std::string bytes = testing_support::readFile(pasta_ / "impressora");
  // PaginaDeCodigo=6 is sent as table 16 (0x10) in the ESC t command, right after the ESC @ reset.
  EXPECT_EQ(bytes.substr(0, 5), std::string("\x1B@\x1Bt\x10", 5));
  // The separator is as wide as Colunas in TEF.ini, 32 characters here.
  EXPECT_NE(bytes.find(std::string(32, '=') + "\n"), std::string::npos);
  // The copy is printed as the manager sent it; masking applies to the log and not to the paper.
  EXPECT_NE(bytes.find("VIA 4111111111111111"), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x1DV\x01", 3)), std::string::npos);
  // Card numbers are masked in the screen's log.
  t->AdicionarLinhaLog("Cartao 4111 1111 1111 1111 recusado");
  EXPECT_EQ(t->Log().find("1111 1111 1111"), std::string::npos) << t->Log();
  // The first six digits stay readable and the spaces do not hide the number from the masking:
  // "4111 11" is kept, the run after it is not.
  EXPECT_NE(t->Log().find("Cartao 4111 11"), std::string::npos) << t->Log();
  // The operation number carries on in the work folder's Venda.ini.
  TVenda v(pasta_ / "Venda.ini");
  v.Ler();
  EXPECT_EQ(v.Status, TStatusVenda::stsFinalizada);
  // The work folder started without a Venda.ini, which counts as operation 0, so the first
  // operation is number 1.
  EXPECT_EQ(v.NumOperacao, 1);
}

// The receipt printer on a serial port (a pseudo-terminal here) gets the ESC/POS bytes.
TEST_F(TEFTela, TheReceiptReachesASerialPrinter) {
  int mestre = -1, escravo = -1;
  char nome[256];
  // Gives two connected ends: the screen opens the slave through its device path in nome, as it
  // would a real serial port, and the test reads what arrives from mestre.
  ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
  testing_support::writeFile(pasta_ / "TEF.ini", std::string("[PosPrinter]\nPorta=") + nome +
                                                     "\nPaginaDeCodigo=2\nColunas=10\nLinhasEntreCupons=1\n"
                                                     "ParamsString=BAUD=9600 SENDBYTESCOUNT=4\n[TEF]\nGP=17\n");
  gp_.Responder = [](const tef::TRUDaTEFArquivo& req) -> std::optional<std::string> {
    if (req.LeInformacao(0, 0) == "CRT") return aprovada(req.LeInformacao(3, 0));
    return std::string("009-000 = 0\r\n");
  };
  gp_.Iniciar();
  auto t = tela("100");
  t->IniciarOperacao();
  EXPECT_TRUE(t->Pago()) << t->Log();
  std::string lido;
  char buf[4096];
  // Since escravo is still open, read would wait for more data and not report an end, so the loop
  // has to stop on content. It leaves once the last cut found lies after the copy's text; a cut
  // that came before the copy does not end it.
  for (ssize_t n; (n = ::read(mestre, buf, sizeof buf)) > 0 && lido.size() < 200;) {
    lido.append(buf, static_cast<std::size_t>(n));
    if (lido.find("\x1DV\x01") != std::string::npos && lido.rfind("\x1DV\x01") > lido.find("VIA")) break;
  }
  ::close(mestre);
  ::close(escravo);
  // The linked receipt opens with the reset in code page 850 and a double line, then the
  // copy, a line fed and a partial cut.
  const std::string esperado = std::string("\x1B@\x1Bt\x02", 5) + "==========\n" + "VIA 4111111111111111" + "\n" +
                               std::string("\x1DV\x01", 3);
  // Only the opening bytes are compared, because the loop may have collected more than the first
  // copy.
  EXPECT_EQ(lido.substr(0, esperado.size()), esperado);
}

TEST_F(TEFTela, ApprovalBelowTheAmountIsUndoneAndBothAmountsShown) {
  tefIni("");
  gp_.Responder = [](const tef::TRUDaTEFArquivo& req) -> std::optional<std::string> {
    // R$ 95,00 approved whatever was asked, 5 less than the sale's 100.
    if (req.LeInformacao(0, 0) == "CRT") return aprovada("9500");
    return std::string("009-000 = 0\r\n");
  };
  gp_.Iniciar();
  auto t = tela("100");
  t->IniciarOperacao();
  EXPECT_FALSE(t->Pago());
  EXPECT_EQ(t->StatusVenda(), TStatusVenda::stsCancelada);
  // The manager is told to undo the approval and is never sent a confirmation.
  EXPECT_EQ(quantos("NCN"), 1);
  EXPECT_EQ(quantos("CNF"), 0);
  EXPECT_TRUE(s_.shownContaining("Valor aprovado pelo TEF: R$ 95,00")) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("Valor da operação: R$ 100,00"));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "0");
  // The screen leaves the line stored and pending; it neither marks it as received nor deletes it.
  EXPECT_EQ(campo("SELECT COALESCE(Tef, '-') FROM trecebimento WHERE Controle = :pR", {{"pR", recebimento_}}), "P");
  // Without a printer port the receipt only reaches the print memo; the reason is logged.
  EXPECT_NE(t->Log().find("Porta não definida"), std::string::npos);
}

TEST_F(TEFTela, RefusalSurchargeCashBackAndInstalments) {
  struct Caso {
    const char* nome;
    std::string resposta;  // empty: refused
    bool pago;
    // A null valorPago means that no payment may be recorded; acrescimo is compared in every case,
    // the refused one included.
    const char *valorPago, *acrescimo;
    int linhas;
  };
  // What is approved above the 100 asked is a surcharge unless the answer declares it as cash
  // back. 105 gives a payment of 100 and a surcharge of 5; 120 with 20 in field 708 gives a
  // payment of 120 and no surcharge. The last case asks for 120 and gets it in three instalments
  // of 40.
  const Caso casos[] = {
      {"recusada", "", false, nullptr, "0", 0},
      {"acrescimo", aprovada("10500"), true, "100", "5", 1},
      {"saque", aprovada("12000", "708-000 = 2000\r\n"), true, "120", "0", 1},
      {"parcelas", aprovada("12000", "018-000 = 3\r\n019-001 = 09022024\r\n020-001 = 4000\r\n019-002 = 10032024\r\n"
                                     "020-002 = 4000\r\n019-003 = 09042024\r\n020-003 = 4000\r\n"),
       true, "120", "0", 3},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    // The cases share one database, so card rows of the case before would otherwise remain in the
    // table.
    c().execute("DELETE FROM tcartaor");
    // Each case needs a new pending line, because a line already approved refuses a second
    // registration. Its value is what the card is finally charged, so the cash-back line is 120
    // although the sale asks for 100.
    recebimento_ = linhaPagamento(k.nome == std::string("parcelas") || k.nome == std::string("saque") ? "120" : "100");
    tefIni("");
    // The manager's thread calls Responder, so it is stopped before the function is replaced and
    // started again afterwards.
    gp_.Parar();
    gp_.Responder = [&k](const tef::TRUDaTEFArquivo& req) -> std::optional<std::string> {
      if (req.LeInformacao(0, 0) != "CRT") return std::string("009-000 = 0\r\n");
      // A status other than 0 is a refusal; the text in field 030 comes with it.
      if (k.resposta.empty()) return std::string("009-000 = FF\r\n030-000 = NEGADA\r\n");
      return k.resposta;
    };
    gp_.Iniciar();
    auto t = tela(k.nome == std::string("parcelas") ? "120" : "100");
    t->IniciarOperacao();
    EXPECT_EQ(t->Pago(), k.pago) << t->Log();
    EXPECT_EQ(t->Venda().TotalAcrescimo, D(k.acrescimo));
    if (k.valorPago) {
      ASSERT_EQ(t->Venda().Pagamentos().Count(), 1);
      EXPECT_EQ(t->Venda().Pagamentos()[0].ValorPago, D(k.valorPago));
    } else {
      EXPECT_EQ(t->Venda().Pagamentos().Count(), 0);
    }
    // Every instalment gets a card document number of its own, so counting distinct numbers counts
    // the instalments registered.
    EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcartaor WHERE Recebimento = :pR", {{"pR", recebimento_}}),
              std::to_string(k.linhas));
    if (k.linhas == 3) {
      // The manager gives the transaction's day and month (10/01); the year is this one.
      const rtl::Date dia{rtl::Date::today().year, 1, 10};
      // Due dates are counted from the transaction's day in steps of DiasPV, 30, 60 and 90 days,
      // and are not copied from the 2024 dates in the answer's 019 fields.
      EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY Vencimento) FROM tcartaor WHERE Recebimento = :pR",
                      {{"pR", recebimento_}}),
                rtl::toIsoText(dia.addDays(30)) + "," + rtl::toIsoText(dia.addDays(60)) + "," +
                    rtl::toIsoText(dia.addDays(90)));
    }
  }
}

TEST_F(TEFTela, RefusedReversalLeavesExtornoFalse) {
  tefIni("");
  gp_.Responder = [](const tef::TRUDaTEFArquivo& req) -> std::optional<std::string> {
    // Only the reversal request is refused; anything else the screen sends is accepted, so a false
    // Extorno comes from this answer alone.
    if (req.LeInformacao(0, 0) == "CNC") return std::string("009-000 = FF\r\n030-000 = NAO CANCELADA\r\n");
    return std::string("009-000 = 0\r\n");
  };
  gp_.Iniciar();
  auto t = tela("100");
  // Replaces the sale that tela prepared; the three fields below identify the original transaction
  // to reverse.
  t->Operacao = "CANCELAMENTO";
  t->NumDoc = "555";
  t->NumAut = "AUT9";
  t->Data = {{2024, 1, 10}, {9, 0, 0}};
  t->IniciarOperacao();
  EXPECT_FALSE(t->Extorno());
  EXPECT_EQ(quantos("CNC"), 1);
  // The operation ends as finalized even when the manager refuses, so a caller must look at
  // Extorno, not at the status, to know whether the money went back.
  EXPECT_EQ(t->StatusVenda(), TStatusVenda::stsFinalizada);
}

// A workstation without its TEF settings: the administration's failures are logged in
// words, not by the errors' types in the code, and the operator's Esc (or the button)
// cancels and closes the screen, which has no other way out without a window manager.
TEST_F(TEFTela, AFailedAdministrationIsLoggedInWordsAndEscapeClosesTheScreen) {
  // Built without tefIni and without tela, so there is no TEF.ini in the work folder and the
  // driver is not tied to the fake manager.
  auto t = std::make_unique<TF_TEF>(c());
  t->Operacao = "ADM";
  t->show();
  t->IniciarOperacao();
  const std::string log = t->Log();
  // The reason must follow the heading directly, on the next line of the log.
  EXPECT_NE(log.find("*************** Falha na operação TEF ***************\nPorta não definida"), std::string::npos)
      << log;
  EXPECT_NE(log.find("não foi inicializado"), std::string::npos) << log;
  // Pieces of C++ type names, plain and mangled, that would appear if an exception's type were
  // logged in place of its message.
  for (const char* tipo : {"runtime_error", "St13", "ERUDaTEFD", "N3tef"})
    EXPECT_EQ(log.find(tipo), std::string::npos) << tipo << "\n" << log;
  ASSERT_TRUE(t->isVisible()) << "a failed start leaves the screen open";
  QTest::keyClick(t.get(), Qt::Key_Escape);
  EXPECT_FALSE(t->isVisible());
  EXPECT_EQ(t->result(), QDialog::Rejected);
  EXPECT_NE(t->Log().find("Operação Cancelada Pelo Operador"), std::string::npos);

  // Before the operation starts the button closes it too, and nothing starts afterwards.
  auto u = std::make_unique<TF_TEF>(c());
  u->Operacao = "ADM";
  u->show();
  // The button is found by its object name, so renaming it in the form breaks this test.
  u->findChild<QPushButton*>("btOperacao")->click();
  EXPECT_FALSE(u->isVisible());
  // Keeps the event loop running long enough for a delayed start to fire if closing had not
  // cancelled it; the log must then show no start.
  QTest::qWait(1300);
  EXPECT_EQ(u->Log().find("- IrParaOperacaoTEF"), std::string::npos) << u->Log();
}

// The registration on today's columns: one transaction, so a payment line that is not
// there leaves no receivable behind.
TEST_F(TEFTela, RegistrationIsOneTransaction) {
  DadosPagamentoTEF d;
  d.Documento = "NC";
  d.Numero = "000123";
  d.Recebimento = static_cast<int>(recebimento_);
  const auto rows = RecebiveisCartao(*resposta("120", 3, {"40", "40", "40"}), d);
  // The count 3 is stored in the payment line's Parcela and must agree with the rows passed; the
  // line is marked S in the same transaction.
  GravaRegistroTEF(c(), d, rows, 3, "VISA");
  EXPECT_EQ(campo("SELECT COUNT(DISTINCT Numero) FROM tcartaor WHERE Documento = 'CAR' AND Recebimento = :pR",
                  {{"pR", recebimento_}}),
            "3");
  EXPECT_EQ(campo("SELECT CONCAT(Parcela, Tef) FROM trecebimento WHERE Controle = :pR", {{"pR", recebimento_}}), "3S");
  // Undoing removes the card rows found through the payment line. It also empties the table, so
  // the count after the failed registration below can only be zero if that one left nothing.
  DesfazRegistroTEF(c(), d);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "0");
  // No payment line has this key. The rows themselves are valid, so the failure comes from the
  // missing line, and any card row inserted before it is noticed has to be rolled back.
  d.Recebimento = 999999;
  EXPECT_THROW(GravaRegistroTEF(c(), d, rows, 3, "VISA"), std::runtime_error);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcartaor"), "0");
}

}  // namespace
