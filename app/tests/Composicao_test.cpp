#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "access/Logado.h"
#include "screens/CadastroPadrao.h"
#include "app/Composicao.h"
#include "app/FPrincipal.h"
#include "app/ListaTabelas.h"
#include "app/DmBase.h"
#include "app/FConfiguracao.h"
#include "app/FGeral.h"
#include "access/CatalogoFuncoes.h"
#include "jobs/IniciaTarefa.h"
#include "app/Logotipos.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "lib/ImpressoraExtratoFiscal.h"
#include "lib/LogotipoFiscal.h"
#include "company/TabelasEmpresa.h"
#include "jobs/TarefasBackup.h"
#include "lib/FazBackup.h"
#include "lib/core_tables.h"
#include "lib/system_helpers.h"
#include "platform/ui/qt_service.h"
#include "lib/ArquivosNuvem.h"
#include "lib/AssinaturaPacote.h"
#include "lib/tests/chaves_teste.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/net/transfer.h"
#include "platform/db/schema.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "sales/FFrenteCaixa.h"

namespace {

using testing_support::TestDatabase;

// The start-up's update step when this installation has no update server: the failure is
// shown and the start ends, so an older program never works on a newer database.
TEST(Composicao, UpdateAtStartWithoutServerIsShownAndEndsTheStart) {
  unsetenv("VORLEN_ATUALIZACAO_FTP_HOST");
  ui::ScriptedService s;
  ui::ScopedService in(s);
  TDm_Base dm;
  app::Componentes c;
  app::LigaDataModule(dm, c);
  ASSERT_TRUE(dm.ExecutaAtualizacao);
  dm.VersaoSistemaOnLine = "9.9.9.9";
  EXPECT_TRUE(dm.ExecutaAtualizacao(dm));
  EXPECT_TRUE(s.shownContaining("Ação: Tentativa de atualizar o sistema.")) << s.lastText();
}

// A reference script of the upgrade comes only from the maker's server; with the server
// down the download fails, so the upgrade step is not run.
TEST(Composicao, ReferenceScriptWithServerDownFails) {
  setenv("VORLEN_FTP_HOST", "127.0.0.1", 1);
  setenv("VORLEN_FTP_PORTA", "1", 1);
  TDm_Base dm;
  app::Componentes c;
  app::LigaDataModule(dm, c);
  ASSERT_TRUE(dm.BaixaScript);
  EXPECT_ANY_THROW(dm.BaixaScript("cidades.sql"));
  unsetenv("VORLEN_FTP_HOST");
  unsetenv("VORLEN_FTP_PORTA");
}


// A reference script runs only with the list of scripts signed by the update key and a
// file that has the list's checksum; the checksum never comes from the download itself.
TEST(Composicao, ReferenceScriptsNeedTheSignedList) {
  testing_support::TempDir servidor, chaves, temp;
  std::filesystem::create_directories(servidor / "down");
  testing_support::GeraChavesAssinatura(chaves.path(), "editor");
  testing_support::GeraChavesAssinatura(chaves.path(), "intruso");
  testing_support::FtpTestServer ftp(servidor.path(), "vorlen", "ftp-senha");
  // The maker's server speaks TLS, with a certificate this workstation trusts.
  const std::string cert = (chaves / "ftp.pem").string(), chaveFtp = (chaves / "ftp.key").string();
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + chaveFtp +
                         " -out " + cert + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                            .c_str()),
            0);
  ftp.offerTls(cert, chaveFtp);
  const auto bundleAntes = net::defaultCaBundle();
  net::setDefaultCaBundle(cert);
  setenv("VORLEN_FTP_HOST", "127.0.0.1", 1);
  setenv("VORLEN_FTP_PORTA", std::to_string(ftp.port()).c_str(), 1);
  setenv("VORLEN_FTP_USUARIO", "vorlen", 1);
  setenv("VORLEN_FTP_SENHA", "ftp-senha", 1);
  setenv("VORLEN_ATUALIZACAO_CHAVE_PUBLICA", (chaves / "editor.pub").c_str(), 1);
  const char* tmpAntes = std::getenv("TMPDIR");
  const std::string tmpdir = tmpAntes ? tmpAntes : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  const std::string script = "INSERT INTO tcidade VALUES (1, 'SAO PAULO');\n";
  testing_support::writeFile(servidor / "down" / "cidades.sql", script);
  const auto publica = [&](const std::string& lista, const std::string& chave) {
    testing_support::writeFile(servidor / "down" / "scripts.lst", lista);
    testing_support::writeFile(servidor / "down" / "scripts.lst.sig",
                               lib::AssinaPacote(lista, chaves / (chave + ".pem")));
  };
  const std::string soma = lib::Sha256Arquivo(servidor / "down" / "cidades.sql");
  TDm_Base dm;
  app::Componentes c;
  app::LigaDataModule(dm, c);

  publica(soma + "  cidades.sql\n" + std::string(64, '0') + "  outro.sql\n", "editor");
  const auto s = dm.BaixaScript("cidades.sql");
  EXPECT_EQ(s.sha256, soma);
  EXPECT_EQ(testing_support::readFile(s.arquivo), script);

  struct Caso {
    const char* oque;
    std::string lista, chave, conteudo;
  };
  for (const Caso& k : {Caso{"signed by another key", soma + "  cidades.sql\n", "intruso", script},
                        Caso{"not in the list", soma + "  outro.sql\n", "editor", script},
                        Caso{"script changed after signing", soma + "  cidades.sql\n", "editor", script + "DROP TABLE x;"}}) {
    SCOPED_TRACE(k.oque);
    publica(k.lista, k.chave);
    testing_support::writeFile(servidor / "down" / "cidades.sql", k.conteudo);
    EXPECT_THROW(dm.BaixaScript("cidades.sql"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(temp / "cidades.sql") &&
                 testing_support::readFile(temp / "cidades.sql") == k.conteudo && k.conteudo != script);
  }
  unsetenv("VORLEN_ATUALIZACAO_CHAVE_PUBLICA");  // no key: nothing can be checked
  publica(soma + "  cidades.sql\n", "editor");
  testing_support::writeFile(servidor / "down" / "cidades.sql", script);
  EXPECT_THROW(dm.BaixaScript("cidades.sql"), std::runtime_error);
  for (const char* v : {"VORLEN_FTP_HOST", "VORLEN_FTP_PORTA", "VORLEN_FTP_USUARIO", "VORLEN_FTP_SENHA"}) unsetenv(v);
  net::setDefaultCaBundle(bundleAntes);
  // Nothing went in clear: the session asked for TLS before the login.
  const auto cmds = ftp.commands();
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.front(), "AUTH TLS");
  if (tmpdir.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", tmpdir.c_str(), 1);
}

// The main window's data come from the company database as far as its tables are part of
// the schema.
TEST(Composicao, WindowDataReadTheInstallationValues) {
  TestDatabase tdb;
  // Tables of areas this build does not declare yet, as a shop's restored backup holds
  // them: the window's data asks the database.
  ASSERT_EQ(schema::find("tconf"), nullptr);
  ASSERT_EQ(schema::find("tempresa"), nullptr);
  tdb.conn().execute("CREATE TABLE tconf (Controle INT AUTO_INCREMENT PRIMARY KEY, IBPTax VARCHAR(10), Fipe DATE)");
  tdb.conn().execute("INSERT INTO tconf (IBPTax, Fipe) VALUES ('24.1.A', '2024-03-05')");
  tdb.conn().execute("CREATE TABLE tempresa (Controle INT AUTO_INCREMENT PRIMARY KEY, Empresa VARCHAR(60))");
  tdb.conn().execute("INSERT INTO tempresa (Empresa) VALUES ('PNEUS DO ZE')");
  TDm_Base dm;
  dm.ZConnection1.connect(tdb.params());
  dm.NomeBD = tdb.name();
  dm.TipoSistema = "1";
  const auto d = app::DadosDaJanela(dm);
  EXPECT_EQ(d.conn, &dm.ZConnection1);
  EXPECT_EQ(d.IBPTax, "24.1.A");
  EXPECT_EQ(d.Fipe, "2024-03-05");
  EXPECT_EQ(d.TipoSistema, "1");
  EXPECT_EQ(d.NomeBD, tdb.name());
  EXPECT_EQ(d.Empresa, "PNEUS DO ZE");
  EXPECT_EQ(d.CnpjEmpresa, "");  // a column the database lacks reads as empty
}

// A setting saved in the configuration centre reaches the running program's copies.
TEST(Composicao, SavedSettingsReachTheDataModule) {
  TDm_Base dm;
  app::Componentes c;
  app::LigaDataModule(dm, c);
  int nfe = 0;
  dm.ConfiguraSSLNFe = [&](TDm_Base&) { ++nfe; };
  auto& aplica = ConfiguracaoAlterada();
  ASSERT_TRUE(aplica);
  aplica("ImpressoraExtratoSATMFEMargemEsquerda", std::string("7"));
  aplica("ImpressoraExtratoSATMFENomeImpressora", std::nullopt);
  aplica("ModoOperacaoPadraoVorlenTipoSistema", std::string("1"));
  aplica("ListarTipoCadastroVeiculoTabelaFipe", std::string("motos"));
  aplica("AvisoArquivoRemessaParadoNaPasta", std::string("SIM"));  // no copy of this one
  EXPECT_EQ(dm.ImpressoraExtratoSATMFEMargemEsquerda, "7");
  EXPECT_EQ(dm.ImpressoraExtratoSATMFENomeImpressora, "");
  EXPECT_EQ(dm.TipoSistema, "1");
  EXPECT_EQ(dm.TipoVeiculo, "motos");
  EXPECT_EQ(nfe, 0);
  aplica("NF-eDanfeMostraDadosFatura", std::string("SIM"));
  EXPECT_EQ(nfe, 1);
  ConfiguracaoAlterada() = nullptr;
}

// The main window's start refreshes the logo files from the company row.
TEST(Composicao, TheWindowStartWritesTheCompanyLogoAgain) {
  TestDatabase tdb;
  testing_support::TempDir pasta;
  std::filesystem::create_directories(pasta / "NFS-e");
  testing_support::writeFile(pasta / app::kLogoNormal, "antigo");
  testing_support::writeFile(pasta / "NFS-e" / "logoprefeitura.jpg", "x");
  // The company registry comes with its own area; a restored backup holds it already.
  tdb.conn().execute(
      "CREATE TABLE tempresa (Controle INT PRIMARY KEY, Logotipo LONGBLOB, LogotipoEstendido LONGBLOB, Site VARCHAR(60))");
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "imagem";
  tdb.conn().execute("INSERT INTO tempresa VALUES (1, :pL, NULL, 'www.loja.com.br')", {{"pL", jpeg}});
  TDm_Base dm;
  dm.ZConnection1.connect(tdb.params());
  dm.CaminhoPadraoVorlen = pasta.path();
  TF_Principal janela;
  app::Componentes c;
  app::LigaJanelaPrincipal(janela, dm, c);
  ASSERT_TRUE(janela.TemAcao("CarregaLogotipos"));
  janela.Executa("CarregaLogotipos");
  EXPECT_EQ(testing_support::readFile(pasta / app::kLogoNormal), jpeg);
  EXPECT_FALSE(std::filesystem::exists(pasta / "NFS-e" / "logoprefeitura.jpg"));
  const auto l = app::CarregaLogotipos(tdb.conn(), pasta.path());
  EXPECT_EQ(l.arquivo, pasta / app::kLogoNormal);
  EXPECT_FALSE(l.expande);
  EXPECT_EQ(l.site, "www.loja.com.br");

  tdb.conn().execute("UPDATE tempresa SET LogotipoEstendido = 'nao e jpeg'");
  EXPECT_THROW(app::AtualizaLogotipos(tdb.conn(), pasta.path()), std::runtime_error);
}

// The prints take the company's logo from the start-up's source while it lives, each time
// from what the company row and the install folder hold then.
TEST(Composicao, TheFiscalPrintsTakeTheLogoOfTheStartupsSource) {
  TestDatabase tdb;
  testing_support::TempDir pasta;
  tdb.conn().execute(
      "CREATE TABLE tempresa (Controle INT PRIMARY KEY, Logotipo LONGBLOB, LogotipoEstendido LONGBLOB, Site VARCHAR(60))");
  tdb.conn().execute("INSERT INTO tempresa VALUES (1, NULL, NULL, 'www.loja.com.br')");
  fiscal::TRUDaNFeDANFeRL danfe;
  {
    const auto fonte = app::LigaLogotiposImpressoes(tdb.conn(), pasta.path());
    lib::PoeLogotipoEmpresa(danfe);
    EXPECT_EQ(danfe.Logo, "");  // no file and no stored picture
    EXPECT_EQ(danfe.Site, "www.loja.com.br");
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "largo";
    tdb.conn().execute("UPDATE tempresa SET LogotipoEstendido = :pL", {{"pL", jpeg}});
    lib::PoeLogotipoEmpresa(danfe);
    EXPECT_EQ(danfe.Logo, (pasta / app::kLogoEstendido).string());
    EXPECT_TRUE(danfe.ExpandeLogoMarca);
    EXPECT_EQ(testing_support::readFile(pasta / app::kLogoEstendido), jpeg);
    // A note not issued by the company.
    lib::TiraLogotipoEmpresa(danfe);
    EXPECT_EQ(danfe.Logo, "");
    EXPECT_FALSE(danfe.ExpandeLogoMarca);
  }
  lib::PoeLogotipoEmpresa(danfe);
  EXPECT_EQ(danfe.Logo, "");
}

// The SAT extract and the NFC-e take the data module's receipt-printer settings while the
// start-up's preparation lives.
TEST(Composicao, TheReceiptPrintsTakeTheDataModulesPrinterSettings) {
  TDm_Base dm;
  dm.ImpressoraExtratoSATMFENomeImpressora = "IMPRESSORA QUE NAO EXISTE";
  dm.ImpressoraExtratoSATMFELarguraBobina = "300";
  dm.ImpressoraExtratoSATMFEMargemSuperior = "1";
  dm.ImpressoraExtratoSATMFEMargemInferior = "2";
  dm.ImpressoraExtratoSATMFEMargemEsquerda = "3";
  dm.ImpressoraExtratoSATMFEMargemDireita = "4";
  fiscal::TRUDaSATExtratoFortes extrato;
  extrato.Impressora = "OUTRA";
  extrato.MostraPreview = false;
  lib::PreparaImpressoraExtrato(extrato, extrato.LarguraBobina);
  EXPECT_EQ(extrato.Impressora, "OUTRA");  // nothing set up yet
  EXPECT_EQ(extrato.LarguraBobina, 302);
  {
    const auto preparo = app::LigaImpressoraExtrato(dm);
    lib::PreparaImpressoraExtrato(extrato, extrato.LarguraBobina);
    EXPECT_EQ(extrato.Impressora, "");
    EXPECT_TRUE(extrato.MostraPreview);
    EXPECT_EQ(extrato.LarguraBobina, 300);
    EXPECT_EQ(extrato.MargemSuperior, 1);
    EXPECT_EQ(extrato.MargemInferior, 2);
    EXPECT_EQ(extrato.MargemEsquerda, 3);
    EXPECT_EQ(extrato.MargemDireita, 4);
    dm.ImpressoraExtratoSATMFEMargemDireita = "quatro";
    EXPECT_THROW(lib::PreparaImpressoraExtrato(extrato, extrato.LarguraBobina), std::runtime_error);
  }
  extrato.LarguraBobina = 302;
  lib::PreparaImpressoraExtrato(extrato, extrato.LarguraBobina);
  EXPECT_EQ(extrato.LarguraBobina, 302);
}

// "Sobre o Sistema" opens the start picture with its exit button.
TEST(Composicao, AboutOpensTheStartPicture) {
  TDm_Base dm;
  app::RegistraTelas(dm);
  ASSERT_TRUE(ui::isScreenRegistered("TF_Inicio"));
  QWidget* w = ui::createScreen("TF_Inicio");
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->metaObject()->className(), "TF_Inicio");
  auto* sair = w->findChild<QWidget*>("BotaoSair");
  ASSERT_NE(sair, nullptr);
  // Esc closes the "about" picture (the exit button shown), not the start picture.
  QPointer<QWidget> viva = w;
  w->show();
  const auto esc = [w] {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  esc();
  ASSERT_TRUE(viva);
  EXPECT_TRUE(w->isVisible());
  sair->show();
  esc();
  EXPECT_FALSE(viva);  // closed and freed
  delete viva.data();
}



// Background jobs that fail while a counter screen is at work open no box over it: the
// failure goes to the job's row in the main window's job list and to the tray balloon,
// and the screen keeps its focus and what is being typed. Message boxes are real modal
// windows here (the Qt service); one that opened would be seen by the watch and closed.
TEST(Composicao, AFailingBackupJobOpensNoModalBoxOverTheScreenAtWork) {
  testing_support::TestDatabase banco;
  auto t = lib::coreTables();
  for (auto& e : empresa::TabelasEmpresa()) t.push_back(e);
  schema::add(t);
  schema::apply(banco.conn(), t);
  banco.conn().execute("INSERT INTO tempresa (Empresa, Email, Email2) VALUES ('AUTO PECAS SILVA', 'sem-arroba', '')");
  for (const char* k : {"AvisoUploadBackupFTP", "AvisoEnvioBackupEmail"})
    banco.conn().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('x', :pC, 'SIM')",
                         {{"pC", std::string(k)}});
  testing_support::TempDir vorlen;
  const rtl::DateTime agora{{2026, 12, 14}, {10, 20, 30}};
  std::filesystem::create_directories(vorlen / "Backup");
  const std::string dia = lib::NomeBackup(agora);
  testing_support::writeFile(vorlen / (dia + ".sql"), "-- Dump completed\n");
  ASSERT_TRUE(lib::CompactaArquivos({vorlen / (dia + ".sql")}, vorlen / "Backup" / (dia + ".zip")));

  ui::QtService qt;
  ui::ScopedService in(qt);
  TF_Principal janela;
  janela.show();
  QWidget tela;  // a sale being typed
  auto* desconto = new QLineEdit(&tela);
  tela.show();
  desconto->setText("7,0");
  desconto->setFocus();
  std::vector<std::string> modais;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      modais.push_back(m->metaObject()->className());
      if (auto* caixa = qobject_cast<QMessageBox*>(m)) modais.back() += ": " + caixa->text().toStdString();
      m->close();
    }
  });
  vigia.start(5);

  jobs::AmbienteBackup a;
  a.conexao = banco.params();
  a.CaminhoPadraoVorlen = vorlen.path();
  a.ftp = {"127.0.0.1", 1, "vorlen", "segredo"};  // nothing listens there
  a.CodigoInstalacao = "12345614122026";
  a.ChaveBackup = std::string(64, 'c');
  a.mail = {"127.0.0.1", 1, net::SmtpSecurity::None, "backup@vorlen.test", "senha"};
  a.agora = [agora] { return agora; };
  const struct {
    const char* timer;
    void (*tarefa)(const jobs::AmbienteBackup&);
    const char* linha;
  } casos[] = {
      {"TimerUploadBackupFTP", jobs::UploadBackupFTP,
       "10:20:30 Envio do backup para a nuvem (Você esta sem internet ou o servidor nuvem esta fora do ar)."},
      {"TimerEnviaBackupEmail", jobs::EnviaBackupEmail,
       "10:20:30 Envio do backup por e-mail (cadastre ao menos um e-mail válido na janela dados de sua empresa)."},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.timer);
    a.relato = app::RelatoNaJanela(janela, caso.timer);
    std::atomic<bool> fim = false;
    std::thread trabalho([&] {
      caso.tarefa(a);
      fim = true;
    });
    while (!fim) QApplication::processEvents(QEventLoop::AllEvents, 10);
    trabalho.join();
    QApplication::processEvents();
    EXPECT_TRUE(modais.empty()) << modais.front();
    QTreeWidgetItem* ultima = janela.ListViewMalaEmail->topLevelItem(janela.ListViewMalaEmail->topLevelItemCount() - 1);
    ASSERT_NE(ultima, nullptr);
    EXPECT_EQ(ultima->text(0).toStdString(), "Erro");
    EXPECT_EQ(ultima->text(1).toStdString(), caso.linha);
    EXPECT_EQ(desconto->text().toStdString(), "7,0");
  }
  EXPECT_TRUE(std::filesystem::exists(vorlen / "Backup" / (dia + ".zip")));  // tried again at the next run
}

// The main window of a shop's database as the program composes it.
struct JanelaComposta {
  TestDatabase banco;
  ui::ScriptedService caixas;
  ui::ScopedService usa{caixas};
  TDm_Base dm;
  TF_Principal janela;
  app::Componentes c;
  JanelaComposta() {
    app::RegistraTabelas();
    schema::apply(banco.conn(), schema::tables());
    banco.conn().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S'), "
                         "(2, 'GERENTE', NULL)");
    dm.ZConnection1.connect(banco.params());
    app::LigaJanelaPrincipal(janela, dm, c);
  }
  ~JanelaComposta() {
    AtualizaGeralRamoNegocio() = nullptr;
    PapelLogado = 0;
  }
};

// Leaving the general settings with the business type stored starts the cloud update of
// the company's rows, for an installation whose code at the maker has the 14 digits.
TEST(Composicao, TheStoredBusinessTypeStartsItsCloudUpdateForAnInstallationOf14Digits) {
  testing_support::TempDir chave;
  secrets::setKeyFile(chave / "vorlen.key");  // the company row keeps the code sealed
  JanelaComposta p;
  PapelLogado = 1;
  p.banco.conn().execute("INSERT INTO tempresa (Controle, Empresa) VALUES (1, 'LOJA SOL')");
  std::vector<std::string> iniciadas;
  const auto antes = jobs::DefineIniciador([&](const std::string& nome) { iniciadas.push_back(nome); });
  const struct {
    const char* codigo;  // NULL: none
    bool inicia;
  } casos[] = {{"12345614122026", true}, {"1234561412202", false}, {"1234561412202A", false}, {nullptr, false}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.codigo ? k.codigo : "NULL");
    p.banco.conn().execute("UPDATE tempresa SET NFCeWork = :pW",
                           {{"pW", k.codigo ? db::Param(lib::CodificaTexto("C", k.codigo)) : db::Param(nullptr)}});
    iniciadas.clear();
    QPointer<TF_Geral> t = new TF_Geral(p.dm.ZConnection1);
    t->NuvemResponde = [] { return true; };
    t->show();
    t->CBRamoNegocio->setCurrentIndex(3);
    t->BotaoSair->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(t);
    EXPECT_EQ(p.banco.conn().query("SELECT Codigo FROM tramonegocio")[0]["Codigo"].asString(), "03");
    EXPECT_EQ(iniciadas, k.inicia ? std::vector<std::string>{"TAtualizaGeralRamoNegocio"} : std::vector<std::string>{});
  }
  jobs::DefineIniciador(antes);
}

// Publishing an update (Ctrl+D+P) asks the main window's "Botao Alterar", a right the roles
// screen can grant.
TEST(Composicao, PublishingAnUpdateAsksTheMainWindowsRight) {
  JanelaComposta p;
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(p.banco.conn()));
  PapelLogado = 2;
  ASSERT_TRUE(p.janela.TemAcao("PublicaAtualizacao"));
  for (const char* habilitado : {"N", "S"}) {
    SCOPED_TRACE(habilitado);
    p.banco.conn().execute("DELETE FROM tpapelfuncao");
    p.banco.conn().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, :pH FROM tfuncao "
                           "WHERE Nome = 'Botao Alterar' AND Formulario = 'TF_Principal'",
                           {{"pH", std::string(habilitado)}});
    p.caixas.clear();
    p.janela.Executa("PublicaAtualizacao");
    // Granted, it goes on to the installation's own switch, which is off here.
    EXPECT_EQ(p.caixas.lastText(), *habilitado == 'S' ? "A publicação de versões não está habilitada nesta instalação."
                                                      : "Acesso negado, contate o administrador do sistema.");
  }
}

// The main window of a shop's database, its administrator logged in with full access.
struct JanelaDoAdministrador {
  testing_support::TestDatabase banco;
  ui::ScriptedService caixas;
  ui::ScopedService usa{caixas};
  TDm_Base dm;
  std::unique_ptr<TF_Principal> janela;
  explicit JanelaDoAdministrador(const char* antes = nullptr)
      : JanelaDoAdministrador(antes ? std::vector<std::string>{antes} : std::vector<std::string>{}) {}
  explicit JanelaDoAdministrador(const std::vector<std::string>& antes) {
    app::RegistraTabelas();
    schema::apply(banco.conn(), schema::tables());
    banco.conn().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    for (const auto& sql : antes) banco.conn().execute(sql);
    PapelLogado = 1;
    UsuarioLogado = 1;
    dm.ZConnection1.connect(banco.params());
    app::RegistraTelas(dm);
    janela = std::make_unique<TF_Principal>();
    DadosPrincipal dados;
    dados.conn = &dm.ZConnection1;
    dados.TipoSistema = "1";
    janela->DefineDados(dados);
  }
  ~JanelaDoAdministrador() {
    janela.reset();
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
};

// The counter sale is reached from the main window: its "Frente de Caixa" button and F8
// open the real screen on the shop's database, where F8 starts a sale.
TEST(Composicao, TheCounterSaleOpensFromTheMainWindowsButtonAndF8) {
  JanelaDoAdministrador p("INSERT INTO tvend (Nome, Usuario) VALUES ('VENDEDOR', 1)");
  auto& janela = *p.janela;
  auto& caixas = p.caixas;
  // Each screen that opens modally is looked at, given F8, and closed.
  std::vector<std::string> vistas;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    auto* f = qobject_cast<TF_FrenteCaixa*>(w);
    std::string visto = w->metaObject()->className();
    if (f) {
      QKeyEvent inicia(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
      QApplication::sendEvent(f, &inicia);
      visto += "|" + f->Status.toStdString() + "|" + f->LabelStatus->text().toStdString();
    }
    vistas.push_back(visto);
    w->close();
  });
  vigia.start(10);
  QToolButton* botao = nullptr;
  for (QToolButton* b : janela.botoes)
    if (b->objectName() == "SpeedButton8") botao = b;
  ASSERT_NE(botao, nullptr);
  EXPECT_EQ(botao->text().toStdString(), "Frente de Caixa");
  botao->click();
  QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(&janela, &f8);
  vigia.stop();
  const std::string aberta = "TF_FrenteCaixa|Inserindo|VENDA EM ANDAMENTO";
  EXPECT_EQ(vistas, (std::vector<std::string>{aberta, aberta}));
  EXPECT_TRUE(caixas.boxes().empty()) << caixas.lastText();
}

// The sale and quote editors open from their main-window buttons over the whole screen,
// also where no window manager maximises them.
TEST(Composicao, TheSaleAndQuoteEditorsOpenOverTheWholeScreen) {
  JanelaDoAdministrador p;
  auto& janela = *p.janela;
  for (const char* texto : {"Venda", "Orçamento"}) {
    SCOPED_TRACE(texto);
    QToolButton* botao = nullptr;
    for (QToolButton* b : janela.botoes)
      if (b->text() == QString::fromUtf8(texto)) botao = b;
    ASSERT_NE(botao, nullptr);
    QRect vista, livre;
    bool maximizada = false;
    QTimer::singleShot(50, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        // A loaded machine may still be placing the window: it is read once it stands still
        // at the screen's corner, or after two seconds as it stands then.
        QTest::qWaitFor([w] { return w->frameGeometry().topLeft() == w->screen()->availableGeometry().topLeft(); }, 2000);
        vista = w->frameGeometry();
        livre = w->screen()->availableGeometry();
        maximizada = w->windowState() & Qt::WindowMaximized;
        w->close();
      }
    });
    botao->click();
    ASSERT_FALSE(livre.isEmpty());
    EXPECT_TRUE(maximizada);
    // The test screen is smaller than the editors' least size: they start at its corner and
    // cover it.
    EXPECT_EQ(vista.topLeft(), livre.topLeft());
    EXPECT_GE(vista.width(), livre.width());
    EXPECT_GE(vista.height(), livre.height());
  }
}

// Every screen of the main window's buttons lays out within the shop's 1366 x 768 screen
// (its least size fits), and one that opens over the whole screen ends no larger than the
// screen's free area, though it grows while it is built (every button and filter shown
// before its first search) and when its state changes.
TEST(Composicao, EveryButtonsScreenFitsTheShopsScreen) {
  // A row in the lists that show one, so their screens show the buttons of a listed row.
  JanelaDoAdministrador p(std::vector<std::string>{
      "INSERT INTO tvend (Nome, Usuario) VALUES ('VENDEDOR', 1)",
      "INSERT INTO tcli (Controle, Nome) VALUES (1, 'JOSE DA SILVA')",
      "INSERT INTO tcontasr (Cliente, Documento, Numero, Emissao, Vencimento, Valor, Credito, Juros, ValorJuros, Total, "
      "NumParcela, QtdParcela) VALUES (1, 'CR', '000001', CURDATE(), CURDATE(), 150, 0, 0, 0, 150, '01', '01')",
      "INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, Valor, Total, NumParcela, QtdParcela) "
      "VALUES (1, 'CP', '000001', CURDATE(), CURDATE(), 80, 80, '01', '01')"});
  auto& janela = *p.janela;
  std::vector<std::string> erradas;
  int vistas = 0;
  QTimer vigia;
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    ++vistas;
    QTest::qWait(50);
    const std::string nome = w->metaObject()->className();
    const QSize menor = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (menor.width() > 1366 || menor.height() > 768)
      erradas.push_back(nome + " needs " + std::to_string(menor.width()) + "x" + std::to_string(menor.height()));
    const auto confere = [&](const std::string& quando) {
      if (!(w->windowState() & Qt::WindowMaximized)) return;
      // What the layout needs now (a window's own least size keeps what it once grew to).
      // Where it does not fit the screen (the offscreen test screen is smaller than the
      // shop's), the window may keep whatever it has grown to.
      const QSize menor = w->minimumSizeHint();
      const QSize livre = w->screen()->availableGeometry().size(), vista = w->frameGeometry().size();
      if (menor.width() > livre.width() || menor.height() > livre.height()) return;
      if (vista.width() > livre.width() || vista.height() > livre.height())
        erradas.push_back(nome + " " + quando + " is " + std::to_string(vista.width()) + "x" +
                          std::to_string(vista.height()) + ", more than " + std::to_string(livre.width()) + "x" +
                          std::to_string(livre.height()));
    };
    confere("opened");
    // A registry screen's insert page and back: both states' buttons stand in one row.
    if (auto* t = qobject_cast<CadastroPadrao*>(w); t && t->BotaoInserir->isVisible() && t->BotaoInserir->isEnabled()) {
      t->BotaoInserir->click();
      QTest::qWait(50);
      if (t->BotaoCancelar->isVisible()) t->BotaoCancelar->click();
      QTest::qWait(50);
      confere("after Inserir and Cancelar");
    }
    w->close();
  });
  vigia.start(10);
  int botoes = 0;
  for (QToolButton* b : janela.botoes) {
    SCOPED_TRACE(b->text().toStdString());
    ++botoes;
    b->click();
  }
  vigia.stop();
  EXPECT_GT(botoes, 10);
  EXPECT_GT(vistas, 10);
  EXPECT_TRUE(erradas.empty()) << [&] {
    std::string s;
    for (const auto& l : erradas) s += l + "\n";
    return s;
  }();
}

}  // namespace
