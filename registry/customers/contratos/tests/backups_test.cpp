// A contract's backup list read from an FTP server under explicit TLS: newest first, the
// size in megabytes cut to three decimals, folders passed over, and an empty list for a
// contract whose folder is missing.
#include <gtest/gtest.h>

#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/net/tests/ftp_test_server.h"
#include "platform/testing/testing.h"
#include "registry/customers/contratos/Backups.h"

namespace {

namespace fs = std::filesystem;

void arquivo(const fs::path& p, std::size_t bytes, int dia, int hora) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << std::string(bytes, 'b');
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = dia;
  tm.tm_hour = hora;
  tm.tm_isdst = -1;
  const utimbuf t{std::mktime(&tm), std::mktime(&tm)};
  ASSERT_EQ(utime(p.c_str(), &t), 0);
}

TEST(BackupsContrato, TheContractsFilesAreListedNewestFirstOverTls) {
  testing_support::TempDir raiz, local;
  const std::string cert = (local.path() / "cert.pem").string(), chave = (local.path() / "key.pem").string();
  ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + chave +
                         " -out " + cert + " -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1")
                            .c_str()),
            0);
  const fs::path pasta = raiz.path() / "cli" / "000041" / "Backup";
  arquivo(pasta / "vorlen-0901.zip", 2345678, 9, 1);
  arquivo(pasta / "vorlen-1002.zip", 999, 10, 2);
  arquivo(pasta / "vorlen-1001.zip", 1000000, 10, 1);
  fs::create_directories(pasta / "antigos");
  testing_support::FtpTestServer srv{raiz.path(), "loja", "s3nh@"};
  srv.offerTls(cert, chave);
  net::FtpClient ftp;
  ftp.options().caBundle = cert;
  ftp.options().connectTimeoutMs = 60000;
  net::FtpAccount conta{"127.0.0.1", srv.port(), "loja", "s3nh@"};
  conta.tls = true;
  ftp.setAccount(conta);

  const auto lista = contratos::ListaBackups(ftp, "00004110032025");
  ASSERT_TRUE(lista);
  const auto& l = *lista;
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].arquivo, "vorlen-1002.zip");
  EXPECT_EQ(l[1].arquivo, "vorlen-1001.zip");
  EXPECT_EQ(l[2].arquivo, "vorlen-0901.zip");
  EXPECT_EQ(l[0].tamanho, rtl::Decimal::fromRaw(0));      // 999 bytes: 0,000
  EXPECT_EQ(l[1].tamanho, rtl::Decimal::fromInt(1));      // 1,000
  EXPECT_EQ(l[2].tamanho, rtl::Decimal::fromRaw(23450));  // 2,345678 cut to 2,345
  EXPECT_EQ(l[0].data, (rtl::Date{2026, 3, 10}));
  EXPECT_EQ(l[0].hora.hour, 2);
  // The client stays in the folder for the download.
  ftp.download(l[2].arquivo, local.path() / "copia.zip");
  EXPECT_EQ(fs::file_size(local.path() / "copia.zip"), 2345678u);
  // TLS was negotiated before the login.
  const auto cmds = srv.commands();
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.front().rfind("AUTH TLS", 0), 0u) << cmds.front();

  EXPECT_FALSE(contratos::ListaBackups(ftp, "00009910032025"));  // no folder: no list
}

}  // namespace
