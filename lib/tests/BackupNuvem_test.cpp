/*
 * Sends daily backup archives to a local FTP server and brings them back, checking what is stored,
 * who can read it and how many are kept. An upload encrypts the zip, moves the day's existing file
 * aside to an _Old name, stores the new one, reads it back and then removes the oldest files
 * beyond the limit. A download decrypts and checks the archive before unpacking its dump. The
 * fixture gives every test the server root, the company's folder on it and the key; tests change
 * files in that folder directly to stand for damage, age or another workstation.
 */
#include "lib/BackupNuvem.h"

#include <gtest/gtest.h>

#include <chrono>

#include "lib/system_helpers.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"

namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

// The whole code names the folder. Another test uses a code with the same first six digits,
// 123456, to show that those alone do not select it.
const std::string kCodigo = "12345614122026";
const std::string kChave(64, 'a');

// Seconds since the epoch, passed to the upload as the current time against which the age of files
// on the server is judged.
std::int64_t agora() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class BackupNuvem : public ::testing::Test {
 protected:
  // The server can take its root in the initialiser list because raiz is declared before it. The
  // account is filled in afterwards, since the port is known only once the server exists.
  BackupNuvem() : servidor(raiz.path(), "vorlen", "segredo") {
    conta = {"127.0.0.1", servidor.port(), "vorlen", "segredo"};
    chave = lib::ChaveBackupDeTexto(kChave);
    pastaNuvem = raiz / "cli" / kCodigo / "Backup";
  }

  // A day's archive holding its dump.
  fs::path arquivoDoDia(const std::string& nome, const std::string& sql) {
    // The dump is deleted once it is zipped, so only the archive remains in local. Calling this
    // again with the same name puts new content under the same path, which the replacement test
    // uses.
    writeFile(local / (nome + ".sql"), sql);
    const fs::path zip = local / (nome + ".zip");
    EXPECT_TRUE(lib::CompactaArquivos({local / (nome + ".sql")}, zip));
    fs::remove(local / (nome + ".sql"));
    return zip;
  }
  // Sets the modification time back by that many seconds. Both the check for an upload in progress
  // and the retention depend on this time.
  void idade(const fs::path& p, int segundos) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(segundos));
  }

  TempDir raiz, local, baixados;
  testing_support::FtpTestServer servidor;
  net::FtpAccount conta;
  net::FtpClient ftp;
  lib::ChaveBackup chave;
  fs::path pastaNuvem;
};

TEST_F(BackupNuvem, TheArchiveIsStoredEncryptedInTheCompanyFolderAndComesBackWhole) {
  const fs::path zip = arquivoDoDia("Backup_Vorlen_D1", "-- dump\nCREATE TABLE `t` (a int);\n-- Dump completed\n");
  EXPECT_EQ(lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, zip.filename().string(), 30, agora()),
            lib::EnvioNuvem::Enviado);
  const std::string guardado = readFile(pastaNuvem / "Backup_Vorlen_D1.zip");
  // The stored file keeps its .zip name but starts with a text header of its own, so it cannot be
  // opened as a zip before it is decrypted.
  EXPECT_EQ(guardado.rfind("VORLENBK1\n", 0), 0u);
  EXPECT_EQ(guardado.find("CREATE TABLE"), std::string::npos);
  EXPECT_NE(guardado, readFile(zip));
  // The upload was read back before it counted.
  bool conferiu = false;
  // Checked before anything is downloaded in this test, so a RETR in the server's log can only
  // come from the upload itself.
  for (const auto& c : servidor.commands()) conferiu = conferiu || c == "RETR Backup_Vorlen_D1.zip";
  EXPECT_TRUE(conferiu);
  EXPECT_FALSE(fs::exists(zip.string() + ".cifrado"));

  const auto lista = lib::ListaBackupsNuvem(ftp, conta, kCodigo);
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].nome, "Backup_Vorlen_D1.zip");
  // The listed size is that of the encrypted file on the server, not of the original zip.
  EXPECT_EQ(lista[0].tamanho, static_cast<std::int64_t>(guardado.size()));
  const fs::path sql = lib::BaixaBackupNuvem(ftp, conta, kCodigo, chave, "Backup_Vorlen_D1.zip", baixados.path());
  EXPECT_EQ(sql, baixados / "Backup_Vorlen_D1.sql");
  EXPECT_EQ(readFile(sql), "-- dump\nCREATE TABLE `t` (a int);\n-- Dump completed\n");
}

TEST_F(BackupNuvem, AnotherCompanysFolderIsNeitherListedNorFetched) {
  const fs::path zip = arquivoDoDia("Backup_Vorlen_D1", "x\n-- Dump completed\n");
  // Same first six digits, another installation.
  lib::EnviaBackupNuvem(ftp, conta, "12345601012020", chave, zip, "Backup_Vorlen_D1.zip", 30, agora());
  // The archive just sent lies under 12345601012020, so the folder of kCodigo has nothing to list
  // and the download that follows must fail.
  EXPECT_TRUE(lib::ListaBackupsNuvem(ftp, conta, kCodigo).empty());
  EXPECT_THROW(lib::BaixaBackupNuvem(ftp, conta, kCodigo, chave, "Backup_Vorlen_D1.zip", baixados.path()),
               std::exception);
  // And with the folder, another key opens nothing.
  lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_D1.zip", 30, agora());
  EXPECT_THROW(lib::BaixaBackupNuvem(ftp, conta, kCodigo, lib::ChaveBackupDeTexto(std::string(64, 'b')),
                                     "Backup_Vorlen_D1.zip", baixados.path()),
               std::runtime_error);
  EXPECT_FALSE(fs::exists(baixados / "Backup_Vorlen_D1.sql"));
  // The six shared digits alone are refused as a code, because they would not tell two
  // installations apart.
  EXPECT_THROW(lib::PastaBackupNuvem("123456"), std::runtime_error);
}

TEST_F(BackupNuvem, ADamagedArchiveIsRefusedBeforeAnythingIsUnpacked) {
  const fs::path zip = arquivoDoDia("Backup_Vorlen_D1", "x\n-- Dump completed\n");
  lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_D1.zip", 30, agora());
  std::string guardado = readFile(pastaNuvem / "Backup_Vorlen_D1.zip");
  // One position falls in the middle of the file and the other is its last byte, so damage is
  // noticed in the body as well as at the very end.
  for (std::size_t pos : {guardado.size() / 2, guardado.size() - 1}) {
    SCOPED_TRACE(pos);
    // Starts again from the intact copy, so each round has exactly one changed bit.
    std::string estragado = guardado;
    estragado[pos] ^= 0x20;
    writeFile(pastaNuvem / "Backup_Vorlen_D1.zip", estragado);
    EXPECT_THROW(lib::BaixaBackupNuvem(ftp, conta, kCodigo, chave, "Backup_Vorlen_D1.zip", baixados.path()),
                 std::runtime_error);
    // Neither the dump nor the decrypted zip may stay behind, or a damaged backup could later be
    // restored by hand.
    EXPECT_FALSE(fs::exists(baixados / "Backup_Vorlen_D1.sql"));
    EXPECT_FALSE(fs::exists(baixados / "Backup_Vorlen_D1.zip"));
  }
}

TEST_F(BackupNuvem, TheDaysArchiveIsReplacedThroughOldAndAFreshOldMeansAnUploadInProgress) {
  const fs::path zip = arquivoDoDia("Backup_Vorlen_D1", "primeiro\n-- Dump completed\n");
  lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_D1.zip", 30, agora());
  const std::string primeiro = readFile(pastaNuvem / "Backup_Vorlen_D1.zip");
  // Rewrites the same local path, so the variable zip now refers to the second content.
  arquivoDoDia("Backup_Vorlen_D1", "segundo\n-- Dump completed\n");
  EXPECT_EQ(lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_D1.zip", 30, agora()),
            lib::EnvioNuvem::Enviado);
  EXPECT_NE(readFile(pastaNuvem / "Backup_Vorlen_D1.zip"), primeiro);
  EXPECT_FALSE(fs::exists(pastaNuvem / "Backup_Vorlen_D1_Old.zip"));
  bool renomeou = false;
  // The rename shows that the earlier archive was moved aside before the new one took its name.
  // After a successful upload the _Old file is gone again.
  for (const auto& c : servidor.commands()) renomeou = renomeou || c == "RNTO Backup_Vorlen_D1_Old.zip";
  EXPECT_TRUE(renomeou);

  // Another workstation's upload under way: nothing is touched.
  writeFile(pastaNuvem / "Backup_Vorlen_D1_Old.zip", "em andamento");
  // The _Old file was written a moment ago, so its age marks it as belonging to an upload still
  // running. The call must return without replacing the day's archive.
  const std::string atual = readFile(pastaNuvem / "Backup_Vorlen_D1.zip");
  EXPECT_EQ(lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_D1.zip", 30, agora()),
            lib::EnvioNuvem::OutroEnviando);
  EXPECT_EQ(readFile(pastaNuvem / "Backup_Vorlen_D1.zip"), atual);
  // The leftover of an upload that broke off hours ago does not block the day's upload.
  idade(pastaNuvem / "Backup_Vorlen_D1_Old.zip", 3 * 3600);
  EXPECT_EQ(lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_D1.zip", 30, agora()),
            lib::EnvioNuvem::Enviado);
  EXPECT_FALSE(fs::exists(pastaNuvem / "Backup_Vorlen_D1_Old.zip"));
}

TEST_F(BackupNuvem, RetentionKeepsTheNewestFiles) {
  // The new file counts towards the limit. With 35 files and a limit of 30 there are 36 after the
  // upload, so 6 are deleted: 100 to 105 go and 106 is the oldest left. With 29 files the total is
  // exactly 30 and nothing is deleted.
  struct Caso {
    int existentes;  // before the upload
    int manter;
    int restam;
  } casos[] = {{29, 30, 30}, {30, 30, 30}, {30, 28, 28}, {35, 30, 30}};
  const fs::path zip = arquivoDoDia("Backup_Vorlen_Hoje", "x\n-- Dump completed\n");
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.existentes) + " " + std::to_string(c.manter));
    fs::remove_all(raiz / "cli");
    fs::create_directories(pastaNuvem);
    for (int i = 0; i < c.existentes; ++i) {
      const fs::path p = pastaNuvem / ("Backup_Vorlen_" + std::to_string(100 + i) + ".zip");
      writeFile(p, "antigo");
      // Ages run from one day for the last file up to as many days as there are files for number
      // 100, so the archive being uploaded is newer than all of them.
      idade(p, (c.existentes - i) * 86400);  // file 100 is the oldest
    }
    lib::EnviaBackupNuvem(ftp, conta, kCodigo, chave, zip, "Backup_Vorlen_Hoje.zip", c.manter, agora());
    int restam = 0;
    // Adds 1 for each regular file, so a leftover _Old or temporary file would also show up in the
    // count.
    for (const auto& e : fs::directory_iterator(pastaNuvem)) restam += e.is_regular_file();
    EXPECT_EQ(restam, c.restam);
    EXPECT_TRUE(fs::exists(pastaNuvem / "Backup_Vorlen_Hoje.zip"));
    // The number of files that had to go. Since the names follow age, those with an index below it
    // must be missing and the rest present, which proves that the oldest were chosen and not just
    // the right number.
    const int apagados = c.existentes + 1 - c.restam;
    for (int i = 0; i < c.existentes; ++i)
      EXPECT_EQ(fs::exists(pastaNuvem / ("Backup_Vorlen_" + std::to_string(100 + i) + ".zip")), i >= apagados) << i;
  }
}

}  // namespace
