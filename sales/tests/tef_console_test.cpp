// The TEF console without a payment manager: TEF.ini written and read back under the
// Brazilian locale, the sample values as settings, the practice operation paid in cash
// with its receipt, the deletion of a payment, the simulated fiscal failure and the port
// search.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "sales/configuraserial.h"
#include "sales/frIncluirPagamento.h"
#include "sales/frPrincipal.h"
#include "tef/RUDaTEFDPayGoWeb.h"

using namespace vendas;

namespace {

// Members are destroyed in reverse order, so the form goes before the connection it was built on
// and before the scripted message service. The declaration order has to stay that way.
struct Console {
  testing_support::TempDir pasta;
  ui::ScriptedService s;
  ui::ScopedService in{s};
  db::Connection conn;  // the console writes nothing to the database
  std::unique_ptr<TFormPrincipal> f;
  // The work folder and TEF.ini must be in place before the form is created, because it loads its
  // settings while being built.
  explicit Console(const std::string& tefIni = "") {
    os::setWorkFolder(pasta.path());
    if (!tefIni.empty()) testing_support::writeFile(pasta / "TEF.ini", tefIni);
    f = std::make_unique<TFormPrincipal>(conn);
  }
};

TEST(TEFConsole, SettingsAreWrittenAndReadLocaleFree) {
  // The change limit is given with a decimal comma and cents. After saving it reads 50, so the
  // cents of 50,75 are not kept. The sample values start under [Console] and come back under
  // [Aplicacao].
  Console c("[TEF]\nTrocoMaximo=50,75\nGP=17\nSuportaSaque=0\n[Console]\nRazaoSocial=LOJA TESTE\nImpressoraRede=10.0.0.9\n");
  EXPECT_EQ(c.f->windowTitle(), "Configuração TEF");  // the menu item's caption, not a component's name
  EXPECT_EQ(c.f->cbGP()->currentIndex(), 17);
  EXPECT_EQ(c.f->Amostras().ImpressoraRede, "10.0.0.9");
  c.f->cbPorta()->setCurrentText("TCP:10.0.0.9:9100");
  // Saving has to come before the file is opened for the checks below, or they would read the
  // seeded text.
  c.f->GravarConfiguracao();
  const ini::IniFile f(c.pasta / "TEF.ini");
  EXPECT_EQ(f.readString("TEF", "TrocoMaximo"), "50");
  EXPECT_EQ(f.readString("TEF", "SuportaSaque"), "0");
  // The seeded file does not mention this key, so the 1 is the form's default being written out.
  EXPECT_EQ(f.readString("TEF", "SuportaDesconto"), "1");
  EXPECT_EQ(f.readString("Aplicacao", "RazaoSocial"), "LOJA TESTE");
  EXPECT_EQ(f.readString("Aplicacao", "Versao"), "1.0");
  EXPECT_EQ(f.readString("PosPrinter", "Porta"), "TCP:10.0.0.9:9100");
  // The TEF screen reads the same file.
  const ConfiguracaoTEF t = LeConfiguracaoTEF(c.pasta / "TEF.ini", "", "");
  EXPECT_EQ(t.TrocoMaximo, rtl::Decimal::fromInt(50));
  EXPECT_EQ(t.GP, tef::TRUDaTEFDTipo::gpPayGo);
  EXPECT_FALSE(t.SuportaSaque);
  EXPECT_EQ(t.Porta, "TCP:10.0.0.9:9100");
}

TEST(TEFConsole, PracticeOperationPaidInCashPrintsItsReceipt) {
  Console c("[PosPrinter]\nColunas=40\n");
  // The last operation number is read from this file, and the new operation takes the next one, 41
  // + 1 = 42. It must exist before the operation starts.
  testing_support::writeFile(c.pasta / "Venda.ini", "[Venda]\nNumOperacao=41\n");
  c.f->IrParaOperacaoTEFConsole();
  EXPECT_EQ(c.f->TextoStatus(), "CAIXA LIVRE");
  // Digits are taken as cents, so 10000 becomes 100,00, and the first amount moves the status from
  // free to in sale.
  QTest::keyClicks(c.f->edValorInicial(), "10000");
  EXPECT_EQ(c.f->edValorInicial()->text().toStdString(), "100,00");
  EXPECT_EQ(c.f->TextoStatus(), "EM VENDA");
  EXPECT_EQ(c.f->Venda().NumOperacao, 42);
  // 15000 would be 150,00, but the discount is held to the sale's 100,00.
  QTest::keyClicks(c.f->edDesconto(), "15000");
  EXPECT_EQ(c.f->edDesconto()->text().toStdString(), "100,00");
  // The discount must be back at zero before paying, or the two payments of 50 would not match the
  // amount due.
  QTest::keyClicks(c.f->edDesconto(), "\b\b\b\b\b0");
  EXPECT_TRUE(c.f->Venda().TotalDesconto.isZero());

  c.f->EfetuarPagamentoConsole("01", rtl::Decimal::fromInt(50));
  EXPECT_EQ(c.f->TextoStatus(), "EM PAGAMENTO");
  // Cash counts as confirmed as soon as it is entered, while the operation itself stays open
  // because 50 is still due.
  EXPECT_TRUE(c.f->Venda().Pagamentos()[0].Confirmada);
  c.f->EfetuarPagamentoConsole("01", rtl::Decimal::fromInt(50));
  EXPECT_EQ(c.f->TextoStatus(), "FINALIZADA");
  const std::string r = c.f->Impressao();
  // Searching backwards from position 0 tests for a prefix. The title line fills the 40 columns
  // configured above: 23 characters of text, two spaces, 7 dashes before and 8 after.
  EXPECT_EQ(r.rfind("------- COMPROVANTE DE OPERAÇÃO --------\n", 0), 0u) << r;
  EXPECT_NE(r.find("Número: <n>000042</n>"), std::string::npos);
  EXPECT_NE(r.find("VALOR FINAL.....: <n>100,00</n>"), std::string::npos);
  EXPECT_NE(r.find("01 - Dinheiro"), std::string::npos);
  EXPECT_NE(r.find("Total Pago......: <n>100,00</n>"), std::string::npos);
  // The payments add up to exactly the amount due, so no change line may be printed.
  EXPECT_EQ(r.find("Troco"), std::string::npos);
}

TEST(TEFConsole, DeletingAPaymentTwiceAndTheSimulatedFiscalFailure) {
  Console c;
  c.f->IrParaOperacaoTEFConsole();
  QTest::keyClicks(c.f->edValorInicial(), "10000");
  c.f->EfetuarPagamentoConsole("01", rtl::Decimal::fromInt(30));
  // A deleted payment stays in the list at its index, marked as cancelled, so later indexes do not
  // shift.
  c.f->ExcluirPagamento(0);
  EXPECT_TRUE(c.f->Venda().Pagamentos()[0].Cancelada);
  // The exception is caught by hand because its text is checked as well as its type.
  try {
    c.f->ExcluirPagamento(0);
    ADD_FAILURE() << "deleted twice";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Pagamento [0] já foi Cancelado");
  }
  EXPECT_THROW(c.f->ExcluirPagamento(5), std::runtime_error);

  // Ignore lets the operation end and clears the box; No cancels it.
  c.f->ckSimularErro()->setChecked(true);
  // The answers are used in order. Two boxes are counted below, so Yes led to a second question
  // and Cancel is the one that ended it.
  c.s.queueAnswer(ui::Answer::Yes);
  c.s.queueAnswer(ui::Answer::Cancel);
  // The full 100 is due again, since the 30 paid earlier was cancelled.
  c.f->EfetuarPagamentoConsole("01", rtl::Decimal::fromInt(100));
  EXPECT_EQ(c.f->TextoStatus(), "FINALIZADA");
  EXPECT_FALSE(c.f->ckSimularErro()->isChecked());
  EXPECT_EQ(c.s.boxes().size(), 2u);

  // A fresh console is needed because the first operation has already ended. Its own scripted
  // service receives the answer queued below.
  Console d;
  d.f->IrParaOperacaoTEFConsole();
  QTest::keyClicks(d.f->edValorInicial(), "1000");
  d.f->ckSimularErro()->setChecked(true);
  d.s.queueAnswer(ui::Answer::No);
  d.f->EfetuarPagamentoConsole("01", rtl::Decimal::fromInt(10));
  EXPECT_EQ(d.f->TextoStatus(), "CANCELADA");
}

TEST(TEFConsole, PortSearchListsDevicesQueuesAndTheSamples) {
  testing_support::TempDir dev;
  // The entries are created out of order and include one that is no port, so the search must both
  // sort and filter.
  for (const char* n : {"ttyUSB0", "ttyS1", "ttyS0", "null"}) testing_support::writeFile(dev / n, "");
  std::filesystem::create_directories(dev / "usb");
  testing_support::writeFile(dev.path() / "usb" / "lp0", "");
  AmostrasConsole a;
  a.ImpressoraRede = "10.1.1.1";
  const auto p = ProcuraPortas(dev.path(), {"Balcao"}, a);
  // The order matters: serial devices sorted by name, then USB printers, print queues with the
  // RAW: prefix, and last the samples, where the network printer gets port 9100.
  const std::vector<std::string> esperado = {(dev / "ttyS0").string(),
                                             (dev / "ttyS1").string(),
                                             (dev / "ttyUSB0").string(),
                                             (dev.path() / "usb" / "lp0").string(),
                                             "RAW:Balcao",
                                             "TCP:10.1.1.1:9100",
                                             a.ImpressoraCompartilhada,
                                             (os::tempFolder() / "ecf.txt").string()};
  EXPECT_EQ(p, esperado);
}

}  // namespace

namespace {

TEST(TEFConsole, SerialDialogSetsThePrintersDevice) {
  Console c;
  std::vector<std::string> erros;
  // The callback stands in for the user while the dialog is open, so its checks run before
  // ConfigurarSerial returns.
  c.f->ConfigurarSerial([&](TfrConfiguraSerial& d) {
    d.OnErro = [&](const std::exception& e) { erros.push_back(e.what()); };
    d.cmbPortaSerial()->setCurrentText("COM3");
    d.cmbBaudRate()->setCurrentText("19200");
    d.cmbHandShaking()->setCurrentIndex(2);  // RTS/CTS
    EXPECT_TRUE(d.chHardFlow()->isChecked());
    EXPECT_FALSE(d.chSoftFlow()->isChecked());
    // The handshake list and the two check boxes follow each other. Ticking soft flow and then
    // clearing hard flow must leave the list on the soft entry.
    d.chSoftFlow()->setChecked(true);
    d.chHardFlow()->setChecked(false);
    EXPECT_EQ(d.cmbHandShaking()->currentIndex(), 1);  // XON/XOFF
    // The text is no number, so it is reported through OnErro and the speed stays at 19200, as the
    // parameters below show.
    d.cmbBaudRate()->setCurrentText("rapido");
    d.done(1);
  });
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_EQ(c.f->cbPorta()->currentText().toStdString(), "COM3");
  EXPECT_EQ(c.f->ParamsSerial(),
            "BAUD=19200 DATA=8 PARITY=N STOP=1 HANDSHAKE=1 HARDFLOW=0 SOFTFLOW=1 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0");
  c.f->GravarConfiguracao();
  devices::ParametrosSerial p;
  // The saved text is parsed again to show that it can be read back into the same settings.
  p.SetParamsString(ini::IniFile(c.pasta / "TEF.ini").readString("PosPrinter", "ParamsString"));
  EXPECT_EQ(p.Baud, 19200);
  EXPECT_TRUE(p.SoftFlow());
}

}  // namespace

namespace {

TEST(TEFConsole, IncluirOffersWhatIsDueAndRefusesZero) {
  Console c;
  c.f->IrParaOperacaoTEFConsole();
  QTest::keyClicks(c.f->edValorInicial(), "12345");
  c.f->Incluir([](TFormIncluirPagamento& d) {
    // The dialog opens with form 03 and with the whole amount still due, 123,45, already filled
    // in.
    EXPECT_EQ(d.Codigo(), "03");
    EXPECT_EQ(d.edValorPago()->text().toStdString(), "123,45");
    // The field must be emptied before typing, since new digits would otherwise join the amount
    // already there.
    d.edValorPago()->clear();
    QTest::keyClicks(d.edValorPago(), "0");
    EXPECT_EQ(d.edValorPago()->text().toStdString(), "0,00");
    EXPECT_FALSE(d.btGravar()->isEnabled());
    d.edValorPago()->clear();
    QTest::keyClicks(d.edValorPago(), "2000");
    EXPECT_TRUE(d.btGravar()->isEnabled());
    d.cbFormaPagamento()->setCurrentIndex(0);  // 01 - Dinheiro
    d.btGravar()->click();
  });
  ASSERT_EQ(c.f->Venda().Pagamentos().Count(), 1);
  EXPECT_EQ(c.f->Venda().Pagamentos()[0].TipoPagamento, "01");
  // 2000 typed as cents is 20,00. With 123,45 due, the operation stays in payment.
  EXPECT_EQ(c.f->Venda().Pagamentos()[0].ValorPago, rtl::Decimal::fromInt(20));
  EXPECT_EQ(c.f->TextoStatus(), "EM PAGAMENTO");
}

}  // namespace

namespace {

// The main window's TEF menu opens the screen by name with "Operacao" and "PwOper" set
// as properties; each report sets the PayGo Web administrative operation before the call.
TEST(TEFConsole, AdmMenuPresetsChooseTheReport) {
  testing_support::TempDir pasta;
  os::setWorkFolder(pasta.path());
  ui::ScriptedService s;
  ui::ScopedService in{s};
  db::Connection conn;
  struct Caso {
    const char* pwOper;
    int esperado;
  };
  // Each case builds a new TF_TEF, so a choice made by one report cannot carry over to the next.
  for (const Caso& k : {Caso{"PWOPER_RPTDETAIL", 18}, Caso{"PWOPER_RPTSUMMARY", 21}, Caso{"PWOPER_RPTTRUNC", 17},
                        Caso{"", 32}}) {
    TF_TEF t(conn);
    t.setProperty("Operacao", "ADM");
    // For the empty case the property is not set at all, so 32 is what the screen uses when the
    // menu names no report.
    if (*k.pwOper) t.setProperty("PwOper", k.pwOper);
    t.IniciarOperacao();
    EXPECT_EQ(t.RUDaTEFD1().TEFPayGoWeb().OperacaoADM, k.esperado) << k.pwOper;
    // The operation runs to its end without any payment being entered, and the log is printed if
    // it does not.
    EXPECT_EQ(t.StatusVenda(), TStatusVenda::stsFinalizada) << t.Log();
  }
}

}  // namespace
