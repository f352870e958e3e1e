// The company screen, the postal-code lookup writing back into the screen that opened it,
// and the state tax rates, driven through their widgets on the private database.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QToolButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "company/tests/ServidorTeste.h"

#include "access/Logado.h"
#include "company/ConsultaCadastroWeb.h"
#include "company/Empresa.h"
#include "company/FConsultaCEP.h"
#include "company/FConsultaCNPJ.h"
#include "company/FDadosEmpresa.h"
#include "platform/ui/datas.h"
#include "company/FEstado.h"
#include "company/tests/BaseEmpresa.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/ssl/tests/TokenTeste.h"
#include "lib/ConsultaCadastro.h"
#include "platform/devices/modem.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/devices/tests/ModemFalso.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt_service.h"

namespace {

class Telas : public ::testing::Test {
 protected:
  void SetUp() override {
    // Role 1 has full access and role 2 has no grant, so a test changes rights by changing
    // PapelLogado. The postal code has six characters on purpose, for the test of how the form
    // shows a malformed one.
    c().executeScript(
        "INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), (2, 'BALCAO', NULL);"
        "INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Alterar', 'TF_DadosEmpresa'),"
        " ('Botao Visualizar', 'TF_DadosEmpresa'), ('Botao Exportar Certificado', 'TF_DadosEmpresa'),"
        " ('Botao Alterar', 'TF_Estado'), ('Botao Excluir', 'TF_Estado');"
        "INSERT INTO tempresa (Controle, EmpresaRazaoSocial, Empresa, CNPJ, Estado, Cep)"
        " VALUES (1, 'AUTO PECAS SOL LTDA', 'AUTO PECAS SOL', '11222333000181', 'SP', '130151');");
    empresa::GaranteLinhasEmpresa(c());
    PapelLogado = 1;
  }
  // The role is a global, so it is put back to 0 to keep one test's rights from reaching the next.
  void TearDown() override { PapelLogado = 0; }
  db::Connection& c() { return b_.c(); }
  // Gives the first column of the first row as text. The query must return at least one row,
  // because the index is not checked.
  std::string campo(const char* sql) { return c().query(sql)[0].at(0).asString(); }

  // The order matters on the way out: members are destroyed in reverse, so in_ goes before the
  // service it refers to.
  empresa_teste::BaseEmpresa b_;
  ui::ScriptedService s_;
  ui::ScopedService in_{s_};
};

// A lookup service without a network. Postal code and company number lookups return whatever the
// test stored, ignoring their argument, while the address search throws so that the failure
// message can be checked.
struct ServicoFalso : lib::ConsultaCadastro {
  std::vector<lib::EnderecoCep> enderecos;
  std::vector<lib::EnderecoCep> BuscaPorCep(const std::string&) override { return enderecos; }
  std::vector<lib::EnderecoCep> BuscaPorLogradouro(const std::string&, const std::string&, const std::string&,
                                                   const std::string&) override {
    throw std::runtime_error("fora do ar");
  }
  std::vector<lib::MunicipioIBGE> BuscaMunicipio(const std::string&, const std::string&) override { return {}; }
  std::optional<lib::EmpresaReceita> empresa;
  // Counts the requests, so a test can prove that a registration already filled in is not asked
  // for again.
  int consultasIE = 0;
  std::optional<lib::EmpresaReceita> ConsultaCNPJ(const std::string&) override { return empresa; }
  std::optional<lib::PessoaReceita> ConsultaCPF(const std::string&, const rtl::Date&) override { return std::nullopt; }
  std::string InscricaoEstadual(const std::string&, const std::string&) override {
    ++consultasIE;
    return "123456789";
  }
};

// A message service that counts the events the screen processed and whether the window
// under test took input meanwhile.
struct TelaContada : ui::ScriptedService {
  std::atomic<int> eventos{0};
  QWidget* janela = nullptr;
  bool aceitouEntrada = false;
  void processEvents() override {
    ++eventos;
    // The window is examined at each round of events, since that is when a click could get in.
    // With janela still null the rounds are counted and nothing is examined.
    if (janela && janela->isEnabled()) aceitouEntrada = true;
  }
};

// The postal-code service and the company register on loopback, each answer 400 ms late.
struct ServicosLentos {
  empresa_teste::ServidorHttps srv;
  testing_support::TempDir d;
  empresa::ConsultaCadastroWeb web;
  ServicosLentos() {
    // The delay has to be long enough for a waiting screen to process events at least twice, which
    // the tests below demand.
    const auto devagar = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
    // The pattern accepts any path under /ws/, so the search by postal code and the one by address
    // get the same record.
    srv.servidor.Get(R"(/ws/(.*))", [=](const httplib::Request&, httplib::Response& res) {
      devagar();
      res.set_content(R"({"cep":"01310-100","logradouro":"Avenida Paulista","bairro":"Bela Vista",
        "localidade":"São Paulo","uf":"SP","ibge":"3550308"})", "application/json");
    });
    srv.servidor.Get("/captcha", [=](const httplib::Request&, httplib::Response& res) {
      devagar();
      res.set_content("IMG", "image/png");
    });
    srv.servidor.Post("/valida", [=](const httplib::Request&, httplib::Response& res) {
      devagar();
      // Each label is followed by its value, both in bold. The page carries the city and state but
      // no city code.
      res.set_content("<b>NOME EMPRESARIAL</b>\n<b>LOJA LENTA LTDA</b>\n<b>MUNICÍPIO</b>\n<b>CAMPINAS</b>\n"
                      "<b>UF</b>\n<b>SP</b>\n<b>SITUAÇÃO CADASTRAL</b>\n<b>ATIVA</b>\n",
                      "text/html");
    });
    srv.inicia();
    // Written after the server has started, since the files carry its addresses.
    std::ofstream(d / "cep.ini") << "[ENDERECOS]\nCEP=" << srv.url("/ws") << "\n";
    std::ofstream(d / "cnpj.ini") << "[ENDERECOS]\nCAPTCH=" << srv.url("/captcha") << "\nPOST=" << srv.url("/valida")
                                  << "\n";
    web.IniCep = d / "cep.ini";
    web.IniCNPJ = d / "cnpj.ini";
    web.Opcoes = srv.opcoes();
    // Answers the captcha with a fixed text, so no box opens in the middle of a timed lookup.
    web.SolicitaCaptcha = [](const std::string&) { return std::optional<std::string>("K7P2"); };
  }
};

}  // namespace

TEST_F(Telas, CompanyIsAlteredUnderItsLockAndSavedOrRefused) {
  TF_DadosEmpresa t(c());
  // A fixed date makes the registration date checked below predictable: 2026-02-01.
  t.hoje = [] { return rtl::Date{2026, 2, 1}; };
  ASSERT_EQ(t.DBGrid1->rowCount(), 1);
  EXPECT_FALSE(t.BotaoInserir->isEnabled());
  EXPECT_FALSE(t.BotaoExcluir->isEnabled());
  s_.queueAnswer(ui::Answer::Yes);  // the alteration notice
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando");
  // The company row is locked while it is altered.
  EXPECT_EQ(campo("SELECT Edit FROM tempresa"), "A");
  EXPECT_EQ(t.EditCpfCnpj->text(), "11.222.333/0001-81");
  EXPECT_EQ(t.EditCep->text(), "");  // a stored postal code of 6 characters shows nothing

  // A check that fails keeps the screen and writes nothing.
  t.EditNome->setText("AB");
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Nome ou Razão Social deve conter entre 3 e 80 digitos.");
  EXPECT_EQ(t.Estado(), "Alterando");
  EXPECT_EQ(campo("SELECT EmpresaRazaoSocial FROM tempresa"), "AUTO PECAS SOL LTDA");

  t.EditNome->setText("AUTO PECAS SOL COMERCIO LTDA");
  t.EditSMTPSenha->setText("segredo");
  t.RBSmtpNao->setChecked(true);
  t.EditSMTPServidor->setText("smtp.sol.com.br");
  // Choosing the authentication fills in the port: SSL gives 465 and SIM gives 587. The last
  // choice is the one saved, so 587 is expected in the database.
  t.CBSMTPAutenticacao->setCurrentText("SSL");
  EXPECT_EQ(t.EditSMTPPorta->text(), "465");
  t.CBSMTPAutenticacao->setCurrentText("SIM");
  EXPECT_EQ(t.EditSMTPPorta->text(), "587");
  EXPECT_EQ(t.EditSMTPSenha->echoMode(), QLineEdit::Password);
  t.RBNenhum->setChecked(true);
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(t.Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT EmpresaRazaoSocial FROM tempresa"), "AUTO PECAS SOL COMERCIO LTDA");
  EXPECT_EQ(campo("SELECT IFNULL(Edit, '') FROM tempresa"), "");  // released
  EXPECT_EQ(campo("SELECT DataCadastro FROM tempresa"), "2026-02-01");
  // The typed "segredo" must not reach the table as typed.
  EXPECT_TRUE(secrets::isSealed(campo("SELECT Senha FROM tconfigemail")));
  EXPECT_EQ(campo("SELECT Porta FROM tconfigemail"), "587");

  // Another workstation altering it meanwhile is refused.
  c().execute("UPDATE tempresa SET Edit = 'A'");
  t.BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(t.Estado(), "Navegando");
  // Closing without a logo reminds the user.
  t.reject();
  EXPECT_EQ(s_.lastText(), "Cadastre seu logotipo em Dados de sua Empresa.");
  EXPECT_EQ(s_.boxes().back().box.caption, "Informação do Sistema");
}

// Altering by keys: F3 and Enter on the program's own notice leave a field of the form
// focused, the birth date can be emptied and saved empty, and the company number typed in
// digits is masked on leaving it.
TEST_F(Telas, TheCompanyFormIsWorkedByKeysAfterF3) {
  TF_DadosEmpresa t(c());
  t.resize(1366, 768);
  t.show();
  t.activateWindow();
  // Keys and focus go to the active window, so the rest would mean nothing if this one never
  // became active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
  {
    // The alteration notice as the program shows it, answered by Enter.
    ui::QtService qt;
    // The real service replaces the scripted one inside this block, because what is tested is
    // where the focus goes after a true modal box closes.
    ui::ScopedService real(qt);
    QTimer caixa;
    // The key press below does not return while the notice is open, so the timer has to be running
    // beforehand. It stops itself before sending Enter, which is therefore sent once.
    QObject::connect(&caixa, &QTimer::timeout, [&] {
      if (QWidget* m = QApplication::activeModalWidget()) {
        caixa.stop();
        QTest::keyClick(m, Qt::Key_Return);
      }
    });
    caixa.start(10);
    QTest::keyClick(&t, Qt::Key_F3);
  }
  ASSERT_EQ(t.Estado(), "Alterando");
  // The focus may come back only after further events, so up to one second is allowed for it.
  QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }, 1000);
  QWidget* foco = QApplication::focusWidget();
  ASSERT_NE(foco, nullptr) << "nothing focused after F3";
  EXPECT_TRUE(t.PaginaEdits->isAncestorOf(foco)) << foco->objectName().toStdString();

  t.EditCpfCnpj->setFocus();
  t.EditCpfCnpj->clear();
  QTest::keyClicks(t.EditCpfCnpj, "11222333000181");
  // Moving the focus to another field is what applies the mask to the number.
  t.EditNome->setFocus();
  EXPECT_EQ(t.EditCpfCnpj->text(), "11.222.333/0001-81");

  t.EditDataNasc->setFocus();
  // Delete empties the date and the eight digits are then read as day, month and year: 03052001 is
  // 3 May 2001.
  QTest::keyClick(t.EditDataNasc, Qt::Key_Delete);
  QTest::keyClicks(t.EditDataNasc, "03052001");
  EXPECT_EQ(t.EditDataNasc->date(), QDate(2001, 5, 3));
  QTest::keyClick(t.EditDataNasc, Qt::Key_Delete);
  EXPECT_EQ(t.EditDataNasc->text().trimmed(), "");
  s_.clear();
  t.BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");

  // A second screen reads the row again, so the check covers what was stored and not what the
  // first form still held.
  TF_DadosEmpresa reaberta(c());
  reaberta.show();
  s_.queueAnswer(ui::Answer::Yes);
  reaberta.BotaoAlterar->click();
  ASSERT_EQ(reaberta.Estado(), "Alterando");
  EXPECT_EQ(reaberta.EditDataNasc->text().trimmed(), "");
  // An emptied date is held as the special value DataVazia() while the field shows blank text, so
  // both are checked.
  EXPECT_EQ(reaberta.EditDataNasc->date(), ui::DataVazia());
}

// At the shop's 1366 x 768 the company form scrolls down, never sideways: every group
// fits the width the window gives it.
TEST_F(Telas, TheCompanyFormNeverScrollsSidewaysAtTheShopsScreen) {
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);  // the alteration notice
  t.BotaoAlterar->click();
  ASSERT_EQ(t.Estado(), "Alterando");
  t.resize(1366, 768);
  t.show();
  // The layout has to settle at the new size before the scroll bar's range means anything.
  QApplication::processEvents();
  auto* area = t.PanelPrincipal->findChild<QScrollArea*>();
  ASSERT_TRUE(area);
  // Collected for the failure message alone: the title and minimum width of each group show which
  // one is too wide.
  std::string largos;
  for (auto* g : area->widget()->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
    largos += g->title().toStdString() + ": " + std::to_string(g->minimumSizeHint().width()) + "\n";
  // A maximum of 0 means there is nothing to scroll to sideways.
  EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "viewport " << area->viewport()->width() << "\n" << largos;
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoCancelar->click();
}

TEST_F(Telas, CertificateStoredFromItsFileAndExportedOnlyWithItsRight) {
  fiscal_teste::CertificadosTeste certs;
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  t.RBA1->setChecked(true);
  // The form is not shown in this test, so isVisible() would be false for every field. isVisibleTo
  // tells whether the field would appear if the form did.
  EXPECT_TRUE(t.EditSenhaCertificado->isVisibleTo(&t));
  EXPECT_FALSE(t.EditNumeroSerie->isVisibleTo(&t));
  t.escolheCertificado = [&] { return QString::fromStdString(certs.pfx); };
  t.BotaoProcurarCertificado->click();
  EXPECT_EQ(t.EditNomeCertificado->text().toStdString(), std::filesystem::path(certs.pfx).filename().string());
  t.EditSenhaCertificado->setText(QString::fromStdString(certs.senha));
  t.BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT Modelo FROM tcertificadodigital"), "A1");
  // The expiry date is not typed anywhere; it has to be read from the certificate opened with its
  // password.
  EXPECT_FALSE(c().query("SELECT DataValidade FROM tcertificadodigital")[0]["DataValidade"].isNull());

  // Reopened, the stored certificate is kept without searching the file again.
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  // The password comes back readable in the field, so the save that follows can reopen the stored
  // certificate without the file.
  EXPECT_EQ(t.EditSenhaCertificado->text().toStdString(), certs.senha);
  t.BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");

  // Export: refused for a role without the right, written where the user chose otherwise.
  testing_support::TempDir d;
  const QString destino = QString::fromStdString((d / "copia.pfx").string());
  QString proposto;
  t.escolheDestinoCertificado = [&](const QString& p) {
    proposto = p;
    return destino;
  };
  // The role changes while the screen is already open, which shows that the right is examined at
  // the click and not when the screen is created.
  PapelLogado = 2;
  t.BotaoExportarCertificado->click();
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_FALSE(std::filesystem::exists(d / "copia.pfx"));
  PapelLogado = 1;
  t.BotaoExportarCertificado->click();
  EXPECT_EQ(s_.lastText(), "Parabens certificado exportado com sucesso.");
  std::ifstream a(certs.pfx, std::ios::binary), b(d / "copia.pfx", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
  // The name proposed is that of the stored certificate without its extension.
  EXPECT_EQ(proposto.toStdString(), std::filesystem::path(certs.pfx).stem().string());
}

TEST_F(Telas, AnA3CertificateIsPickedFromTheTokensOfTheSystem) {
  // A token registered with the system, found through the default PKCS#11 module.
  fiscal_teste::TokenTeste token;
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  t.RBA3->setChecked(true);
  EXPECT_TRUE(t.BotaoProcurarCertificado->isEnabled());
  EXPECT_TRUE(t.EditNumeroSerie->isVisibleTo(&t));
  // One token is registered, so the list ends at 1 and "2" falls just outside it.
  s_.queueInput(std::string("2"));  // not in the list
  t.BotaoProcurarCertificado->click();
  EXPECT_EQ(s_.lastText(), "Escolha um dos números da lista.");
  ASSERT_FALSE(s_.inputs().empty());
  const std::string lista = s_.inputs().back().label;
  EXPECT_NE(lista.find("1 - " + token.certs.razao + " (" + token.serie + "), vence "), std::string::npos) << lista;
  // A wrong choice leaves the serial number as it was, empty, and the search can be repeated.
  EXPECT_TRUE(t.EditNumeroSerie->text().isEmpty());
  s_.queueInput(std::string("1"));
  t.BotaoProcurarCertificado->click();
  EXPECT_EQ(t.EditNumeroSerie->text().toStdString(), token.serie);
  t.BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT Modelo FROM tcertificadodigital"), "A3");
  EXPECT_EQ(campo("SELECT NumeroSerie FROM tcertificadodigital"), token.serie);
  // The expiry read from the token, as for an A1 certificate.
  EXPECT_FALSE(c().query("SELECT DataValidade FROM tcertificadodigital")[0]["DataValidade"].isNull());
}

TEST_F(Telas, PostalCodeLookupWritesIntoTheScreenThatOpenedIt) {
  ServicoFalso servico;
  // The service is shared by the whole program. The previous one is kept and put back at the end,
  // because this one is a local object and the pointer to it would outlive it.
  auto* anterior = lib::DefineServicoConsultaCadastro(&servico);
  // The first record has a complement that describes a side of the street and a district of 45
  // characters, 5 more than the form keeps. The second has a complement that is part of the
  // address.
  servico.enderecos = {{"01310100", "", "Avenida Paulista", "lado par", std::string(45, 'B'), "São Paulo", "SP", "3550308"},
                       {"01310200", "", "Avenida Paulista", "apto 12", "Bela Vista", "São Paulo", "SP", "3550308"}};
  TF_DadosEmpresa empresaTela(c());
  {
    TF_ConsultaCEP l(&empresaTela);
    l.EditCEP->setText("01310-100");
    l.BuscarCEP();
    ASSERT_EQ(l.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(l.ListView1->topLevelItem(0)->text(0), "01310-100");
    EXPECT_EQ(l.ListView1->topLevelItem(0)->text(1), "Avenida Paulista lado par");
    // The test selects no row here, and the first one is written.
    ASSERT_TRUE(l.EscreveEscolhido());
    EXPECT_EQ(empresaTela.EditCep->text(), "01310-100");
    EXPECT_EQ(empresaTela.EditEndereco->text(), "Avenida Paulista");  // "lado ..." is not copied
    // 45 characters come in and the field ends up with 40.
    EXPECT_EQ(empresaTela.EditBairro->text(), QString(40, 'B'));
    EXPECT_EQ(empresaTela.EditCodMunicipio->text(), "3550308");
  }
  {
    TF_ConsultaCEP l(&empresaTela);
    l.BuscarCEP();
    l.ListView1->setCurrentItem(l.ListView1->topLevelItem(1));
    ASSERT_TRUE(l.EscreveEscolhido());
    EXPECT_EQ(empresaTela.EditEndereco->text(), "Avenida Paulista apto 12");
  }
  {
    // Opened from the main window (no caller with address fields): listed, nothing written.
    TF_ConsultaCEP l;
    l.BuscarCEP();
    EXPECT_FALSE(l.EscreveEscolhido());
    l.BuscarLogradouro();
    EXPECT_NE(s_.lastText().find("Ésta consulta publica pelo Logradouro esta fora do ar nesse momento."),
              std::string::npos);
    EXPECT_NE(s_.lastText().find("fora do ar"), std::string::npos);
    // An empty answer is different from a failure: the service worked and found nothing, so the
    // message asks the user to check the data.
    servico.enderecos.clear();
    l.BuscarCEP();
    EXPECT_EQ(s_.lastText(), "Cep ou endereço não localizado, confira os dados digitado e tente novamente.");
  }
  lib::DefineServicoConsultaCadastro(anterior);
}

TEST_F(Telas, StateRatesAreSeededCheckedAndKeptWhileInUse) {
  {
    TF_Estado t(c());
    // Opening the screen on the empty table creates the 27 rows. The checks at positions 0, 19 and
    // 26 sample the beginning, the later part and the end of the order.
    ASSERT_EQ(t.DBGrid1->rowCount(), 27);
    const auto ordem = c().query("SELECT Estado FROM testado ORDER BY Controle");
    EXPECT_EQ(ordem[0]["Estado"].asString(), "AC");
    EXPECT_EQ(ordem[19]["Estado"].asString(), "RS");
    EXPECT_EQ(ordem[26]["Estado"].asString(), "TO");
    // The blank row after a command stores nothing.
    t.Icms->setText("18");
    t.BitBtn1->click();
    EXPECT_EQ(s_.lastText(), "Selecione o estado antes de gravar as aliquotas.");
    int sp = -1;
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i)
      if (t.DBGrid1->item(i, 1)->text() == "SP") sp = i;
    // The grid row is found by its text and then made current; the index is used again further
    // down for the delete.
    t.Vai(sp);
    EXPECT_EQ(t.EditEstado->text(), "SP");
    t.Icms->setText("18");
    // The decimal comma is accepted and "12,5" is stored as 12.50.
    t.Icms1->setText("12,5");
    // One rate above 100 refuses the whole row: Icms stays NULL although its 18 is valid.
    t.FCP->setText("101");
    t.BitBtn1->click();
    EXPECT_NE(s_.lastText().find("Aliquota inválida"), std::string::npos);
    EXPECT_TRUE(c().query("SELECT Icms FROM testado WHERE Estado = 'SP'")[0]["Icms"].isNull());
    t.FCP->setText("2");
    t.BitBtn1->click();
    EXPECT_EQ(campo("SELECT CONCAT_WS(' ', Icms, Icms1, FCP) FROM testado WHERE Estado = 'SP'"), "18.00 12.50 2.00");
    EXPECT_EQ(t.EditEstado->text(), "");  // a new blank row is current
    EXPECT_EQ(campo("SELECT COUNT(*) FROM testado WHERE Estado IS NULL"), "0");

    // SP is the company's state: not deleted. RJ is deleted after the question.
    t.Vai(sp);
    // The question is answered Yes and the delete still does not happen, so the refusal comes from
    // the use of the state and not from the user.
    s_.queueAnswer(ui::Answer::Yes);
    t.BitBtn4->click();
    EXPECT_EQ(s_.lastText(), "Este estado esta em uso no cadastro e não pode ser excluido.");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM testado WHERE Estado = 'SP'"), "1");
    for (int i = 0; i < t.DBGrid1->rowCount(); ++i)
      if (t.DBGrid1->item(i, 1)->text() == "RJ") t.Vai(i);
    s_.queueAnswer(ui::Answer::Yes);
    t.BitBtn4->click();
    // 27 rows less RJ; the refused delete of SP did not count.
    EXPECT_EQ(campo("SELECT COUNT(*) FROM testado"), "26");
  }
  // A table with rows gets nothing added, even with states missing.
  TF_Estado outra(c());
  // The seeding looks for an empty table and not for missing states, so RJ stays deleted: 26 rows
  // and not 27.
  EXPECT_EQ(outra.DBGrid1->rowCount(), 26);
}

TEST_F(Telas, CompanyNumberLookupFillsTheScreen) {
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Configurações Diversas', "
              "'ConsultaCNPJMecanismo', '2')");
  ServicoFalso servico;
  auto* anterior = lib::DefineServicoConsultaCadastro(&servico);
  lib::EmpresaReceita r;
  r.nome = "LOJA NOVA LTDA";
  r.abertura = {2001, 3, 5};
  r.fantasia = "LOJA NOVA";
  r.logradouro = "R DAS OFICINAS";
  r.numero = "100";
  r.complemento = "****";
  r.bairro = std::string(45, 'C');
  r.cidade = "CAMPINAS";
  r.uf = "SP";
  r.cep = "13015-100";
  // Two numbers in one text are split at the slash and lose their spaces: the first goes to
  // EditTelefone as "(19)3333-4444" and the second to EditTelefone2.
  r.telefone = "(19) 3333-4444 / (19) 5555-6666";
  r.situacao = "ATIVA";
  servico.empresa = r;
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  t.EditCompl->setText("SALA 2");
  // The registration is asked for when its field is empty, so it is cleared to make the first
  // request happen.
  t.EditRgInscEst->clear();
  t.SBCpfCnpj->click();
  EXPECT_EQ(t.EditNome->text(), "LOJA NOVA LTDA");
  EXPECT_EQ(t.EditDataNasc->date(), QDate(2001, 3, 5));
  EXPECT_EQ(t.EditCompl->text(), "SALA 2");  // "****" leaves the complement
  EXPECT_EQ(t.EditBairro->text(), QString(40, 'C'));
  EXPECT_EQ(t.EditTelefone->text(), "(19)3333-4444");
  EXPECT_EQ(t.EditTelefone2->text(), "(19)5555-6666");
  EXPECT_EQ(t.EditRgInscEst->text(), "123456789");
  EXPECT_EQ(servico.consultasIE, 1);

  // A filled registration is never asked again; one mobile number fills the first mobile.
  servico.empresa->telefone = "(19) 9.8888-7777";
  // Emptied so that a mobile number put in the wrong field would show in the check below.
  t.EditTelefone->clear();
  t.SBCpfCnpj->click();
  EXPECT_EQ(servico.consultasIE, 1);
  EXPECT_EQ(t.EditCelular->text(), "(19)9.8888-7777");
  EXPECT_EQ(t.EditTelefone->text(), "");

  // A closed company asks; No cancels the alteration.
  servico.empresa->situacao = "BAIXADA";
  t.SBCpfCnpj->click();
  EXPECT_EQ(s_.lastText(), "CNPJ consta como baixado na receita federal, deseja consinuar mesmo assim?");
  EXPECT_EQ(t.Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT EmpresaRazaoSocial FROM tempresa"), "AUTO PECAS SOL LTDA");

  // Twelve digits do nothing.
  servico.consultasIE = 0;
  t.EditCpfCnpj->setText("112223330001");
  // The count is taken before the click because the list still holds earlier boxes; an unchanged
  // size proves that nothing was shown.
  const auto caixas = s_.boxes().size();
  t.SBCpfCnpj->click();
  EXPECT_EQ(s_.boxes().size(), caixas);
  lib::DefineServicoConsultaCadastro(anterior);
}

TEST_F(Telas, LogosUpTo64000BytesAreTaken) {
  testing_support::TempDir d;
  // Makes a real image and pads it with zeros up to the exact size asked for. The size must not be
  // below that of the encoded image, or the padding length would be negative.
  auto jpeg = [&](const char* nome, int tamanho) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    b.append(QByteArray(tamanho - b.size(), '\0'));  // trailing bytes after the image end
    std::ofstream((d / nome).string(), std::ios::binary).write(b.constData(), b.size());
    return QString::fromStdString((d / nome).string());
  };
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  // 64001 and 64000 bytes stand on either side of the limit, which is counted in thousands: 64000
  // and not 65536.
  t.carregaLogo(jpeg("grande.jpg", 64001), false);
  EXPECT_NE(s_.lastText().find("Tamanho da imagem excedeu o permitido que é de 64Kb."), std::string::npos);
  t.carregaLogo(jpeg("certo.jpg", 64000), false);
  t.BotaoSalvar->click();
  ASSERT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  // LENGTH counts bytes, so the logo was stored as the file had it, padding included, and not
  // encoded again.
  EXPECT_EQ(c().query("SELECT LENGTH(Logotipo) AS n FROM tempresa")[0]["n"].asInt(), 64000);
}

TEST_F(Telas, ModemIsActivatedTestedAndDeactivatedFromTheScreen) {
  testing_support::ModemFalso f;
  std::string creg = "2";
  // creg is captured by reference, so changing it later in the test changes what the modem answers
  // from then on.
  f.responde = [&](const std::string& cmd) { return testing_support::RespostaModem(cmd, creg); };
  TF_DadosEmpresa t(c());
  t.portasSeriais = [&] { return QStringList{QString::fromStdString(f.escravo)}; };
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  EXPECT_EQ(t.BotaoModemAtivar->text(), "Ativar");
  EXPECT_FALSE(t.BotaoModemTestar->isEnabled());
  // Index 0 counts as no model chosen.
  t.CBModemModelo->setCurrentIndex(0);
  t.BotaoModemAtivar->click();
  EXPECT_EQ(s_.lastText(), "O Modelo tem que ser preenchido.");
  t.CBModemModelo->setCurrentIndex(3);
  t.CBModemPorta->setEditable(true);
  // "COM" without a number is treated as a port left empty.
  t.CBModemPorta->setEditText("COM");
  t.BotaoModemAtivar->click();
  EXPECT_EQ(s_.lastText(), "A Porta tem que ser preenchida.");
  t.CBModemPorta->setEditText(QString::fromStdString(f.escravo));
  t.BotaoModemAtivar->click();
  EXPECT_EQ(s_.lastText(), "Modem ativado com sucesso.");
  EXPECT_EQ(t.BotaoModemAtivar->text(), "Desativar");
  EXPECT_TRUE(t.BotaoModemTestar->isEnabled());

  t.BotaoModemTestar->click();  // still searching for a network
  EXPECT_NE(s_.lastText().find("Erro: Sincronismo = Buscando rede..."), std::string::npos);
  creg = "1";
  // Seven digits are refused; the eleven of the next attempt are accepted and shown as
  // (11)9.9999-9999 in the wait message.
  s_.queueInput(std::string("1199999"));
  t.BotaoModemTestar->click();
  EXPECT_EQ(s_.lastText(), "Numero de celular invalido.");
  s_.queueInput(std::string("11999999999"));
  t.BotaoModemTestar->click();
  // The index shown is taken from the modem's last reply, "+CMGS: 17".
  EXPECT_EQ(s_.lastText(), "Mensagem envida com sucesso.\n\nIndice: 17\n\nUltima resposta: +CMGS: 17\r\n\r\nOK");
  EXPECT_EQ(f.recebidos().back(), t.textoSmsTeste);
  EXPECT_NE(std::find(s_.waitMessages().begin(), s_.waitMessages().end(), "Enviando SMS para (11)9.9999-9999 Aguarde..."),
            s_.waitMessages().end());

  t.BotaoModemAtivar->click();
  EXPECT_EQ(s_.lastText(), "Modem desativado com sucesso.");
  EXPECT_FALSE(devices::ModemSMS().Ativo());
  EXPECT_FALSE(t.BotaoModemTestar->isEnabled());
  // The choice is saved with the company.
  t.BotaoSalvar->click();
  // The model is saved as its position in the list, 3, beside the port that was typed.
  EXPECT_EQ(campo("SELECT CONCAT_WS(' ', Modelo, Porta) FROM tmodem"), "3 " + f.escravo);
}

TEST_F(Telas, TestMailGoesThroughTheTypedAccount) {
  // The port field takes three digits, so the server listens on a free three-digit port.
  std::unique_ptr<testing_support::SmtpTestServer> servidor;
  // The server's constructor throws when it cannot take a port, and the loop goes on to the next,
  // from 600 to 999. Many systems restrict ports below 1024 to privileged users; if none can be
  // opened, the assertion after the loop stops the test.
  for (int p = 600; p < 1000 && !servidor; ++p) {
    try {
      servidor = std::make_unique<testing_support::SmtpTestServer>("loja@sol.com.br", "s3nha", p);
    } catch (const std::runtime_error&) {
    }
  }
  ASSERT_TRUE(servidor);
  auto& smtp = *servidor;
  TF_DadosEmpresa t(c());
  s_.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  t.RBSmtpNao->setChecked(true);
  t.EditSMTPServidor->setText("127.0.0.1");
  t.EditSMTPUsuario->setText("loja@sol.com.br");
  t.EditSMTPSenha->setText("s3nha");
  t.CBSMTPAutenticacao->setCurrentText("NAO");
  t.EditSMTPPorta->setText(QString::number(smtp.port()));
  // Answers the box that asks for the recipient; it is queued again below because each answer is
  // used once.
  s_.queueInput(std::string("dono@sol.com.br"));
  t.BotaoTestarEmail->click();
  EXPECT_EQ(s_.lastText(), "E-mail enviado com sucesso.");
  ASSERT_EQ(smtp.mails().size(), 1u);
  EXPECT_EQ(smtp.mails()[0].to, (std::vector<std::string>{"<dono@sol.com.br>"}));
  // A refused account is a failure, never shown as sent.
  t.EditSMTPSenha->setText("errada");
  s_.queueInput(std::string("dono@sol.com.br"));
  t.BotaoTestarEmail->click();
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de enviar e-mail teste."), std::string::npos);
  // The count stays at one, so the wrong password was refused before a message was accepted.
  EXPECT_EQ(smtp.mails().size(), 1u);
}

TEST_F(Telas, PostalCodeLookupKeepsTheScreenAliveWhileTheServiceAnswers) {
  ServicosLentos lentos;
  auto* anterior = lib::DefineServicoConsultaCadastro(&lentos.web);
  TelaContada tela;
  // Takes the place of the fixture's scripted service until the test ends, so boxes and wait
  // messages are read from tela and not from s_.
  ui::ScopedService in(tela);
  TF_DadosEmpresa empresaTela(c());
  struct Caso {
    const char* busca;
    // A pointer to the method lets both searches go through the same checks.
    void (TF_ConsultaCEP::*botao)();
    const char* espera;
  };
  for (const Caso& k : {Caso{"por CEP", &TF_ConsultaCEP::BuscarCEP, "Consultando CEP aguarde..."},
                        Caso{"por logradouro", &TF_ConsultaCEP::BuscarLogradouro, "Consultando endereço aguarde..."}}) {
    SCOPED_TRACE(k.busca);
    TF_ConsultaCEP l(&empresaTela);
    l.EditCEP->setText("01310-100");
    l.EditEstado->setText("SP");
    l.EditCidade->setText("SAO PAULO");
    l.EditEndereco->setText("AVENIDA PAULISTA");
    // The counters start again for each search; otherwise the events of the first would satisfy
    // the check of the second.
    tela.eventos = 0;
    tela.clear();
    tela.janela = &l;
    (l.*k.botao)();
    EXPECT_GE(tela.eventos.load(), 2);  // events went on while the answer was awaited
    // The window stayed disabled through the wait, so a second click could not start another
    // search, and the next check shows it enabled again.
    EXPECT_FALSE(tela.aceitouEntrada);
    EXPECT_TRUE(l.isEnabled());
    EXPECT_EQ(tela.waitMessages(), std::vector<std::string>{k.espera});
    EXPECT_EQ(tela.openWaitScreens(), 0);
    EXPECT_TRUE(tela.boxes().empty());
    ASSERT_EQ(l.ListView1->topLevelItemCount(), 1);
    ASSERT_TRUE(l.EscreveEscolhido());
    EXPECT_EQ(empresaTela.EditCep->text(), "01310-100");
    EXPECT_EQ(empresaTela.EditEndereco->text(), "Avenida Paulista");
    EXPECT_EQ(empresaTela.EditCodMunicipio->text(), "3550308");
  }
  lib::DefineServicoConsultaCadastro(anterior);
}

// The lookup's number as typed: digits, or the letters of an alphanumeric CNPJ (raised to
// capitals) in its first twelve places; the two check digits are digits only.
TEST(TelaConsultaCNPJ, MascaraAceitaCNPJAlfanumerico) {
  const struct {
    const char* digitado;
    const char* texto;
  } casos[] = {
      {"11222333000181", "11.222.333/0001-81"},
      {"12ABC34501DE35", "12.ABC.345/01DE-35"},
      {"12abc34501de35", "12.ABC.345/01DE-35"},
      {"12ABC34501DEAB", "12.ABC.345/01DE-"},  // letters refused in the check digits
  };
  for (const auto& k : casos) {
    TF_ConsultaCNPJ l;
    l.EditCNPJ->setFocus();
    // Typing begins at the cursor, so it is placed at the first position of the mask. Keys are
    // used because a letter is accepted or refused place by place.
    l.EditCNPJ->setCursorPosition(0);
    QTest::keyClicks(l.EditCNPJ, k.digitado);
    EXPECT_EQ(l.EditCNPJ->text().toStdString(), k.texto) << k.digitado;
  }
}

TEST_F(Telas, RegisterLookupKeepsTheScreenAliveWhileTheRegisterAnswers) {
  ServicosLentos lentos;
  TelaContada tela;
  ui::ScopedService in(tela);
  TF_ConsultaCNPJ l;
  // This screen has its own lookup component, so it is pointed at the loopback files directly and
  // not through DefineServicoConsultaCadastro.
  l.RUDaConsultaCNPJ1.IniServicos = lentos.d / "cnpj.ini";
  l.RUDaConsultaCNPJ1.Opcoes = lentos.srv.opcoes();
  l.CkNaoFecha->setChecked(true);
  tela.janela = &l;
  l.NovoCaptcha();
  EXPECT_GE(tela.eventos.load(), 2);  // events went on while the captcha was awaited
  EXPECT_TRUE(tela.boxes().empty());
  l.EditCNPJ->setText("11222333000181");
  l.EditCaptcha->setText("K7P2");
  // Reset after the captcha, so the events counted next belong to the lookup alone.
  tela.eventos = 0;
  l.Consultar();
  EXPECT_GE(tela.eventos.load(), 2);
  // The exact list also proves the order: the captcha is loaded first and the lookup waits once.
  EXPECT_EQ(tela.waitMessages(),
            (std::vector<std::string>{"Carregando captcha aguarde...", "Consultando CNPJ aguarde..."}));
  EXPECT_EQ(tela.openWaitScreens(), 0);
  EXPECT_TRUE(tela.boxes().empty());
  EXPECT_FALSE(tela.aceitouEntrada);
  EXPECT_TRUE(l.isEnabled());
  EXPECT_EQ(l.EditRazaoSocial->text(), "LOJA LENTA LTDA");
  EXPECT_EQ(l.EditSituacao->text(), "ATIVA");
}

TEST_F(Telas, CompanyNumberLookupKeepsTheScreenAliveWhileTheRegisterAnswers) {
  c().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Configurações Diversas', "
              "'ConsultaCNPJMecanismo', '2')");
  ServicosLentos lentos;
  auto* anterior = lib::DefineServicoConsultaCadastro(&lentos.web);
  TelaContada tela;
  ui::ScopedService in(tela);
  TF_DadosEmpresa t(c());
  // Queued on tela because it is now the installed service; an answer queued on s_ would not be
  // used.
  tela.queueAnswer(ui::Answer::Yes);
  t.BotaoAlterar->click();
  // With the registration already filled in, no request is made for it; the loopback server has no
  // page that would answer one.
  t.EditRgInscEst->setText("110042490114");
  tela.eventos = 0;
  // Set after the alteration has begun, so the window is watched during the lookup alone.
  tela.janela = &t;
  t.SBCpfCnpj->click();
  // Two rounds for each of the two slow answers, one after the other.
  EXPECT_GE(tela.eventos.load(), 4);  // events went on while the captcha and the form were awaited
  EXPECT_FALSE(tela.aceitouEntrada);
  EXPECT_TRUE(t.isEnabled());
  EXPECT_NE(std::find(tela.waitMessages().begin(), tela.waitMessages().end(), "Consultando CNPJ aguarde..."),
            tela.waitMessages().end());
  EXPECT_EQ(tela.openWaitScreens(), 0);
  EXPECT_EQ(t.EditNome->text(), "LOJA LENTA LTDA");
  EXPECT_EQ(t.EditCidade->text(), "CAMPINAS");
  // The register's page gives no city code, so it has to be found from the city and state, here
  // CAMPINAS and SP.
  EXPECT_EQ(t.EditCodMunicipio->text(), "3509502");
  lib::DefineServicoConsultaCadastro(anterior);
}
