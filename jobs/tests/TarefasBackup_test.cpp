// The backup upload and e-mail jobs and the certificate notices against a real database,
// the loopback FTP and SMTP servers, with a set clock and the reports recorded.
#include "jobs/TarefasBackup.h"

#include <gtest/gtest.h>

#include <random>

#include "company/TabelasEmpresa.h"
#include "jobs/Avisos.h"
#include "lib/core_tables.h"
#include "lib/FazBackup.h"
#include "lib/system_helpers.h"
#include "platform/db/schema.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/rtl/format.h"
#include "platform/testing/testing.h"

namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

const std::string kCodigo = "12345614122026";
// The time shows up as "10:20:30" in the expected messages, and the date is a Monday, which the
// archive's name spells out.
const rtl::DateTime kAgora{{2026, 12, 14}, {10, 20, 30}};
// The archive's base name for the day of kAgora. The tests create the file under this name and the
// jobs look for it by the clock, so the two constants have to change together.
const std::string kDia = "Backup_Vorlen_segunda-feira_14_de_dezembro_de_2026";

// Records what a job reports, so that the tests can check rows, balloons, questions and timer
// intervals after the run.
struct Relatado {
  std::vector<std::pair<std::string, std::string>> linhas;  // the row's states, in order
  std::vector<std::string> baloes, perguntas;  // balloons: "<title>|<text>"
  std::vector<int> intervalos;
  bool resposta = false;
  // The callbacks hold a pointer to this object, so it has to outlive the jobs that use them.
  // Resetting it with r = {} is fine: the assignment keeps the object at its address, and
  // callbacks handed out earlier go on filling it.
  jobs::RelatoTarefa relato() {
    jobs::RelatoTarefa r;
    // Returns 0 for each row, and alteraLinha ignores the index and appends. linhas is therefore a
    // history of states and not a picture of the table, which is why the tests look at the last
    // entry.
    r.adicionaLinha = [this](const std::string& e, const std::string& t) {
      linhas.push_back({e, t});
      return 0;
    };
    r.alteraLinha = [this](int, const std::string& e, const std::string& t) { linhas.push_back({e, t}); };
    r.balao = [this](bool, const std::string& titulo, const std::string& t) { baloes.push_back(titulo + "|" + t); };
    // Answers with resposta, which starts as false: unless a test sets it, the user declines.
    r.pergunta = [this](const std::string& t, ui::Icon) {
      perguntas.push_back(t);
      return resposta;
    };
    r.intervaloTimer = [this](int ms) { intervalos.push_back(ms); };
    return r;
  }
  // Gives a pair of empty strings when nothing was reported, since back() on an empty vector is
  // undefined. A comparison then fails with a readable message.
  std::pair<std::string, std::string> ultima() const { return linhas.empty() ? std::pair<std::string, std::string>{} : linhas.back(); }
};

// Fixture for the two backup jobs, with a database, an installation folder, a folder that plays
// the cloud, and both servers. Members are built in the order declared and destroyed in reverse,
// so nuvem exists before the FTP server takes its path and is still there when the server goes.
class TarefasBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = lib::coreTables();
    // The company tables join the core ones before the schema is applied, because SetUp goes on to
    // write to tempresa and tconfiguracao.
    for (auto& e : empresa::TabelasEmpresa()) t.push_back(e);
    schema::add(t);
    schema::apply(banco.conn(), t);
    // One valid address and an empty second one: this has to be enough for the backup e-mail, as
    // the first test shows.
    banco.conn().execute("INSERT INTO tempresa (Empresa, Email, Email2) VALUES ('AUTO PECAS SILVA', "
                         "'loja@silva.com.br', '')");
    for (const char* k : {"AvisoUploadBackupFTP", "AvisoEnvioBackupEmail"}) config(k, "SIM");
    config("TamanhoEnvioBackupEmail", "10");
    fs::create_directories(vorlen / "Backup");
  }
  // Deletes the old row before inserting, so a repeated call replaces the value instead of leaving
  // two rows for one setting. Tests use this to switch a warning from SIM to NAO halfway.
  void config(const std::string& k, const std::string& v) {
    banco.conn().execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", k}});
    banco.conn().execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('x', :pC, :pD)",
                         {{"pC", k}, {"pD", v}});
  }
  // Builds a new environment for each run, with the clock fixed at kAgora and the reports going to
  // r. A test that wants a fault changes its own copy and leaves later calls untouched.
  jobs::AmbienteBackup ambiente() {
    jobs::AmbienteBackup a;
    a.conexao = banco.params();
    a.CaminhoPadraoVorlen = vorlen.path();
    a.ftp = {"127.0.0.1", ftpServidor.port(), "vorlen", "segredo"};
    a.CodigoInstalacao = kCodigo;
    a.ChaveBackup = std::string(64, 'c');
    a.mail = {"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "backup@vorlen.test", "senha"};
    a.MailUsuario = "backup@vorlen.test";
    a.agora = [] { return kAgora; };
    a.relato = r.relato();
    return a;
  }
  // The suffix tells how far the day's archive has come: none before anything is sent, "_AEN"
  // after the e-mail, "_Enviado" after the upload.
  fs::path local(const std::string& sufixo) { return vorlen / "Backup" / (kDia + sufixo + ".zip"); }
  // Writes a dump of the given size that ends in the "-- Dump completed" line and zips it under
  // the day's name. A failed ASSERT here leaves only this helper: the test is marked as failed,
  // but its body carries on.
  void arquivoDoDia(std::size_t bytes = 100) {
    writeFile(vorlen / (kDia + ".sql"), std::string(bytes, 'x') + "\n-- Dump completed\n");
    ASSERT_TRUE(lib::CompactaArquivos({vorlen / (kDia + ".sql")}, local("")));
  }

  testing_support::TestDatabase banco;
  TempDir vorlen, nuvem;
  testing_support::FtpTestServer ftpServidor{nuvem.path(), "vorlen", "segredo"};
  testing_support::SmtpTestServer smtp{"backup@vorlen.test", "senha"};
  Relatado r;
};

TEST_F(TarefasBackup, EmailedFirstThenUploadedEndsAsSentAndLaterRunsStopAtOnce) {
  arquivoDoDia();
  jobs::EnviaBackupEmail(ambiente());
  EXPECT_EQ(r.ultima(), (std::pair<std::string, std::string>{
                            "Sucesso", "10:20:30  E-mail com o arquivo de backup em anexo enviado com sucesso."}));
  EXPECT_TRUE(fs::exists(local("_AEN")));
  ASSERT_EQ(smtp.mails().size(), 1u);
  EXPECT_NE(smtp.mails()[0].data.find("filename="), std::string::npos);
  // The archive goes encrypted ("VORLENBK1" in base64), never as the plain zip ("PK\3\4").
  const std::string d = smtp.mails()[0].data;  // mails() returns a copy
  // If the attachment header is missing, the inner find gives npos, the outer search from there
  // gives npos too, and the ASSERT stops the test before substr is reached.
  const auto anexo = d.find("\r\n\r\n", d.find("Content-Disposition: attachment"));
  ASSERT_NE(anexo, std::string::npos);
  // Nine bytes fill exactly 12 base64 characters (9 x 8 / 6) without padding, so these 12 depend
  // on the marker alone and not on the encrypted bytes after it.
  EXPECT_EQ(d.substr(anexo + 4, 12), "Vk9STEVOQksx");
  EXPECT_EQ(d.find("UEsDB"), std::string::npos);
  // 3600000 ms is one hour; the interval is set exactly once during the run.
  EXPECT_EQ(r.intervalos, std::vector<int>{3600000});

  // By now the archive carries the "_AEN" suffix, so the upload has to find it under that name
  // too.
  jobs::UploadBackupFTP(ambiente());
  EXPECT_EQ(r.ultima().first, "Sucesso") << r.ultima().second;
  EXPECT_TRUE(fs::exists(local("_Enviado")));
  // The remote name has no suffix, although the local file had one when the upload began. The
  // folder is named after the installation code.
  const fs::path remoto = nuvem / "cli" / kCodigo / "Backup" / (kDia + ".zip");
  ASSERT_TRUE(fs::exists(remoto));
  // rfind with position 0 can match only at the start, so this tests a prefix without scanning the
  // file.
  EXPECT_EQ(readFile(remoto).rfind("VORLENBK1\n", 0), 0u);

  // The e-mail job must still know that it is done now that the archive has the "_Enviado" name.
  // These two answers carry no time, unlike the message of the run that really sent the mail.
  jobs::EnviaBackupEmail(ambiente());
  EXPECT_EQ(r.ultima(), (std::pair<std::string, std::string>{
                            "Sucesso", "E-mail com o arquivo de backup em anexo ja foi enviado hoje com sucesso."}));
  jobs::UploadBackupFTP(ambiente());
  EXPECT_EQ(r.ultima(), (std::pair<std::string, std::string>{
                            "Sucesso", "Arquivo de backup ja foi enviado hoje para a nuvem com sucesso."}));
  EXPECT_EQ(smtp.mails().size(), 1u);
  for (const auto& b : r.baloes) EXPECT_EQ(b.rfind("Vorlen trabalha para proteger seus dados|", 0), 0u) << b;
}

TEST_F(TarefasBackup, WithoutTheDaysArchiveBothJobsEndQuietly) {
  // No archive was made, so both jobs have nothing to send. The missing "cli" folder shows that
  // the upload stopped before creating anything on the server.
  jobs::UploadBackupFTP(ambiente());
  jobs::EnviaBackupEmail(ambiente());
  EXPECT_TRUE(r.baloes.empty());
  EXPECT_TRUE(smtp.mails().empty());
  EXPECT_FALSE(fs::exists(nuvem / "cli"));
}

TEST_F(TarefasBackup, AFailedUploadKeepsTheLocalNameAndSaysWhy) {
  arquivoDoDia();
  auto a = ambiente();
  a.ChaveBackup.clear();  // no backup key: nothing leaves the machine unencrypted
  jobs::UploadBackupFTP(a);
  EXPECT_EQ(r.ultima().first, "Erro");
  EXPECT_NE(r.ultima().second.find("chave de cifra"), std::string::npos) << r.ultima().second;
  // With the warning on, the notice is the whole failure, in a balloon.
  ASSERT_EQ(r.baloes.size(), 1u);
  EXPECT_EQ(r.baloes[0].rfind("Vorlen informa erro no envio do backup para nuvem|Ação: Tentativa de envio do "
                              "arquivo de backup para a nuvem.\r\rErro: ",
                              0),
            0u)
      << r.baloes[0];
  EXPECT_NE(r.baloes[0].find("chave de cifra"), std::string::npos) << r.baloes[0];
  // The name without suffix is what lets a later run try again; a "_Enviado" name would report the
  // backup as delivered.
  EXPECT_TRUE(fs::exists(local("")));
  EXPECT_FALSE(fs::exists(nuvem / "cli" / kCodigo / "Backup" / (kDia + ".zip")));
  // With the warning off, the balloon asks the user to call support.
  r = {};
  config("AvisoUploadBackupFTP", "NAO");
  // Uses the same environment as before, still without a key. Only the database setting changed,
  // so the job reads it at each run.
  jobs::UploadBackupFTP(a);
  EXPECT_EQ(r.ultima().first, "Erro");
  // Comparing the whole vector demands exactly one balloon, and its text leaves out the technical
  // reason. The row still ends as "Erro".
  EXPECT_EQ(r.baloes, std::vector<std::string>{"Vorlen informa erro no envio do backup para nuvem|Entre em contato "
                                               "com o suporte e informe esta mensagem para podermos continuar a "
                                               "proteger seus dados"});
  // The server down, with the warning on: the offline notice.
  r = {};
  config("AvisoUploadBackupFTP", "SIM");
  ftpServidor.stop();
  // A new environment brings the key back, so the failure comes from the stopped server and not
  // from the missing key.
  jobs::UploadBackupFTP(ambiente());
  EXPECT_EQ(r.ultima(), (std::pair<std::string, std::string>{
                            "Erro", "10:20:30 Envio do backup para a nuvem (Você esta sem internet ou o servidor "
                                    "nuvem esta fora do ar)."}));
  ASSERT_EQ(r.baloes.size(), 1u);
  EXPECT_NE(r.baloes[0].find("Você esta sem internet ou o servidor nuvem esta fora do ar"), std::string::npos);
  EXPECT_TRUE(fs::exists(local("")));
}

TEST_F(TarefasBackup, TheSizeLimitStopsTheEmailOnlyWhenWarningsAreOn) {
  arquivoDoDia();
  // The setting is written with a decimal comma and counts in millions of bytes: 0,001 is 1000
  // bytes.
  config("TamanhoEnvioBackupEmail", "0,001");  // 1000 bytes; the archive is bigger
  // A compressed 100-byte dump is well under 1000 bytes: make a bigger one that compresses poorly.
  std::string dados;
  // A fixed seed gives the same bytes on each run. 5000 random bytes hardly shrink when zipped, so
  // the archive stays well above the limit.
  std::mt19937 gerador(7);
  for (int i = 0; i < 5000; ++i) dados += static_cast<char>(gerador() & 0xff);
  writeFile(vorlen / (kDia + ".sql"), dados + "\n-- Dump completed\n");
  fs::remove(local(""));
  ASSERT_TRUE(lib::CompactaArquivos({vorlen / (kDia + ".sql")}, local("")));
  // Guards the premise: with a smaller archive the job would send it, and the test would fail for
  // a reason unrelated to the limit.
  ASSERT_GT(fs::file_size(local("")), 1000u);
  jobs::EnviaBackupEmail(ambiente());
  EXPECT_EQ(r.ultima(), (std::pair<std::string, std::string>{
                            "Erro", "10:20:30 Tamanho do arquivo de backup é maior que o definido na central de "
                                    "configuração."}));
  EXPECT_TRUE(smtp.mails().empty());
  config("AvisoEnvioBackupEmail", "NAO");
  // Same archive and same limit, only the warning is off: now the mail goes out and the file gets
  // its suffix.
  jobs::EnviaBackupEmail(ambiente());
  EXPECT_EQ(smtp.mails().size(), 1u);
  EXPECT_TRUE(fs::exists(local("_AEN")));
}

TEST_F(TarefasBackup, TheAddressChecksStopTheEmailWithTheirTexts) {
  arquivoDoDia();
  // The cases separate the rules: at least one address is required, and an address that is filled
  // in must be valid. A bad first address stops the job even beside a good second one, and a bad
  // second one stops it beside a good first.
  struct Caso {
    const char* email1;
    const char* email2;
    const char* texto;
  } casos[] = {
      {"", "", " Envio do backup por e-mail (cadastre ao menos um e-mail válido na janela dados de sua empresa)."},
      {"sem-arroba", "dono@silva.com.br",
       " Envio do backup por e-mail (E-mail 1 cadastrado na janela dados de sua empresa é inválido)."},
      {"loja@silva.com.br", "x@",
       " Envio do backup por e-mail (E-mail 2 cadastrado na janela dados de sua empresa é inválido)."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // Clears the reports of the case before, otherwise the count of one balloon would fail from
    // the second case on.
    r = {};
    banco.conn().execute("UPDATE tempresa SET Email = :p1, Email2 = :p2", {{"p1", std::string(c.email1)}, {"p2", std::string(c.email2)}});
    jobs::EnviaBackupEmail(ambiente());
    EXPECT_EQ(r.ultima(), (std::pair<std::string, std::string>{"Erro", std::string("10:20:30") + c.texto}));
    ASSERT_EQ(r.baloes.size(), 1u);
    EXPECT_EQ(r.baloes[0].rfind("Vorlen informa erro no envio do backup por e-mail|Ação: Tentativa de envio do "
                                "arquivo de backup para seu e-mail.\r\rErro: ",
                                0),
              0u)
        << r.baloes[0];
  }
  // Checked once after the loop, for the three cases together: no mail left and the archive kept
  // its name.
  EXPECT_TRUE(smtp.mails().empty());
  EXPECT_TRUE(fs::exists(local("")));
}

// Adds a certificate and the three ways of warning (question box, SMS, e-mail) to the backup
// fixture, whose database, SMTP server and recorder it reuses.
class AvisosCertificado : public TarefasBackup {
 protected:
  void SetUp() override {
    TarefasBackup::SetUp();
    for (const char* k : {"CertificadoDigitalAvisaVencMsg", "CertificadoDigitalAvisaVencSMS",
                          "CertificadoDigitalAvisaVencEmail"})
      config(k, "SIM");
    // Modelo is set but DataValidade stays empty, so a test has to call vence unless the missing
    // date is what it checks.
    banco.conn().execute("INSERT INTO tcertificadodigital (Modelo) VALUES ('A1')");
  }
  void vence(const rtl::Date& d) {
    banco.conn().execute("UPDATE tcertificadodigital SET DataValidade = :pD",
                         {{"pD", rtl::FormatDateTime("yyyy-mm-dd", rtl::DateTime{d, {}})}});
  }
  jobs::AmbienteAvisos avisos(rtl::Date hoje) {
    jobs::AmbienteAvisos a;
    a.conexao = banco.params();
    a.CaminhoPadraoVorlen = vorlen.path();
    a.mail = {"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "backup@vorlen.test", "senha"};
    a.MailUsuario = "backup@vorlen.test";
    a.contatos.telefones = {"(11) 1111-1111"};
    // hoje is captured by value because the lambda is called after this function has returned and
    // its parameter is gone.
    a.agora = [hoje] { return rtl::DateTime{hoje, {8, 0, 0}}; };
    a.relato = r.relato();
    a.abreLink = [this](const std::string&) { ++links; };
    // The text is recorded before the result is given, so failed attempts are counted as well.
    // smsEnviado is read at the time of the call, and a test can change it between runs.
    a.enviaSMSEmpresa = [this](const std::string& t) {
      sms.push_back(t);
      return smsEnviado;
    };
    return a;
  }
  std::vector<std::string> sms;
  bool smsEnviado = true;
  int links = 0;
};

TEST_F(AvisosCertificado, FifteenDaysBeforeTheNoticesComeOnceADay) {
  const rtl::Date hoje{2026, 12, 14};
  // 16 days before expiry is one day too early and nothing may happen; with 15 days the notices
  // start. The same run date is used for both, so the quiet run must not have used up the day.
  vence(hoje.addDays(16));
  jobs::Avisos(avisos(hoje));
  EXPECT_TRUE(r.perguntas.empty());
  EXPECT_TRUE(sms.empty());
  EXPECT_TRUE(smtp.mails().empty());

  vence(hoje.addDays(15));
  // The user says yes, and that is what opens the renewal link, counted once below.
  r.resposta = true;
  jobs::Avisos(avisos(hoje));
  ASSERT_EQ(r.perguntas.size(), 1u);
  EXPECT_EQ(r.perguntas[0], "Atenção o certificado digital da empresa esta proximo do vencimento.\r\r- Vence daqui a "
                            "15 dias em 29/12/2026.\r\rDeseja realizar a renovação agora?");
  EXPECT_EQ(links, 1);
  ASSERT_EQ(sms.size(), 1u);
  EXPECT_EQ(sms[0].rfind("Vorlen Zeradodedav: Atencao o certificado digital de sua empresa vence daqui a 15 dias em "
                         "29/12/2026, nao deixe para ultima hora, renove conosco",
                         0),
            0u);
  ASSERT_EQ(smtp.mails().size(), 1u);
  EXPECT_NE(smtp.mails()[0].data.find("Subject: Seu certificado digital vence daqui a 15 dias em 29/12/2026"),
            std::string::npos);
  // Each way has its own marker file in Temp, named after its setting and the day as dd_mm_yyyy.
  // The markers are what keep a second start on the same day quiet.
  for (const char* k : {"Msg", "SMS", "Email"})
    EXPECT_TRUE(fs::exists(vorlen / "Temp" / (std::string("CertificadoDigitalAvisaVenc") + k + "14_12_2026.txt")));

  // The same day again: nothing; the next day: again.
  jobs::Avisos(avisos(hoje));
  EXPECT_EQ(r.perguntas.size(), 1u);
  EXPECT_EQ(smtp.mails().size(), 1u);
  // On the 15th the markers of the 14th no longer apply, so each total rises from 1 to 2.
  jobs::Avisos(avisos(hoje.addDays(1)));
  EXPECT_EQ(r.perguntas.size(), 2u);
  EXPECT_EQ(smtp.mails().size(), 2u);
}

TEST_F(AvisosCertificado, TheDayAndAfterHaveTheirOwnTexts) {
  const rtl::Date hoje{2026, 12, 14};
  vence(hoje);
  jobs::Avisos(avisos(hoje));
  ASSERT_EQ(r.perguntas.size(), 1u);
  EXPECT_NE(r.perguntas[0].find("esta vencendo hoje"), std::string::npos);
  EXPECT_NE(smtp.mails().back().data.find("Subject: Seu certificado digital esta vencendo hoje"), std::string::npos);
  vence(hoje.addDays(-3));
  // The run moves to the 15th because the markers of the 14th would silence it. Expiry is 14 - 3 =
  // 11 December, and from the 11th to the 15th makes the expected 4 days.
  jobs::Avisos(avisos(hoje.addDays(1)));
  ASSERT_EQ(r.perguntas.size(), 2u);
  EXPECT_NE(r.perguntas[1].find("- Vencido ha 4 dias desde 11/12/2026."), std::string::npos) << r.perguntas[1];
}

TEST_F(AvisosCertificado, AFailedSendWritesNoMarkerSoTheNextStartTriesAgain) {
  const rtl::Date hoje{2026, 12, 14};
  vence(hoje.addDays(3));
  smsEnviado = false;
  auto a = avisos(hoje);
  // Nothing listens on this port, so the mail fails and the exception leaves Avisos. The refused
  // SMS does not throw, and the job goes on to the mail after it.
  a.mail.port = testing_support::closedLoopbackPort();
  EXPECT_THROW(jobs::Avisos(a), std::exception);
  // Only the box was completed, so only its marker exists. One marker per way lets the next start
  // repeat what failed without asking the user again.
  EXPECT_TRUE(fs::exists(jobs::MarcadorAviso(vorlen.path(), "CertificadoDigitalAvisaVencMsg", hoje)));
  EXPECT_FALSE(fs::exists(jobs::MarcadorAviso(vorlen.path(), "CertificadoDigitalAvisaVencSMS", hoje)));
  EXPECT_FALSE(fs::exists(jobs::MarcadorAviso(vorlen.path(), "CertificadoDigitalAvisaVencEmail", hoje)));
  smsEnviado = true;
  jobs::Avisos(avisos(hoje));
  EXPECT_EQ(r.perguntas.size(), 1u);  // the box was answered already today
  // One refused attempt and one successful one; the mail count is 1 because the first try never
  // reached the server.
  EXPECT_EQ(sms.size(), 2u);
  EXPECT_EQ(smtp.mails().size(), 1u);
  EXPECT_TRUE(fs::exists(jobs::MarcadorAviso(vorlen.path(), "CertificadoDigitalAvisaVencEmail", hoje)));
}

TEST_F(AvisosCertificado, WithEveryWayOffOrNoCertificateNothingHappens) {
  const rtl::Date hoje{2026, 12, 14};
  // Ten days past expiry would trigger the notices, so the silence below comes from the settings
  // and the certificate, not from the date.
  vence(hoje.addDays(-10));
  for (const char* k : {"CertificadoDigitalAvisaVencMsg", "CertificadoDigitalAvisaVencSMS",
                        "CertificadoDigitalAvisaVencEmail"})
    config(k, "NAO");
  jobs::Avisos(avisos(hoje));
  // Without a Modelo the certificate counts as absent: the box is switched on again, yet nothing
  // is shown, although the expired date is still stored.
  banco.conn().execute("UPDATE tcertificadodigital SET Modelo = NULL");
  config("CertificadoDigitalAvisaVencMsg", "SIM");
  jobs::Avisos(avisos(hoje));
  EXPECT_TRUE(r.perguntas.empty());
  EXPECT_TRUE(sms.empty());
  EXPECT_TRUE(smtp.mails().empty());
  // Not even the marker folder is created when there is nothing to announce.
  EXPECT_FALSE(fs::exists(vorlen / "Temp"));
}

TEST_F(AvisosCertificado, AnEmptyExpiryDateIsFilledFromTheCertificateFirst) {
  const rtl::Date hoje{2026, 12, 14};
  auto a = avisos(hoje);
  int chamadas = 0;
  // Stands in for reading the certificate: it stores the date and returns true. The job has to
  // read the date again afterwards, since the "2 dias" in the question can only come from the
  // value written here.
  a.configuraCertificado = [&] {
    ++chamadas;
    vence(hoje.addDays(2));
    return true;
  };
  jobs::Avisos(a);
  EXPECT_EQ(chamadas, 1);
  ASSERT_EQ(r.perguntas.size(), 1u);
  EXPECT_NE(r.perguntas[0].find("Vence daqui a 2 dias"), std::string::npos);
}

}  // namespace
