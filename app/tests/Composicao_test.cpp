#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <cstdlib>

#include "app/Composicao.h"
#include "app/DmBase.h"
#include "app/FConfiguracao.h"
#include "app/Logotipos.h"
#include "app/AssinaturaPacote.h"
#include "lib/ArquivosNuvem.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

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

// An Ed25519 key pair as PEM files ("<nome>.pem", "<nome>.pub") in `pasta`.
void geraChaves(const std::filesystem::path& pasta, const std::string& nome) {
  EVP_PKEY* k = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  ASSERT_NE(k, nullptr);
  FILE* f = std::fopen((pasta / (nome + ".pem")).c_str(), "wb");
  PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
  f = std::fopen((pasta / (nome + ".pub")).c_str(), "wb");
  PEM_write_PUBKEY(f, k);
  std::fclose(f);
  EVP_PKEY_free(k);
}

// A reference script runs only with the list of scripts signed by the update key and a
// file that has the list's checksum; the checksum never comes from the download itself.
TEST(Composicao, ReferenceScriptsNeedTheSignedList) {
  testing_support::TempDir servidor, chaves, temp;
  std::filesystem::create_directories(servidor / "down");
  geraChaves(chaves.path(), "editor");
  geraChaves(chaves.path(), "intruso");
  testing_support::FtpTestServer ftp(servidor.path(), "vorlen", "ftp-senha");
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
                               app::AssinaPacote(lista, chaves / (chave + ".pem")));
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

}  // namespace
