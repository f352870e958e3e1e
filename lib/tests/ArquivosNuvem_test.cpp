/*
 * Runs the cloud download, update and upload functions against a local FTP server and two test
 * databases. The central database's tversaosistema row says which versions are on offer; the
 * function under test builds the file name from that version, fetches the file, checks it by
 * checksum or signature, unpacks or runs it, and then records the version in the local tconf row.
 * The Nuvem fixture holds all of that state, and tests publish files under the server's root
 * before making the call. A failure must show an error box and leave tconf as it was, which is why
 * most tests check the files, the boxes and tconf together.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "lib/ArquivosNuvem.h"
#include "lib/AssinaturaPacote.h"
#include "lib/tests/chaves_teste.h"
#include "lib/AtualizaPacotesNuvem.h"
#include "lib/system_helpers.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::TestDatabase;
using testing_support::writeFile;

// Matched in full as one piece of the box text, so any change to the wording or line breaks of the
// offline message fails the test.
const char* kOffline =
    "Ação: Tentativa de comunicação com o servidor nuvem.\n\nErro: Você esta sem internet ou o servidor nuvem "
    "esta fora do ar.\n\nSolução: Entre em contato com o suporte e informe a mensagem de erro completa.";


// Declaration order matters here: servidor takes its root from raiz, and ctx takes the
// connections, the FTP client, the server's port and the install folder, so all of those must be
// constructed first. In the same way ui comes before installed, which refers to it.
struct Nuvem : ::testing::Test {
  ui::ScriptedService ui;
  ui::ScopedService installed{ui};
  TempDir raiz, vorlen, trabalho, chaves;
  testing_support::FtpTestServer servidor{raiz.path(), "vorlen", "ftp-senha"};
  TestDatabase local, central;
  net::FtpClient ftp;
  // The client code 12345678901234 decides the upload folder: the logo test finds its file under
  // cli/123456, the first six digits.
  lib::ContextoNuvem ctx{local.conn(), central.params(), ftp,
                         {"127.0.0.1", servidor.port(), "vorlen", "ftp-senha"}, vorlen.path(), "12345678901234", {}, {}};
  // Counts the calls to ReabreQryConf, so tests can tell that the configuration is reopened once
  // after a success and not at all after a failure.
  int reaberturas = 0;

  // Makes two key pairs but gives the context only the public half of "editor". Anything signed
  // with "intruso" is therefore well formed and still has to be refused.
  void SetUp() override {
    ctx.ReabreQryConf = [this] { ++reaberturas; };
    testing_support::GeraChavesAssinatura(chaves.path(), "editor");
    testing_support::GeraChavesAssinatura(chaves.path(), "intruso");
    ctx.ChavePublica = chaves / "editor.pub";
    // A single row with every version column NULL, which means nothing is installed yet. The
    // tconf() helper reads such a NULL as an empty string.
    local.conn().execute(
        "CREATE TABLE tconf (Controle INT AUTO_INCREMENT PRIMARY KEY, IBPTax VARCHAR(6), Fipe DATE, NFSe DATE,"
        " NFe DATE, MDFe DATE, nfsex DATE, pgweblib DATE, libidbio DATE, GTIN DATE)");
    local.conn().execute("INSERT INTO tconf (IBPTax) VALUES (NULL)");
    local.conn().execute("CREATE TABLE tempresa (Controle INT PRIMARY KEY, Estado CHAR(2), Logotipo LONGBLOB)");
    local.conn().execute("INSERT INTO tempresa VALUES (1, 'SP', NULL)");
    // Only nfse, fipe, ibptax and nfe are filled in below. The other columns stay NULL, so those
    // packs are not on offer until a test sets them, as the signature test does with pgweblib.
    central.conn().execute(
        "CREATE TABLE tversaosistema (ibptax VARCHAR(10), fipe DATE, nfse DATE, nfsex DATE, nfe DATE, mdfe DATE,"
        " gtin DATE, pgweblib DATE, libidbio DATE)");
    central.conn().execute("INSERT INTO tversaosistema (nfse, fipe, ibptax, nfe) VALUES ('2024-03-05', '2024-03-05', '24.1.A', '2024-03-05')");
  }
  // Puts a file on the server with its published checksum.
  void publica(const std::string& pasta, const std::string& nome, const std::string& conteudo) {
    fs::create_directories(raiz / pasta);
    writeFile(raiz / pasta / nome, conteudo);
    // The checksum file holds the digest, two spaces and the name, as sha256sum writes it. It is
    // computed from the file at this moment, so a test that overwrites the file afterwards gets a
    // mismatch, while damaged content passed in directly gets a matching sum.
    writeFile(raiz / pasta / (nome + ".sha256"), lib::Sha256Arquivo(raiz / pasta / nome) + "  " + nome + "\n");
  }
  // Puts a file on the server with its signature by `chave` (the update key by default).
  void publicaAssinado(const std::string& pasta, const std::string& nome, const std::string& conteudo,
                       const std::string& chave = "editor") {
    fs::create_directories(raiz / pasta);
    writeFile(raiz / pasta / nome, conteudo);
    // The signature covers exactly the bytes of conteudo. Writing the served file again later
    // leaves this signature stale, which is how the altered-pack cases are made.
    writeFile(raiz / pasta / (nome + ".sig"), lib::AssinaPacote(conteudo, chaves / (chave + ".pem")));
  }
  // Signs a file on the server as the maker publishes a pack (README): with the OpenSSL
  // command line, the signature beside the pack.
  void assinaComOpenssl(const fs::path& pacote) {
    // The -rawin option makes openssl sign the file's own content instead of treating the input as
    // a digest that was already computed.
    std::vector<std::string> args{"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", (chaves / "editor.pem").string(),
                                  "-in", pacote.string(), "-out", pacote.string() + ".sig"};
    // The pointers refer into the strings of args, so args must outlive the spawn and not change
    // after this loop. The closing null pointer is what posix_spawnp uses to find the end of the
    // list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // A failed ASSERT returns from this helper only, not from the test that called it. The caller
    // therefore checks the signature's size itself before going on. The openssl program is looked
    // up in PATH.
    ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Starts at -1, which does not read as a normal exit, so a waitpid that fails and leaves it
    // untouched still fails the assertion.
    int status = -1;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Returns the archive's bytes, not its path, so a test can publish them, alter them or sign
  // them. The source file and the zip stay in trabalho, apart from the server root and the install
  // folder.
  std::string zipCom(const std::string& entrada, const std::string& conteudo) {
    writeFile(trabalho / entrada, conteudo);
    const fs::path z = trabalho / (entrada + ".zip");
    EXPECT_TRUE(lib::CompactaArquivos({trabalho / entrada}, z));
    return readFile(z);
  }
  // The column name is joined into the SQL, so pass only a literal column name. It reads the first
  // row, and tconf has just one in these tests.
  std::string tconf(const std::string& col) {
    return local.conn().query("SELECT " + col + " AS v FROM tconf")[0]["v"].asString();
  }
  // Compares whole messages, so the punctuation and the date format have to match exactly.
  bool mostrou(const std::string& msg) {
    const auto& w = ui.waitMessages();
    return std::find(w.begin(), w.end(), msg) != w.end();
  }
};

// The digits name the files on the server, so day and month must be padded with zeros: 5 March
// 2024 gives 05032024, the suffix of the packs published in these tests.
TEST(NuvemNomes, VersionDigitsAreDayMonthYear) {
  EXPECT_EQ(lib::DigitosVersao({2024, 3, 5}), "05032024");
  EXPECT_EQ(lib::DigitosVersao({2023, 12, 31}), "31122023");
}

// This pack is made of two archives, and both are unpacked into the same NFS-e folder. The date is
// recorded and the configuration reopened once for the pair, hence one reopening and not two.
TEST_F(Nuvem, SchemaPackIsFetchedCheckedUnpackedAndRecorded) {
  publica("nfse", "Schemas_05032024.zip", zipCom("nfse.xsd", "<xs:schema/>"));
  publica("nfse", "ArqINI_05032024.zip", zipCom("Cidades.ini", "[3550308]"));
  EXPECT_TRUE(lib::AtualizaSchemasNFSe(ctx)) << ui.lastText();
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
  EXPECT_EQ(readFile(vorlen / "NFS-e/nfse.xsd"), "<xs:schema/>");
  EXPECT_EQ(readFile(vorlen / "NFS-e/Cidades.ini"), "[3550308]");
  EXPECT_TRUE(fs::exists(vorlen / "NFS-e/Schemas_05032024.zip"));
  EXPECT_EQ(tconf("NFSe"), "2024-03-05");
  EXPECT_EQ(reaberturas, 1);
  EXPECT_TRUE(mostrou("Versão encontrada 05/03/2024 aguarde..."));
  EXPECT_TRUE(mostrou("Efetuando download da NFS-e Schemas 05/03/2024 aguarde..."));
  EXPECT_TRUE(mostrou("Download e atualização efetuado com sucesso."));
  // Every wait screen opened on the way must also be closed again, or the user would be left
  // behind it.
  EXPECT_EQ(ui.openWaitScreens(), 0);
}

// Whatever stage fails, the recorded version must stay empty, because a version written too early
// would make the pack look installed and it would not be fetched again.
TEST_F(Nuvem, APackThatFailsLeavesTconfUnchanged) {
  struct Case {
    const char* name;
    std::function<void()> prepara;
    const char* mensagem;
  };
  const Case cases[] = {
      {"checksum differs",
       [this] {
         // The first archive is intact and only the second is altered, so the failure comes after
         // part of the pack has already been accepted.
         publica("nfse", "Schemas_05032024.zip", zipCom("a.xsd", "a"));
         publica("nfse", "ArqINI_05032024.zip", zipCom("b.ini", "b"));
         writeFile(raiz / "nfse/ArqINI_05032024.zip", "trocado");  // altered after publishing
       },
       "não confere com a soma de verificação"},
      {"second archive damaged",
       [this] {
         // publica computes the sum over the damaged bytes themselves, so the checksum matches and
         // the failure can only come from unpacking.
         publica("nfse", "Schemas_05032024.zip", zipCom("a.xsd", "a"));
         publica("nfse", "ArqINI_05032024.zip", "isto não é um zip");
       },
       "Ação: Tentativa de descompactação do arquivo"},
      {"file missing on the server", [] {}, "Ação: Tentativa de efetuar download da NFS-e Schemas\n\nErro: "},
      {"server down", [this] { servidor.stop(); }, kOffline},  // last: the server stays down
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what the previous case left on both sides. Otherwise the case with the file missing
    // on the server would still find archives published earlier.
    fs::remove_all(raiz / "nfse");
    fs::remove_all(vorlen / "NFS-e");
    ui.clear();
    c.prepara();
    EXPECT_FALSE(lib::AtualizaSchemasNFSe(ctx));
    ASSERT_FALSE(ui.boxes().empty());
    // Looks at the last box, the one that ends the attempt, and searches for a part of its text
    // because the rest varies with the error.
    EXPECT_NE(ui.boxes().back().box.text.find(c.mensagem), std::string::npos) << ui.lastText();
    EXPECT_EQ(ui.boxes().back().box.icon, ui::Icon::Error);
    EXPECT_EQ(tconf("NFSe"), "");
    EXPECT_EQ(reaberturas, 0);
    EXPECT_EQ(ui.openWaitScreens(), 0);
  }
  EXPECT_FALSE(fs::exists(vorlen / "NFS-e/ArqINI_05032024.zip.part"));
}

// The name joins the company's Estado from tempresa and the version text from tversaosistema: "SP"
// and "24.1.A" give TabelaIBPTaxSP24.1.A.csv. This version is recorded as text, unlike the packs
// that are known by date.
TEST_F(Nuvem, IBPTaxTableIsNamedByStateAndVersion) {
  publica("ibpt", "TabelaIBPTaxSP24.1.A.csv", "codigo;ex;tipo\n");
  EXPECT_TRUE(lib::AtualizaTabelaIBPTax(ctx)) << ui.lastText();
  EXPECT_EQ(readFile(vorlen / "TabelaIBPTaxSP24.1.A.csv"), "codigo;ex;tipo\n");
  EXPECT_EQ(tconf("IBPTax"), "24.1.A");
  EXPECT_TRUE(mostrou("Versão encontrada TabelaIBPTaxSP24.1.A.csv aguarde..."));
}

TEST_F(Nuvem, FipeScriptIsRunAndItsFailureKeepsTheOldVersion) {
  publicaAssinado("fipe", "fipe_05032024.sql",
                  "CREATE TABLE tfipe (Codigo VARCHAR(8));\nINSERT INTO tfipe VALUES ('001004-1');\n");
  // The script has two statements, and the row read back below shows that both ran, not just the
  // first.
  EXPECT_TRUE(lib::AtualizaTabelaFipe(ctx)) << ui.lastText();
  EXPECT_EQ(local.conn().query("SELECT Codigo FROM tfipe")[0]["Codigo"].asString(), "001004-1");
  EXPECT_EQ(tconf("Fipe"), "2024-03-05");

  // Clears the version recorded by the successful run. Without this, the final check could not
  // tell a version that was kept from one written again.
  local.conn().execute("UPDATE tconf SET Fipe = NULL");
  // This script is properly signed, so it passes the signature check and fails only when the
  // database runs it.
  publicaAssinado("fipe", "fipe_05032024.sql", "ISTO NAO E SQL;\n");
  ui.clear();
  EXPECT_FALSE(lib::AtualizaTabelaFipe(ctx));
  EXPECT_NE(ui.lastText().find("Ação: Tentativa de efetuar download e executar script da tabela Fipe 05/03/2024."),
            std::string::npos)
      << ui.lastText();
  EXPECT_EQ(tconf("Fipe"), "");
}

// The packs that carry code run or unpack only with the update key's signature over their
// very bytes; a checksum beside them, which whoever serves the file can write, is not
// enough. A refused pack leaves nothing behind: no table, no file, tconf as it was.
TEST_F(Nuvem, PacksWithCodeAreUsedOnlyWithTheUpdateKeysSignature) {
  // Creates a table that nothing else uses, so the SHOW TABLES check below tells whether any part
  // of a refused script was run.
  const std::string script = "CREATE TABLE tfipe_assinado (n INT);\n";
  struct Case {
    const char* name;
    std::function<void()> prepara;
    const char* mensagem;
  };
  const Case cases[] = {
      {"altered after signing",
       [&] {
         publicaAssinado("fipe", "fipe_05032024.sql", script);
         // The signature still belongs to the original script. If the longer file were run, tconf
         // itself would be dropped and the later query on it would fail too.
         writeFile(raiz / "fipe/fipe_05032024.sql", script + "DROP TABLE tconf;\n");
       },
       "O arquivo fipe_05032024.sql não tem uma assinatura válida e não foi usado."},
      {"signed by another key", [&] { publicaAssinado("fipe", "fipe_05032024.sql", script, "intruso"); },
       "O arquivo fipe_05032024.sql não tem uma assinatura válida e não foi usado."},
      {"signature damaged",
       [&] {
         publicaAssinado("fipe", "fipe_05032024.sql", script);
         // A signature file is present but far too short. It has to end in the same refusal as a
         // wrong signature, not in the message for a missing one.
         writeFile(raiz / "fipe/fipe_05032024.sql.sig", "0123");
       },
       "O arquivo fipe_05032024.sql não tem uma assinatura válida e não foi usado."},
      {"only a checksum published", [&] { publica("fipe", "fipe_05032024.sql", script); },
       "A assinatura do arquivo fipe_05032024.sql não está disponível no servidor e ele não foi usado."},
      {"no key configured",
       [&] {
         publicaAssinado("fipe", "fipe_05032024.sql", script);
         // Without a key nothing can be checked, so even a correctly signed script is refused: a
         // missing configuration must not turn the check off.
         ctx.ChavePublica.clear();
       },
       "A chave pública de atualização não está configurada: o arquivo fipe_05032024.sql não pode ser conferido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed for the checksum-only case: the .sig left by the case before it would otherwise still
    // be served, and the message would be about an invalid signature instead of a missing one.
    fs::remove_all(raiz / "fipe");
    // Restored before prepara runs, because the last case clears the key as part of its setup.
    ctx.ChavePublica = chaves / "editor.pub";
    ui.clear();
    c.prepara();
    EXPECT_FALSE(lib::AtualizaTabelaFipe(ctx));
    ASSERT_FALSE(ui.boxes().empty());
    EXPECT_NE(ui.lastText().find(c.mensagem), std::string::npos) << ui.lastText();
    EXPECT_TRUE(local.conn().query("SHOW TABLES LIKE 'tfipe_assinado'").empty());
    EXPECT_FALSE(fs::exists(vorlen / "fipe_05032024.sql"));
    EXPECT_FALSE(fs::exists(vorlen / "fipe_05032024.sql.sig"));
    EXPECT_EQ(tconf("Fipe"), "");
  }

  // The card-payment library: unpacked only when its archive carries the signature.
  central.conn().execute("UPDATE tversaosistema SET pgweblib = '2024-03-05'");
  // The last case of the loop left the key empty. With no key the first call below would fail for
  // that reason and prove nothing about the altered archive.
  ctx.ChavePublica = chaves / "editor.pub";
  const std::string zip = zipCom("PGWebLib.so", "biblioteca");
  publicaAssinado("tef", "PGWebLib_05032024.zip", zip);
  // One byte is added after signing. The archive is published again unchanged further down and is
  // then accepted, so this byte is the only cause of the refusal.
  writeFile(raiz / "tef/PGWebLib_05032024.zip", zip + "x");
  ui.clear();
  EXPECT_FALSE(lib::AtualizaPGWebLib(ctx));
  EXPECT_FALSE(fs::exists(vorlen / "PayGoWeb/PGWebLib.so"));
  EXPECT_EQ(tconf("pgweblib"), "");
  publicaAssinado("tef", "PGWebLib_05032024.zip", zip);
  ui.clear();
  EXPECT_TRUE(lib::AtualizaPGWebLib(ctx)) << ui.lastText();
  EXPECT_EQ(readFile(vorlen / "PayGoWeb/PGWebLib.so"), "biblioteca");
  EXPECT_EQ(tconf("pgweblib"), "2024-03-05");
}

// The general download serves the network access package, program files: it is unpacked
// only when the archive carries the update key's signature, made as the maker publishes it.
TEST_F(Nuvem, GeneralDownloadUnpacksAndDeletesOnlyASignedPack) {
  const std::string zip = zipCom("rede.txt", "rede");
  fs::create_directories(raiz / "down");
  writeFile(raiz / "down/Vorlen_Rede.zip", zip);
  assinaComOpenssl(raiz / "down/Vorlen_Rede.zip");
  // The signature file holds the 64 raw bytes, with no text encoding around them. This also stops
  // the test if the openssl helper failed.
  ASSERT_EQ(readFile(raiz / "down/Vorlen_Rede.zip.sig").size(), 64u);
  // The two true flags ask for unpacking and for deletion afterwards. On success only the content
  // stays in the target folder; both the archive and its signature are removed.
  EXPECT_TRUE(lib::BaixaArquivoNuvem(ctx, "Vorlen_Rede.zip", trabalho / "saida", true, true)) << ui.lastText();
  EXPECT_EQ(readFile(trabalho / "saida/rede.txt"), "rede");
  EXPECT_FALSE(fs::exists(trabalho / "saida/Vorlen_Rede.zip"));
  EXPECT_FALSE(fs::exists(trabalho / "saida/Vorlen_Rede.zip.sig"));

  struct Case {
    const char* name;
    std::function<void()> prepara;
    const char* erro;
  };
  const Case cases[] = {
      {"altered after signing",
       [&] {
         publicaAssinado("down", "Vorlen_Rede.zip", zip);
         // The replacement is a valid zip with other content, so it would unpack without error and
         // only the signature can tell it apart.
         writeFile(raiz / "down/Vorlen_Rede.zip", zipCom("rede.txt", "outra"));
       },
       "O arquivo Vorlen_Rede.zip não tem uma assinatura válida e não foi usado."},
      {"signed by another key", [&] { publicaAssinado("down", "Vorlen_Rede.zip", zip, "intruso"); },
       "O arquivo Vorlen_Rede.zip não tem uma assinatura válida e não foi usado."},
      {"only a checksum published",
       [&] {
         // The earlier cases left a signature in this folder, and it has to go for the checksum to
         // be the only thing beside the archive.
         fs::remove_all(raiz / "down");
         publica("down", "Vorlen_Rede.zip", zip);
       },
       "A assinatura do arquivo Vorlen_Rede.zip não está disponível no servidor e ele não foi usado."},
      {"no key configured",
       [&] {
         publicaAssinado("down", "Vorlen_Rede.zip", zip);
         ctx.ChavePublica.clear();
       },
       "A chave pública de atualização não está configurada: o arquivo Vorlen_Rede.zip não pode ser conferido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the files of the run that succeeded, so the absence checks at the end of the loop
    // speak about this case alone.
    fs::remove_all(trabalho / "saida");
    ctx.ChavePublica = chaves / "editor.pub";
    c.prepara();
    ui.clear();
    EXPECT_FALSE(lib::BaixaArquivoNuvem(ctx, "Vorlen_Rede.zip", trabalho / "saida", true, true));
    // rfind with position 0 tests that the text starts with the message, so the attempted action
    // has to come first and the reason right after it.
    EXPECT_EQ(ui.lastText().rfind(std::string("Ação: Tentativa de efetuar download do arquivo Vorlen_Rede.zip.\n\nErro: ") +
                                      c.erro,
                                  0),
              0u)
        << ui.lastText();
    EXPECT_FALSE(fs::exists(trabalho / "saida/rede.txt"));
    EXPECT_FALSE(fs::exists(trabalho / "saida/Vorlen_Rede.zip"));
    EXPECT_FALSE(fs::exists(trabalho / "saida/Vorlen_Rede.zip.sig"));
  }

  // Restored after the case without a key, so the failure below comes from the missing file and
  // not from the configuration.
  ctx.ChavePublica = chaves / "editor.pub";
  EXPECT_FALSE(lib::BaixaArquivoNuvem(ctx, "naoexiste.zip", trabalho / "saida", false, false));
  EXPECT_EQ(ui.lastText().rfind("Ação: Tentativa de efetuar download do arquivo naoexiste.zip.\n\nErro: ", 0), 0u)
      << ui.lastText();
  EXPECT_EQ(ui.openWaitScreens(), 0);
}

TEST_F(Nuvem, LogoIsUploadedIntoTheCompanyFolderAndReplaced) {
  // Only cli exists on the server, so the first upload has to create the company's folder itself.
  fs::create_directories(raiz / "cli");
  // The length is given because the value is raw bytes: two non-text bytes plus "logo1" make 7.
  // They are not valid UTF-8, so finding them unchanged on the server shows that the image was not
  // converted as text.
  local.conn().execute("UPDATE tempresa SET Logotipo = :pL", {{"pL", std::string("\xFF\xD8logo1", 7)}});
  EXPECT_TRUE(lib::EnviaLogotipoNuvem(ctx));
  EXPECT_EQ(readFile(raiz / "cli/123456/logovelumarinto.jpg"), std::string("\xFF\xD8logo1", 7));
  local.conn().execute("UPDATE tempresa SET Logotipo = 'logo2'");
  EXPECT_TRUE(lib::EnviaLogotipoNuvem(ctx));
  EXPECT_EQ(readFile(raiz / "cli/123456/logovelumarinto.jpg"), "logo2");
  const auto cmds = servidor.commands();
  // The second upload deletes the old logo by its bare name, which means the client had already
  // changed into the company's folder.
  EXPECT_NE(std::find(cmds.begin(), cmds.end(), "DELE logovelumarinto.jpg"), cmds.end());
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
  // An empty company folder left by an earlier failure does not stop the upload.
  fs::remove(raiz / "cli/123456/logovelumarinto.jpg");
  EXPECT_TRUE(lib::EnviaLogotipoNuvem(ctx));
}

TEST_F(Nuvem, ExistenceChecks) {
  fs::create_directories(raiz / "cli/vazia");
  writeFile(raiz / "cli/a.txt", "a");
  // Only the account is set here and no connection is opened, so the first check has to connect on
  // its own.
  ftp.setAccount(ctx.conta);
  EXPECT_TRUE(lib::ArquivoFTPExiste(ftp, "cli/a.txt"));  // connects by itself
  EXPECT_FALSE(lib::ArquivoFTPExiste(ftp, "cli/b.txt"));
  EXPECT_TRUE(lib::DiretorioFTPExiste("cli", ftp));
  // An empty folder answers false just like a missing one, so a false result does not mean that
  // the folder can be created.
  EXPECT_FALSE(lib::DiretorioFTPExiste("cli/vazia", ftp));
  EXPECT_FALSE(lib::DiretorioFTPExiste("naoexiste", ftp));
  servidor.stop();
  // A new client is used so that the check has to open its own connection to the stopped server.
  // The answer is then false, not an exception, and a caller cannot tell it from a missing file.
  net::FtpClient outro;
  outro.setAccount(ctx.conta);
  EXPECT_FALSE(lib::ArquivoFTPExiste(outro, "cli/a.txt"));
}

}  // namespace

TEST_F(Nuvem, StartUpFetchesOnlyThePacksThatAreOutOfDate) {
  // On offer: IBPT 24.1.A, FIPE, NFS-e and NF-e of 05/03/2024. Installed: the IBPT table
  // already and the NF-e archive of that date; FIPE and NFS-e are behind.
  local.conn().execute("UPDATE tconf SET IBPTax = '24.1.A', NFe = '2024-03-05', Fipe = '2023-01-01'");
  // The server has no NF-e or IBPT file in this test, so an attempt to fetch either of them could
  // not succeed.
  fs::create_directories(vorlen / "NF-e");
  writeFile(vorlen / "NF-e/Schemas_05032024.zip", "ja baixado");
  publica("nfse", "Schemas_05032024.zip", zipCom("nfse.xsd", "<xs:schema/>"));
  publica("nfse", "ArqINI_05032024.zip", zipCom("Cidades.ini", "[3550308]"));
  publicaAssinado("fipe", "fipe_05032024.sql", "CREATE TABLE tfipe_teste (n INT);");
  // The result names the packs that were installed, in the order they were handled. FIPE is behind
  // because 2023-01-01 is earlier than the date on offer, and NFS-e because its column is still
  // NULL.
  const auto baixados = lib::AtualizaPacotesPendentes(ctx);
  EXPECT_EQ(baixados, (std::vector<std::string>{"fipe", "nfse"})) << ui.lastText();
  EXPECT_EQ(tconf("NFSe"), "2024-03-05");
  EXPECT_EQ(tconf("Fipe"), "2024-03-05");
  EXPECT_EQ(readFile(vorlen / "NF-e/Schemas_05032024.zip"), "ja baixado");  // not fetched again
  // A second start finds everything current and fetches nothing.
  EXPECT_TRUE(lib::AtualizaPacotesPendentes(ctx).empty());
}
