#include "app/ContasInstalacao.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

namespace {

// Each installation setting has one name; its secrets are unsealed where it is read.
TEST(ContasInstalacao, OneNameEachAndSecretsUnsealedWhereRead) {
  using namespace app::ajuste;
  const app::AjusteInstalacao todos[] = {
      MailHost, MailUsuario, MailSenha, MailAutentica, MailPorta, FtpHost, FtpPorta, FtpUsuario, FtpSenha,
      CentralHost, CentralUsuario, CentralSenha, CentralBancoAdm, CentralBancoGeral, CentralBancoNuvem, SmsHost,
      SmsUsuario, SmsSenha, SmsBanco, SuporteTelefones, SuporteEmail, PaginaSite, PaginaIP, PaginaNFe, PaginaMDFe,
      PaginaCertificado, PaginaVideoconferencia, PaginaCFeSAT, PaginaCFeMFE, AtualizacaoFtpHost,
      AtualizacaoFtpPorta, AtualizacaoFtpUsuario, AtualizacaoFtpSenha, AtualizacaoFtpPasta,
      AtualizacaoChavePublica, AtualizacaoChavePrivada, AtualizacaoPublicar};
  std::set<std::string> nomes;
  for (const auto& a : todos) EXPECT_TRUE(nomes.insert(a.nome).second) << a.nome;

  testing_support::TempDir dir;
  secrets::setKeyFile(dir / "vorlen.key");
  ::setenv(FtpHost.nome, "ftp.fabricante.example", 1);
  ::setenv(FtpSenha.nome, secrets::seal("senha-ftp").c_str(), 1);
  ::unsetenv(FtpPorta.nome);
  ::setenv(CentralHost.nome, "central.example", 1);
  ::setenv(CentralSenha.nome, "em-claro", 1);  // a value in clear is still read
  ::setenv(CentralBancoNuvem.nome, "instalacoes", 1);
  ::setenv(SuporteTelefones.nome, "(11) 1111-1111;(11) 2222-2222", 1);
  const auto c = app::LeContasInstalacao();
  EXPECT_EQ(c.Ftp.host, "ftp.fabricante.example");
  EXPECT_EQ(c.Ftp.port, 21);
  EXPECT_EQ(c.Ftp.password, "senha-ftp");
  EXPECT_TRUE(c.Ftp.tls);
  EXPECT_EQ(c.FtpSenha, "senha-ftp");
  EXPECT_EQ(c.Adm.host, "central.example");
  EXPECT_EQ(c.Nuvem.host, "central.example");  // one central server for every use
  EXPECT_EQ(c.Nuvem.database, "instalacoes");
  EXPECT_EQ(c.Nuvem.password, "em-claro");
  EXPECT_EQ(c.TelefonesSuporte, (std::vector<std::string>{"(11) 1111-1111", "(11) 2222-2222"}));
  EXPECT_EQ(c.MailPorta, "465");  // the default

  // Sealed on another installation: said, never read as an empty or the sealed text.
  secrets::setKeyFile(dir / "outra" / "vorlen.key");
  EXPECT_THROW(app::LeAjuste(FtpSenha), secrets::MissingKey);
  EXPECT_THROW(app::LeContasInstalacao(), secrets::MissingKey);
  EXPECT_EQ(app::LeAjuste(FtpHost), "ftp.fabricante.example");  // a plain setting needs no key
  for (const auto& a : todos) ::unsetenv(a.nome);
  secrets::setKeyFile({});
}

}  // namespace
