// The backup, restore and repair screens on a real database, the loopback FTP and SMTP
// servers, with the boxes scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include "access/CatalogoFuncoes.h"
#include "access/tests/BaseAcesso.h"
#include "company/FBackupFazer.h"
#include "company/FBackupRestaurar.h"
#include "company/FReparar.h"
#include "company/TabelasEmpresa.h"
#include "lib/CifraBackup.h"
#include "lib/FazBackup.h"
#include "lib/system_helpers.h"
#include "platform/db/schema.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/net/tests/smtp_test_server.h"

namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;

// Names the folder on the FTP server, cli/12345614122026/Backup, so the context and the paths
// checked in the cloud test must use the same value.
const std::string kCodigo = "12345614122026";

// The screens get their connection, folders and servers through contexto(), which hands out
// pointers into this fixture. A screen must therefore be destroyed before the fixture is.
class Manutencao : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    auto t = empresa::TabelasEmpresa();
    schema::add(t);
    schema::apply(c(), t);
    c().execute("INSERT INTO tempresa (Empresa, Email, Email2) VALUES ('AUTO PECAS SILVA', 'loja@silva.com.br', '')");
    // A witness table outside the company schema: its two rows tell whether a backup, a restore or
    // a repair changed the data.
    c().execute("CREATE TABLE tpeca (Controle INT PRIMARY KEY, Nome VARCHAR(40)) ENGINE=InnoDB");
    c().execute("INSERT INTO tpeca VALUES (1, 'Filtro'), (2, 'Vela')");
    PapelLogado = 1;  // full access
  }

  // Each call builds a new context, but all of them point to the same connection and FTP client.
  // The ports are read from the running servers, so nothing here depends on a fixed port.
  acesso::ContextoBackup contexto() {
    acesso::ContextoBackup x;
    x.conn = &c();
    x.CaminhoPadraoVorlen = vorlen.path();
    x.TempWindows = temp.path();
    x.IdFTP1 = &ftp;
    x.ftp = {"127.0.0.1", servidorFtp.port(), "vorlen", "segredo"};
    x.CodigoInstalacao = kCodigo;
    // The e-mail test derives its key from this same text to open the attachment, so the two must
    // change together.
    x.ChaveBackup = std::string(64, '7');
    x.mail = {"127.0.0.1", servidorSmtp.port(), net::SmtpSecurity::None, "backup@vorlen.test", "senha"};
    x.MailUsuario = "backup@vorlen.test";
    x.contatos.emailSuporte = "suporte@vorlen.test";
    x.contatos.telefones = {"(11) 1111-1111", "(11) 2222-2222"};
    return x;
  }
  std::string nomeHoje() { return lib::NomeBackup(rtl::DateTime::now()); }
  // Flattens the table into one text such as "1=Filtro;2=Vela;" so two states compare with ==. The
  // ORDER BY matters because SQL promises no row order without it.
  std::string pecas() {
    std::string s;
    for (const auto& r : c().query("SELECT Controle, Nome FROM tpeca ORDER BY Controle"))
      s += r["Controle"].asString() + "=" + r["Nome"].asString() + ";";
    return s;
  }

  // nuvem must stay declared before servidorFtp: members are built in declaration order, and the
  // server is given the folder's path in its initializer.
  TempDir vorlen, temp, nuvem, pendrive;
  testing_support::FtpTestServer servidorFtp{nuvem.path(), "vorlen", "segredo"};
  testing_support::SmtpTestServer servidorSmtp{"backup@vorlen.test", "senha"};
  net::FtpClient ftp;
};

// The backup to a folder goes where the user said, under the name typed: the save dialog
// offers zip archives, proposes the day's name and gives a name typed without the
// extension the ".zip".
TEST_F(Manutencao, BackupToAFolderThenRestoreFromItGivesTheDatabaseBack) {
  TF_BackupFazer fazer(contexto());
  struct {
    const char* digitado;
    const char* gravado;
  } casos[] = {{"copia da loja", "copia da loja.zip"}, {"semana.zip", "semana.zip"}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.digitado);
    QStringList filtros;
    QString proposto;
    // The dialog the screen opens: looked at, a name typed in it and confirmed.
    std::function<void()> responde = [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      // The dialog may not be open when the timer first fires, so the function schedules itself
      // again every 10 ms until a modal file dialog is active.
      if (!d) return QTimer::singleShot(10, responde);
      // A question about overwriting would be a second dialog with nobody to answer it.
      d->setOption(QFileDialog::DontConfirmOverwrite);
      filtros = d->nameFilters();
      auto* nome = d->findChild<QLineEdit*>("fileNameEdit");
      // The proposed name has to be read before setText below replaces it.
      if (nome) proposto = nome->text();
      d->setDirectory(QString::fromStdString(pendrive.path().string()));
      if (nome) nome->setText(caso.digitado);
      // accept() is protected in QFileDialog, but as a slot it can be called by name through the
      // meta object.
      QMetaObject::invokeMethod(d, "accept");
    };
    // Scheduled before the click because BotaoSalvarClick does not return while the dialog is
    // open; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, responde);
    fazer.BotaoSalvarClick();
    EXPECT_EQ(filtros, QStringList{"Arquivos de backup do Vorlen *.zip (*.zip)"});
    EXPECT_EQ(proposto.toStdString(), nomeHoje() + ".zip");
    EXPECT_EQ(s_.lastText(), "Backup realizado com sucesso.");
    EXPECT_EQ(s_.boxes().back().box.caption, "Informação do Sistema");
    EXPECT_TRUE(fs::exists(pendrive / caso.gravado));
    TempDir dentro;
    ASSERT_NO_THROW(lib::ExtraiArquivo(pendrive / caso.gravado, dentro.path()));
    EXPECT_TRUE(fs::exists(dentro / (nomeHoje() + ".sql")));  // the dump inside keeps the day's name
  }
  // The archive must exist under the typed name alone: no copy under the day's name and no bare
  // dump may be left in the chosen folder.
  EXPECT_FALSE(fs::exists(pendrive / (nomeHoje() + ".zip")));
  EXPECT_FALSE(fs::exists(pendrive / (nomeHoje() + ".sql")));
  const fs::path zip = pendrive / "copia da loja.zip";

  // The archive is restored as it was written, without unpacking it by hand.
  const std::string antes = pecas();
  // The rows are changed first, so a restore that reported success without doing anything would
  // fail the comparison.
  c().execute("UPDATE tpeca SET Nome = 'alterado'");
  TF_BackupRestaurar restaurar(contexto());
  restaurar.OpenDialog1 = [&] { return zip; };
  restaurar.BotaoRestaurarClick();
  EXPECT_EQ(s_.lastText(), "Restauração realizada com sucesso.") << s_.lastText();
  EXPECT_EQ(pecas(), antes);
  EXPECT_EQ(restaurar.windowTitle().toStdString(), "Restauração realizada com sucesso.");
  // Zero means that each wait screen opened during the backups and the restore was closed again.
  EXPECT_EQ(s_.openWaitScreens(), 0);
}

TEST_F(Manutencao, ADamagedDumpIsRefusedWithTheDatabaseUntouched) {
  // The text stops after its DROP TABLE. Run as it is, it would remove tpeca without creating it
  // again, so the refusal must come before the first statement is executed.
  testing_support::writeFile(pendrive / "cortado.sql", "-- MariaDB dump\nDROP TABLE IF EXISTS `tpeca`;\n");
  c().execute("UPDATE tpeca SET Nome = 'atual' WHERE Controle = 1");
  const std::string antes = pecas();
  TF_BackupRestaurar restaurar(contexto());
  restaurar.OpenDialog1 = [&] { return pendrive / "cortado.sql"; };
  restaurar.BotaoRestaurarClick();
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de restaurar o backup."), std::string::npos) << s_.lastText();
  EXPECT_NE(s_.lastText().find("Nada foi restaurado"), std::string::npos);
  EXPECT_EQ(s_.boxes().back().box.icon, ui::Icon::Error);
  EXPECT_EQ(pecas(), antes);
}

TEST_F(Manutencao, TheCloudRoundTripListsNewestFirstAndRestores) {
  TF_BackupFazer fazer(contexto());
  // The numbers differ between the two screens: the cloud is type 2 when making a backup and type
  // 1 when restoring, while type 1 of the backup screen is the e-mail.
  fazer.setTipo(2);
  fazer.BotaoSalvarClick();
  ASSERT_EQ(s_.lastText(), "Parabéns arquivo de backup foi enviado para a nuvem com sucesso.") << s_.lastText();
  const fs::path guardado = nuvem / "cli" / kCodigo / "Backup" / (nomeHoje() + ".zip");
  ASSERT_TRUE(fs::exists(guardado));
  EXPECT_EQ(readFile(guardado).find("tpeca"), std::string::npos);  // encrypted
  testing_support::writeFile(nuvem / "cli" / kCodigo / "Backup" / "Backup_Vorlen_antigo.zip", "x");
  // The file is dated 48 hours back because the list is ordered by date; written just now, it
  // would differ from the real backup by moments. Its content can be a single "x", as it is listed
  // but not restored.
  fs::last_write_time(nuvem / "cli" / kCodigo / "Backup" / "Backup_Vorlen_antigo.zip",
                      fs::file_time_type::clock::now() - std::chrono::hours(48));

  const std::string antes = pecas();
  c().execute("DELETE FROM tpeca");
  TF_BackupRestaurar restaurar(contexto());
  restaurar.setTipo(1);
  // Choosing the type loads the list by itself, with no separate call.
  ASSERT_EQ(restaurar.ListView1->topLevelItemCount(), 2);
  EXPECT_EQ(restaurar.ListView1->topLevelItem(0)->text(0).toStdString(), nomeHoje() + ".zip");
  // A second click on the same column reverses the order, so the two calls bring the list back to
  // newest first.
  restaurar.ListView1ColumnClick(2);  // oldest first
  EXPECT_EQ(restaurar.ListView1->topLevelItem(0)->text(0).toStdString(), "Backup_Vorlen_antigo.zip");
  restaurar.ListView1ColumnClick(2);
  EXPECT_EQ(restaurar.ListView1->topLevelItem(0)->text(0).toStdString(), nomeHoje() + ".zip");

  // Earlier boxes are dropped so the text checked next can only come from this click, made before
  // the test selects a row.
  s_.clear();
  restaurar.BotaoRestaurarClick();
  EXPECT_EQ(s_.lastText(), "Selecione o backup que deseja restaurar.");
  restaurar.ListView1->setCurrentItem(restaurar.ListView1->topLevelItem(0));
  restaurar.BotaoRestaurarClick();
  EXPECT_EQ(s_.lastText(), "Restauração realizada com sucesso.") << s_.lastText();
  EXPECT_EQ(pecas(), antes);

  // A damaged archive on the server is refused and nothing changes.
  std::string dados = readFile(guardado);
  // One bit is flipped in the middle byte, such as byte 500 of 1000. The size stays the same, so
  // the damage can only be noticed from the content.
  dados[dados.size() / 2] ^= 1;
  testing_support::writeFile(guardado, dados);
  // The rows now differ from those in the archive, so even a complete restore would show as a
  // change.
  c().execute("UPDATE tpeca SET Nome = 'depois'");
  const std::string depois = pecas();
  restaurar.ListView1->setCurrentItem(restaurar.ListView1->topLevelItem(0));
  restaurar.BotaoRestaurarClick();
  EXPECT_NE(s_.lastText().find("danificado"), std::string::npos) << s_.lastText();
  EXPECT_EQ(pecas(), depois);
}

TEST_F(Manutencao, AnEmptyCloudListSaysSo) {
  TF_BackupRestaurar restaurar(contexto());
  restaurar.setTipo(1);
  // A server without the backup folder is no error when the list opens; the message waits until
  // the user asks to restore.
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  restaurar.BotaoRestaurarClick();
  EXPECT_EQ(s_.lastText(), "Não existe backup na lista para restaurar.");
}

TEST_F(Manutencao, TheBackupEmailCarriesTheTextAndTheArchive) {
  // With the first address empty the message has a copy recipient alone, which is why no To header
  // is expected below.
  c().execute("UPDATE tempresa SET Email = '', Email2 = 'dono@silva.com.br'");
  TF_BackupFazer fazer(contexto());
  fazer.setTipo(1);
  EXPECT_EQ(fazer.EditEmail2->text().toStdString(), "dono@silva.com.br");
  fazer.BotaoSalvarClick();
  ASSERT_EQ(s_.lastText(), "Parabens e-mail com o arquivo de backup em anexo enviado com sucesso.") << s_.lastText();
  const auto mails = servidorSmtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, std::vector<std::string>{"<dono@silva.com.br>"});  // the copy only
  const std::string& d = mails[0].data;
  // The line break is part of the search because "Reply-To:" also contains "To:"; the header
  // counts only at the start of a line.
  EXPECT_EQ(d.find("\r\nTo:"), std::string::npos);
  EXPECT_NE(d.find("Cc: dono@silva.com.br"), std::string::npos);
  EXPECT_NE(d.find("Reply-To: suporte@vorlen.test"), std::string::npos);
  EXPECT_NE(d.find("multipart/mixed"), std::string::npos);
  // The parts are base64: decoded, the text greets the company and the attachment is the
  // day's archive, byte for byte.
  auto parte = [&d](const std::string& cabecalho) {
    const auto ini = d.find(cabecalho);
    if (ini == std::string::npos) return std::string("(sem parte)");
    // The body begins after the blank line, 4 characters past the start of "\r\n\r\n". It ends at
    // the next "--", which opens the boundary; base64 has no hyphen, so the body cannot be cut
    // short.
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    const auto fim = d.find("--", corpo);
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, fim - corpo))).toStdString();
  };
  EXPECT_EQ(parte("Content-Type: text/plain").rfind("Olá Auto Pecas Silva tudo bem? espero que sim.\r\n\r\n", 0), 0u);
  // The attachment is the day's archive encrypted with the installation's key, and the
  // restore takes it as it came.
  const std::string anexo = parte("Content-Disposition: attachment");
  EXPECT_EQ(anexo.rfind("VORLENBK1\n", 0), 0u);
  EXPECT_EQ(anexo.find("tpeca"), std::string::npos);
  testing_support::writeFile(pendrive / "anexo.zip", anexo);
  lib::DecifraArquivo(pendrive / "anexo.zip", pendrive / "aberto.zip", lib::ChaveBackupDeTexto(std::string(64, '7')));
  // The local copy in the Backup folder stays a plain archive; the encryption applies to what is
  // sent.
  EXPECT_EQ(readFile(pendrive / "aberto.zip"), readFile(vorlen / "Backup" / (nomeHoje() + ".zip")));
  const std::string antes = pecas();
  // The table is emptied so the rows compared below can only come from the attachment.
  c().execute("DELETE FROM tpeca");
  TF_BackupRestaurar restaurar(contexto());
  restaurar.OpenDialog1 = [&] { return pendrive / "anexo.zip"; };
  restaurar.BotaoRestaurarClick();
  EXPECT_EQ(s_.lastText(), "Restauração realizada com sucesso.") << s_.lastText();
  EXPECT_EQ(pecas(), antes);

  // The address checks come first.
  fazer.EditEmail2->setText("sem arroba");
  fazer.BotaoSalvarClick();
  EXPECT_EQ(s_.lastText(), "E-mail 2 inválido, tente novamente.");
  fazer.EditEmail2->clear();
  fazer.BotaoSalvarClick();
  EXPECT_EQ(s_.lastText(), "Digite ao menos um e-mail válido.");
  // Still one message: neither refused address reached the server.
  EXPECT_EQ(servidorSmtp.mails().size(), 1u);
}

// Each table is checked; only a fault found is repaired (InnoDB rebuilt, another engine
// repaired) and checked again, and the box says what the table needed and got.
TEST_F(Manutencao, TheRepairChecksEachTableAndRepairsOnlyWhatTheCheckFound) {
  // A MyISAM table whose data file lost its rows (left over from an older installation),
  // and an InnoDB table whose file is gone.
  c().execute("CREATE TABLE tantiga (a INT PRIMARY KEY, b VARCHAR(20)) ENGINE=MyISAM");
  c().execute("INSERT INTO tantiga VALUES (1, 'x'), (2, 'y'), (3, 'z')");
  // The server must close the table before its file is cut, otherwise it could go on using what it
  // holds open.
  c().execute("FLUSH TABLES tantiga");
  // The data folder is the server's own path, so this test needs the server on the same machine
  // and the right to change its files.
  const fs::path datadir = c().query("SELECT @@datadir AS d")[0]["d"].asString();
  const std::string banco = c().query("SELECT DATABASE() AS b")[0]["b"].asString();
  // Ten bytes cannot hold the three rows, so the check finds a data file smaller than the index
  // expects.
  fs::resize_file(datadir / banco / "tantiga.MYD", 10);
  c().execute("CREATE TABLE tperdida (Controle INT PRIMARY KEY) ENGINE=InnoDB");
  // This removes the table's data file but keeps its definition: the table is still known to the
  // server and cannot be read.
  c().execute("ALTER TABLE tperdida DISCARD TABLESPACE");

  TF_Reparar r(c());
  struct Caso {
    const char* tabela;
    std::vector<const char*> trechos;  // the first starts the text
    ui::Icon icone;
  } casos[] = {
      {"tpeca", {"A tabela tpeca foi verificada e não precisava de reparo.", "status: OK"}, ui::Icon::Information},
      {"tantiga",
       {"Reparação Efetuada com Sucesso!", "A verificação encontrou:\rerror: Size of datafile", "Reparo:",
        "Nova verificação:\rstatus: OK"},
       ui::Icon::Information},
      {"tperdida", {"A tabela tperdida não foi reparada.", "Tablespace has been discarded"}, ui::Icon::Error},
      {"", {"Informe o nome de uma tabela"}, ui::Icon::Error},
      {"tpeca`; DROP TABLE tpeca; --", {"Informe o nome de uma tabela"}, ui::Icon::Error},
      {"tnaoexiste", {"A tabela tnaoexiste não existe no banco de dados."}, ui::Icon::Error},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.tabela);
    s_.clear();
    r.Edit1->setText(k.tabela);
    r.BitBtn3Click();
    // One click gives one box, whatever the outcome; the count works because the boxes are cleared
    // for each case.
    ASSERT_EQ(s_.boxes().size(), 1u);
    EXPECT_EQ(s_.lastText().rfind(k.trechos[0], 0), 0u) << s_.lastText();
    for (const char* t : k.trechos) EXPECT_NE(s_.lastText().find(t), std::string::npos) << t << "\n" << s_.lastText();
    EXPECT_EQ(s_.boxes().back().box.icon, k.icone);
  }
  // The rows are intact after all the cases, including the one whose name carried a DROP TABLE.
  EXPECT_EQ(pecas(), "1=Filtro;2=Vela;");
  EXPECT_NO_THROW(c().query("SELECT COUNT(*) FROM tantiga"));  // usable again
  // Another role repairs with the screen's "Botao Alterar" granted; refused, nothing runs.
  ASSERT_TRUE(acesso::AtualizaFuncaoSistema(c()));
  PapelLogado = 2;
  for (const char* habilitado : {"N", "S"}) {
    SCOPED_TRACE(habilitado);
    c().execute("DELETE FROM tpapelfuncao");
    c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) SELECT 2, Controle, :pH FROM tfuncao WHERE "
                "Nome = 'Botao Alterar' AND Formulario = 'TF_Reparar'",
                {{"pH", std::string(habilitado)}});
    s_.clear();
    r.Edit1->setText("tpeca");
    r.BitBtn3Click();
    if (*habilitado == 'S')
      EXPECT_EQ(s_.lastText().rfind("A tabela tpeca foi verificada", 0), 0u) << s_.lastText();
    else
      EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  }
}

}  // namespace
