// The contract screen driven through its widgets: an insert that draws the number and
// builds the registration code, the delete refused while a receivable names the contract,
// the lock of another workstation, the rate adjustment's prompts, the billing run refused
// while the internet is out of reach and its steps on the one wait screen of the click.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "BaseContrato.h"
#include "access/Logado.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/modais.h"
#include "platform/testing/testing.h"
#include "platform/ui/screens.h"
#include "registry/customers/contratos/FContrato.h"
#include "registry/customers/contratos/TelasContrato.h"
#include "registry/customers/FConCliente.h"
#include "registry/customers/TelasCliente.h"
#include "app/FRConfiguracao.h"
#include "screens/Listagem.h"
#include <QApplication>
#include <QTest>

namespace {

// Opens a contract screen for each test with a fully entitled user and a fixed day, 2 March 2026.
// The host name ends in the reserved ".invalid", so it cannot resolve if a real probe is made.
class TelaContrato : public BaseContrato {
 protected:
  void SetUp() override {
    BaseContrato::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    t_ = std::make_unique<TF_Contrato>(c(), contratos::ContextoContrato{central_.params(), "internet.invalid"});
    // Months, periods and overdue dates are reckoned from this day, so the expected values below
    // do not drift with the clock.
    t_->hoje = [] { return rtl::Date{2026, 3, 2}; };
    t_->show();
  }
  void TearDown() override {
    // The screen is destroyed first, while the role and user it was opened under are still set.
    t_.reset();
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Reads the stored amount as the database writes it, "150.00", not as the screen shows it,
  // "150,00".
  std::string valor(std::int64_t k) { return campo("SELECT Valor FROM tcontrato WHERE Controle = :pC", {{"pC", k}}); }
  std::unique_ptr<TF_Contrato> t_;
};

// The customer field of an insert lists the names containing the typed text as itself:
// "%" and "_" match only themselves.
TEST_F(TelaContrato, TheCustomerFieldTakesTheTypedTextAsItself) {
  // Each name with a wildcard character has a twin that it would also match as a pattern: "A_B"
  // would find "AXB" and "100%" would find "100X".
  for (const char* nome : {"A_B", "AXB", "100%", "100X"}) cliente(nome);
  t_->BotaoInserir->click();
  ASSERT_EQ(t_->Estado(), "Inserindo");
  // Qt gives a widget the focus only inside the active window, so the window is activated before
  // setFocus.
  QApplication::setActiveWindow(t_.get());
  t_->CbCliente->setFocus();
  ASSERT_TRUE(t_->CbCliente->hasFocus());
  // Reads the list right after the text changes, so it has to be refilled at once and not after a
  // delay.
  const auto lista = [&](const char* texto) {
    t_->CbCliente->setEditText(texto);
    std::vector<std::string> n;
    for (int i = 0; i < t_->CbCliente->count(); ++i) n.push_back(t_->CbCliente->itemText(i).toStdString());
    return n;
  };
  EXPECT_EQ(lista("A_B"), std::vector<std::string>{"A_B"});
  EXPECT_EQ(lista("100%"), std::vector<std::string>{"100%"});
  // Without a wildcard character the text is matched anywhere in the name, so both twins appear.
  EXPECT_EQ(lista("100"), (std::vector<std::string>{"100%", "100X"}));
}

TEST_F(TelaContrato, AnInsertWithoutNumberDrawsTheNextAndBuildsTheRegistrationCode) {
  contrato("100,00", "2026-04-05", dinheiro_, "00004110032025");  // numbers 000041 in use
  t_->BotaoInserir->click();
  ASSERT_EQ(t_->Estado(), "Inserindo");
  const QString nome = QString::fromStdString(campo("SELECT Nome FROM tcli WHERE Controle = :pC", {{"pC", cli_}}));
  t_->CbCliente->setEditText(nome);
  // Setting the text from code does not emit editingFinished, so the signal is sent by hand, as if
  // the user had left the field. The same holds for the number below.
  emit t_->CbCliente->lineEdit()->editingFinished();
  t_->EditData->setDate(QDate(2026, 3, 7));
  emit t_->EditNumero->editingFinished();
  // The number field was left empty, so the next after 000041 is drawn.
  EXPECT_EQ(t_->EditNumero->text(), "000042");
  // The code is the six-digit number followed by the contract's date as ddmmyyyy: 000042 and
  // 07032026.
  EXPECT_EQ(t_->EditCodigoRegistro->text(), "00004207032026");
  t_->CBFrequencia->setCurrentIndex(0);
  // A combo box emits activated for a user's choice and not for setCurrentIndex, so it is emitted
  // here to have the next due date filled in.
  emit t_->CBFrequencia->activated(0);
  EXPECT_EQ(t_->EditDataProxRec->date(), QDate(2026, 4, 5));
  t_->EditValor->setText("1.234,56");
  ASSERT_GT(t_->DbVendedor->count(), 0);
  t_->DbVendedor->setCurrentIndex(0);
  // The payment type is found by its key, not its position. The key is wrapped as qlonglong to
  // compare with the data held by the items.
  t_->DbTipoPagamento->setCurrentIndex(t_->DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(dinheiro_)));
  // A five-digit number is refused and nothing is written.
  t_->EditNumero->setText("00042");
  t_->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Numero tem que ter 6 numeros.");
  // The one contract counted is the one created at the top of the test.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontrato"), "1");
  t_->EditNumero->setText("000042");
  t_->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // CONCAT_WS skips nulls, so IFNULL makes the missing last receipt date visible in the result.
  // The typed "1.234,56" must be stored as 1234.56.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Cliente, Numero, CodigoRegistro, Data, Valor, DataProxRec, IFNULL(DataUltRec, "
                  "'NULL')) FROM tcontrato WHERE Numero = '000042'"),
            std::to_string(cli_) + "|000042|00004207032026|2026-03-07|1234.56|2026-04-05|NULL");
  EXPECT_EQ(t_->Estado(), "Navegando");
  // The list writes the amount as the shop writes it.
  int linha = -1;
  // The list also holds the first contract, so the new row is sought by its number in column 3
  // instead of assuming a position.
  for (int i = 0; i < t_->DBGrid1->rowCount(); ++i)
    if (t_->DBGrid1->item(i, 3)->text() == "000042") linha = i;
  // Stops here when the row is missing, because item(-1, 9) would return a null pointer.
  ASSERT_GE(linha, 0);
  EXPECT_EQ(t_->DBGrid1->item(linha, 9)->text(), "1.234,56");
}

TEST_F(TelaContrato, AContractWithReceivablesIsNotDeletedAndALockedOneIsNotAltered) {
  const auto k = contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  const auto r = receber(0, "000900");
  // Recorrente ties the receivable to the contract, and this link is what makes the deletion
  // refuse.
  c().execute("UPDATE tcontasr SET Recorrente = :pK WHERE Controle = :pC", {{"pK", k}, {"pC", r}});
  t_->BotaoConsultar->click();
  ASSERT_EQ(t_->DBGrid1->rowCount(), 1);
  t_->DBGrid1->setCurrentCell(0, 0);
  t_->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), contratos::kContratoEmUso);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontrato"), "1");
  // The mark is written straight to the table after the list was loaded, so the screen must look
  // at the record again on the click to notice it.
  c().execute("UPDATE tcontrato SET Edit = 'A'");
  t_->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t_->Estado(), "Navegando");
}

TEST_F(TelaContrato, TheAdjustmentPromptsPresetTheRateAndRefuseAnythingButNumbers) {
  const auto k = contrato("150,00", "2026-04-05", dinheiro_, "00000110032025");
  t_->BotaoConsultar->click();
  // A rate that is not a number changes nothing.
  s_.queueAnswer(ui::Answer::Yes);
  // The queued replies are taken in the order the prompts open: the confirmation, the month, then
  // the rate.
  s_.queueInput("3");
  s_.queueInput("dez");
  t_->Aplicarreajustefrequenciamensal1->trigger();
  // The second prompt must have opened, so the refusal comes from the rate "dez" and not from the
  // valid month 3.
  ASSERT_EQ(s_.inputs().size(), 2u);
  EXPECT_EQ(s_.inputs()[0].label, "Informe o mes do aniversario do contrato (Obrigatorio)");
  EXPECT_EQ(s_.inputs()[0].preset, "4");  // the month of today + 30 days
  EXPECT_EQ(s_.inputs()[1].label, "Informe o taxa de reajuste (%)");
  EXPECT_EQ(s_.inputs()[1].preset, "4");
  EXPECT_EQ(s_.lastText(), "Taxa invalida.");
  EXPECT_EQ(valor(k), "150.00");
  // A month that is not one refuses too.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("março");
  t_->Aplicarreajustefrequenciamensal1->trigger();
  // The amount is unchanged after two refused runs, so the successful run below starts from
  // 150.00.
  EXPECT_EQ(valor(k), "150.00");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("3");
  s_.queueInput("10");
  t_->Aplicarreajustefrequenciamensal1->trigger();
  // 150.00 plus 10% is 165.00, and the summary reports the increase of 15,00. The entered month 3
  // counts, not the preset 4.
  EXPECT_EQ(valor(k), "165.00");
  EXPECT_EQ(s_.lastText(),
            "Reajuste aplicado com sucesso.\r\rQuantidade de contratos reajustados com sucesso: 1.\r\rValor total dos "
            "reajustes incrementados com sucesso: 15,00.");
}

TEST_F(TelaContrato, BillingWritesNothingWhileTheInternetOrTheCentralServerIsOutOfReach) {
  contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  t_->BotaoConsultar->click();
  std::vector<std::string> sondados;
  bool internet = false;
  // Replaces the network probe and records what was asked. Port 80 stands for the internet check
  // and follows the flag; any other port is taken as the central server and stays out of reach.
  t_->alcanca = [&](const std::string& host, int porta) {
    sondados.push_back(host + ":" + std::to_string(porta));
    return porta == 80 ? internet : false;
  };
  s_.queueAnswer(ui::Answer::Yes);
  t_->BotaoCobranca->click();
  EXPECT_TRUE(s_.shownContaining("Erro: Seu computador não esta conectado na internet."));
  internet = true;
  s_.queueAnswer(ui::Answer::Yes);
  t_->BotaoCobranca->click();
  EXPECT_TRUE(s_.shownContaining("Erro: O servidor esta off-line nesse momento, tente novamente mais tarde."));
  // The first click probes once and stops at the internet; the second probes the internet and then
  // the central server, which makes three.
  EXPECT_EQ(sondados.size(), 3u);
  EXPECT_EQ(sondados[0], "internet.invalid:80");
  // Both refusals must come before the first receivable is written.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasr"), "0");
}

TEST_F(TelaContrato, BillingShowsItsStepsAndEachContractOnTheOneWaitScreenOpenedAtTheClick) {
  contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  const auto ze = cliente("OFICINA DO ZE", "80020100");
  const auto k2 = contrato("80,00", "2026-04-05", dinheiro_, "00000210032025", "Mensal", "Indeterminada", nullptr,
                           "2025-03-09");
  // Moves the second contract to another customer, so that the wait screen has two different names
  // to show.
  c().execute("UPDATE tcontrato SET Cliente = :pZ WHERE Controle = :pK", {{"pZ", ze}, {"pK", k2}});
  t_->BotaoConsultar->click();
  t_->alcanca = [](const std::string&, int) { return true; };
  // Starts at -1, so a summary that never appeared cannot be mistaken for zero open wait screens.
  int esperasNoResumo = -1;
  // Counts the open wait screens at the moment the summary box appears, which cannot be told after
  // the click returns. rfind at position 0 tests how the text begins.
  s_.onBox = [&](const ui::Box& b) {
    if (b.text.rfind("Cobranças geradas com sucesso.", 0) == 0) esperasNoResumo = s_.openWaitScreens();
  };
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  t_->BotaoCobranca->click();
  // The callback refers to a local variable of this test, so it is removed as soon as the click is
  // done.
  s_.onBox = nullptr;
  const char* lanca = "Realizando lancamento no contas a receber aguarde...";
  // The last message appears twice, once per billed contract, after the connection check and the
  // local query.
  EXPECT_EQ(s_.waitMessages(), (std::vector<std::string>{"Verificando conexão com o servidor nuvem aguarde...",
                                                         "Consultando dados locais aguarde...", lanca, lanca}));
  EXPECT_EQ(s_.waitDetails(), (std::vector<std::string>{"CLIENTE PAGADOR   []", "OFICINA DO ZE   []"}));
  // Each pair is the contract's position and the total, so the count must be known before the
  // first one is billed.
  EXPECT_EQ(s_.waitProgress(), (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
  // The wait screen must already be closed when the summary asks for the user's attention.
  EXPECT_EQ(esperasNoResumo, 0);
  EXPECT_TRUE(s_.shownContaining("Quantidade de cobranças geradas com sucesso: 2."));
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Total ORDER BY Total) FROM tcontasr"), "80.00,100.00");
}

TEST_F(TelaContrato, TheBackupTabListsTheShownContractsFilesFromTheServer) {
  // The first folder is what the server publishes; the second keeps the certificate and key
  // outside it.
  testing_support::TempDir raiz, local;
  const std::string cert = (local.path() / "cert.pem").string(), chave = (local.path() / "key.pem").string();
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + chave +
                         " -out " + cert + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                            .c_str()),
            0);
  // The server keeps a contract's files under its six-digit number, so this folder belongs to
  // 000041 and to no other contract here.
  std::filesystem::create_directories(raiz.path() / "cli" / "000041" / "Backup");
  std::ofstream(raiz.path() / "cli" / "000041" / "Backup" / "vorlen.zip") << std::string(1500000, 'b');
  testing_support::FtpTestServer srv{raiz.path(), "loja", "s3nh@"};
  srv.offerTls(cert, chave);
  // The default bundle is shared by the whole process. It is kept here and put back at the end, so
  // later tests do not go on with the test certificate.
  const auto bundle = net::defaultCaBundle();
  net::setDefaultCaBundle(cert);
  net::FtpAccount conta{"127.0.0.1", srv.port(), "loja", "s3nh@"};
  conta.tls = true;
  // The fixture's screen was opened without an FTP account, so this test opens its own with one.
  TF_Contrato t(c(), contratos::ContextoContrato{central_.params(), "", conta});
  t.show();
  contrato("100,00", "2026-04-05", dinheiro_, "00004110032025");
  contrato("90,00", "2026-04-05", dinheiro_, "00007710032025", "Mensal", "Indeterminada", nullptr, "2025-03-09");
  t.BotaoConsultar->click();
  ASSERT_EQ(t.DBGrid1->rowCount(), 2);
  t.DBGrid1->setCurrentCell(0, 0);
  t.BotaoVisualizar->click();
  ASSERT_EQ(t.Estado(), "Visualizando");
  t.PageHistorico->setCurrentIndex(2);
  ASSERT_EQ(t.DBGridBackup->rowCount(), 1) << s_.lastText();
  EXPECT_EQ(t.DBGridBackup->item(0, 0)->text(), "vorlen.zip");
  // 1,500,000 bytes appear as 1,500: the size is in millions of bytes with three decimals, not in
  // units of 1,048,576.
  EXPECT_EQ(t.DBGridBackup->item(0, 1)->text(), "1,500");
  // The tab's caption takes the number of files found.
  EXPECT_EQ(t.PageHistorico->tabText(2), "Backup 1 Registros.");
  // A contract without a folder on the server: an empty list, the caption unchanged.
  t.BotaoVisualizar->click();
  // The click above left the view, so another row can be chosen. Row 1 is contract 000077, which
  // has no folder.
  t.DBGrid1->setCurrentCell(1, 0);
  t.BotaoVisualizar->click();
  t.PageHistorico->setCurrentIndex(2);
  EXPECT_EQ(t.DBGridBackup->rowCount(), 0);
  // The count from the contract viewed before must be gone from the caption.
  EXPECT_EQ(t.PageHistorico->tabText(2), "Backup");
  net::setDefaultCaBundle(bundle);
}

TEST_F(TelaContrato, F1PicksTheCustomerIntoTheFieldOrLooksUpTheListedContractsCustomer) {
  contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  const QString nome = QString::fromStdString(campo("SELECT Nome FROM tcli WHERE Controle = :pC", {{"pC", cli_}}));
  std::vector<std::pair<QString, QString>> abertas;  // field choice and filter text of each lookup
  // While false, the lookup is recorded and closed without a choice; the second half of the test
  // turns it on.
  bool escolhe = false;
  // Takes the place of the modal lookup. It notes the filter as it was opened, before the lines
  // below overwrite it to pick the customer by key.
  t_->mostraConsulta = [&](QDialog& d) {
    auto& l = dynamic_cast<TF_ConCliente&>(d);
    abertas.push_back({l.ComboBoxCampos->currentText(), l.EditCriterioRapido->text()});
    if (!escolhe) return;
    l.EditCriterioRapido->setText(QString::number(cli_));
    l.ComboBoxCampos->setCurrentIndex(l.ComboBoxCampos->findText("Controle"));
    l.AtualizaConsulta();
    // Confirms the row found by the refreshed query, so AtualizaConsulta has to run first.
    l.Bt2Click();
  };
  // Browsing: the lookup over the selected contract's customer key, with nobody waiting for a choice.
  t_->BotaoConsultar->click();
  ASSERT_EQ(t_->DBGrid1->rowCount(), 1);
  t_->DBGrid1->setCurrentCell(0, 0);
  QTest::keyClick(t_->DBGrid1, Qt::Key_F1);
  ASSERT_EQ(abertas.size(), 1u);
  EXPECT_EQ(abertas[0], std::make_pair(QString("Controle"), QString::number(cli_)));

  // Inserting: F1 in the customer field writes the chosen customer back and the save takes it.
  t_->BotaoInserir->click();
  ASSERT_EQ(t_->Estado(), "Inserindo");
  QApplication::setActiveWindow(t_.get());
  // The key means something else on the list, so the customer field must hold the focus for F1 to
  // write the choice back.
  t_->CbCliente->setFocus();
  ASSERT_TRUE(t_->CbCliente->hasFocus());
  t_->CbCliente->setEditText(nome.left(3));
  escolhe = true;
  QTest::keyClick(t_->CbCliente, Qt::Key_F1);
  ASSERT_EQ(abertas.size(), 2u);
  // The three letters typed so far are handed to the lookup as its filter text.
  EXPECT_EQ(abertas[1].second, nome.left(3));
  // The choice replaces the partial text with the full name.
  EXPECT_EQ(t_->CbCliente->currentText(), nome);
  t_->EditNumero->setText("000002");
  t_->EditCodigoRegistro->setText("00000210032026");
  t_->EditDataProxRec->setDate(QDate(2026, 4, 5));
  t_->EditValor->setText("80,00");
  t_->DbVendedor->setCurrentIndex(0);
  t_->DbTipoPagamento->setCurrentIndex(t_->DbTipoPagamento->findData(QVariant::fromValue<qlonglong>(dinheiro_)));
  // Moves the focus off the customer field before saving, as a click by the user would.
  t_->BotaoSalvar->setFocus();
  t_->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // What is stored is the key of the chosen customer, not merely the name shown in the field.
  EXPECT_EQ(campo("SELECT Cliente FROM tcontrato WHERE Numero = '000002'"), std::to_string(cli_));
}

TEST_F(TelaContrato, TheListPrintDescribesTheSearchAndTotalsTheListedAmounts) {
  contrato("1.234,56", "2026-03-20", dinheiro_, "00000110032025");
  contrato("100,00", "2026-03-25", dinheiro_, "00000210032025");
  // Its due date falls in the same month as the others, so the status filter alone keeps it out of
  // the list and the total.
  const auto inativo = contrato("999,00", "2026-03-21", dinheiro_, "00000310032025");
  c().execute("UPDATE tcontrato SET Ativo = 'N' WHERE Controle = :pC", {{"pC", inativo}});
  std::vector<acesso::Listagem> impressos;
  // The print hook is shared by the process and the lambda refers to a local vector, so it is
  // emptied again right after the click.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  t_->ComboBoxPeriodo->setCurrentIndex(0);
  // The options are found by their text: "V" selects by due date and "A" the active contracts,
  // which the description below spells out as "Vencimento" and "Ativo".
  t_->RGData->setCurrentIndex(t_->RGData->findText("V"));
  t_->RGStatus->setCurrentIndex(t_->RGStatus->findText("A"));
  t_->BotaoConsultar->click();
  ASSERT_EQ(t_->DBGrid1->rowCount(), 2);
  t_->BotaoImprimir->click();
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  const auto& l = impressos[0];
  EXPECT_EQ(l.titulo, "Listagem do Cadastro de Contratros");
  EXPECT_EQ(l.descricao, "Periodo: Mes atual a partir do dia 1 por data de Vencimento com Status em Ativo Campo de "
                         "consulta: Todos Pesquisáveis");
  EXPECT_EQ(l.colunas, (std::vector<std::string>{"Nome", "Frequencia", "Valor", "Prox. Rec.", "Ult. Rec.",
                                                 "Codigo Registro", "Doc", "Numero", "Data"}));
  ASSERT_EQ(l.linhas.size(), 2u);
  EXPECT_EQ(l.linhas[0][2], "1.234,56");
  EXPECT_EQ(l.linhas[0][3], "20/03/2026");
  EXPECT_EQ(l.linhas[0][5], "00000110032025");
  // 1.234,56 plus 100,00; the inactive contract's 999,00 must not be included.
  EXPECT_EQ(l.totais, std::vector<std::string>{"Total: R$ 1.334,56"});
  // The printed page carries the description line under the company's.
  const auto doc = TF_RConfiguracao(l, EmpresaRelatorio{"AUTO PECAS"}, {{2026, 3, 2}, {9, 0, 0, 0}});
  ASSERT_FALSE(doc.pages.empty());
  QString texto;
  for (const auto& b : doc.pages[0].bands)
    for (const auto& e : b.elements) texto += e->plainText() + "\n";
  EXPECT_TRUE(texto.contains(QString::fromStdString(l.descricao))) << texto.toStdString();
}

TEST_F(TelaContrato, ADoubleClickOnTheSalesTabPreviewsThatSaleAndLooseReceivablesArePainted) {
  c().execute("INSERT INTO tconfiguracao (Configuracao, Definicao) VALUES ('PintaContaReceberAvulsa', 'SIM')");
  // The fixture's screen was opened before the setting existed, so a new one replaces it. The new
  // one needs its fixed day set again.
  t_ = std::make_unique<TF_Contrato>(c(), contratos::ContextoContrato{central_.params(), "internet.invalid"});
  t_->hoje = [] { return rtl::Date{2026, 3, 2}; };
  t_->show();
  contrato("100,00", "2026-04-05", dinheiro_, "00000110032025");
  // A loose receivable due later and a written-off one that is overdue.
  receber(0, "000901", "50,00", {2026, 5, 1}, "CRA");
  // Due on 1 January, before the fixed day of 2 March, and written off by the next statement. It
  // is of the same kind as the first, so the colours can be compared.
  const auto baixada = receber(0, "000902", "60,00", {2026, 1, 1}, "CRA");
  c().execute("UPDATE tcontasr SET Baixada = '2026-02-01' WHERE Controle = :pC", {{"pC", baixada}});
  venda("000345", "250.00", {2026, 2, 10});
  venda("000346", "80.00", {2026, 2, 1});
  std::vector<QString> previstas;
  // Receives the document in place of the preview and joins the text of its pages, bands and
  // elements, so the sale can be recognised by its number.
  t_->previa = [&](report::Document d) {
    QString texto;
    for (const auto& p : d.pages)
      for (const auto& b : p.bands)
        for (const auto& e : b.elements) texto += e->plainText() + "\n";
    previstas.push_back(texto);
  };
  t_->BotaoConsultar->click();
  t_->DBGrid1->setCurrentCell(0, 0);
  t_->BotaoVisualizar->click();
  ASSERT_EQ(t_->Estado(), "Visualizando");
  ASSERT_EQ(t_->DBGridVenda->rowCount(), 2);
  // The later sale, 000345 of 10 February, is expected in the first row.
  t_->DBGridVenda->setCurrentCell(0, 0);
  emit t_->DBGridVenda->cellDoubleClicked(0, 0);
  ASSERT_EQ(previstas.size(), 1u);
  EXPECT_TRUE(previstas[0].contains("000345")) << previstas[0].toStdString();
  // The preview must cover the chosen sale alone, not the whole tab.
  EXPECT_FALSE(previstas[0].contains("000346"));
  t_->PageHistorico->setCurrentIndex(1);
  ASSERT_EQ(t_->DBGridContaR->rowCount(), 2);
  // Finds the row by the number in column 1 and returns the background of column 0. A number not
  // found gives an invalid colour, which equals neither expected one.
  const auto cor = [&](const char* numero) {
    for (int i = 0; i < 2; ++i)
      if (t_->DBGridContaR->item(i, 1)->text() == numero) return t_->DBGridContaR->item(i, 0)->background().color();
    return QColor();
  };
  EXPECT_EQ(cor("000901"), QColor(0, 191, 255));
  // The written-off receivable gets its own colour, although the setting for loose ones is on and
  // it is loose too.
  EXPECT_EQ(cor("000902"), QColor(205, 92, 92));
}

TEST_F(TelaContrato, TheScreenIsRegisteredByClassName) {
  contratos::registraTelasContrato(c(), [this] { return contratos::ContextoContrato{central_.params(), ""}; });
  // The caller owns the screen it gets by name, so the pointer deletes it at the end of the test.
  std::unique_ptr<QWidget> w(ui::createScreen("TF_Contrato"));
  EXPECT_NE(dynamic_cast<TF_Contrato*>(w.get()), nullptr);
}

// "Cadastro de Cliente" of the Cadastros menu, in the program's own composition: the
// customer registry shown modally and left with Esc frees itself when it closes, once, and
// the contract screen goes on.
TEST_F(TelaContrato, TheCustomerRegistryOfTheMenuIsFreedOnce) {
  clientes::registraTelasCliente(c(), [] { return OpcoesCliente{}; }, [] { return OpcoesConCliente{}; });
  // Answers each modal with Esc and notes its name, so the menu action returns instead of waiting
  // for a user.
  testing_support::RespondeModais responde([](QWidget* m) {
    QTest::keyClick(m, Qt::Key_Escape);
    return true;
  });
  t_->CadastrodeCliente1->trigger();
  // Opening the registry again after the first one has freed itself shows that the menu does not
  // hold on to the old window.
  t_->CadastrodeCliente1->trigger();
  EXPECT_EQ(responde.vistos, (std::vector<std::string>{"F_Cli", "F_Cli"}));
  EXPECT_TRUE(t_->isVisible());
}

}  // namespace
