// The automatic update against a loopback FTP server: version comparison, the ".zib"
// package, package signatures, the update and publishing flows and the replacement step.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/AutoUpdate.h"
#include "app/PacoteZib.h"
#include "app/SubstituiExecutavel.h"
#include "lib/AssinaturaPacote.h"
#include "lib/tests/chaves_teste.h"
#include "platform/net/transfer.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {


// The raw content of a package, so a test can damage what the publisher would write.
std::string zibBruto(const std::string& conteudo) {
  // compressBound gives the worst-case size, so the buffer cannot be too small. compress2 then
  // overwrites tam with the bytes really produced, and the resize below cuts off the unused tail,
  // which would otherwise follow the stream as zero bytes.
  uLongf tam = compressBound(conteudo.size());
  std::string saida(tam, '\0');
  compress2(reinterpret_cast<Bytef*>(saida.data()), &tam,
            reinterpret_cast<const Bytef*>(conteudo.data()), conteudo.size(), 9);
  saida.resize(tam);
  return saida;
}

// Writes the low byte first whatever the host's byte order: 6 becomes 06 00 00 00. The damaged
// packages are built from these length fields by hand.
std::string le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

}  // namespace

TEST(CompareVersions, FieldByFieldAsNumbers) {
  struct Caso {
    const char* disponivel;
    const char* atual;
    int esperado;
  };
  const Caso casos[] = {
      {"1.0.3.80", "1.0.3.77", 1},  {"1.0.3.77", "1.0.3.77", 0}, {"1.0.3.70", "1.0.3.77", -1},
      {"1.1", "1.0.9.9", 1},        {"1.0.10", "1.0.9", 1},      {"1.0.4.100", "1.0.3.77", 1},
      {"1.1", "1.1.0.0", 0},        {"1.0.0.1", "1", 1},         {"2", "2.1", -1},
      {"0.0.0.0", "1.0.0.0", -1},   {"10.0", "9.99.99", 1},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(CompareVersions(c.disponivel, c.atual), c.esperado) << c.disponivel << " vs " << c.atual;
}

TEST(PacoteZib, RoundTripAndDamage) {
  TempDir d;
  // The size, 3145745 bytes, is odd, so it cannot be a whole number of blocks of any even size and
  // the last partial block is exercised too.
  const std::string dados(3 * 1024 * 1024 + 17, 'x');  // more than one block of copying
  writeFile(d / "a.zib", app::CompactaZib({{"vorlen", dados}, {"leia.txt", "oi"}}));
  fs::create_directory(d / "saida");
  const auto escritos = app::DescompactaZib(d / "a.zib", d / "saida");
  ASSERT_EQ(escritos.size(), 2u);
  EXPECT_EQ(readFile(d / "saida" / "vorlen"), dados);
  EXPECT_EQ(readFile(d / "saida" / "leia.txt"), "oi");

  // One entry as laid out before compression: the count 1, the name length 6, the name, the
  // content length 3 and the content, 4 + 4 + 6 + 4 + 3 = 21 bytes. A valid package ends with one
  // more byte, 0, which each case adds, replaces or leaves out.
  const std::string entrada = le32(1) + le32(6) + "vorlen" + le32(3) + "abc";
  struct Caso {
    const char* nome;
    std::string pacote;
    std::string erro;
  };
  const std::string corrompido = "Arquivo " + (d / "b.zib").string() + " corrompido";
  // The first three cases break the structure and must name the package in the error. In "cut
  // short" the length field still says 3 while only "ab" follows. The last two are well formed
  // down to the end byte, so only the entry's name can make them fail.
  const Caso casos[] = {
      {"end byte not 0", zibBruto(entrada + std::string(1, '\x01')), corrompido},
      {"cut short", zibBruto(entrada.substr(0, entrada.size() - 1)), corrompido},
      {"not a zlib stream", "isto nao e zlib", corrompido},
      {"name leaving the folder", zibBruto(le32(1) + le32(9) + "../fora.x" + le32(1) + "z" + '\0'),
       "nome inválido"},
      {"absolute name", zibBruto(le32(1) + le32(7) + "/tmp/xx" + le32(1) + "z" + '\0'), "nome inválido"},
  };
  for (const Caso& c : casos) {
    // Every case reuses the same path, which is why the expected text can be built once, before
    // the loop.
    writeFile(d / "b.zib", c.pacote);
    try {
      app::DescompactaZib(d / "b.zib", d / "saida");
      ADD_FAILURE() << c.nome << ": no error";
    } catch (const std::runtime_error& e) {
      // The text is matched as a part of the message, so words around it may change. An exception
      // of another type is not caught here and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << c.nome << ": " << e.what();
    }
  }
  // From the output folder "saida", the name "../fora.x" would land exactly here, so this proves
  // that the refusal came before anything was written outside.
  EXPECT_FALSE(fs::exists(d / "fora.x"));
}

TEST(AssinaturaPacote, OnlyThePublishersKeyAndTheSameBytesVerify) {
  TempDir d;
  testing_support::GeraChavesAssinatura(d.path(), "editor");
  testing_support::GeraChavesAssinatura(d.path(), "outro");
  const std::string pacote = app::CompactaZib({{"vorlen", "binario"}});
  const std::string assinatura = lib::AssinaPacote(pacote, d / "editor.pem");
  EXPECT_TRUE(lib::VerificaAssinaturaPacote(pacote, assinatura, d / "editor.pub"));
  std::string alterado = pacote;
  // Flips a single bit of the last byte and keeps the length, the smallest change a signature must
  // notice.
  alterado.back() ^= 1;
  EXPECT_FALSE(lib::VerificaAssinaturaPacote(alterado, assinatura, d / "editor.pub"));
  EXPECT_FALSE(lib::VerificaAssinaturaPacote(pacote, assinatura, d / "outro.pub"));
  // Verification answers false for a key file that does not exist and for an empty signature, so
  // callers get one refusal path. Signing differs: with a file that is not a private key it
  // throws.
  EXPECT_FALSE(lib::VerificaAssinaturaPacote(pacote, assinatura, d / "nao-existe.pub"));
  EXPECT_FALSE(lib::VerificaAssinaturaPacote(pacote, "", d / "editor.pub"));
  EXPECT_THROW(lib::AssinaPacote(pacote, d / "editor.pub"), std::runtime_error);
}

// An installation with its running executable "vorlen" (no version resource, so it
// counts as 1.0.0.0), the publisher's keys and a loopback update server speaking TLS with
// a certificate the installation's bundle trusts.
class AutoUpdateFtp : public ::testing::Test {
 protected:
  // The order matters: the folders and the TLS certificate must exist before the server starts
  // using them, and configura reads the server's port, so it comes last.
  void SetUp() override {
    fs::create_directories(servidor / "versoes");
    fs::create_directories(programa);
    fs::create_directories(temp);
    // Points temporary files at a folder of this test's own, which lets tempVazio detect work
    // files left behind by an update or a publication.
    setenv("TMPDIR", temp.c_str(), 1);
    testing_support::GeraChavesAssinatura(d.path(), "editor");
    testing_support::GeraChavesAssinatura(d.path(), "outro");
    writeFile(programa / "vorlen", "VERSAO ANTIGA");
    ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                           "-subj /CN=teste -keyout " + chaveTls.string() + " -out " + certTls.string() +
                           " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                              .c_str()),
              0);
    // The bundle is a process-wide setting. It is saved before being replaced so that TearDown can
    // give it back to the tests that run later in the same process.
    bundleAntes = net::defaultCaBundle();
    net::setDefaultCaBundle(certTls);
    ftp = std::make_unique<testing_support::FtpTestServer>(servidor, "vorlen", "s3nha");
    ftp->offerTls(certTls.string(), chaveTls.string());
    configura(au);
  }
  void TearDown() override {
    net::setDefaultCaBundle(bundleAntes);
    unsetenv("TMPDIR");
  }

  // Also used for updaters created inside tests. All of them report to the same terminou and
  // auxiliar, so those tests count the events of several objects together.
  void configura(TAutoUpdate& a) {
    a.FTPHost = "127.0.0.1";
    a.FTPPort = ftp->port();
    a.FTPUser = "vorlen";
    a.FTPPassword = "s3nha";
    a.FTPDir = "versoes";
    a.Executavel = programa / "vorlen";
    a.Auxiliar = programa / "vorlen-update";
    a.ChavePublica = d / "editor.pub";
    a.ChavePrivada = d / "editor.pem";
    a.OnTerminate = [this] { ++terminou; };
    // Records the command line instead of starting a process, so no test here replaces a real
    // executable, and the arguments can be inspected afterwards.
    a.IniciaAuxiliar = [this](const std::vector<std::string>& args) {
      auxiliar.push_back(args);
      return true;
    };
  }
  // Publishes `pacote` on the server signed with `chave`.
  void publica(const std::string& pacote, const std::string& chave = "editor") {
    // The signature covers the compressed bytes exactly as they lie on the server. Signing with
    // "outro" gives a signature that is valid in itself but does not match the public key set in
    // configura.
    writeFile(servidor / "versoes" / "vorlen.zib", pacote);
    writeFile(servidor / "versoes" / "vorlen.zib.sig", lib::AssinaPacote(pacote, d / (chave + ".pem")));
  }
  void ofereceVersao(const std::string& v) {
    // The version is captured by value because the handler runs later, inside Execute, when the
    // argument of this method no longer exists.
    au.OnNeedVersion = [v](TAutoUpdate&, std::string& versao) { versao = v; };
  }
  bool baixou() const {
    // rfind with position 0 is a prefix test. The list belongs to the fixture's own server, so
    // downloads from a server created inside a test do not show here.
    for (const auto& c : ftp->commands())
      if (c.rfind("RETR", 0) == 0) return true;
    return false;
  }
  std::string erroDe(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    // A marker instead of an empty string: a missing exception then fails the comparison with a
    // readable text.
    return "(sem erro)";
  }
  bool tempVazio() const { return fs::is_empty(temp); }

  // The declaration order is needed: the paths below are built from d, and scoped refers to ui.
  // Destruction runs backwards, so the server goes before its folder and the scope before the
  // service it installed.
  TempDir d;
  fs::path certTls = d / "ftp.pem", chaveTls = d / "ftp.key";
  fs::path bundleAntes;
  fs::path servidor = d / "ftp";
  fs::path programa = d / "programa";
  fs::path temp = d / "temp";
  std::unique_ptr<testing_support::FtpTestServer> ftp;
  ui::ScriptedService ui;
  ui::ScopedService scoped{ui};
  TAutoUpdate au;
  int terminou = 0;
  std::vector<std::vector<std::string>> auxiliar;
};

TEST_F(AutoUpdateFtp, NewerVersionDownloadsChecksAndHandsOverToTheHelper) {
  publica(app::CompactaZib({{"vorlen", "VERSAO NOVA"}}));
  ofereceVersao("1.0.0.1");
  EXPECT_EQ(au.Execute(), 1);

  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].box.text, au.UpdateMessage);
  EXPECT_EQ(ui.boxes()[0].box.buttons, ui::Buttons::Ok);
  ASSERT_EQ(auxiliar.size(), 1u);
  EXPECT_EQ(auxiliar[0][0], (programa / "vorlen-update").string());
  // The first element is the helper's own path, as in argv, and the parser expects only what
  // follows it.
  const auto pedido =
      app::LeArgumentosSubstituicao(std::vector<std::string>(auxiliar[0].begin() + 1, auxiliar[0].end()));
  ASSERT_TRUE(pedido);
  // The helper must wait for the program that is being replaced, which here is the test process
  // itself.
  EXPECT_EQ(pedido->pid, static_cast<long>(getpid()));
  EXPECT_EQ(pedido->destino, programa / "vorlen");
  EXPECT_EQ(readFile(pedido->novo), "VERSAO NOVA");
  // The new executable lies in a subfolder of the temporary folder, two levels below temp, and
  // that subfolder is open to its owner alone (mode 0700).
  EXPECT_EQ(pedido->novo.parent_path().parent_path(), temp);
  EXPECT_EQ(fs::status(pedido->novo.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(readFile(programa / "vorlen"), "VERSAO ANTIGA");  // replaced only by the helper
  EXPECT_EQ(terminou, 1);
  EXPECT_EQ(ui.openWaitScreens(), 0);
}

TEST_F(AutoUpdateFtp, SameOrOlderVersionDoesNothing) {
  publica(app::CompactaZib({{"vorlen", "VERSAO NOVA"}}));
  int deploys = 0;
  au.OnNeedDeploy = [&](TAutoUpdate&) { ++deploys; };
  ofereceVersao("1.0.0.0");
  EXPECT_EQ(au.Execute(), 0);
  EXPECT_EQ(deploys, 0);
  ofereceVersao("0.9.9.9");
  EXPECT_EQ(au.Execute(), -1);
  EXPECT_EQ(deploys, 1);
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_FALSE(baixou());
  EXPECT_TRUE(auxiliar.empty());
  EXPECT_EQ(terminou, 0);
}

TEST_F(AutoUpdateFtp, RejectedPackagesNeverReachTheHelper) {
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::string erro;
  };
  const std::string bom = app::CompactaZib({{"vorlen", "VERSAO NOVA"}});
  // Each case sets up the server again, so leftovers of the previous one do not matter. The
  // corrupt package is signed with the right key, which proves that a good signature does not
  // replace the check of the content (its end byte is 7, not 0).
  const Caso casos[] = {
      {"corrupt package", [&] { publica(zibBruto(le32(1) + le32(6) + "vorlen" + le32(1) + "N" + '\x07')); },
       "corrompido"},
      {"signed by someone else", [&] { publica(bom, "outro"); }, "assinatura do pacote de atualização não confere"},
      {"altered after signing",
       [&] {
         publica(bom);
         writeFile(servidor / "versoes" / "vorlen.zib", app::CompactaZib({{"vorlen", "MALICIOSO"}}));
       },
       "não confere"},
      {"no signature",
       [&] {
         publica(bom);
         fs::remove(servidor / "versoes" / "vorlen.zib.sig");
       },
       "Assinatura do pacote não disponível no servidor FTP."},
      {"package without the executable", [&] { publica(app::CompactaZib({{"outro", "x"}})); },
       "Arquivo vorlen não encontrado no pacote."},
      {"no package",
       [&] {
         fs::remove(servidor / "versoes" / "vorlen.zib");
         fs::remove(servidor / "versoes" / "vorlen.zib.sig");
       },
       "Arquivo não disponível no servidor FTP."},
  };
  ofereceVersao("1.0.0.1");
  for (const Caso& c : casos) {
    // The counter is shared by the whole fixture, so without this reset the second case would
    // already see 2.
    terminou = 0;
    c.prepara();
    const std::string erro = erroDe([&] { au.Execute(); });
    EXPECT_NE(erro.find(c.erro), std::string::npos) << c.nome << ": " << erro;
    EXPECT_TRUE(auxiliar.empty()) << c.nome;
    EXPECT_EQ(terminou, 1) << c.nome;  // the program still ends, with the old executable
    EXPECT_TRUE(tempVazio()) << c.nome;
    EXPECT_EQ(readFile(programa / "vorlen"), "VERSAO ANTIGA");
  }
}

// A server that refuses TLS, or one whose certificate the installation does not trust,
// never receives the account: checking, updating and publishing fail saying so.
TEST_F(AutoUpdateFtp, AServerWithoutTrustedTlsNeverGetsTheAccount) {
  struct Caso {
    const char* nome;
    bool ofereceTls;
    fs::path bundle;
  };
  // The cases separate the two causes: the first keeps the trusted certificate but the server
  // never offers TLS, the second offers TLS while the bundle no longer names that certificate.
  const Caso casos[] = {{"server refusing AUTH TLS", false, certTls}, {"certificate not trusted", true, ""}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    const fs::path raiz = d / (std::string("servidor ") + k.nome);
    fs::create_directories(raiz / "versoes");
    const std::string pacote = app::CompactaZib({{"vorlen", "VERSAO NOVA"}});
    writeFile(raiz / "versoes" / "vorlen.zib", pacote);
    writeFile(raiz / "versoes" / "vorlen.zib.sig", lib::AssinaPacote(pacote, d / "editor.pem"));
    // A separate server for each case keeps its command list free of earlier traffic.
    testing_support::FtpTestServer srv{raiz, "vorlen", "s3nha"};
    if (k.ofereceTls) srv.offerTls(certTls.string(), chaveTls.string());
    net::setDefaultCaBundle(k.bundle);
    TAutoUpdate a;
    configura(a);
    // configura has just set the port of the fixture's server, so this must come after it or the
    // test would talk to the wrong one.
    a.FTPPort = srv.port();
    a.OnNeedVersion = [](TAutoUpdate&, std::string& versao) { versao = "1.0.0.1"; };
    terminou = 0;

    EXPECT_FALSE(a.FTPAvailable());
    const std::string erro = erroDe([&] { a.Execute(); });
    EXPECT_NE(erro.find("a conexão segura com o servidor falhou"), std::string::npos) << erro;
    EXPECT_EQ(terminou, 1);
    EXPECT_TRUE(auxiliar.empty());
    const std::string erroPublicar = erroDe([&] { a.Deploy(); });
    EXPECT_NE(erroPublicar.find("a conexão segura com o servidor falhou"), std::string::npos) << erroPublicar;
    // Deploy would have overwritten the package, so unchanged bytes show that nothing was
    // uploaded.
    EXPECT_EQ(readFile(raiz / "versoes" / "vorlen.zib"), pacote);
    EXPECT_EQ(readFile(programa / "vorlen"), "VERSAO ANTIGA");
    EXPECT_TRUE(tempVazio());

    const auto comandos = srv.commands();
    // Stops here on an empty list, because front() on it would be undefined.
    ASSERT_FALSE(comandos.empty());
    EXPECT_EQ(comandos.front(), "AUTH TLS");
    // Each attempt ends at the security request: no USER, no PASS, nothing listed or sent.
    for (const auto& c : comandos) EXPECT_EQ(c.rfind("AUTH ", 0), 0u) << c;
  }
}

TEST_F(AutoUpdateFtp, OptionalUpdateCanBeDeclined) {
  publica(app::CompactaZib({{"vorlen", "VERSAO NOVA"}}));
  ofereceVersao("1.0.0.1");
  au.OptionalUpdate = true;
  ui.queueAnswer(ui::Answer::Cancel);
  // Declining does not change the result: 1 says that a newer version exists, not that it was
  // installed.
  EXPECT_EQ(au.Execute(), 1);
  EXPECT_EQ(ui.boxes().at(0).box.buttons, ui::Buttons::OkCancel);
  EXPECT_FALSE(baixou());
  EXPECT_EQ(terminou, 0);
}

TEST_F(AutoUpdateFtp, VersionErrorsAndConnectionErrors) {
  EXPECT_EQ(erroDe([&] { au.Execute(); }), "O manipulador do evento OnNeedVersion é obrigatório.");
  ofereceVersao("");
  EXPECT_EQ(erroDe([&] { au.Execute(); }), "Versão disponível inválida (vazia).");

  TAutoUpdate semHost;
  // The signing key is checked before the host, so the second message appears only once a key is
  // set. FTPAvailable reports the same missing host as false instead of throwing.
  EXPECT_EQ(erroDe([&] { semHost.Deploy(); }), "Chave de assinatura da publicação não configurada.");
  semHost.ChavePrivada = d / "editor.pem";
  EXPECT_EQ(erroDe([&] { semHost.Deploy(); }), "FTPHost não definido");
  EXPECT_FALSE(semHost.FTPAvailable());
  EXPECT_TRUE(au.FTPAvailable());
  au.FTPPassword = "errada";
  EXPECT_FALSE(au.FTPAvailable());
}

TEST_F(AutoUpdateFtp, DeployPublishesASignedPackageAndTheVersionTag) {
  // A tag left by an earlier publication. The version is held in the file's name, and publishing
  // must remove this one, or two versions would be announced at once.
  writeFile(servidor / "versoes" / "0.9.ver", "");
  au.AutoNeedVersionControl = true;
  au.Deploy();
  EXPECT_EQ(ui.lastText(), "Deploy finalizado.");
  EXPECT_EQ(ui.waitMessages(),
            (std::vector<std::string>{"AutoUpdate", "Compactando...", "Enviando...", "Atualizando versão...", "Pronto"}));
  const fs::path pasta = servidor / "versoes";
  EXPECT_TRUE(lib::VerificaAssinaturaPacote(readFile(pasta / "vorlen.zib"), readFile(pasta / "vorlen.zib.sig"),
                                            d / "editor.pub"));
  fs::create_directory(d / "x");
  app::DescompactaZib(pasta / "vorlen.zib", d / "x");
  EXPECT_EQ(readFile(d / "x" / "vorlen"), "VERSAO ANTIGA");
  EXPECT_FALSE(fs::exists(pasta / "0.9.ver"));
  EXPECT_TRUE(fs::exists(pasta / "1.0.0.0.ver"));
  EXPECT_TRUE(tempVazio());

  // Another workstation with version tags sees the published build as its own version;
  // a newer tag makes it update from the package just published.
  TAutoUpdate estacao;
  configura(estacao);
  estacao.AutoNeedVersionControl = true;
  EXPECT_EQ(estacao.Execute(), 0);
  fs::rename(pasta / "1.0.0.0.ver", pasta / "1.0.1.0.ver");
  EXPECT_EQ(estacao.Execute(), 1);
  // Only the second Execute handed over to the helper; the one that returned 0 added no entry.
  EXPECT_EQ(auxiliar.size(), 1u);
}

TEST(SubstituiExecutavel, ArgumentsRoundTripAndMalformedOnesAreRefused) {
  // Both paths contain or may contain spaces, which must survive because each one travels as a
  // single argument without quoting.
  const app::PedidoSubstituicao p{4321, "/tmp/a b/vorlen", "/opt/Vorlen Sistemas/vorlen"};
  const auto args = app::ArgumentosSubstituicao("/opt/vorlen-update", p);
  const auto lido = app::LeArgumentosSubstituicao(std::vector<std::string>(args.begin() + 1, args.end()));
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->pid, 4321);
  EXPECT_EQ(lido->novo, p.novo);
  EXPECT_EQ(lido->destino, p.destino);
  // In order: nothing at all, a process number with a trailing letter, a missing destination, an
  // unknown extra option and process number 0. The parser returns an empty result for each instead
  // of guessing.
  const std::vector<std::vector<std::string>> ruins = {
      {}, {"--pid", "12x", "--novo", "a", "--destino", "b"}, {"--pid", "12", "--novo", "a"},
      {"--pid", "12", "--novo", "a", "--destino", "b", "--extra", "c"}, {"--pid", "0", "--novo", "a", "--destino", "b"}};
  for (const auto& r : ruins) EXPECT_FALSE(app::LeArgumentosSubstituicao(r));
}

TEST(SubstituiExecutavel, WaitsForTheOldProgramThenReplacesAndStartsTheNewOne) {
  TempDir d;
  const fs::path destino = d / "vorlen";
  const fs::path marca = d / "iniciou";
  writeFile(destino, "antigo");
  // The new executable is a script that writes a file, which makes its start observable from
  // outside.
  const std::string script = "#!/bin/sh\necho ok > '" + marca.string() + "'\n";
  writeFile(d / "novo", script);

  // The old program: a child that ends after a moment (reaped at once, as the desktop would)
  // and leaves a mark as it goes.
  const fs::path saiu = d / "antigo-saiu";
  const pid_t filho = fork();
  if (filho == 0) {
    // Long enough for the replacement to begin waiting, and far below its limit of 10 seconds.
    usleep(400 * 1000);
    if (FILE* f = std::fopen(saiu.c_str(), "w")) std::fclose(f);
    // Leaves without running the exit handlers and destructors that the child inherited from the
    // test process.
    _exit(0);
  }
  // Reaping must run alongside the replacement: an ended child that nobody has waited for keeps
  // its process number, and would still look alive.
  std::thread colhe([filho] { waitpid(filho, nullptr, 0); });
  const std::string erro = app::SubstituiExecutavel({filho, d / "novo", destino}, std::chrono::seconds(10));
  // Replaced only once the old program had ended.
  const bool antigoTerminara = fs::exists(saiu);
  // The mark was looked up before this join on purpose. The join itself waits for the child to
  // end, so a check after it would pass even if the file had been replaced too early.
  colhe.join();
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(antigoTerminara);
  EXPECT_EQ(readFile(destino), script);
  EXPECT_FALSE(fs::exists(d / "novo"));
  EXPECT_FALSE(fs::exists(d / "vorlen.novo"));
  // The new program runs on its own after the call returns, so its mark is polled for up to 100 ×
  // 20 ms = 2 seconds.
  for (int i = 0; i < 100 && !fs::exists(marca); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(readFile(marca), "ok\n");
}

TEST(SubstituiExecutavel, AProgramThatDoesNotEndKeepsTheOldExecutable) {
  TempDir d;
  writeFile(d / "vorlen", "antigo");
  writeFile(d / "novo", "novo");
  // The process to wait for is the test itself, which cannot end during the call, so the 300 ms
  // limit is sure to run out. The caller learns it from a non-empty text, and the old file must be
  // intact.
  const std::string erro =
      app::SubstituiExecutavel({static_cast<long>(getpid()), d / "novo", d / "vorlen"}, std::chrono::milliseconds(300));
  EXPECT_NE(erro, "");
  EXPECT_EQ(readFile(d / "vorlen"), "antigo");
}
